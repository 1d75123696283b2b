import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// The centred picker dialog of wide windows: 420 wide, a little above the middle, over a 45 % black
// barrier that closes it with no answer, as does Escape. `finish(value)` closes it with an answer.
T.Popup {
    id: popup

    property Item body: null
    property var resultHandler: null
    property var result: undefined
    property bool reported: false
    property real growth: 1
    readonly property real screenWidth: parent ? parent.width : 0
    readonly property real screenHeight: parent ? parent.height : 0

    function finish(value) {
        popup.result = value
        popup.close()
    }

    objectName: "activityPickerDialog"
    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: Math.min(420, popup.screenWidth - 32)
    height: Math.min(popup.body ? popup.body.implicitHeight : 0, popup.screenHeight - 32)
    x: (popup.screenWidth - popup.width) / 2
    // Alignment (0, -0.05): the free space above is 95 % of half of it.
    y: Math.max(0, (popup.screenHeight - popup.height) / 2 * 0.95)

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 160; easing.type: Easing.OutCubic }
        NumberAnimation { property: "growth"; from: 0.98; to: 1; duration: 160; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 160; easing.type: Easing.InCubic }
        NumberAnimation { property: "growth"; from: 1; to: 0.98; duration: 160; easing.type: Easing.InCubic }
    }

    T.Overlay.modal: Rectangle {
        objectName: "pickerBarrier"
        color: Qt.rgba(0, 0, 0, 0.45)
        Accessible.name: Qt.uiLanguage.startsWith("ru") ? "Закрыть" : "Dismiss"
    }

    onBodyChanged: {
        if (!popup.body)
            return
        popup.body.parent = frame
        popup.body.width = Qt.binding(() => frame.width)
        popup.body.height = Qt.binding(() => frame.height)
        if ("popup" in popup.body)
            popup.body.popup = popup
    }

    onClosed: {
        if (!popup.reported) {
            popup.reported = true
            if (popup.resultHandler)
                popup.resultHandler(popup.result)
        }
        popup.destroy()
    }

    background: null
    contentItem: Item {
        transform: Scale {
            origin.x: popup.width / 2
            origin.y: popup.height / 2
            xScale: popup.growth
            yScale: popup.growth
        }
        BoxShadow {
            anchors.fill: parent
            radius: 24
            color: Theme.colors.modalShadow
            blur: 24
            offsetY: 8
        }
        Rectangle {
            anchors.fill: parent
            radius: 24
            color: Theme.colors.raisedSurface
            border.width: 1
            border.color: Theme.colors.border
        }
        Item {
            id: frame
            objectName: "pickerDialogFrame"
            anchors.fill: parent
            clip: true
        }
    }
}
