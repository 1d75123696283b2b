import QtQuick
import Quelta.ActivityDetail

// Day of month, week of month or last day; none reads as day of month.
SegmentedPill {
    id: root

    property var pattern: undefined
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "monthlyPatternRow"
    selected: root.pattern === undefined || root.pattern === null ? 0 : root.pattern
    segments: [
        { label: root.russian ? "День месяца" : "Day of month", value: 0 },
        { label: root.russian ? "Неделя месяца" : "Week of month", value: 1 },
        { label: root.russian ? "Последний день" : "Last day", value: 2 }
    ]
}
