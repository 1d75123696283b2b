import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.KnowledgeEditor

// The screen of one knowledge page: its app bar and, below it, the block editor over the page's own
// state holder. Leaving by the back button saves the page and hands what was saved to `savedAction`;
// a page that goes any other way with unsaved changes is saved once as it goes. The whole screen takes
// the gray dark colours when the app is black and the user asked for a gray editor.
Rectangle {
    id: page

    property KnowledgePages pages: null
    // Empty for a new page.
    property string itemId: ""
    property var initialTagIds: []
    // function(itemId): the page was saved on leaving.
    property var savedAction: null
    // function(): leaves the page (the navigator's pop); none outside a navigator.
    property var backAction: null
    // The enclosing desktop page panel's expand toggle, and whether it is expanded.
    property var expandAction: null
    property bool expanded: false
    // The find bar's toggle; none until find exists on this screen.
    property var findAction: null
    // The details panel, given the anchor point (none on compact windows).
    property var detailsAction: null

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
        onFocusTargetChanged: page.applyFocus()
        onRevealBlock: id => {
            const index = editorModel.rows.indexOfKey(id)
            if (index >= 0)
                blockList.positionViewAtIndex(index, ListView.Contain)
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
            if (event.key === Qt.Key_Escape) {
                editorModel.clearSelection()
                event.accepted = true
            }
        }
        onActiveFocusChanged: {
            if (keys.activeFocus)
                editorModel.fieldFocused("editor")
        }
    }

    Item {
        id: body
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
            visible: !editorModel.isCanvas && editorModel.ready
            model: editorModel.rows
            interactive: false
            // No current row: the view would hand its focus to the current row whenever rows come or go,
            // taking it from the live field.
            currentIndex: -1
            keyNavigationEnabled: false
            onCurrentIndexChanged: if (blockList.currentIndex !== -1) blockList.currentIndex = -1
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: false
            cacheBuffer: 600
            topMargin: 24
            onContentYChanged: page.layoutTick++
            onContentHeightChanged: page.layoutTick++
            onWidthChanged: page.layoutTick++

            header: Item {
                id: titleRow
                objectName: "titleRow"
                readonly property alias field: title
                width: blockList.width
                height: editorModel.showTitle ? title.implicitHeight + 9 : 0
                visible: editorModel.showTitle
                PageTitleField {
                    id: title
                    x: page.columnX + (page.compact ? 24 : 59)
                    y: 3
                    width: page.columnWidth - (page.compact ? 24 : 59)
                    controller: editorModel.titleController
                    compact: page.compact
                    colors: page.colors
                    hintText: page.russian ? "Без названия" : "Untitled"
                    onArrowDownAtEnd: editorModel.titleArrowDown()
                    onFocused: editorModel.fieldFocused("title")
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
    }

    // Menus and toolbars of the blocks float here, above every row.
    Item {
        id: overlay
        anchors.fill: parent
        z: 5
    }
}
