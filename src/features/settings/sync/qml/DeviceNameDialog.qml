import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput

// The device name for LAN sync. "Save" answers the text trimmed; "Cancel", Escape and a press outside
// answer nothing. Enter does not close it: only "Save" does.
StyledDialog {
    id: dialog

    property string initialName
    property bool russian: false
    // Called once: with the trimmed text, or with null when nothing was chosen.
    property var answerHandler: null
    property var answer: null
    property bool answered: false
    readonly property string text: field.field.text

    function tr(english, russianText) {
        return dialog.russian ? russianText : english
    }

    function finish(value) {
        dialog.answer = value
        dialog.close()
    }

    objectName: "deviceNameDialog"
    title: dialog.tr("Device name", "Имя устройства")
    width: 360
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    onOpened: field.field.forceActiveFocus()
    onClosed: {
        if (!dialog.answered) {
            dialog.answered = true
            if (dialog.answerHandler)
                dialog.answerHandler(dialog.answer)
        }
        dialog.destroy()
    }
    Component.onCompleted: field.field.text = dialog.initialName

    Column {
        width: parent.width
        spacing: 16

        Rectangle {
            width: parent.width
            height: 44
            radius: 10
            color: Theme.theme.input.background
            border.width: field.field.activeFocus ? Theme.theme.input.focusEdgeWidth : Theme.theme.input.edgeWidth
            border.color: field.field.activeFocus ? Theme.theme.input.focusEdge : Theme.theme.input.edge

            SqueezeCaretField {
                id: field
                objectName: "deviceNameField"
                anchors.fill: parent
                leftPadding: 12
                rightPadding: 12
                topPadding: 11
                bottomPadding: 11
                maxLines: 1
                proofread: false
                style: Theme.text.bodyLarge
                caretHeight: 18
                hint: dialog.tr("Enter a name for LAN sync", "Введите имя для синхронизации по сети")
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            TextButton {
                objectName: "cancelButton"
                text: dialog.tr("Cancel", "Отмена")
                onClicked: dialog.finish(null)
            }
            TextButton {
                objectName: "saveButton"
                text: dialog.tr("Save", "Сохранить")
                onClicked: dialog.finish(dialog.text.trim())
            }
        }
    }
}
