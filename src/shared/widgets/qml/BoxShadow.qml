pragma ComponentBehavior: Bound
import QtQuick

// A soft shadow under a rounded box, drawn as a few widening translucent layers: the renderer of every
// platform draws this, where a blur effect needs a GPU.
Item {
    id: root

    property color color: "transparent"
    property real radius: 0
    property real blur: 0
    property real spread: 0
    property real offsetX: 0
    property real offsetY: 0

    Repeater {
        model: 4
        delegate: Rectangle {
            required property int index
            readonly property real grow: root.spread + root.blur * (index + 1) / 8
            x: root.offsetX - grow
            y: root.offsetY - grow
            width: root.width + 2 * grow
            height: root.height + 2 * grow
            radius: root.radius + grow
            color: Qt.rgba(root.color.r, root.color.g, root.color.b, root.color.a / 4)
        }
    }
}
