import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// A bottom sheet of the workspace screens: at the bottom of the window over a dimmed barrier, at most 80%
// of its height, on the surface colour with top corners of radius 24, a grab handle above the content.
// Escape and a press outside close it; `finish()` closes it from the content.
T.Popup {
    id: sheet

    property Item body: null
    property real endInset: 12
    property var resultHandler: null
    readonly property real screenHeight: parent ? parent.height : 0

    function finish(value) {
        sheet.close()
    }

    objectName: "workspaceSheet"
    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: parent ? parent.width : 0
    height: Math.min(frame.implicitHeight, sheet.screenHeight * 0.8)
    x: 0
    y: sheet.screenHeight - sheet.height

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.InCubic }
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }

    onBodyChanged: {
        if (!sheet.body)
            return
        sheet.body.parent = slot
        sheet.body.width = Qt.binding(() => slot.width)
        sheet.body.height = Qt.binding(() => slot.height)
    }
    onClosed: {
        if (sheet.resultHandler)
            sheet.resultHandler(undefined)
        sheet.destroy()
    }

    background: null
    contentItem: Item {
        id: frame
        implicitHeight: 6 + 4 + 4 + (sheet.body ? sheet.body.implicitHeight : 0) + sheet.endInset
        clip: true
        Rectangle {
            width: parent.width
            height: parent.height + 24
            radius: 24
            color: Theme.colors.surface
        }
        Rectangle {
            objectName: "grabHandle"
            y: 6
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 4
            radius: 2
            color: Theme.colors.border
        }
        Item {
            id: slot
            x: 6
            y: 14
            width: parent.width - 12
            height: parent.height - 14 - sheet.endInset
        }
    }
}
