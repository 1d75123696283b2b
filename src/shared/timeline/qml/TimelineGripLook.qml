import QtQuick
import Quelta.Theme
import Quelta.Shared

// The look of a resize grip: a raised rounded handle with a soft shadow and a bar in its middle. It takes
// no pointer: the surface under it (the grip, or a block that owns its grips' presses) does.
Item {
    id: root

    property var colors: Theme.colors

    // Drawing only: skipped when a pointer move looks for items.
    enabled: false

    BoxShadow {
        anchors.fill: parent
        radius: 5
        blur: 6
        offsetY: 2
        color: Qt.rgba(0, 0, 0, 0.12)
    }
    Rectangle {
        anchors.fill: parent
        radius: 5
        color: root.colors.raisedSurface
        border.width: 1
        border.color: Theme.faded(root.colors.border, Theme.Half)
        Rectangle {
            anchors.centerIn: parent
            width: 3
            height: 14
            radius: 2
            color: root.colors.textTertiary
        }
    }
}
