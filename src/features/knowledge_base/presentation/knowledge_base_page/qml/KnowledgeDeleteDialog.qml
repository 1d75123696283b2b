import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// "Delete entry?": Cancel only closes; Delete closes and then runs `deleteAction`. Any other way of
// closing deletes nothing.
StyledDialog {
    id: dialog

    property var deleteAction: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "deleteEntryDialog"
    parent: T.Overlay.overlay
    width: Math.min(400, parent ? parent.width - 48 : 400)
    title: dialog.russian ? "Удалить запись?" : "Delete entry?"
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    onClosed: dialog.destroy()

    contentItem: StyledText {
        wrapMode: Text.Wrap
        style: Theme.text.bodyMedium
        color: Theme.colors.textSecondary
        text: dialog.russian ? "Это действие нельзя отменить. Запись будет удалена навсегда."
                             : "This action cannot be undone. The entry will be permanently deleted."
    }
    footer: Row {
        layoutDirection: Qt.RightToLeft
        padding: 12
        spacing: 8
        DialogAction {
            objectName: "confirmDeleteEntry"
            label: dialog.russian ? "Удалить" : "Delete"
            tint: Theme.colors.error
            action: () => {
                const run = dialog.deleteAction
                dialog.close()
                if (run)
                    run()
            }
        }
        DialogAction {
            objectName: "cancelDeleteEntry"
            label: dialog.russian ? "Отмена" : "Cancel"
            tint: Theme.colors.textPrimary
            action: () => dialog.close()
        }
    }

    component DialogAction: Item {
        id: action
        property string label
        property color tint
        property var action: null
        implicitWidth: actionText.implicitWidth + 24
        implicitHeight: 40
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.faded(action.tint, Theme.Faint)
            opacity: actionTap.pressed ? 1 : 0
        }
        StyledText {
            id: actionText
            anchors.centerIn: parent
            style: Theme.text.labelLarge
            lineHeight: 1
            font.weight: Font.DemiBold
            color: action.tint
            text: action.label
        }
        TapHandler {
            id: actionTap
            onTapped: action.action()
        }
    }
}
