import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.KnowledgeEditor

// A top-level toggle's title: the chevron that opens and closes it and the title's field, which edits
// through the editor's controller for this toggle. Its children are rows of the block list.
Item {
    id: root

    property bool isOpen: false
    property BlockTextEditingController titleController: null
    property var colors: Theme.colors
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property TextEdit edit: field.field

    signal toggled(bool open)
    signal focused()

    implicitHeight: field.implicitHeight

    Connections {
        target: root.edit
        function onActiveFocusChanged() {
            if (root.edit.activeFocus)
                root.focused()
        }
    }

    Item {
        objectName: "toggleChevron"
        width: 22
        height: 22
        Icon {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 2
            name: "chevron_right"
            size: 18
            color: root.colors.textSecondary
            rotation: root.isOpen ? 90 : 0
            Behavior on rotation { NumberAnimation { duration: 150 } }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.toggled(!root.isOpen)
        }
    }
    SqueezeCaretField {
        id: field
        objectName: "toggleTitleField"
        x: 22
        width: root.width - 22
        controller: root.titleController
        style: EditorLook.style(Theme.text.bodyLarge, Theme.text.bodyLarge.size, 600, root.colors.textPrimary)
        caretColor: root.colors.textPrimary
        caretHeight: 18
        topPadding: 3
        bottomPadding: 3
        proofread: true
        // The raw text always holds the sentinel; the hint follows the logical text.
        StyledText {
            objectName: "toggleHint"
            y: 3
            visible: root.titleController !== null && root.titleController.logicalText.length === 0
                     && field.field.preeditText.length === 0
            text: root.russian ? "Переключатель" : "Toggle"
            style: EditorLook.style(Theme.text.bodyLarge, Theme.text.bodyLarge.size, 600, root.colors.textTertiary)
        }
    }
}
