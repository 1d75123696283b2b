import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput

// The link's target: Save answers the field's text, Enter in the field too, Cancel or a dismissal none.
StyledDialog {
    id: dialog

    property string initialText
    // function(answer, answered)
    property var answerAction: null
    property bool answered: false
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property SqueezeCaretField input: box.input

    function finish(text, given) {
        if (dialog.answered)
            return
        dialog.answered = true
        if (dialog.answerAction)
            dialog.answerAction(text, given)
        dialog.close()
    }

    objectName: "linkDialog"
    title: dialog.russian ? "Добавить ссылку" : "Add link"
    width: 380
    onOpened: {
        box.input.field.text = dialog.initialText
        box.input.field.cursorPosition = dialog.initialText.length
        box.input.field.forceActiveFocus()
    }
    onClosed: {
        if (!dialog.answered) {
            dialog.answered = true
            if (dialog.answerAction)
                dialog.answerAction("", false)
        }
        dialog.destroy()
    }

    InputBox {
        id: box
        width: 332
        maxLines: 1
        hint: "https://example.com"
        onAccepted: dialog.finish(box.input.field.text, true)
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        rightPadding: 16
        bottomPadding: 12
        spacing: 8
        TextButton {
            objectName: "linkSave"
            text: dialog.russian ? "Сохранить" : "Save"
            onClicked: dialog.finish(box.input.field.text, true)
        }
        TextButton {
            objectName: "linkCancel"
            text: dialog.russian ? "Отмена" : "Cancel"
            onClicked: dialog.finish("", false)
        }
    }
}
