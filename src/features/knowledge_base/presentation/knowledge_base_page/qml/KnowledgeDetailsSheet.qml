import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.KnowledgeBase

// The details form in a bottom sheet at most 92 % of the window high. Dragging the sheet down by its
// top past a third of its height closes it; however it closes, the form writes its values first.
T.Popup {
    id: popup

    property KnowledgeDetails details: null
    property var tags: []
    property var closedAction: null
    property var deletedAction: null
    readonly property real screenHeight: parent ? parent.height : 0
    readonly property real restingY: popup.screenHeight - popup.height
    property real dragOffset: 0

    objectName: "knowledgeDetailsSheet"
    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: parent ? parent.width : 0
    height: Math.min(shell.implicitHeight, popup.screenHeight * 0.92)
    x: 0
    y: popup.restingY + popup.dragOffset

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.InCubic }
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }

    // The sheet's values go to the page before anyone hears that it closed.
    onAboutToHide: form.apply()
    onClosed: {
        const after = popup.closedAction
        popup.destroy()
        if (after)
            after()
    }

    background: null
    contentItem: MobileSheetShell {
        id: shell
        maxHeightFactor: 0.92
        KnowledgeDetailsContent {
            id: form
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            details: popup.details
            tags: popup.tags
            closeAction: () => popup.close()
            deletedAction: popup.deletedAction
        }

        // The top strip with the handle takes the drag that closes the sheet.
        MouseArea {
            objectName: "sheetDragArea"
            width: parent.width
            height: 28
            property real startY: 0
            preventStealing: true
            onPressed: mouse => startY = mapToItem(null, mouse.x, mouse.y).y
            onPositionChanged: mouse => {
                popup.dragOffset = Math.max(0, mapToItem(null, mouse.x, mouse.y).y - startY)
            }
            onReleased: {
                if (popup.dragOffset > popup.height / 3)
                    popup.close()
                else
                    popup.dragOffset = 0
            }
        }
    }
}
