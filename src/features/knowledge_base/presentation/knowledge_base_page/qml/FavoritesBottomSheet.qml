import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// The favourites in a bottom sheet at most 65 % of the window high, above the keyboard.
T.Popup {
    id: popup

    property var items: []
    property var openAction: null
    property var removeAction: null
    readonly property real screenHeight: parent ? parent.height : 0
    readonly property real keyboardInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0

    objectName: "favoritesBottomSheet"
    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight, popup.screenHeight * 0.65)
    x: 0
    y: popup.screenHeight - popup.height - popup.keyboardInset

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 }
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }

    onClosed: popup.destroy()

    background: Item {
        BoxShadow {
            anchors.fill: parent
            radius: 20
            color: "#4D000000"
            blur: 20
            offsetY: -4
        }
        Rectangle {
            // Square bottom corners: the rounding falls below the sheet and is clipped.
            anchors.fill: parent
            anchors.bottomMargin: -20
            radius: 20
            color: Theme.colors.background
            border.width: 1
            border.color: Theme.colors.border
        }
    }
    contentItem: Column {
        id: column
        Item { width: 1; height: 8 }
        BottomSheetHandle { anchors.horizontalCenter: parent.horizontalCenter }
        Item { width: 1; height: 8 }
        FavoritesContent {
            width: column.width
            items: popup.items
            maxListHeight: popup.screenHeight * 0.65 - 60
            bottomInset: 0
            openAction: popup.openAction
            removeAction: popup.removeAction
        }
    }
}
