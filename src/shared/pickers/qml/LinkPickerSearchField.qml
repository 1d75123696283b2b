import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput

// The search field of the pickers: a search glyph, the field, and a clear glyph while there is text.
Rectangle {
    id: root

    property string hint
    property real iconInset: 48
    readonly property string text: field.field.text
    readonly property SqueezeCaretField input: field

    function clear() { field.field.clear() }

    implicitHeight: 44
    radius: 12
    color: Theme.faded(Theme.colors.border, Theme.Tint)
    border.width: field.field.activeFocus ? 1 : 0
    border.color: Theme.faded(Theme.colors.accent, Theme.Half)

    Icon {
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        iconStyle: Icons.Round
        size: 20
        color: Theme.colors.textTertiary
    }
    SqueezeCaretField {
        id: field
        objectName: "searchField"
        anchors.left: parent.left
        anchors.right: clearGlyph.left
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: root.iconInset
        topPadding: 12
        bottomPadding: 12
        maxLines: 1
        style: Theme.text.bodyLarge
        caretColor: Theme.colors.textPrimary
        caretHeight: 18
        hint: root.hint
        hintColor: Theme.colors.textTertiary
    }
    Icon {
        id: clearGlyph
        objectName: "clearSearch"
        anchors.right: parent.right
        anchors.rightMargin: 12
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
