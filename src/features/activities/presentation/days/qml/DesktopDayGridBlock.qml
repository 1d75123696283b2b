import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// One block of the desktop days grid at its grid position: a tap opens or raises it, a long press moves
// it, its bottom 16 px resize it, and while the pointer is over it a check button completes it. Every
// action is reported to the days mode, which decides.
Item {
    id: block

    // The model's row.
    required property string key
    required property activityValue activity
    required property date day
    required property real blockTop
    required property real blockHeight
    required property real blockLeft
    required property real blockWidth
    required property bool past
    required property bool moving
    required property bool resizing
    required property bool completed
    required property string parentTitle
    required property int childCount
    required property string timeText
    required property int paintZ

    // Where the block is drawn while it is moved or resized (the model's dragRect), given by the host: a drag
    // step changes this, not the block's row.
    property rect dragRect
    property bool compact: false
    property appColors colors: Theme.colors
    property bool hoverable: true
    // The card alone is placed (the compact layout): the block is as high as its card.
    property bool cardHeightOnly: false
    readonly property bool hovered: block.hoverable && hover.hovered
    readonly property bool checkShown: block.hoverable && block.hovered && !block.moving && !block.resizing
                                       && !block.completed
    readonly property bool longPressing: gesture.holding
    // The grid shows the resize cursor over this block's handle.
    readonly property bool showsHandleCursor: block.hoverable && (block.hovered || block.resizing)

    signal tappedDown(real localY)
    signal tapped()
    signal completeRequested()
    signal longPressStarted(real sceneX, real sceneY)
    signal longPressMoved(real sceneX, real sceneY)
    signal longPressEnded()
    signal longPressCanceled()
    signal resizeStarted(real sceneY)
    signal resizeUpdated(real sceneY)
    signal resizeEnded()
    signal resizeCanceled()

    objectName: "block-" + block.key
    readonly property real shownHeight: block.resizing ? block.dragRect.height : block.blockHeight

    x: block.moving ? block.dragRect.x : block.blockLeft
    y: block.moving ? block.dragRect.y : block.blockTop
    z: block.paintZ
    width: block.blockWidth
    height: block.cardHeightOnly ? block.shownHeight - 6 : block.shownHeight
    opacity: block.moving || block.resizing ? 0.88 : (block.past ? 0.38 : 1)
    Behavior on opacity { NumberAnimation { duration: 200 } }

    HoverHandler {
        id: hover
        enabled: block.hoverable
    }

    PressedFeedback {
        id: feedback
        onTapped: {
            if (!block.moving && !block.resizing)
                block.tapped()
        }
    }

    DayGridActivityBlock {
        id: card
        objectName: "card"
        width: parent.width
        height: block.shownHeight - 6
        activity: block.activity
        colors: block.colors
        moving: block.moving
        compact: block.compact
        completed: block.completed
        pressed: feedback.pressed
        parentTitle: block.parentTitle
        childCount: block.childCount
        timeText: block.timeText
    }

    // Taps and the long-press move; the move reports scene positions, which stay meaningful while the
    // block itself travels under the pointer.
    MouseArea {
        id: gesture

        property bool holding: false
        property bool cancelled: false

        anchors.fill: card
        preventStealing: true
        acceptedButtons: Qt.LeftButton
        onPressed: mouse => {
            cancelled = false
            holding = false
            feedback.tapDown()
            block.tappedDown(mouse.y)
        }
        onPressAndHold: mouse => {
            feedback.tapCancel()
            cancelled = true
            holding = true
            const p = gesture.mapToItem(null, mouse.x, mouse.y)
            block.longPressStarted(p.x, p.y)
        }
        onPositionChanged: mouse => {
            if (holding) {
                const p = gesture.mapToItem(null, mouse.x, mouse.y)
                block.longPressMoved(p.x, p.y)
            } else if (!cancelled && !gesture.contains(Qt.point(mouse.x, mouse.y))) {
                cancelled = true
                feedback.tapCancel()
            }
        }
        onReleased: {
            if (holding) {
                holding = false
                block.longPressEnded()
                return
            }
            if (cancelled)
                return
            feedback.tapUp()
            feedback.tap()
        }
        onCanceled: {
            if (holding) {
                holding = false
                block.longPressCanceled()
                return
            }
            cancelled = true
            feedback.tapCancel()
        }
    }

    // The bottom 16 px: a vertical drag resizes.
    MouseArea {
        id: resizeArea

        property bool dragging: false
        property real pressY: 0

        objectName: "resizeHandle"
        x: 0
        y: block.height - 16
        width: parent.width
        height: 16
        preventStealing: true
        // A hoverable block's handle takes its cursor from the grid's one cursor item (showsHandleCursor):
        // with a cursor on every block's handle, each pointer move searched all of them for the one to show.
        cursorShape: block.hoverable ? undefined : Qt.SizeVerCursor
        onPressed: mouse => {
            dragging = false
            pressY = resizeArea.mapToItem(null, mouse.x, mouse.y).y
        }
        onPositionChanged: mouse => {
            const y = resizeArea.mapToItem(null, mouse.x, mouse.y).y
            if (!dragging && Math.abs(y - pressY) >= Qt.styleHints.startDragDistance) {
                dragging = true
                block.resizeStarted(pressY)
            }
            if (dragging)
                block.resizeUpdated(y)
        }
        onReleased: {
            if (dragging) {
                dragging = false
                block.resizeEnded()
            }
        }
        onCanceled: {
            if (dragging) {
                dragging = false
                block.resizeCanceled()
            }
        }

        Rectangle {
            objectName: "resizeGrip"
            anchors.centerIn: parent
            width: 28
            height: 3
            radius: 2
            color: block.colors.taskAccent
            opacity: block.resizing ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 150 } }
        }
    }

    Rectangle {
        id: check
        objectName: "checkButton"
        // Invisible while faded out, so that the button of a block never hovered never enters the scene:
        // with the software renderer every item in it costs each frame, shown or not.
        visible: block.hoverable && opacity > 0
        x: block.width - 4 - width
        y: 4
        width: 20
        height: 20
        radius: 10
        color: Theme.faded("white", Theme.Tint)
        border.width: 1.5
        border.color: Theme.faded("white", Theme.Half)
        opacity: block.checkShown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        Icon {
            anchors.centerIn: parent
            name: "check"
            size: 12
            color: Theme.faded("white", Theme.Heavy)
        }
        MouseArea {
            anchors.fill: parent
            enabled: block.checkShown
            onClicked: block.completeRequested()
        }
    }
}
