import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.Activities

// The selected day in detail: arrows to the days around it, its title, a way back to today, and its
// statistics panel.
Column {
    id: card

    property var selectedDay
    property var today
    property var summary: ({ nothingPlanned: true })
    property bool play: false
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool isToday: ActivityRules.dayKey(card.selectedDay) === ActivityRules.dayKey(card.today)

    signal daySelected(var day)

    spacing: 12

    Item {
        width: card.width
        height: Math.max(titleColumn.height, 32)

        CircleIconButton {
            objectName: "previousDay"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            size: 32
            iconSize: 20
            iconName: "chevron_left"
            iconStyle: Icons.Round
            fillColor: Theme.colors.subtleFill
            tapAction: () => card.daySelected(ActivityRules.addDays(card.selectedDay, -1))
        }
        Column {
            id: titleColumn
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 88
            StyledText {
                objectName: "dayTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                style: Theme.text.titleMedium
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                text: ActivityRules.formatDay(card.selectedDay, "EEEE, d MMMM", card.russian)
            }
            StyledText {
                objectName: "todayLink"
                visible: !card.isToday
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 2
                style: Theme.text.bodySmall
                font.weight: Font.DemiBold
                color: Theme.colors.accent
                text: card.russian ? "Сегодня" : "Today"
                TapHandler { onTapped: card.daySelected(card.today) }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
        CircleIconButton {
            objectName: "nextDay"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            size: 32
            iconSize: 20
            iconName: "chevron_right"
            iconStyle: Icons.Round
            fillColor: Theme.colors.subtleFill
            tapAction: () => card.daySelected(ActivityRules.addDays(card.selectedDay, 1))
        }
    }
    HairlineDivider { width: card.width }
    DayStatsPanel {
        objectName: "dayStatsPanel"
        width: card.width
        summary: card.summary
        showFullStats: false
        showRemaining: true
        play: card.play
        russian: card.russian
    }
}
