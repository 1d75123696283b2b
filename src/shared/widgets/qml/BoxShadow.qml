pragma ComponentBehavior: Bound
import QtQuick

// A soft shadow under a rounded box, drawn as widening translucent layers: the renderer of every
// platform draws this, where a blur effect needs a GPU.
Item {
    id: root

    property color color: "transparent"
    property real radius: 0
    property real blur: 0
    property real spread: 0
    property real offsetX: 0
    property real offsetY: 0

    // A shadow takes no input: a pointer move looking for the items under it skips the layers.
    enabled: false

    // Eight layers whose edges step evenly from blur / 2 inside the box's edge to blur / 2 outside it:
    // half the colour at the edge, fading to nothing, with no band of full colour along the edge.
    Repeater {
        model: 8
        delegate: Rectangle {
            required property int index
            readonly property real grow: root.spread + root.blur * ((index + 1) / 8 - 0.5)
            x: root.offsetX - grow
            y: root.offsetY - grow
            width: Math.max(0, root.width + 2 * grow)
            height: Math.max(0, root.height + 2 * grow)
            radius: Math.max(0, root.radius + grow)
            color: Qt.rgba(root.color.r, root.color.g, root.color.b, root.color.a / 8)
        }
    }
}
