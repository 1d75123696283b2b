import QtQuick
import Quelta.Theme
import Quelta.TextInput

// A caret field's text without the rest of the field: the same text item, font, wrapping and padding as
// SqueezeCaretField, so the two lay a text out alike, but no caret, hint, scrolling, handles or
// proofreading. For the many fields of a screen that only show their text until one of them is edited;
// any change to SqueezeCaretField's text item belongs here too.
Item {
    id: root

    property TextEditingController controller: null
    property textStyle style: Theme.text.bodyLarge
    property real topPadding: 0
    property real bottomPadding: 0
    property bool italic: false
    property bool struckThrough: false
    property color matchColor: Theme.faded(Theme.colors.info, Theme.Tint)
    property color activeMatchColor: Theme.faded(Theme.colors.info, Theme.Half)

    readonly property TextEdit field: edit

    implicitWidth: 240
    implicitHeight: edit.implicitHeight

    function characterAt(point: point): int {
        const first = edit.positionToRectangle(0);
        return binding.characterAt(point, Qt.point(first.x, first.y));
    }

    TextEdit {
        id: edit
        objectName: "field"
        width: root.width
        height: Math.max(root.height, edit.implicitHeight)
        topPadding: root.topPadding
        bottomPadding: root.bottomPadding
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        readOnly: true
        color: root.style.color
        selectionColor: Theme.withAlpha(Theme.colors.accent, 0.3)
        selectedTextColor: root.style.color
        font.family: root.style.family
        font.pixelSize: root.style.size * root.ThemeScope.effectiveTextScale
        font.weight: root.style.weight
        font.letterSpacing: root.style.letterSpacing
        font.italic: root.italic
        font.strikeout: root.struckThrough
        cursorDelegate: Item {}
    }

    TextFieldBinding {
        id: binding
        controller: root.controller
        document: edit.textDocument
        matchColor: root.matchColor
        activeMatchColor: root.activeMatchColor
        onApplyEdit: (removeStart, removeEnd, insert, base, extent) => {
            if (removeEnd > removeStart)
                edit.remove(removeStart, removeEnd);
            if (insert.length > 0)
                edit.insert(removeStart, insert);
        }
    }

    Component.onCompleted: binding.fieldReady(edit.text)
}
