import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

// One day's progress: the ring with the counts, the sentence, one chip per activity type, the completed
// activities and, with `showRemaining`, the remaining ones. `summary` is the day as DayStatsSummaries
// summarises it: {nothingPlanned, completed, planned, fraction, complete, centre, sentence,
// breakdown: [{type, text}], completedList: {titles, more}, remainingList: {titles, more}}.
Column {
    id: root

    property var summary: ({ nothingPlanned: true })
    property bool showFullStats: false
    property bool showRemaining: false
    property real ringSize: 60
    property bool play: true
    property bool russian: Qt.uiLanguage.startsWith("ru")
    signal fullStatsRequested()

    readonly property bool planned: !root.summary.nothingPlanned

    spacing: 0

    StyledText {
        objectName: "nothingPlanned"
        visible: !root.planned
        width: root.width
        topPadding: 8
        bottomPadding: 8
        horizontalAlignment: Text.AlignHCenter
        style: Theme.text.bodySmall
        color: Theme.colors.textTertiary
        text: root.russian ? "Ничего не запланировано" : "Nothing planned"
    }

    Row {
        visible: root.planned
        width: root.width
        spacing: 12
        CompletionRing {
            id: ring
            objectName: "completionRing"
            size: root.ringSize
            fraction: root.play && root.planned ? root.summary.fraction : 0
            color: root.summary.complete ? Theme.colors.success : Theme.colors.accent
            trackColor: Theme.colors.subtleFill
            StyledText {
                objectName: "ringCentre"
                style: Theme.text.bodySmall
                font.weight: Font.Bold
                color: Theme.colors.textPrimary
                text: root.summary.centre ?? ""
            }
        }
        Column {
            width: root.width - ring.width - 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            StyledText {
                objectName: "sentence"
                width: parent.width
                style: Theme.text.titleSmall
                font.weight: Font.Bold
                color: Theme.colors.textPrimary
                text: root.summary.sentence ?? ""
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: root.summary.breakdown ?? []
                    Row {
                        required property var modelData
                        objectName: "typeChip"
                        spacing: 4
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 8
                            height: 8
                            radius: 4
                            color: modelData.type === "habit" ? Theme.colors.success
                                 : modelData.type === "task" ? Theme.colors.accent : Theme.colors.info
                        }
                        StyledText {
                            style: Theme.text.labelSmall
                            color: Theme.colors.textSecondary
                            text: modelData.text
                        }
                    }
                }
            }
        }
    }

    Item { visible: root.planned; width: 1; height: 8 }

    StyledText {
        objectName: "nothingCompleted"
        visible: root.planned && root.summary.completedList.titles.length === 0
        style: Theme.text.bodySmall
        color: Theme.colors.textTertiary
        text: root.russian ? "Пока ничего не выполнено" : "Nothing completed yet"
    }
    DayStatsList {
        objectName: "completedList"
        visible: root.planned && root.summary.completedList.titles.length > 0
        width: root.width
        listed: root.planned ? root.summary.completedList : ({ titles: [], more: "" })
        iconName: "check_circle"
        iconColor: Theme.colors.success
    }

    Column {
        objectName: "remainingSection"
        visible: root.planned && root.showRemaining && root.summary.remainingList.titles.length > 0
        width: root.width
        topPadding: 8
        spacing: 4
        StyledText {
            style: Theme.text.labelSmall
            font.weight: Font.DemiBold
            color: Theme.colors.textTertiary
            text: root.russian ? "Осталось" : "Remaining"
        }
        DayStatsList {
            width: parent.width
            listed: root.planned ? root.summary.remainingList : ({ titles: [], more: "" })
            iconName: "radio_button_unchecked"
            iconColor: Theme.colors.textTertiary
        }
    }

    Item { visible: root.showFullStats; width: 1; height: root.planned ? 8 : 0 }
    InstantPressedFeedback {
        objectName: "fullStatsButton"
        visible: root.showFullStats
        width: root.width
        height: fullStatsRow.implicitHeight + 12
        radius: 12
        tapAction: () => root.fullStatsRequested()
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.colors.gridFill
        }
        Row {
            id: fullStatsRow
            anchors.centerIn: parent
            spacing: 4
            StyledText {
                style: Theme.text.bodySmall
                font.weight: Font.DemiBold
                color: Theme.colors.accent
                text: root.russian ? "Полная статистика" : "Full statistics"
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow_forward"
                size: 14
                color: Theme.colors.accent
            }
        }
    }
}
