import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// The name of a new or renamed workspace. Enter and "Save" answer the text as typed; "Cancel", Escape and
// a press outside answer null. Callers trim the answer and ignore a blank one.
StyledDialog {
    id: dialog

    property string initial
    property bool renaming: false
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

    objectName: "workspaceNameDialog"
    title: dialog.renaming ? dialog.tr("Rename", "Переименовать") : dialog.tr("Create workspace", "Создать пространство")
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
                objectName: "workspaceNameField"
                anchors.fill: parent
                leftPadding: 12
                rightPadding: 12
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                text: dialog.initial
                color: Theme.colors.textPrimary
                selectionColor: Theme.faded(Theme.colors.accent, Theme.Half)
                font.family: Theme.text.bodyLarge.family
                font.pixelSize: Theme.text.bodyLarge.size
                onAccepted: dialog.finish(field.text)
            }
            StyledText {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                visible: field.text.length === 0
                style: Theme.text.bodyLarge
                color: Theme.colors.textTertiary
                text: dialog.tr("Workspace name", "Название пространства")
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
                onClicked: dialog.finish(field.text)
            }
        }
    }
}
