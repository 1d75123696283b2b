import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Tags

// The tag editor over the window: a bottom sheet on compact windows, the desktop page panel (680 wide at
// most, 82% of the height, a little above the centre) on wider ones, both over a 45% black barrier.
T.Popup {
    id: popup

    property TagsScreen screen: null
    property string tagId
    property var onDeleted: null
    readonly property bool sheet: ViewUtils.isCompact(parent ? parent.width : 1024)
    readonly property alias editor: editor

    objectName: "tagEditorPopup"
    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    background: null
    onClosed: popup.destroy()
    onAboutToShow: editor.load()
    onOpened: if (popup.tagId === "") editor.nameField.field.forceActiveFocus()

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.InCubic }
    }

    T.Overlay.modal: Rectangle {
        objectName: "tagEditorBarrier"
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    contentItem: Item {
        // A press on the space around the sheet or panel closes the editor, as a press on the barrier.
        MouseArea {
            objectName: "tagEditorOutside"
            anchors.fill: parent
            onClicked: popup.close()
        }

        MobileSheetShell {
            id: sheetFrame
            visible: popup.sheet
            width: parent.width
            height: Math.min(implicitHeight, parent.height * 0.92)
            anchors.bottom: parent.bottom
            maxHeightFactor: 0.92
            Item {
                id: sheetSlot
                MouseArea { anchors.fill: parent }  // presses inside the sheet stay in it
                width: parent ? parent.width : 0
                height: parent ? parent.height : 0
                implicitHeight: editor.implicitHeight
            }
        }
        DesktopPageOverlay {
            id: panelFrame
            visible: !popup.sheet
            anchors.fill: parent
            maxWidth: 680
            heightFactor: 0.82
            alignmentX: 0
            alignmentY: -0.08
            scaleWithUi: true
            Item {
                id: panelSlot
                anchors.fill: parent
                MouseArea { anchors.fill: parent }  // presses inside the panel stay in it
            }
        }
        TagEditorContent {
            id: editor
            parent: popup.sheet ? sheetSlot : panelSlot
            anchors.fill: parent
            screen: popup.screen
            tagId: popup.tagId
            onDeleted: popup.onDeleted
            closeAction: () => popup.close()
        }
    }
}
