import QtQuick
import Quelta.Theme
import Quelta.Shared

// One day square of the year view; below 30 px it draws its small form.
Item {
    id: cell

    property date date
    property real size: 32
    property bool isCurrentMonth: true
    property bool isToday: false
    property bool isWeekend: false
    property bool hasActivities: false
    // Set only for days of the grid's month.
    property var onTap: null

    readonly property bool compact: cell.size < 30

    width: cell.size
    height: cell.size

    Rectangle {
        objectName: "dayBox"
        anchors.fill: parent
        anchors.margins: 2
        radius: 8
        color: !cell.isCurrentMonth ? "transparent"
             : cell.isToday ? Theme.faded(Theme.colors.accent, Theme.Wash)
             : Theme.colors.subtleFill
    }

    Rectangle {
        id: circle
        objectName: "dayCircle"
        anchors.centerIn: parent
        width: cell.compact ? 20 : 26
        height: width
        radius: width / 2
        color: cell.isToday ? Theme.colors.accent : "transparent"

        StyledText {
            anchors.centerIn: parent
            font.pixelSize: cell.compact ? 10 : 12
            font.weight: cell.isToday ? Font.Bold : Font.Medium
            color: !cell.isCurrentMonth ? Theme.colors.faintText
                 : cell.isToday ? "white"
                 : cell.isWeekend ? Theme.colors.error
                 : Theme.colors.textPrimary
            text: cell.date.getDate()
        }
    }

    Rectangle {
        objectName: "activityDot"
        visible: cell.hasActivities
        anchors.horizontalCenter: parent.horizontalCenter
        y: circle.y + circle.height + 1
        width: cell.compact ? 4 : 5
        height: width
        radius: width / 2
        color: Theme.colors.accent
    }

    TapHandler {
        enabled: !!cell.onTap
        onTapped: cell.onTap()
    }
}
