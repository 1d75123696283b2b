import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.Database

// Asks for a template's name: the trimmed text, or none when cancelled, dismissed or blank.
DbDialogFrame {
    id: dialog

    property string initialText
    property var onResult: null
    property var answer: undefined

    objectName: "templateNamePrompt"
    dialogWidth: 320
    showDone: false

    function finish(value) {
        dialog.answer = value
        dialog.close()
    }
    onAboutToHide: {
        const handler = dialog.onResult
        dialog.onResult = null
        if (handler)
            handler(DbRules.templateNameResult(dialog.answer))
    }
    Component.onCompleted: nameText.takeOwnerText(dialog.initialText, false)
    onOpened: field.input.field.forceActiveFocus()

    DbTextController { id: nameText }
    InputBox {
        id: field
        objectName: "templateNameField"
        width: parent.width
        height: 40
        maxLines: 1
        controller: nameText
        hint: dialog.russian ? "Название шаблона" : "Template name"
        onAccepted: dialog.finish(nameText.text)
    }
    Row {
        anchors.right: parent.right
        spacing: 4
        TextButton {
            objectName: "cancelButton"
            text: dialog.russian ? "Отмена" : "Cancel"
            onClicked: dialog.finish(undefined)
        }
        TextButton {
            objectName: "saveButton"
            text: dialog.russian ? "Сохранить" : "Save"
            onClicked: dialog.finish(nameText.text)
        }
    }
}
