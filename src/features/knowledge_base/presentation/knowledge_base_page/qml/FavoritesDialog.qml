import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// The favourites in a centred dialog 380 wide and at most 80 % of the window high.
T.Popup {
    id: popup

    property var items: []
    property var openAction: null
    property var removeAction: null
    readonly property real screenHeight: parent ? parent.height : 0

    objectName: "favoritesDialog"
    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: Math.min(380, (parent ? parent.width : 380) - 48)
    height: Math.min(content.implicitHeight + 16, popup.screenHeight * 0.8)
    x: ((parent ? parent.width : 0) - width) / 2
    y: (popup.screenHeight - height) / 2

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.InOutCubic }
        NumberAnimation { property: "scale"; from: 0.7; to: 1; duration: 250; easing.type: Easing.InOutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200; easing.type: Easing.InOutCubic }
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0x8A / 255) }

    onClosed: popup.destroy()

    background: Item {
        BoxShadow {
            anchors.fill: parent
            radius: 20
            color: "#4D000000"
            blur: 20
            offsetY: 4
        }
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: Theme.colors.background
            border.width: 1
            border.color: Theme.colors.border
        }
    }
    contentItem: Item {
        FavoritesContent {
            id: content
            y: 16
            width: parent.width
            items: popup.items
            maxListHeight: popup.screenHeight * 0.8 - 16 - 36
            openAction: popup.openAction
            removeAction: popup.removeAction
        }
    }
}
