import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// One day box of the month view: the day's number at the top right and one chip per entry.
Item {
    id: cell

    property date date
    property bool isCurrentMonth: true
    property bool isToday: false
    property bool isWeekend: false
    property var entries: []
    property string timeFormat: ""

    signal activityTapped(activityValue activity, date day)

    Rectangle {
        objectName: "dayBox"
        anchors.fill: parent
        anchors.margins: 2
        radius: 12
        color: !cell.isCurrentMonth ? "transparent"
             : cell.isToday ? Theme.faded(Theme.colors.accent, Theme.Wash)
             : Theme.colors.subtleFill

        Column {
            anchors.fill: parent
            anchors.margins: 4
            spacing: 2

            Item {
                width: parent.width
                height: 26
                Rectangle {
                    objectName: "dayCircle"
                    anchors.right: parent.right
                    width: 26
                    height: 26
                    radius: 13
                    // Today is marked also among the neighbouring months' days.
                    color: cell.isToday ? Theme.colors.accent : "transparent"
                    StyledText {
                        anchors.centerIn: parent
                        font.pixelSize: 12
                        font.weight: cell.isToday ? Font.Bold : Font.Medium
                        color: !cell.isCurrentMonth ? Theme.colors.faintText
                             : cell.isToday ? "white"
                             : cell.isWeekend ? Theme.colors.error
                             : Theme.colors.textPrimary
                        text: cell.date.getDate()
                    }
                }
            }
            Repeater {
                model: cell.entries
                CalendarActivityChip {
                    required property var modelData
                    objectName: "chip-" + modelData.activity.id
                    width: parent.width
                    activity: modelData.activity
                    isChild: modelData.isChild
                    timeFormat: cell.timeFormat
                    onTapped: cell.activityTapped(modelData.activity, cell.date)
                }
            }
        }
    }
}
