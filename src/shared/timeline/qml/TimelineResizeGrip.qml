import QtQuick
import Quelta.Theme
import Quelta.Timeline

// The handle at a block's edge that resizes it: a drag surface in a resize mode. A hidden grip still takes
// the pointer, so the edge stays grabbable while the grip fades in.
TimelineDragSurface {
    id: root

    property var colors: Theme.colors
    property bool shown: true
    // A host that watches the pointer over all its grips itself (and sets their cursor) turns this off:
    // the grip then makes no hover handler, and a pointer move has one item fewer to visit.
    property bool watchesPointer: true
    readonly property bool hovered: hoverWatch.item ? hoverWatch.item.hovered : false
    // The look shows or is still fading out.
    readonly property bool lookShown: root.shown || look.opacity > 0

    signal hoverReported(bool hovered)

    mode: TimelineDragSurface.ResizeRight
    width: 10
    height: 22

    // The look is made the first time the grip shows and then kept, hidden once faded out: a timeline keeps
    // many hidden grips, each look is a dozen items, and a pointer going back and forth over the same
    // blocks would otherwise make and delete them on every pass.
    Loader {
        id: look

        property bool made: false

        anchors.fill: parent
        // Drawing only (the grip itself takes the pointer): skipped when a pointer move looks for items.
        enabled: false
        opacity: root.shown ? 1 : 0
        visible: opacity > 0
        active: root.shown || look.made
        onLoaded: look.made = true
        Behavior on opacity { NumberAnimation { duration: 120 } }

        sourceComponent: TimelineGripLook {
            colors: root.colors
        }
    }

    Loader {
        id: hoverWatch
        anchors.fill: parent
        active: root.watchesPointer
        visible: active
        sourceComponent: Item {
            readonly property alias hovered: hover.hovered
            HoverHandler {
                id: hover
                cursorShape: Qt.SizeHorCursor
                onHoveredChanged: root.hoverReported(hovered)
            }
        }
    }
}
