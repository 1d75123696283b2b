import QtQuick
import Quelta.ActivityDetail

// The weekday circles, Monday (1) to Sunday (7).
CircleDayPicker {
    id: root

    readonly property var labels: ActivityDetailFields.weekdayLabels(Qt.uiLanguage.startsWith("ru"))

    objectName: "weekdayPicker"
    count: 7
    labelOf: value => root.labels[value - 1]
}
