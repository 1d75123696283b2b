import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.Database

// Plain text that turns into a field at the tapped character. Every change of the text goes out through
// `changed` at once; nothing is published on leaving, and Escape means nothing here.
Item {
    id: root

    property string text
    property string placeholder
    property int textAlign: Text.AlignLeft
    property textStyle style: DbRules.restyled(Theme.text.bodyMedium, Theme.text.bodyMedium.weight, Theme.colors.textPrimary)
    property int maxLength: -1
    // 0 is unlimited: the text wraps and the editor grows.
    property int maxLines: 0
    property bool submitOnEnter: false
    property bool expand: false
    property bool proofread: false
    property bool numeric: false
    readonly property bool editing: internal.editing
    readonly property DbTextController controller: textController
    readonly property Item display: display
    readonly property SqueezeCaretField field: editorLoader.item ? editorLoader.item.caretField : null

    signal changed(string text)

    implicitWidth: 120
    implicitHeight: internal.editing && editorLoader.item ? editorLoader.item.implicitHeight
                                                          : display.implicitHeight

    QtObject {
        id: internal
        property bool editing: false
        // The display is laid out like the field, which has no extra line height.
        readonly property real lineStep: 0
    }

    DbTextController {
        id: textController
        maxLength: root.maxLength
        onPublished: text => root.changed(text)
    }

    onTextChanged: textController.takeOwnerText(root.text, root.field !== null && root.field.field.activeFocus)
    Component.onCompleted: textController.takeOwnerText(root.text, false)

    function enterEdit(position) {
        const text = textController.text
        let offset = 0
        if (text.length > 0)
            offset = display.width > 0
                ? DbRules.textOffsetAt(text, display.font, root.textAlign, display.width, internal.lineStep,
                                       root.maxLines, position)
                : text.length
        textController.placeCaret(offset)
        internal.editing = true
        Qt.callLater(() => {
            if (internal.editing && root.field)
                root.field.field.forceActiveFocus()
        })
    }

    function leave() {
        if (root.field)
            root.field.field.focus = false
        internal.editing = false
    }

    DbText {
        id: display
        objectName: "display"
        visible: !internal.editing
        width: root.width
        height: root.expand ? Math.max(root.height, implicitHeight) : implicitHeight
        style: root.style
        text: textController.text.length > 0 ? textController.text : root.placeholder
        color: textController.text.length > 0 ? root.style.color : Theme.colors.textTertiary
        horizontalAlignment: root.textAlign
        wrapMode: root.maxLines === 1 ? Text.NoWrap : Text.Wrap
        maximumLineCount: root.maxLines > 0 ? root.maxLines : 100000
        elide: root.maxLines === 1 ? Text.ElideRight : Text.ElideNone
        clip: root.maxLines !== 1

        MouseArea {
            anchors.fill: parent
            onClicked: mouse => root.enterEdit(Qt.point(mouse.x, mouse.y))
        }
    }

    Loader {
        id: editorLoader
        active: internal.editing
        width: root.width
        height: root.expand ? Math.max(root.height, implicitHeight) : implicitHeight
        sourceComponent: Item {
            property alias caretField: caretField
            implicitHeight: root.maxLines === 1 ? caretField.implicitHeight : sizer.implicitHeight

            // An invisible copy of the text and one space gives the editor its height, a trailing empty
            // line included.
            DbText {
                id: sizer
                visible: false
                width: parent.width
                style: root.style
                text: textController.text + " "
                wrapMode: Text.Wrap
                horizontalAlignment: root.textAlign
            }

            SqueezeCaretField {
                id: caretField
                objectName: "editorField"
                anchors.fill: parent
                controller: textController
                style: root.style
                caretColor: Theme.colors.textPrimary
                caretHeight: 16
                maxLines: root.maxLines === 1 ? 1 : 0
                textAlign: root.textAlign
                hint: root.placeholder
                hintColor: Theme.colors.textTertiary
                proofread: root.proofread
                onAccepted: root.leave()
            }
            Binding {
                target: caretField.field
                property: "inputMethodHints"
                value: root.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
            }
            Connections {
                target: caretField.field
                function onActiveFocusChanged() {
                    if (!caretField.field.activeFocus && internal.editing)
                        internal.editing = false
                }
            }

            DbEnterFilter {
                target: caretField.field
                active: root.submitOnEnter && root.maxLines !== 1
                onSubmitted: root.leave()
            }
        }
    }
}
