import QtQuick
import QtQuick.Templates as T
import Quelta.Theme

// A dialog frame that fades and grows from 70% over a 54% black barrier; a tap on the barrier closes it
// with no result. `finish(value)` closes it with a result.
T.Popup {
    id: dialog

    property Component body
    property var resultHandler: null
    property var result: undefined
    property bool reported: false
    readonly property Item bodyItem: loader.item

    function finish(value) {
        dialog.result = value
        dialog.close()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    // Escape reaches a popup only while it holds the focus.
    focus: true
    padding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.InOutCubic }
        NumberAnimation { property: "scale"; from: 0.7; to: 1; duration: 250; easing.type: Easing.InOutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 250; easing.type: Easing.InOutCubic }
        NumberAnimation { property: "scale"; from: 1; to: 0.7; duration: 250; easing.type: Easing.InOutCubic }
    }

    T.Overlay.modal: Rectangle {
        objectName: "fadeScaleBarrier"
        color: Qt.rgba(0, 0, 0, 0x8A / 255)
    }

    onClosed: {
        if (!dialog.reported) {
            dialog.reported = true
            if (dialog.resultHandler)
                dialog.resultHandler(dialog.result)
        }
        dialog.destroy()
    }

    contentItem: Loader {
        id: loader
        sourceComponent: dialog.body
        onLoaded: {
            if ("dialog" in loader.item)
                loader.item.dialog = dialog
        }
    }
}
