import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline

// One tile of a grid that a long press (500 ms) lifts and that takes drops of the grid's other tiles:
// dropping tile A on tile B reports `reordered(A, B)` and the owner reorders. While a tile is dragged the
// nearest enclosing Flickable scrolls at its edges. The card takes the presses, so the tile's tap arrives
// through `tapped`.
Item {
    id: root

    property string cardId
    property var accentColor: undefined
    default property alias content: holder.data
    readonly property bool dragging: internal.feedback !== null
    readonly property bool highlighted: drop.containsDrag && internal.accepted
    signal reordered(string draggedId, string targetId)
    signal dragStarted()
    // A tap shorter than the long press; the tile's own tap action goes here.
    signal tapped()

    QtObject {
        id: internal
        property Item feedback: null
        property bool accepted: false
        property point grab
    }

    Item {
        id: holder
        anchors.fill: parent
        opacity: root.dragging ? 0.35 : 1
    }

    Rectangle {
        objectName: "dropHighlight"
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 2
        border.color: Theme.faded(root.accentColor === undefined ? Theme.colors.success : root.accentColor,
                                  Theme.Medium)
        opacity: root.highlighted ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }

    DropArea {
        id: drop
        anchors.fill: parent
        keys: ["quelta/grid-card"]
        onEntered: drag => {
            internal.accepted = drag.source && drag.source.cardId !== undefined
                                && drag.source.cardId !== root.cardId
            drag.accepted = internal.accepted
        }
        onExited: internal.accepted = false
        onDropped: drop => {
            if (internal.accepted && drop.source) {
                drop.accept()
                root.reordered(drop.source.cardId, root.cardId)
            }
            internal.accepted = false
        }
    }

    NestedReorderAutoScroll {
        id: autoScroll
        item: root
    }

    Component {
        id: feedbackComponent
        // The tile drawn once more under the pointer.
        ShaderEffectSource {
            property string cardId
            opacity: 0.95
            sourceItem: holder
            live: true
            hideSource: false
            Drag.keys: ["quelta/grid-card"]
            Drag.source: this
        }
    }

    MouseArea {
        id: press
        anchors.fill: parent
        pressAndHoldInterval: 500
        preventStealing: root.dragging
        onPressAndHold: mouse => {
            const overlay = root.Window.window ? root.Window.window.contentItem : null
            if (!overlay)
                return
            internal.grab = Qt.point(mouse.x, mouse.y)
            const at = root.mapToItem(overlay, 0, 0)
            const fb = feedbackComponent.createObject(overlay, {
                cardId: root.cardId, x: at.x, y: at.y, width: root.width, height: root.height, z: 1000 })
            fb.Drag.hotSpot = internal.grab
            internal.feedback = fb
            fb.Drag.active = true
            autoScroll.reorderStarted()
            root.dragStarted()
        }
        onPositionChanged: mouse => {
            if (!internal.feedback)
                return
            const overlay = internal.feedback.parent
            const p = root.mapToItem(overlay, mouse.x, mouse.y)
            internal.feedback.x = p.x - internal.grab.x
            internal.feedback.y = p.y - internal.grab.y
            const scene = root.mapToItem(null, mouse.x, mouse.y)
            autoScroll.pointerMoved(scene.x, scene.y)
        }
        onReleased: root.endDrag(true)
        onCanceled: root.endDrag(false)
        // A press shorter than the long press is the tile's tap.
        onClicked: root.tapped()
    }

    function endDrag(dropIt) {
        const fb = internal.feedback
        if (!fb)
            return
        autoScroll.reorderEnded()
        if (dropIt)
            fb.Drag.drop()
        else
            fb.Drag.cancel()
        fb.Drag.active = false
        internal.feedback = null
        fb.destroy()
    }
    Component.onDestruction: root.endDrag(false)
}
