import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.KnowledgeEditor
import Quelta.Database

// The screen of one knowledge page: its app bar and, below it, the block editor over the page's own
// state holder. Leaving by the back button saves what is unsaved and hands the page as saved to
// `savedAction`; a page that goes any other way with unsaved changes is saved once as it goes. The whole
// screen takes the gray dark colours when the app is black and the user asked for a gray editor.
Rectangle {
    id: page

    property KnowledgePages pages: null
    // Empty for a new page.
    property string itemId: ""
    property var initialTagIds: []
    // A database record's or template's page shows its properties from this context (none: no panel).
    property QtObject dbContext: null
    // function(itemId): the page was left by the back button, its changes saved.
    property var savedAction: null
    // function(): leaves the page (the navigator's pop); none outside a navigator.
    property var backAction: null
    // The enclosing desktop page panel's expand toggle, and whether it is expanded.
    property var expandAction: null
    property bool expanded: false
    // The find bar's toggle (the header's find button).
    property var findAction: () => editorModel.toggleFind()
    // The details panel, given the anchor point (none on compact windows).
    property var detailsAction: null
    // The strip at the page's bottom that the window's floating chrome (the bottom bar) covers: the line
    // being written is kept above it.
    property real bottomInset: 0

    readonly property KnowledgeEditorModel editor: editorModel
    readonly property bool compact: page.width < 600
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool grayDark: EditorLook.usesGrayDark(Theme.dark, Theme.darkVariant === Theme.Black,
                                                             Theme.knowledgeEditorBackground === Theme.Gray)
    readonly property var editorTheme: page.grayDark ? EditorLook.grayDarkTheme() : Theme.theme
    readonly property var colors: page.editorTheme.colors
    readonly property string tabTitle: editorModel.ready ? editorModel.tabTitle : (page.russian ? "Без названия" : "Untitled")
    readonly property Item overlayLayer: overlay
    readonly property ListView list: blockList
    // The canvas editor while the page is a canvas, else null.
    readonly property Item canvasEditor: canvasLoader.item
    readonly property Item titleField: blockList.headerItem ? blockList.headerItem.field : null
    // Moves whenever rows move on screen, so what floats over a row follows it.
    property int layoutTick: 0
    readonly property real leftInset: page.compact ? 2 : 25
    readonly property real rightInset: page.compact ? 24 : 86
    readonly property real availableWidth: Math.max(0, blockList.width - page.leftInset - page.rightInset)
    readonly property real columnWidth: editorModel.isFullWidth ? page.availableWidth : Math.min(page.availableWidth, 800)
    readonly property real columnX: page.leftInset + (page.availableWidth - page.columnWidth) / 2

    // The row of a block inside a column container's column.
    readonly property Component columnRowComponent: Component {
        BlockRow {
            page: editorModel.editorItem
            inColumn: true
        }
    }
    // The row item showing a block, also inside columns; null while it is not made.
    function rowItem(key) {
        const index = editorModel.rows.indexOfKey(key)
        const item = index >= 0 ? blockList.itemAtIndex(index) : null
        if (!item || item.key === key)
            return item
        return item.view && item.view.rowFor ? item.view.rowFor(key) : null
    }

    // The dialog that picks an image file for an image block; none for the standard one.
    property Component imageFileDialog: null
    // The settings' time format ("system", "h24", "h12") for the times the page's blocks show; empty until
    // the settings are loaded.
    property string timeFormat: ""
    // function(pageId, onClosed(childEditor), options { popup, dbContext }): shows a child page; by default
    // over this page.
    property var openChildPage: (pageId, onClosed, options) => {
        const component = Qt.createComponent(Qt.resolvedUrl("KnowledgeEditorPage.qml"))
        const child = component.createObject(page, { objectName: "childPage", itemId: pageId, pages: page.pages,
                                                     timeFormat: page.timeFormat,
                                                     dbContext: options && options.dbContext ? options.dbContext : null,
                                                     z: 100, width: page.width, height: page.height })
        if (!child) {
            onClosed(null)
            return
        }
        child.backAction = () => {
            onClosed(child.editor)
            child.destroy()
        }
    }

    // Where a text block's formatting toolbar stands in the overlay: 46 px above the block, or 6 px below
    // it where above would cover the page's title (and the properties under it) or the header: the first
    // block right under the title, or a block scrolled up to the header.
    function toolbarY(block) {
        page.layoutTick
        const above = block.mapToItem(overlay, 0, -46).y
        let clear = header.height
        const titleRow = blockList.headerItem
        if (titleRow && titleRow.height > 0)
            clear = Math.max(clear, titleRow.mapToItem(overlay, 0, titleRow.height).y)
        return above >= clear ? above : block.mapToItem(overlay, 0, block.height + 6).y
    }

    // A block dragged by its handle: the chip follows the pointer, the list shows where it would land.
    function beginBlockDrag(blockId, grabOffset, scenePoint) {
        dragChip.grab = grabOffset
        editorModel.startBlockDrag(blockId)
        page.moveBlockDrag(scenePoint)
    }
    function moveBlockDrag(scenePoint) {
        const inOverlay = overlay.mapFromItem(null, scenePoint.x, scenePoint.y)
        dragChip.x = inOverlay.x - dragChip.grab.x
        dragChip.y = inOverlay.y - dragChip.grab.y
        const inContent = blockList.contentItem.mapFromItem(null, scenePoint.x, scenePoint.y)
        editorModel.dragHover(Qt.point(inContent.x, inContent.y), inContent.x - page.columnX, page.columnWidth)
    }
    function endBlockDrag(dropped) {
        if (dropped)
            editorModel.dropBlock()
        else
            editorModel.cancelBlockDrag()
    }
    function openBlockMenu(blockId, button) {
        const at = overlay.mapFromItem(button, 0, button.height)
        blockMenu.blockId = blockId
        blockMenu.popup(overlay, at.x, at.y)
    }
    // The current find match's row, its top brought to 30 % of the view.
    function revealRow(blockId) {
        let index = editorModel.rows.indexOfKey(blockId)
        let target = 0
        if (blockId === "__page_title__") {
            target = blockList.originY - blockList.topMargin
        } else {
            if (index < 0)
                return
            blockList.positionViewAtIndex(index, ListView.Contain)
            const item = blockList.itemAtIndex(index)
            if (!item)
                return
            const top = blockList.originY - blockList.topMargin
            const bottom = Math.max(top, blockList.originY + blockList.contentHeight - blockList.height)
            target = Math.max(top, Math.min(item.y - blockList.height * 0.3, bottom))
        }
        revealScroll.from = blockList.contentY
        revealScroll.to = target
        revealScroll.restart()
    }

    // Scrolls the block list just enough to show the span from `top` to `bottom` (in its content) clear of
    // the bottom inset; nothing moves while it is shown.
    function revealSpan(top, bottom) {
        const first = blockList.originY - blockList.topMargin
        const last = blockList.originY + blockList.contentHeight + blockList.bottomMargin - blockList.height
        const next = EditorLook.revealedContentY(blockList.contentY, blockList.height, 0, page.bottomInset,
                                                 top, bottom, first, last)
        if (next !== blockList.contentY) {
            revealScroll.stop()
            blockList.contentY = next
        }
    }
    function revealRowAt(index) {
        // The row must be made before its box can be read.
        let item = blockList.itemAtIndex(index)
        if (!item) {
            blockList.positionViewAtIndex(index, ListView.Contain)
            item = blockList.itemAtIndex(index)
        }
        if (item)
            page.revealSpan(item.y, item.y + item.height)
    }
    // The field with the caret, while it is one of the page's own (title, blocks, table cells).
    readonly property Item caretField: {
        const item = page.Window.activeFocusItem
        if (!item || item.cursorRectangle === undefined)
            return null
        for (let up = item.parent; up; up = up.parent) {
            if (up === blockList.contentItem)
                return item
        }
        return null
    }
    // Keeps the caret's line in view as it moves: typing, Enter, the arrows, a click.
    function revealCaret() {
        const field = page.caretField
        if (!field || !blockList.visible)
            return
        // Rows added or grown by the same key must stand where they will be drawn.
        blockList.forceLayout()
        const caret = field.cursorRectangle
        const top = field.mapToItem(blockList.contentItem, caret.x, caret.y).y
        page.revealSpan(top, top + caret.height)
    }
    onCaretFieldChanged: Qt.callLater(page.revealCaret)
    Connections {
        target: page.caretField
        ignoreUnknownSignals: true
        function onCursorRectangleChanged() { Qt.callLater(page.revealCaret) }
    }

    function leave() {
        editorModel.leave()
        if (page.backAction)
            page.backAction()
    }

    function applyFocus() {
        const target = editorModel.focusTarget
        if (target === "title" && page.titleField) {
            page.titleField.edit.forceActiveFocus()
        } else if (target === "editor" || target === "page") {
            keys.forceActiveFocus()
        } else if (target === "live" || target.startsWith("toggle:")) {
            // The row must exist before its field can take the focus.
            const key = target === "live" ? editorModel.liveBlockId : target.substring(7)
            const index = editorModel.rows.indexOfKey(key)
            if (index >= 0)
                blockList.positionViewAtIndex(index, ListView.Contain)
        }
    }

    color: page.colors.background

    KnowledgeEditorModel {
        id: editorModel
        pages: page.pages
        itemId: page.itemId
        initialTagIds: page.initialTagIds
        russian: page.russian
        editorItem: page
        blockListItem: blockList
        onDeleted: {
            if (page.backAction)
                page.backAction()
        }
        onSaved: id => {
            if (page.savedAction)
                page.savedAction(id)
        }
        onErrorShown: message => SnackbarUtils.showError(page, message)
        onChildPageRequested: (request, pageId, popup, context) => {
            page.openChildPage(pageId, childEditor => editorModel.childPageClosed(request, childEditor),
                               { popup: popup, dbContext: context })
        }
        onOpenFindRequested: editorModel.openFind()
        onIsCanvasChanged: if (editorModel.isCanvas) editorModel.closeFind()
        onRevealFindMatch: id => Qt.callLater(() => page.revealRow(id))
        onFocusTargetChanged: page.applyFocus()
        onRevealBlock: id => {
            const index = editorModel.rows.indexOfKey(id)
            if (index >= 0)
                page.revealRowAt(index)
        }
    }

    Loader {
        id: header
        width: parent.width
        height: 56
        sourceComponent: page.compact ? mobileHeader : desktopHeader
    }
    Component {
        id: desktopHeader
        DesktopKnowledgeEditorHeader {
            colors: page.colors
            title: editorModel.headerTitle
            isFavorite: editorModel.isFavorite
            isCanvasMode: editorModel.isCanvas
            backAction: () => page.leave()
            favoriteAction: () => editorModel.toggleFavorite()
            modeAction: () => editorModel.toggleEditorMode()
            findAction: editorModel.isCanvas ? null : page.findAction
            detailsAction: page.detailsAction
            expandAction: page.expandAction
            isExpanded: page.expanded
        }
    }
    Component {
        id: mobileHeader
        MobileKnowledgeEditorHeader {
            colors: page.colors
            title: editorModel.headerTitle
            isFavorite: editorModel.isFavorite
            isCanvasMode: editorModel.isCanvas
            backAction: () => page.leave()
            favoriteAction: () => editorModel.toggleFavorite()
            modeAction: () => editorModel.toggleEditorMode()
            findAction: editorModel.isCanvas ? null : page.findAction
            detailsAction: page.detailsAction
        }
    }

    // The editor's own focus while blocks are selected: Escape drops the selection.
    Item {
        id: keys
        objectName: "editorFocus"
        Keys.onPressed: event => {
            event.accepted = editorModel.handleSelectionKey(event.key, event.modifiers)
        }
        onActiveFocusChanged: {
            if (keys.activeFocus)
                editorModel.fieldFocused("editor")
        }
    }

    // Draws block selections with the mouse over the list, leaving presses on text to the text.
    BlockMarqueeArea {
        id: body
        objectName: "marqueeArea"
        editor: editorModel
        list: blockList
        active: !page.compact && !editorModel.isCanvas
        // A page whose content cannot be read takes no input at all: nothing may be saved over it.
        enabled: !editorModel.readOnly
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        // A canvas page shows the canvas editor in place of the block list; it reads the content when
        // it opens and hands each change to the page's state holder.
        Loader {
            id: canvasLoader
            objectName: "canvasLoader"
            anchors.fill: parent
            z: 1
            active: editorModel.ready && editorModel.isCanvas
            sourceComponent: KnowledgeCanvasEditor {
                content: editorModel.canvasContent()
                contentChangedAction: text => editorModel.setCanvasContent(text)
                colors: page.colors
                scheme: page.editorTheme.scheme
                compact: page.compact
                russian: page.russian
            }
        }
        Connections {
            target: editorModel
            function onCanvasContentArrived(content) {
                if (canvasLoader.item)
                    canvasLoader.item.editor.receiveContent(content)
            }
        }

        // A tap in the empty space below the blocks goes to the nearest block or the trailing line.
        MouseArea {
            anchors.fill: parent
            visible: !editorModel.isCanvas
            onClicked: mouse => {
                const point = mapToItem(blockList.contentItem, mouse.x, mouse.y)
                editorModel.tapBody(Qt.point(point.x, point.y))
            }
        }

        ListView {
            id: blockList
            objectName: "blockList"
            anchors.fill: parent
            visible: !editorModel.isCanvas && editorModel.ready && !editorModel.readOnly
            model: editorModel.rows
            interactive: false
            // No current row: the view would hand its focus to the current row whenever rows come or go,
            // taking it from the live field.
            currentIndex: -1
            keyNavigationEnabled: false
            onCurrentIndexChanged: if (blockList.currentIndex !== -1) blockList.currentIndex = -1
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: false
            // Rows beyond the viewport are made once the first frame is out, not on the way to it; a page
            // closed by then has no list left to raise.
            cacheBuffer: 0
            Component.onCompleted: Qt.callLater(() => { if (blockList) blockList.cacheBuffer = 600 })
            // A page that goes with its tab is deleted at once, while its rows would wait for a later turn
            // with their bindings on the page still live: they are let go first.
            Component.onDestruction: blockList.model = null
            topMargin: 24
            onContentYChanged: page.layoutTick++
            onContentHeightChanged: page.layoutTick++
            onWidthChanged: page.layoutTick++

            header: Item {
                id: titleRow
                objectName: "titleRow"
                readonly property alias field: title
                readonly property alias propertiesPanel: propertiesPanel
                width: blockList.width
                height: (editorModel.showTitle ? title.implicitHeight + 9 : 0) + propertiesPanel.height
                PageTitleField {
                    id: title
                    x: page.columnX + (page.compact ? 24 : 59)
                    y: 3
                    width: page.columnWidth - (page.compact ? 24 : 59)
                    controller: editorModel.titleController
                    compact: page.compact
                    colors: page.colors
                    hintText: page.russian ? "Без названия" : "Untitled"
                    visible: editorModel.showTitle
                    onArrowDownAtEnd: editorModel.titleArrowDown()
                    onFocused: editorModel.fieldFocused("title")
                }
                // The properties of a database record's or template's page, in the slot below the title.
                PagePropertiesPanel {
                    id: propertiesPanel
                    x: title.x
                    y: editorModel.showTitle ? title.implicitHeight + 9 : 0
                    width: title.width
                    height: implicitHeight
                    context: page.dbContext
                    russian: page.russian
                    timeFormat: page.timeFormat
                }
            }
            delegate: BlockRow { page: editorModel.editorItem }
            footer: Item {
                width: blockList.width
                height: Math.max(324, blockList.height - 48)
                MouseArea {
                    anchors.fill: parent
                    onClicked: mouse => {
                        const point = mapToItem(blockList.contentItem, mouse.x, mouse.y)
                        editorModel.tapBody(Qt.point(point.x, point.y))
                    }
                }
            }

            // The marquee, the drop line and the column edge target, over the rows.
            Rectangle {
                objectName: "marquee"
                parent: blockList.contentItem
                z: 10
                visible: editorModel.marqueeShown
                x: editorModel.marqueeRect.x
                y: editorModel.marqueeRect.y
                width: editorModel.marqueeRect.width
                height: editorModel.marqueeRect.height
                color: Theme.faded(page.colors.info, Theme.Faint)
            }
            Item {
                objectName: "dropIndicator"
                parent: blockList.contentItem
                z: 10
                readonly property bool shown: editorModel.dropIndicator.height > 0
                property rect last: Qt.rect(0, 0, 0, 0)
                onShownChanged: if (shown) last = editorModel.dropIndicator
                x: page.columnX + (shown ? editorModel.dropIndicator.x : last.x)
                y: shown ? editorModel.dropIndicator.y : last.y
                width: shown ? editorModel.dropIndicator.width : last.width
                height: 7
                opacity: shown ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
                Rectangle {
                    x: 2
                    width: parent.width - 4
                    y: 2.5
                    height: 2
                    radius: 1
                    color: page.colors.info
                }
            }
            Rectangle {
                objectName: "columnEdgeTarget"
                parent: blockList.contentItem
                z: 10
                visible: editorModel.columnEdgeTarget.width > 0
                x: page.columnX + editorModel.columnEdgeTarget.x
                y: editorModel.columnEdgeTarget.y
                width: editorModel.columnEdgeTarget.width
                height: editorModel.columnEdgeTarget.height
                color: Theme.faded(page.colors.info, Theme.Wash)
                Rectangle {
                    x: editorModel.columnEdgeLeft ? 0 : parent.width - 2
                    width: 2
                    height: parent.height
                    color: page.colors.info
                }
            }
            NumberAnimation {
                id: revealScroll
                target: blockList
                property: "contentY"
                duration: 200
                easing.type: Easing.OutCubic
            }

            WheelHandler {
                target: null
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: event => {
                    const dy = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * 50
                    const top = blockList.originY - blockList.topMargin
                    const bottom = Math.max(top, blockList.originY + blockList.contentHeight - blockList.height)
                    blockList.contentY = Math.max(top, Math.min(blockList.contentY - dy, bottom))
                }
            }
        }
        // In place of the blocks of a page whose content this version cannot read.
        Row {
            objectName: "unreadableNotice"
            visible: editorModel.ready && editorModel.readOnly
            x: page.columnX + (page.compact ? 24 : 59)
            y: 36
            width: page.columnWidth - (page.compact ? 24 : 59)
            spacing: 12
            Icon {
                id: unreadableIcon
                name: "lock_outline"
                size: 24
                color: page.colors.textSecondary
            }
            Column {
                width: parent.width - unreadableIcon.width - parent.spacing
                spacing: 6
                StyledText {
                    objectName: "unreadableTitle"
                    width: parent.width
                    wrapMode: Text.Wrap
                    style: Theme.text.titleMedium
                    color: page.colors.textPrimary
                    text: page.russian ? "Эту страницу не удаётся прочитать" : "This page can't be read"
                }
                StyledText {
                    objectName: "unreadableMessage"
                    width: parent.width
                    wrapMode: Text.Wrap
                    style: Theme.text.bodyMedium
                    color: page.colors.textSecondary
                    text: page.russian
                          ? "Она сохранена в виде, который эта версия приложения не понимает, возможно, более новой версией на другом устройстве. Страница открыта только для чтения, её содержимое сохраняется без изменений."
                          : "It was saved in a form this version of the app doesn't understand, perhaps by a newer version on another device. The page is read-only here, and its content is kept exactly as it is."
                }
            }
        }

        // Image files dragged from the desktop: the line shows the top-level slot they will land in.
        DropArea {
            id: fileDrop
            objectName: "fileDrop"
            property int slot: -1
            anchors.fill: blockList
            // Only the shown page of the active tab takes a drop.
            enabled: page.visible && blockList.visible
            keys: ["text/uri-list"]
            function slotAt(drag) {
                const point = fileDrop.mapToItem(blockList.contentItem, drag.x, drag.y)
                return editorModel.fileDropIndexAt(point.y)
            }
            onEntered: drag => {
                if (!drag.hasUrls) {
                    drag.accepted = false
                    return
                }
                fileDrop.slot = fileDrop.slotAt(drag)
            }
            onPositionChanged: drag => {
                const next = fileDrop.slotAt(drag)
                if (next !== fileDrop.slot)
                    fileDrop.slot = next
            }
            onExited: fileDrop.slot = -1
            onDropped: drop => {
                const index = fileDrop.slot >= 0 ? fileDrop.slot : fileDrop.slotAt(drop)
                fileDrop.slot = -1
                editorModel.dropImageFiles(drop.urls, index)
                drop.accept(Qt.CopyAction)
            }
            Rectangle {
                objectName: "fileDropLine"
                visible: fileDrop.slot >= 0
                x: page.columnX + (page.compact ? 24 : 59)
                y: fileDrop.slot >= 0 ? editorModel.fileDropLineY(fileDrop.slot) - blockList.contentY
                                        + blockList.contentItem.y - 1 : 0
                width: page.columnWidth - (page.compact ? 24 : 59)
                height: 2
                radius: 1
                color: page.colors.accent
            }
        }
    }

    // Menus and toolbars of the blocks float here, above every row.
    Item {
        id: overlay
        anchors.fill: parent
        z: 5

        BlockMenu {
            id: blockMenu
            objectName: "blockMenu"
            property string blockId
            errorColor: page.colors.error
            deleteAction: () => editorModel.deleteFromMenu(blockMenu.blockId)
        }

        // What follows the pointer while a block is dragged.
        Rectangle {
            id: dragChip
            objectName: "dragChip"
            property point grab: Qt.point(0, 0)
            visible: editorModel.draggingKey !== ""
            width: 220
            height: chipRow.implicitHeight + 16
            radius: 12
            color: "#2A2A2A"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)
            BoxShadow {
                z: -1
                anchors.fill: parent
                radius: 12
                color: Qt.rgba(0, 0, 0, 0.38)
                blur: 12
                offsetY: 4
            }
            Row {
                id: chipRow
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "drag_indicator"
                    iconStyle: Icons.Round
                    size: 14
                    color: Qt.rgba(1, 1, 1, 0.38)
                }
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    style: Theme.text.bodySmall
                    color: Qt.rgba(1, 1, 1, 0.7)
                    text: page.russian ? "Перемещение блока..." : "Moving block..."
                }
            }
        }

        Loader {
            id: findBar
            objectName: "findBarLoader"
            active: editorModel.findOpen && !editorModel.isCanvas
            y: header.height + 12
            x: page.compact ? 20 : page.width - 24 - 360
            width: page.compact ? page.width - 40 : 360
            sourceComponent: EditorFindBar {
                editor: editorModel
                compact: page.compact
                colors: page.colors
            }
        }

        // The slash commands above the on-screen keyboard of a compact page, while a block's field has
        // the focus and no block is selected; a desktop without an on-screen keyboard never shows it.
        SlashMenu {
            id: ribbonCommands
            russian: page.russian
            showPageTitle: !editorModel.showTitle
        }
        SlashCommandRibbon {
            objectName: "compactRibbon"
            readonly property real keyboardInset: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
            visible: page.compact && keyboardInset > 0 && !Qt.inputMethod.animating
                     && (editorModel.focusTarget === "live" || editorModel.focusTarget.startsWith("toggle:"))
                     && editorModel.selectedCount === 0
            width: page.width
            y: page.height - keyboardInset - height
            menu: ribbonCommands
            colors: page.colors
            onActivated: index => {
                const command = ribbonCommands.commandAt(index, true)
                if (command && command.action)
                    editorModel.runRibbonCommand(command.action, command.value === undefined ? -1 : command.value)
            }
        }

        MobileSelectionBar {
            objectName: "mobileSelectionBar"
            visible: page.compact && editorModel.selectedCount > 0
            editor: editorModel
            colors: page.colors
            x: 12
            width: page.width - 24
            y: page.height - height - 12
        }
    }
}
