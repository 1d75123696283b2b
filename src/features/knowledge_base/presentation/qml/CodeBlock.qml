import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.KnowledgeEditor

// A code block in fixed colours that do not follow the theme: a header with its language ("code" when
// none) and a close button, and a monospace field of its own. Tab moves the focus on instead of indenting.
Rectangle {
    id: root

    property string blockText
    property string language
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property TextEdit edit: field.field

    signal textEdited(string text)
    signal deleteRequested()
    signal focused()

    implicitHeight: header.height + Math.max(field.implicitHeight, 2 * 14 * 1.6) + 24
    radius: 12
    color: "#1A1A2E"
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0x1A / 255)
    clip: true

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
    KeyInterceptor {
        target: root.edit
        handler: (key, modifiers, autoRepeat) => {
            if (key !== Qt.Key_Tab && key !== Qt.Key_Backtab)
                return false
            const next = root.edit.nextItemInFocusChain(key === Qt.Key_Tab)
            if (next)
                next.forceActiveFocus()
            return true
        }
    }

    MouseArea { anchors.fill: parent }

    Rectangle {
        id: header
        width: parent.width
        height: 36
        color: "#0DFFFFFF"
        radius: 12
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Icon {
                name: "code"
                size: 14
                color: "#66FFFFFF"
            }
            Text {
                objectName: "codeLanguage"
                anchors.verticalCenter: parent.verticalCenter
                text: root.language.length > 0 ? root.language : "code"
                font.family: "monospace"
                font.pixelSize: 12
                font.weight: 500
                color: "#66FFFFFF"
            }
        }
        Item {
            objectName: "codeClose"
            x: parent.width - 34
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            Icon {
                anchors.centerIn: parent
                name: "close"
                size: 16
                color: "#66FFFFFF"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.deleteRequested()
            }
        }
    }
    SqueezeCaretField {
        id: field
        objectName: "codeField"
        x: 14
        y: header.height + 12
        width: root.width - 28
        style: EditorLook.style(Theme.text.bodyLarge, 14, 400, "#E2E8F0")
        caretColor: "white"
        caretHeight: 16
        hint: root.russian ? "Введите код..." : "Enter code..."
        hintColor: "#33FFFFFF"
        proofread: false
        Binding { target: field.field; property: "font.family"; value: "monospace" }
    }
}
