import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation

// Shows a picker body as a centred dialog over a 45% black barrier (`form` "dialog") or as a bottom sheet
// with rounded top corners ("bottomSheet"). Escape and a press outside close it; `finish(value)` closes
// it with a result. `resultHandler` is called once, with the result or undefined.
T.Popup {
    id: popup

    property string form: "dialog"
    property Item body: null
    property var resultHandler: null
    property var result: undefined
    property bool reported: false
    // Asked for the result when the popup closes without one (a dismissal).
    property var dismissResult: null
    readonly property bool sheet: popup.form === "bottomSheet"
    readonly property real screenWidth: parent ? parent.width : 0
    readonly property real screenHeight: parent ? parent.height : 0

    function finish(value) {
        popup.result = value
        popup.close()
    }

    objectName: "pickerPopup"
    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: popup.sheet ? popup.screenWidth : Math.min(popup.body ? popup.body.implicitWidth : 0,
                                                      popup.screenWidth - 48)
    height: popup.sheet ? Math.min(shell.implicitHeight, popup.screenHeight)
                        : Math.min(popup.body ? popup.body.implicitHeight : 0, popup.screenHeight - 48)
    x: popup.sheet ? 0 : (popup.screenWidth - popup.width) / 2
    y: popup.sheet ? popup.screenHeight - popup.height : (popup.screenHeight - popup.height) / 2

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.InCubic }
    }

    T.Overlay.modal: Rectangle {
        objectName: "pickerBarrier"
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    onBodyChanged: {
        if (!popup.body)
            return
        popup.body.parent = popup.sheet ? shell.slotParent : frame
        popup.body.width = Qt.binding(() => popup.body.parent ? popup.body.parent.width : 0)
        popup.body.height = Qt.binding(() => popup.body.parent ? popup.body.parent.height : 0)
        if ("popup" in popup.body)
            popup.body.popup = popup
    }

    onClosed: {
        if (!popup.reported) {
            popup.reported = true
            const value = popup.result === undefined && popup.dismissResult ? popup.dismissResult() : popup.result
            if (popup.resultHandler)
                popup.resultHandler(value)
        }
        popup.destroy()
    }

    background: null
    contentItem: Item {
        Rectangle {
            id: frame
            objectName: "pickerDialogFrame"
            visible: !popup.sheet
            anchors.fill: parent
            radius: 24
            color: Theme.colors.background
            border.width: 1
            border.color: Theme.colors.border
            clip: true
        }
        MobileSheetShell {
            id: shell
            readonly property Item slotParent: sheetSlot
            visible: popup.sheet
            width: parent.width
            height: parent.height
            maxHeightFactor: 1
            Item {
                id: sheetSlot
                anchors.fill: parent
                implicitHeight: popup.body && popup.sheet ? popup.body.implicitHeight : 0
            }
        }
    }
}
