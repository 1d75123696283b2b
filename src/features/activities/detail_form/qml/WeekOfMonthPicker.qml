import QtQuick
import Quelta.ActivityDetail

// The week of the month, 1st to 4th or the last; none reads as the first.
SegmentedPill {
    id: root

    property var week: undefined
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "weekOfMonthPicker"
    selected: root.week === undefined || root.week === null ? 1 : root.week
    segments: [1, 2, 3, 4].map(n => ({ label: n + (root.russian ? "-я" : "th"), value: n }))
              .concat([{ label: root.russian ? "Последняя" : "Last", value: -1 }])
}
