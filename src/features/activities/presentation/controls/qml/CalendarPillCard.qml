import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.Activities

// The day pill's card: the month calendar tinted by each day's completion, the statistics of the chosen
// day and, when the pill offers it, the "Show completed" row. Its content scrolls when the room below
// the pill is short.
Item {
    id: card

    required property Item pill
    required property CalendarPillStats stats
    property real maxHeight: 0

    objectName: "calendarCard"
    width: 296
    height: Math.min(column.implicitHeight + 16, card.maxHeight)

    BoxShadow {
        anchors.fill: parent
        radius: 20
        color: Theme.colors.overlayShadow
        blur: 20
        offsetY: 4
    }
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.faded(Theme.colors.border, Theme.Soft)
    }
    // Taps inside the card never reach the layer behind it.
    MouseArea {
        anchors.fill: parent
        onClicked: {}
    }

    Flickable {
        id: scroll
        objectName: "cardScroll"
        anchors.fill: parent
        anchors.margins: 8
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        clip: true

        Column {
            id: column
            width: scroll.width

            MonthCalendar {
                id: calendar
                objectName: "pillCalendar"
                selectedDate: card.pill.targetDay
                now: card.pill.currentTime()
                cellSize: 40
                circleSize: 30
                showToday: true
                russian: card.pill.russian
                // A new function whenever the figures change, so every cell asks again.
                dayColor: {
                    card.stats.generation
                    const colors = Theme.colors
                    return day => {
                        const color = card.stats.dayColor(day, colors, 1)
                        return color === undefined ? undefined : Theme.faded(color, Theme.Tint)
                    }
                }
                onSelected: day => card.pill.onGridDay(day)
                onTodayRequested: card.pill.goToday()
            }
            Item { width: 1; height: 6 }
            HairlineDivider { width: parent.width }
            Item { width: 1; height: 8 }
            DayStatsPanel {
                objectName: "pillDayStats"
                width: parent.width
                summary: {
                    card.stats.generation
                    return card.stats.daySummary(card.pill.targetDay, card.pill.russian)
                }
                showFullStats: true
                showRemaining: false
                russian: card.pill.russian
                onFullStatsRequested: card.pill.openFullStats()
            }
            Item { width: 1; height: 8; visible: showCompletedRow.visible }
            HairlineDivider { width: parent.width; visible: showCompletedRow.visible }
            Item {
                id: showCompletedRow
                objectName: "showCompletedRow"
                visible: !!card.pill.showCompletedChange
                width: parent.width
                height: 40
                StyledText {
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    style: Theme.text.bodyMedium
                    color: Theme.colors.textPrimary
                    text: card.pill.russian ? "Показать завершённые" : "Show completed"
                }
                CompactToggle {
                    id: toggle
                    objectName: "showCompletedToggle"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    value: card.pill.showCompleted
                    onChanged: value => card.report(value)
                }
                MouseArea {
                    objectName: "showCompletedLabel"
                    anchors.left: parent.left
                    anchors.right: toggle.left
                    height: parent.height
                    cursorShape: Qt.PointingHandCursor
                    onClicked: card.report(!card.pill.showCompleted)
                }
            }
        }
    }

    function report(value) {
        if (card.pill.showCompletedChange)
            card.pill.showCompletedChange(value)
        card.pill.close()
    }
}
