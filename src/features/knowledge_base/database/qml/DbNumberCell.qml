import QtQuick
import Quelta.Database

// A number: every change of the text stores what it reads as; a text that reads as nothing writes
// nothing. While the field has focus it keeps the text as typed; the stored form shows afterwards.
Item {
    id: root

    property dbCellValue value
    property bool expand: false
    readonly property DbEditableText editor: editor
    signal changed(dbCellValue value)

    implicitWidth: editor.implicitWidth
    implicitHeight: editor.implicitHeight

    QtObject {
        id: internal
        // The typed text whose number the stored value is, while editing.
        property string typed
        property bool typing: false
    }

    DbEditableText {
        id: editor
        width: root.width
        height: root.expand ? root.height : implicitHeight
        text: internal.typing && editor.editing ? internal.typed : root.value.numberText()
        textAlign: Text.AlignRight
        maxLines: 1
        numeric: true
        expand: root.expand
        onEditingChanged: {
            if (!editor.editing)
                internal.typing = false
        }
        onChanged: text => {
            const edit = DbRules.numberEdit(text)
            internal.typed = text
            internal.typing = true
            if (edit.write)
                root.changed(edit.value)
        }
    }
}
