import QtQuick
import Quelta.Shared

// The dot on the current-time line, glowing with the pulse (0..1).
Item {
    id: root

    property color color
    property real pulse: 0

    width: 12
    height: 12

    BoxShadow {
        anchors.fill: parent
        radius: 6
        blur: 8
        spread: 2
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.15 + 0.15 * root.pulse)
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: root.color
    }
}
