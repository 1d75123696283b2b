import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// The confirmation of "Delete everything": its "Export data" exports and leaves it open.
StyledDialog {
    id: dialog

    property bool ru: false
    property var exportAction: null
    property var resetAction: null

    objectName: "clearDataDialog"
    parent: T.Overlay.overlay
    width: Math.min(420, parent ? parent.width - 32 : 420)
    title: dialog.ru ? "Удалить все активности, заметки и настройки" : "Delete all activities, notes and settings"
    onClosed: dialog.destroy()

    StyledText {
        width: dialog.availableWidth
        wrapMode: Text.Wrap
        text: dialog.ru ? "Все данные будут удалены безвозвратно. Рекомендуем сначала сделать резервную копию."
                        : "All data will be permanently deleted. We recommend making a backup first."
        style: Theme.text.bodyMedium
        color: Theme.colors.textSecondary
    }

    footer: Flow {
        width: dialog.width
        leftPadding: 16
        rightPadding: 16
        bottomPadding: 16
        spacing: 4
        layoutDirection: Qt.RightToLeft
        TextButton {
            id: deleteButton
            objectName: "deleteButton"
            text: dialog.ru ? "Удалить всё" : "Delete everything"
            contentItem: Text {
                text: deleteButton.text
                font: deleteButton.font
                color: Theme.colors.error
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: {
                const reset = dialog.resetAction
                dialog.close()
                if (reset)
                    reset()
            }
        }
        TextButton {
            objectName: "exportButton"
            text: dialog.ru ? "Экспортировать данные" : "Export data"
            onClicked: { if (dialog.exportAction) dialog.exportAction() }
        }
        TextButton {
            objectName: "cancelButton"
            text: dialog.ru ? "Отмена" : "Cancel"
            onClicked: dialog.close()
        }
    }
}
