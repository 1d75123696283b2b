import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.KnowledgeEditor

// A callout: the variant's emoji, a field of its own in a box tinted by the variant, and a close button.
// Every keystroke leaves as the block's new text; text from the document (undo, a remote change) comes in.
Rectangle {
    id: root

    property string blockText
    property int variant: 0
    property var colors: Theme.colors
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property var look: EditorLook.callout(root.variant, root.russian)
    readonly property color accent: [root.colors.info, root.colors.warning, root.colors.success,
                                     root.colors.error][root.variant] || root.colors.info
    readonly property color textColor: root.colors.textSecondary
    readonly property TextEdit edit: field.field

    signal textEdited(string text)
    signal deleteRequested()
    signal focused()

    implicitHeight: Math.max(field.implicitHeight, 32) + 20
    radius: 12
    color: Theme.faded(root.accent, Theme.Wash)
    border.width: 1
    border.color: Theme.faded(root.accent, Theme.Tint)

    onBlockTextChanged: BlockFormatting.applyExternalText(field.activeController, root.blockText)
    Component.onCompleted: BlockFormatting.applyExternalText(field.activeController, root.blockText)

    Connections {
        target: field.activeController
        function onChanged() {
            if (field.activeController.text !== root.blockText)
                root.textEdited(field.activeController.text)
        }
    }
    Connections {
        target: root.edit
        function onActiveFocusChanged() {
            if (root.edit.activeFocus)
                root.focused()
        }
    }

    // Taps on the callout never reach the page behind it.
    MouseArea { anchors.fill: parent }

    Text {
        id: emoji
        x: 12
        y: 10
        text: root.look.emoji
        font.pixelSize: 20
    }
    SqueezeCaretField {
        id: field
        objectName: "calloutField"
        x: 44
        y: 10
        width: root.width - 44 - 40
        style: EditorLook.style(Theme.text.bodyLarge, Theme.text.bodyLarge.size, 400, root.textColor)
        caretColor: root.textColor
        caretHeight: 18
        topPadding: 4
        hint: root.look.hint
        hintColor: Theme.faded(root.textColor, Theme.Soft)
        proofread: true
    }
    Item {
        objectName: "calloutClose"
        x: root.width - 38
        y: 6
        width: 32
        height: 32
        Icon {
            anchors.centerIn: parent
            name: "close"
            size: 18
            color: Theme.faded(root.textColor, Theme.Half)
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.deleteRequested()
        }
    }
}
