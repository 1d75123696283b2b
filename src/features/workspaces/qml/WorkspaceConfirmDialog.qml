import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// A question with "Cancel" and a destructive action in the danger colour; only the action answers true.
StyledDialog {
    id: dialog

    property string question
    property string actionLabel
    property bool russian: false
    property var answerHandler: null
    property bool answer: false
    property bool answered: false

    function finish(value) {
        dialog.answer = value
        dialog.close()
    }

    objectName: "workspaceConfirmDialog"
    width: 380
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    onClosed: {
        if (!dialog.answered) {
            dialog.answered = true
            if (dialog.answerHandler)
                dialog.answerHandler(dialog.answer)
        }
        dialog.destroy()
    }

    Column {
        width: parent.width
        spacing: 16
        StyledText {
            objectName: "question"
            width: parent.width
            wrapMode: Text.Wrap
            style: Theme.text.titleMedium
            text: dialog.question
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            TextButton {
                objectName: "cancelButton"
                text: dialog.russian ? "Отмена" : "Cancel"
                onClicked: dialog.finish(false)
            }
            TextButton {
                id: confirm
                objectName: "confirmButton"
                text: dialog.actionLabel
                onClicked: dialog.finish(true)
                contentItem: StyledText {
                    text: confirm.text
                    style: Theme.text.labelLarge
                    color: Theme.colors.error
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
