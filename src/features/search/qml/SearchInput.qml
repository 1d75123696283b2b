import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput

// The search field: a 48-px box with the search glyph, the field and, while there is text, the clear glyph.
Rectangle {
    id: root

    property string hint
    readonly property string text: field.field.text
    readonly property SqueezeCaretField input: field
    signal edited(string text)

    function clear() {
        field.field.clear()
    }

    implicitHeight: 48
    radius: 12
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.border

    Icon {
        id: glyph
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        iconStyle: Icons.Round
        size: 22
        color: Theme.colors.textTertiary
    }
    SqueezeCaretField {
        id: field
        objectName: "searchField"
        anchors.left: glyph.right
        anchors.leftMargin: 10
        anchors.right: clearGlyph.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        topPadding: 12
        bottomPadding: 12
        maxLines: 1
        style: Theme.text.bodyLarge
        caretColor: Theme.colors.textPrimary
        caretHeight: 18
        proofread: false
        hint: root.hint
        hintColor: Theme.colors.textTertiary
    }
    Connections {
        target: field.field
        function onTextChanged() { root.edited(field.field.text) }
    }
    Icon {
        id: clearGlyph
        objectName: "clearSearch"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        visible: root.text.length > 0
        width: visible ? 18 : 0
        name: "close"
        iconStyle: Icons.Round
        size: 18
        color: Theme.colors.textTertiary
        TapHandler { onTapped: root.clear() }
    }
}
