import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// The frame of the database menus: a rounded modal surface of a fixed width, closed by a tap outside,
// Escape or its only button "Done". It goes away once closed.
T.Popup {
    id: dialog

    property real dialogWidth: 300
    property string title
    // Dialogs with buttons of their own show no "Done".
    property bool showDone: true
    property bool russian: Qt.uiLanguage.startsWith("ru")
    default property alias rows: body.data

    parent: T.Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round(Math.max(16, (parent.height - height) / 2)) : 0
    width: dialog.dialogWidth
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    modal: true
    dim: true
    focus: true
    padding: 16
    topPadding: 16
    bottomPadding: 8
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120; easing.type: Easing.InCubic }
    }

    background: Rectangle {
        objectName: "dialogSurface"
        radius: 20
        color: Theme.theme.dialog.background
        border.width: Theme.theme.dialog.edgeWidth
        border.color: Theme.theme.dialog.edge
    }
    T.Overlay.modal: Rectangle { color: Theme.colors.scrim }

    contentItem: Column {
        spacing: 4
        DbText {
            visible: dialog.title.length > 0
            width: parent.width
            style: Theme.text.labelSmall
            color: Theme.colors.textTertiary
            text: dialog.title
        }
        Column {
            id: body
            width: parent.width
            spacing: 2
        }
        Item {
            visible: dialog.showDone
            width: parent.width
            height: visible ? done.implicitHeight + 4 : 0
            TextButton {
                id: done
                objectName: "doneButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                text: dialog.russian ? "Готово" : "Done"
                onClicked: dialog.close()
            }
        }
    }

    onClosed: dialog.destroy()
}
