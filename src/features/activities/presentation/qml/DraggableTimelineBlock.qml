import QtQuick
import Quelta.Theme
import Quelta.Timeline

// The frame that makes a timeline block movable, resizable by its inside grips, tappable and
// long-pressable. Whether the pointer is over it (`hovered`) is told by the timeline, which watches the
// pointer over all its blocks at once and sets the cursor. At rest it sits at `restLeft`, `blockWidth` wide; while it is the dragged block it follows the
// live values of the drag (`selection.dragLeft`, `selection.dragWidth`), and as a follower of a group drag
// it is shifted by `selection.groupDx`. Only a block in one of those states reads the live values, so a
// drag step repaints only the blocks that move.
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
    readonly property bool hasInsideGrips: root.blockWidth >= 36 && !root.followsGroup
    readonly property real squeeze: press.scale
    readonly property bool pressed: surface.pressed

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
        anchors.fill: parent
        transformOrigin: Item.Center
        opacity: root.isDragging ? 0.85 : 1
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    // Lies over the look and owns every primary press of the block: a release without a drag is a tap,
    // a press held still for the platform's hold interval is a long press.
    TimelineDragSurface {
        id: surface
        objectName: "blockSurface"

        property bool sawDrag: false
        property bool held: false

        anchors.fill: parent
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
                surface.sawDrag = false
                surface.held = false
                if (!root.isDragging) {
                    holdTimer.restart()
                    squeezeOut.stop()
                    squeezeIn.restart()
                }
                return
            }
            holdTimer.stop()
            squeezeIn.stop()
            squeezeOut.restart()
            if (!surface.sawDrag && !surface.held && !root.isDragging)
                root.tapped()
        }
    }

    Timer {
        id: holdTimer
        interval: Qt.styleHints.mousePressAndHoldInterval
        onTriggered: {
            if (!surface.pressed || surface.dragging || root.isDragging)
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

    // The inside grips are made the first time the pointer comes over the block (it always is before a
    // press reaches them) and then kept, hidden while the block is neither hovered nor dragged and no grip
    // drags or fades out: a timeline keeps many blocks, and the pointer passes over few of them.
    Loader {
        id: insideGrips
        anchors.fill: parent
        property bool made: false

        active: root.hovered || root.isDragging || insideGrips.made
        visible: active
        onLoaded: insideGrips.made = true
        sourceComponent: Item {
            // Hiding a grip would end its own drag, so the grips stay while one drags.
            readonly property bool busy: gripLeft.dragging || gripRight.dragging || gripLeft.lookShown
                                         || gripRight.lookShown

            visible: root.hovered || root.isDragging || busy

            TimelineResizeGrip {
                id: gripLeft
                objectName: "insideGripLeft"
                // Hiding a grip would end its own drag, so it fades out instead while the block is dragged.
                visible: root.hasInsideGrips || dragging
                shown: root.hovered && !root.isDragging
                watchesPointer: false
                mode: TimelineDragSurface.ResizeLeft
                colors: root.colors
                width: 10
                height: parent.height
                onStarted: mode => root.startDrag(mode)
                onUpdated: (dx, globalX) => root.dragUpdated(dx, globalX)
                onEnded: root.dragEnded()
                onCancelled: root.dragCancelled()
            }
            TimelineResizeGrip {
                id: gripRight
                objectName: "insideGripRight"
                // Hiding a grip would end its own drag, so it fades out instead while the block is dragged.
                visible: root.hasInsideGrips || dragging
                shown: root.hovered && !root.isDragging
                watchesPointer: false
                x: parent.width - width
                mode: TimelineDragSurface.ResizeRight
                colors: root.colors
                width: 10
                height: parent.height
                onStarted: mode => root.startDrag(mode)
                onUpdated: (dx, globalX) => root.dragUpdated(dx, globalX)
                onEnded: root.dragEnded()
                onCancelled: root.dragCancelled()
            }
        }
    }
}
