import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.ActivityDetail

// The activity's title: one paragraph that wraps as far as it needs; line breaks typed or pasted become
// spaces and Enter ends editing. Wide: display-small bold with a 34 px caret; narrow: the input style.
Column {
    id: root

    // The form host's controller; none gives the field one of its own.
    property TextEditingController controller: null
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property string text: shell.activeController ? shell.activeController.text : ""
    readonly property Item input: shell.field
    property string error: ""

    // Runs the title's check; shows the message under the title and tells whether it passed.
    function validate() {
        root.error = ActivityDetailFields.validateTitle(root.text, root.russian)
        return root.error.length === 0
    }

    function applyWeight() {
        shell.field.font.weight = root.wide ? Font.Bold : shell.style.weight
    }

    spacing: 4

    SqueezeCaretField {
        id: shell
        objectName: "titleField"
        width: root.width
        height: implicitHeight
        controller: root.controller
        style: root.wide ? Theme.text.displaySmall : Theme.theme.input.text
        caretColor: Theme.colors.textPrimary
        hintColor: Theme.colors.textTertiary
        caretHeight: root.wide ? 34 : 20
        maxLines: 0
        singleLine: true
        hint: root.russian ? "Введите название" : "Enter title"
        proofread: true
        onAccepted: shell.field.focus = false
        // The wide title is bold; the shell takes its weight from the style, so it is set after it.
        onStyleChanged: root.applyWeight()
        Component.onCompleted: root.applyWeight()
    }
    StyledText {
        objectName: "titleError"
        visible: root.error.length > 0
        width: root.width
        style: Theme.text.bodySmall
        color: Theme.colors.error
        text: root.error
    }
}
