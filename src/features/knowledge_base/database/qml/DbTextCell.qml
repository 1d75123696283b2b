import QtQuick
import Quelta.Database

// Text: every change is stored untrimmed; an empty text removes the value. A value of another kind
// shows nothing and stays until the user edits.
Item {
    id: root

    property dbCellValue value
    property bool expand: false
    readonly property DbEditableText editor: editor
    signal changed(dbCellValue value)

    implicitWidth: editor.implicitWidth
    implicitHeight: editor.implicitHeight

    DbEditableText {
        id: editor
        width: root.width
        height: root.expand ? root.height : implicitHeight
        text: root.value.text()
        submitOnEnter: true
        proofread: true
        expand: root.expand
        onChanged: text => root.changed(DbRules.textValue(text))
    }
}
