import QtQuick
import Quelta.ActivityDetail

// How the recurrence ends: the mode pill, then the date row (by date) or the count row (after N times).
Column {
    id: root

    property int endMode: 0
    property var endDate: undefined
    property DigitsOnlyController countController: null
    property var modeAction: null
    property var pickDateAction: null
    property var clearDateAction: null
    property var countChangeAction: null
    property var countStepAction: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    spacing: 10

    SegmentedPill {
        objectName: "endModePill"
        width: root.width
        selected: root.endMode
        changeAction: root.modeAction
        segments: [
            { label: root.russian ? "Бесконечно" : "Indefinitely", value: 0 },
            { label: root.russian ? "По дате" : "By date", value: 1 },
            { label: root.russian ? "После N раз" : "After N times", value: 2 }
        ]
    }
    EndDateRow {
        visible: root.endMode === 1
        width: root.width
        date: root.endDate
        pickAction: root.pickDateAction
        clearAction: root.clearDateAction
    }
    EndCountRow {
        visible: root.endMode === 2
        width: root.width
        controller: root.countController
        changeAction: root.countChangeAction
        stepAction: root.countStepAction
    }
}
