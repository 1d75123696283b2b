import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// Asks a template's new name. "Save" and Enter answer the text trimmed; "Cancel", Escape and a press
// outside answer null.
StyledDialog {
    id: dialog

    property string initial
    property bool russian: false
    property var answerHandler: null
    property var answer: null
    property bool answered: false

    function tr(english, russianText) {
        return dialog.russian ? russianText : english
    }
    function finish(value) {
        dialog.answer = value
        dialog.close()
    }

    objectName: "templateRenameDialog"
    title: dialog.tr("Rename template", "Переименовать шаблон")
    width: 360
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    onOpened: field.forceActiveFocus()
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

        Rectangle {
            width: parent.width
            height: 44
            radius: 10
            color: Theme.theme.input.background
            border.width: field.activeFocus ? Theme.theme.input.focusEdgeWidth : Theme.theme.input.edgeWidth
            border.color: field.activeFocus ? Theme.theme.input.focusEdge : Theme.theme.input.edge

            TextInput {
                id: field
                objectName: "templateNameField"
                anchors.fill: parent
                leftPadding: 12
                rightPadding: 12
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                text: dialog.initial
                color: Theme.colors.textPrimary
                selectionColor: Theme.faded(Theme.colors.accent, Theme.Half)
                selectByMouse: true
                font.family: Theme.text.bodyLarge.family
                font.pixelSize: Theme.text.bodyLarge.size
                onAccepted: dialog.finish(field.text.trim())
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
                onClicked: dialog.finish(field.text.trim())
            }
        }
    }
}
