import QtQuick
import Quelta.Theme
import Quelta.Shared

// The number of children of an activity in a small accent circle.
Rectangle {
    id: circle

    property int count: 0
    property appColors colors: Theme.colors
    property real diameter: 14

    width: diameter
    height: diameter
    radius: diameter / 2
    color: circle.colors.taskAccent

    StyledText {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -1
        style: Theme.text.labelSmall
        font.pixelSize: Math.max(8, circle.diameter * 0.65)
        font.weight: Font.Bold
        lineHeight: 1
        color: "white"
        text: circle.count
    }
}
