import QtQuick
import Quelta.Theme
import Quelta.TextInput
import Quelta.KnowledgeEditor

// The page's title line: large bold text that wraps, the faded "Untitled" while empty, proofreading, and
// ArrowDown at its end going on to the first text block.
Item {
    id: root

    property BlockTextEditingController controller: null
    property string hintText
    property bool compact: false
    property var colors: Theme.colors
    readonly property TextEdit edit: field.field

    signal arrowDownAtEnd()
    signal focused()

    implicitHeight: field.implicitHeight

    KeyInterceptor {
        target: root.edit
        handler: (key, modifiers, autoRepeat) => {
            if (key !== Qt.Key_Down || root.edit.selectionStart !== root.edit.selectionEnd
                || root.edit.cursorPosition !== root.edit.length)
                return false
            root.arrowDownAtEnd()
            return true
        }
    }
    Connections {
        target: root.edit
        function onActiveFocusChanged() {
            if (root.edit.activeFocus)
                root.focused()
        }
    }

    SqueezeCaretField {
        id: field
        objectName: "titleField"
        width: root.width
        controller: root.controller
        style: EditorLook.style(Theme.text.bodyLarge, root.compact ? 38 : 36, 700, root.colors.textPrimary)
        caretColor: root.colors.textPrimary
        caretHeight: root.compact ? 36 : 32
        topPadding: (root.compact ? 38 : 36) * 0.25
        bottomPadding: (root.compact ? 38 : 36) * 0.25
        hint: root.hintText
        hintColor: Theme.faded(root.colors.textPrimary, Theme.Soft)
        proofread: true
    }
}
