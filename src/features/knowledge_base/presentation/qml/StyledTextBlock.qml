import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.KnowledgeEditor

// One text block in each of its kinds. Live and read-only blocks are the same component with the same
// layout, so a block does not move when it becomes live: the live one edits through the editor's
// controller, a read-only one draws its own preview and turns a tap into activation at the tapped
// character (or opens the link there).
Item {
    id: root

    property Item page: null
    property string blockId
    property int rootIndex: 0
    property bool nested: false
    property bool live: false
    property int textType: 0
    property bool checked: false
    property var textValue

    readonly property KnowledgeEditorModel editor: root.page ? root.page.editor : null
    readonly property var colors: root.page.colors
    readonly property bool compact: root.page.compact
    readonly property bool russian: root.page.russian
    readonly property var look: EditorLook.textLook(root.textType, root.checked, root.compact)
    property BlockTextEditingController liveController: null
    readonly property TextEditingController controller: root.live && root.liveController ? root.liveController : preview
    readonly property TextEdit edit: fieldLoader.item ? fieldLoader.item.field : null
    readonly property real markerWidth: root.textType === 6 ? 26 : root.textType === 4 ? 20
                                        : root.textType === 5 ? (marker.item?.textWidth ?? 0) + 8
                                        : root.textType === 7 ? 15 : 0
    readonly property textStyle textStyle: EditorLook.style(Theme.text.bodyLarge, root.look.size, root.look.weight,
                                                            root.textType === 7 ? Theme.withAlpha(root.colors.textSecondary,
                                                                                 Theme.fadeOpacity(Theme.Medium))
                                                                              : root.colors.textPrimary)
    readonly property alias slash: slash
    readonly property bool toolbarShown: floating.item !== null && floating.item.toolbar.visible

    implicitHeight: fieldLoader.height

    function refreshLive() {
        root.liveController = root.live && root.editor ? root.editor.liveController() : null
        root.takeFocusIfAsked()
    }
    function takeFocusIfAsked() {
        if (root.live && root.editor && root.editor.focusTarget === "live" && root.edit && !root.edit.activeFocus)
            root.edit.forceActiveFocus()
    }
    onLiveChanged: root.refreshLive()
    Component.onCompleted: root.refreshLive()

    Connections {
        target: root.editor
        function onFocusTargetChanged() { root.takeFocusIfAsked() }
    }
    Connections {
        target: root.live ? root.liveController : null
        function onChanged() { root.onTextChanged() }
    }
    Connections {
        target: root.edit
        function onActiveFocusChanged() {
            if (root.edit && root.edit.activeFocus && root.live)
                root.editor.fieldFocused("live")
        }
    }

    function onTextChanged() {
        if (!root.live || !root.liveController)
            return
        slash.textChanged(root.liveController.logicalText)
        if (floating.item)
            floating.item.toolbar.refresh()
    }

    // A scene point in the block list's content coordinates, where the editor measures its rows.
    function toContent(scenePoint) {
        const content = root.page.list.contentItem
        const p = content.mapFromItem(null, scenePoint.x, scenePoint.y)
        return Qt.point(p.x, p.y)
    }

    function runCommand(command) {
        if (!command || !command.action)
            return
        slash.hide()
        BlockFormatting.clearText(root.liveController)
        if (command.action === "pageTitle")
            root.editor.showPageTitle()
        else if (command.action === "type")
            root.editor.setTextBlockType(root.blockId, command.value)
        else if (command.action === "insert")
            root.editor.insertBlock(root.blockId, command.value)
    }

    // Key routing before the field: the open menu first, then select-all in an empty block and the block
    // navigation at the text's ends. Only first presses count; auto-repeats go to the field.
    function routeKey(key, modifiers, autoRepeat) {
        if (autoRepeat || !root.live)
            return false
        if (slash.visible) {
            const result = slash.key(key)
            if (result === SlashMenu.Handled)
                return true
            if (result === SlashMenu.Activate) {
                root.runCommand(slash.commandAt(slash.highlightedIndex))
                return true
            }
        }
        const command = (modifiers & (Qt.ControlModifier | Qt.MetaModifier)) !== 0
        const collapsed = root.edit.selectionStart === root.edit.selectionEnd
        if (!root.nested && key === Qt.Key_A && command && root.edit.length === 0) {
            root.editor.selectAllBlocks()
            return true
        }
        if (!root.nested && key === Qt.Key_Up && collapsed && root.edit.cursorPosition === 0) {
            root.editor.navigatePrevious(root.rootIndex)
            return true
        }
        if (!root.nested && key === Qt.Key_Down && collapsed && root.edit.cursorPosition === root.edit.length) {
            root.editor.navigateNext(root.rootIndex)
            return true
        }
        return false
    }

    KeyInterceptor {
        target: root.edit
        handler: (key, modifiers, autoRepeat) => root.routeKey(key, modifiers, autoRepeat)
    }

    SlashMenu {
        id: slash
        russian: root.russian
        showPageTitle: !root.nested && root.editor !== null && !root.editor.showTitle
    }

    BlockTextPreview {
        id: preview
        source: root.textValue
        highlight: root.editor ? root.editor.findHighlightFor(root.blockId, root.editor.findRevision) : []
    }

    // The marker in front of the text, made only for the kinds that have one: most blocks of a page are
    // paragraphs, and each row made for the first frame counts.
    Loader {
        id: marker
        width: root.markerWidth
        height: root.look.size * 1.5
        sourceComponent: root.textType === 6 ? checkBoxMarker : root.textType === 4 ? bulletMarker
                         : root.textType === 5 ? numberMarker : root.textType === 7 ? quoteMarker : null
    }
    Component {
        id: checkBoxMarker
        Item {
            Rectangle {
                objectName: "checkBox"
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                radius: 4
                color: root.checked ? root.page.editorTheme.scheme.primary : "transparent"
                border.width: 2
                border.color: root.checked ? root.page.editorTheme.scheme.primary : root.colors.border
                Icon {
                    anchors.centerIn: parent
                    visible: root.checked
                    name: "check"
                    size: 14
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.editor.setChecked(root.blockId, !root.checked)
                }
            }
        }
    }
    Component {
        id: bulletMarker
        Item {
            Rectangle {
                width: 6
                height: 6
                radius: 3
                x: 6
                anchors.verticalCenter: parent.verticalCenter
                color: root.colors.textSecondary
            }
        }
    }
    Component {
        id: numberMarker
        Item {
            readonly property real textWidth: number.implicitWidth
            Text {
                id: number
                text: "1."
                y: root.look.size * 0.25
                font.family: root.textStyle.family
                font.pixelSize: root.look.size
                font.weight: root.look.weight
                color: root.colors.textPrimary
            }
        }
    }
    Component {
        id: quoteMarker
        Item {
            Rectangle {
                width: 3
                height: Math.max(fieldLoader.height, root.look.size * 1.5)
                radius: 2
                color: Theme.withAlpha(root.page.editorTheme.scheme.primary, Theme.fadeOpacity(Theme.Half))
            }
        }
    }

    // The live block edits in the full caret field. A block that was never live shows the same text in a
    // bare read-only field, laid out by the same text item with the same font and padding, so nothing
    // moves when it becomes live; most rows of a page are never live, and each row made for the first
    // frame counts. A block that was live keeps its full field.
    property bool madeLive: false
    readonly property Item field: fieldLoader.item
    Loader {
        id: fieldLoader
        x: root.markerWidth
        width: root.width - root.markerWidth
        sourceComponent: root.live || root.madeLive ? liveField : readOnlyField
        onLoaded: {
            if (root.live)
                root.madeLive = true
            root.takeFocusIfAsked()
        }
    }
    Component {
        id: liveField
        SqueezeCaretField {
            id: field
            objectName: "blockField"
            controller: root.controller
            readOnly: !root.live
            style: root.textStyle
            caretColor: root.colors.textPrimary
            caretHeight: root.compact ? 20 : 16
            topPadding: root.look.size * 0.25
            bottomPadding: root.look.size * 0.25
            proofread: root.live
            hint: root.live && !root.nested ? EditorLook.textHint(root.textType, root.russian) : ""
            hintColor: Theme.faded(root.colors.textPrimary, Theme.Soft)
            // On compact layouts the selection has handles; one dragged up or down out of the text selects
            // blocks instead (top-level blocks only).
            selectionHandles: root.compact && root.live
            handleColor: root.colors.accent
            onHandleDragStarted: scenePoint => root.editor.handleDragStart(root.blockId, root.toContent(scenePoint))
            onHandleDragMoved: scenePoint => {
                field.handleTakenOver = root.editor.handleDragUpdate(root.blockId, root.toContent(scenePoint))
            }
            onHandleDragEnded: root.editor.handleDragEnd()

            Binding { target: field.field; property: "font.italic"; value: root.look.italic }
            Binding { target: field.field; property: "font.strikeout"; value: root.look.struckThrough }
        }
    }
    Component {
        id: readOnlyField
        ReadOnlyTextField {
            objectName: "blockField"
            controller: preview
            style: root.textStyle
            topPadding: root.look.size * 0.25
            bottomPadding: root.look.size * 0.25
            italic: root.look.italic
            struckThrough: root.look.struckThrough
        }
    }

    // A read-only block takes the tap itself: a link opens, anything else makes the block live there.
    MouseArea {
        anchors.fill: fieldLoader
        enabled: !root.live
        visible: enabled
        cursorShape: Qt.IBeamCursor
        onClicked: mouse => {
            const point = mapToItem(root.edit, mouse.x, mouse.y)
            const character = root.field.characterAt(point)
            const link = character >= 0 ? preview.linkAtOffset(character) : ""
            if (link.length > 0) {
                preview.openLink(link)
                return
            }
            const caret = root.edit.length > 0 ? root.edit.positionAt(point.x, point.y) : 0
            root.editor.activateBlock(root.blockId, caret)
        }
    }

    // The slash menu and the formatting toolbar float over the page, tied to this block's corner. Only the
    // live block has them: made for every row, they would cost a large page's first frame more than its text.
    Loader {
        id: floating
        active: root.live
        sourceComponent: Item {
            readonly property alias toolbar: toolbar

            SlashCommandMenu {
                parent: root.page ? root.page.overlayLayer : root
                visible: root.live && slash.visible && root.page.list.visible
                colors: root.colors
                menu: slash
                x: { root.page.layoutTick; return root.mapToItem(parent, 0, 0).x }
                y: { root.page.layoutTick; return root.mapToItem(parent, 0, 30).y }
                onActivated: index => root.runCommand(slash.commandAt(index))
            }

            FormattingToolbar {
                id: toolbar
                parent: root.page ? root.page.overlayLayer : root
                controller: root.live && root.liveController && root.page.list.visible && root.edit.activeFocus
                            ? root.liveController : null
                page: root.page
                x: { root.page.layoutTick; return root.mapToItem(parent, 0, 0).x }
                y: {
                    root.page.layoutTick
                    return root.page.toolbarY ? root.page.toolbarY(root) : root.mapToItem(parent, 0, -46).y
                }
            }
        }
    }
}
