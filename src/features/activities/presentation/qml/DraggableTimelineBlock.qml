import QtQuick
import Quelta.Theme
import Quelta.Timeline

// The frame that makes a timeline block movable, resizable by its grips, tappable and long-pressable.
// Whether the pointer is over it (`hovered`) is told by the timeline where the look needs it (a cut
// title's tooltip); the timeline watches the pointer over all its blocks at once, sets the cursor and
// draws the grips' looks. The block's one drag surface owns every
// press on it and on its grips: the inside ones (its first and last 10 px when it is at least 36 px wide
// and follows no group) and, for a narrow block, the outer ones 10 px beyond each edge; the press asks
// `dragModes` which drag it starts. At rest it sits at `restLeft`, `blockWidth` wide; while it is the
// dragged block it follows the live values of the drag (`selection.dragLeft`, `selection.dragWidth`), and as
// a follower of a group drag it is shifted by `selection.groupDx`. Only a block in one of those states reads
// the live values, so a drag step repaints only the blocks that move.
Item {
    id: root

    property real restLeft
    property real blockWidth
    property var colors: Theme.colors
    property bool isDragging: false
    property bool followsGroup: false
    // The timeline's TimelineDragSelection (dragLeft, dragWidth, groupDx).
    property var selection: null
    // The item the block's look goes into (it squeezes and fades with the block).
    readonly property alias contentParent: press
    property bool hovered: false
    // Changes of its look fade; off while the block takes another block's values.
    property bool animated: true
    // The block's grips lie outside its edges (it is too narrow for inside ones).
    property bool outerGrips: false
    // What a press starts: an object whose pointerDragModeValue() gives the TimelineDragSurface.Mode of
    // the point pressed (a resize over a grip); a move without it.
    property QtObject dragModes: null
    readonly property bool hasInsideGrips: root.blockWidth >= 36 && !root.followsGroup
    readonly property real squeeze: press.scale
    // The block itself is held (not one of its grips).
    readonly property bool pressed: surface.pressed && surface.mode === TimelineDragSurface.Move

    // mode: TimelineDragSurface.Mode
    signal dragStarted(int mode)
    signal dragUpdated(real dx, real globalX)
    signal dragEnded()
    signal dragCancelled()
    signal tapped()
    signal longPressed(point globalPoint)

    function startDrag(mode) {
        squeezeIn.stop()
        squeezeOut.restart()
        root.dragStarted(mode)
    }

    x: root.isDragging && root.selection ? root.selection.dragLeft
       : root.restLeft + (root.followsGroup && root.selection ? root.selection.groupDx : 0)
    width: root.isDragging && root.selection ? root.selection.dragWidth : root.blockWidth
    height: Timeline.rowHeight

    // The block's look, squeezed while held and faded while dragged.
    Item {
        id: press
        objectName: "pressable"
        // The look takes no pointer: enabling the block under the pointer then reaches only its surface.
        enabled: false
        anchors.fill: parent
        transformOrigin: Item.Center
        opacity: root.isDragging ? 0.85 : 1
        Behavior on opacity {
            enabled: root.animated
            NumberAnimation { duration: 150 }
        }
    }

    // Lies over the look and owns every primary press of the block and its grips. On the block itself a
    // release without a drag is a tap and a press held still for the platform's hold interval is a long
    // press; a press on a grip only resizes.
    TimelineDragSurface {
        id: surface
        objectName: "blockSurface"

        property bool sawDrag: false
        property bool held: false

        x: root.outerGrips ? -10 : 0
        width: parent.width + (root.outerGrips ? 20 : 0)
        height: parent.height
        mode: TimelineDragSurface.Move
        onStarted: mode => root.startDrag(mode)
        onUpdated: (dx, globalX) => root.dragUpdated(dx, globalX)
        onEnded: root.dragEnded()
        onCancelled: root.dragCancelled()
        onDraggingChanged: {
            if (surface.dragging) {
                surface.sawDrag = true
                holdTimer.stop()
            }
        }
        // Only a primary press reaches the surface, so the squeeze never starts for another button.
        onPressedChanged: {
            if (surface.pressed) {
                surface.mode = root.dragModes ? root.dragModes.pointerDragModeValue() : TimelineDragSurface.Move
                surface.sawDrag = false
                surface.held = false
                if (!root.isDragging && surface.mode === TimelineDragSurface.Move) {
                    holdTimer.restart()
                    squeezeOut.stop()
                    squeezeIn.restart()
                }
                return
            }
            holdTimer.stop()
            squeezeIn.stop()
            squeezeOut.restart()
            if (!surface.sawDrag && !surface.held && !root.isDragging && surface.mode === TimelineDragSurface.Move)
                root.tapped()
        }
    }

    Timer {
        id: holdTimer
        interval: Qt.styleHints.mousePressAndHoldInterval
        onTriggered: {
            if (!surface.pressed || surface.dragging || root.isDragging || surface.mode !== TimelineDragSurface.Move)
                return
            surface.held = true
            squeezeIn.stop()
            squeezeOut.restart()
            root.longPressed(surface.mapToGlobal(surface.pressPosition.x, surface.pressPosition.y))
        }
    }

    NumberAnimation {
        id: squeezeIn
        target: press
        property: "scale"
        to: 0.96
        duration: 500
        easing.type: Easing.OutQuad
    }
    NumberAnimation {
        id: squeezeOut
        target: press
        property: "scale"
        to: 1
        duration: 120
        easing.type: Easing.OutQuad
    }
}
