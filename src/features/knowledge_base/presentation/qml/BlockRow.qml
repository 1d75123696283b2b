import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.KnowledgeEditor
import Quelta.Database

// One row of the block list: the gutter with the selection bar, the highlight behind a selected block,
// and the block's view by its kind. Rows hold no state of their own; the editor's rows model says what
// they show and changes them in place.
Item {
    id: row

    required property int index
    required property string key
    required property int kind
    required property string blockId
    required property int rootIndex
    required property bool nested
    required property bool toggleChild
    required property bool live
    required property bool selected
    required property bool open
    required property int textType
    required property bool checked
    required property var textValue
    required property string blockText
    required property int calloutVariant
    required property string language
    required property string placeholderKind
    required property int columnCount
    required property var columnRatios
    required property string columnKeys

    property Item page: null
    // A row of a column container's column: it lies in the column (its parent says where), not in the list.
    property bool inColumn: false
    readonly property real originX: row.inColumn && row.parent ? row.parent.originX : 0
    readonly property real originY: row.inColumn && row.parent ? row.parent.originY : 0
    // The row's top in the block list's content.
    readonly property real listY: row.originY + row.y
    readonly property bool isColumns: row.kind === EditorRowModel.Columns
    readonly property KnowledgeEditorModel editor: row.page.editor
    readonly property bool compact: row.page.compact
    // Blocks in a column keep the gutter for their chrome; on compact layouts they have neither.
    readonly property real gutter: row.inColumn ? (row.compact ? 0 : 59) : row.isColumns ? 0 : row.compact ? 24 : 59
    // Toggle children sit 22 further in; blocks of a column line up with top-level text.
    readonly property real contentX: row.gutter + (row.toggleChild ? 22 : 0)
    readonly property Item view: loader.item
    // The views that take the place of a placeholder, by its kind.
    readonly property var blockViews: ({ table: tableView, image: imageView, subPage: subPageView })
    readonly property bool isDatabase: row.kind === EditorRowModel.Placeholder && row.placeholderKind === "database"

    width: row.inColumn ? (row.parent ? row.parent.width : 0) : ListView.view ? ListView.view.width : 0
    height: loader.height + 6
    // The live field's selection handles reach below its row; on compact layouts they stay above the next.
    z: row.compact && row.live ? 1 : 0

    function reportGeometry() {
        if (row.editor && !row.nested && row.kind === EditorRowModel.Text)
            row.editor.reportRowGeometry(row.blockId, row.y, row.height)
        if (row.editor)
            row.editor.reportRowBox(row.key, row.rootIndex, row.nested, row.listY, row.height,
                                    row.inColumn ? row.originX : 0, row.inColumn ? row.width : -1,
                                    row.originX + row.contentX, row)
    }
    onListYChanged: row.reportGeometry()
    onHeightChanged: row.reportGeometry()
    onWidthChanged: row.reportGeometry()
    onOriginXChanged: row.reportGeometry()
    onRootIndexChanged: row.reportGeometry()
    Component.onCompleted: row.reportGeometry()
    Component.onDestruction: {
        if (row.editor) {
            if (!row.nested && row.kind === EditorRowModel.Text)
                row.editor.forgetRowGeometry(row.blockId)
            row.editor.forgetRowBox(row.key, row)
        }
    }

    // The chrome shows while the pointer is over the row (never on compact layouts).
    HoverHandler { id: hover }
    readonly property bool hasChrome: row.kind !== EditorRowModel.ToggleEmpty && !row.isColumns
                                      && !(row.inColumn && row.compact)
    readonly property bool ranging: rangeArea.ranging

    // A tap beside a block (its gutter, its padding) places the caret in the nearest text block. On
    // compact layouts a press and hold on a row that is not text selects it and, while the finger stays
    // down, the rows it passes.
    MouseArea {
        id: rangeArea
        property bool ranging: false
        // A divider, an unknown block or a sub-page takes its own clicks: on compact layouts this area lies
        // over it to hear the hold first, and hands the clicks on to it.
        readonly property bool holdsFirst: row.compact && !row.nested
                                           && (row.kind === EditorRowModel.Divider
                                               || row.kind === EditorRowModel.Unknown
                                               || (row.kind === EditorRowModel.Placeholder && !row.isDatabase
                                                   && !(loader.item && loader.item.keepsOwnPress === true)))
        anchors.fill: parent
        // Beside a block in a column, a tap goes to the container's row.
        enabled: !row.inColumn
        z: rangeArea.holdsFirst ? 2 : 0
        propagateComposedEvents: rangeArea.holdsFirst
        onClicked: mouse => {
            if (rangeArea.holdsFirst) {
                mouse.accepted = rangeArea.ranging
                return
            }
            if (rangeArea.ranging)
                return
            const point = mapToItem(row.ListView.view.contentItem, mouse.x, mouse.y)
            row.editor.tapBody(Qt.point(point.x, point.y))
        }
        onPressAndHold: {
            if (row.compact && !row.nested && row.kind !== EditorRowModel.Text) {
                rangeArea.ranging = true
                rangeArea.preventStealing = true
                row.editor.rangeStart(row.rootIndex)
            }
        }
        onPositionChanged: mouse => {
            if (rangeArea.ranging) {
                const point = mapToItem(row.ListView.view.contentItem, mouse.x, mouse.y)
                row.editor.rangeMove(Qt.point(point.x, point.y))
            }
        }
        onReleased: rangeArea.finishRange()
        onCanceled: rangeArea.finishRange()
        function finishRange() {
            if (!rangeArea.ranging)
                return
            row.editor.rangeEnd()
            // The click that follows the hold must not move the caret.
            Qt.callLater(() => { rangeArea.ranging = false; rangeArea.preventStealing = false })
        }
    }

    Item {
        id: column
        x: row.inColumn ? 0 : row.page.columnX
        width: row.inColumn ? row.width : row.page.columnWidth
        height: parent.height

        // The selection background behind a selected top-level block.
        Rectangle {
            x: row.isColumns ? 59 : row.contentX
            width: parent.width - row.contentX
            height: parent.height
            radius: 8
            color: row.selected ? Theme.faded(row.page.colors.accent, Theme.Faint) : "transparent"
            Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.OutCubic } }
        }
        // The selection bar column between the chrome and the block.
        Rectangle {
            visible: !row.compact && !row.nested && !row.isColumns
            x: 45 + 5
            y: 6
            width: 4
            height: parent.height - 12
            radius: 2
            color: row.selected ? row.page.editorTheme.scheme.primary : "transparent"
            Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.OutCubic } }
        }

        // The chrome in front of the block: add a paragraph below, and the drag handle with the menu. It is
        // made when the pointer first comes over the row (or its block is being dragged) and then kept, so
        // a drag holding its handle goes on; most rows of a page are never hovered.
        Loader {
            id: chrome
            visible: row.hasChrome
            active: false
            x: row.toggleChild ? 22 : 0
            readonly property bool wanted: row.hasChrome && (hover.hovered || row.editor.draggingKey === row.blockId)
            onWantedChanged: if (chrome.wanted) chrome.active = true
            Component.onCompleted: if (chrome.wanted) chrome.active = true
            sourceComponent: Row {
                readonly property bool shown: hover.hovered || row.editor.draggingKey === row.blockId
                // Made while already hovered: the glyphs still fade in from hidden.
                property bool faded: false
                Component.onCompleted: Qt.callLater(() => { faded = true })
                AddBlockButton {
                    visible: !row.compact
                    shown: parent.faded && parent.shown && row.editor.draggingKey === ""
                    topPadding: 3
                    boxHeight: 24
                    pressAction: () => row.editor.insertEmptyBelow(row.blockId)
                }
                DragHandle {
                    blockId: row.blockId
                    topPadding: 3
                    boxHeight: 24
                    hovered: parent.faded && parent.shown
                    isDragging: row.editor.draggingKey === row.blockId
                    handleEnabled: !row.compact && (row.editor.selectedCount === 0
                                                    || (!row.nested && row.rootIndex === row.editor.firstSelectedIndex))
                    dragStarted: (id, grab, scene) => row.page.beginBlockDrag(id, grab, scene)
                    dragMoved: scene => row.page.moveBlockDrag(scene)
                    dragEnded: dropped => row.page.endBlockDrag(dropped)
                    menuAction: button => row.page.openBlockMenu(row.blockId, button)
                }
            }
        }

        Loader {
            id: loader
            // A top-level database draws its own gutter (its table's row handles live there).
            x: row.isDatabase && !row.nested ? 0 : row.contentX
            y: 3
            width: parent.width - x
            height: item ? item.implicitHeight : 0
            sourceComponent: row.isColumns ? columnsView
                             : row.isDatabase ? databaseView
                             : row.kind === EditorRowModel.Placeholder && row.placeholderKind in row.blockViews
                             ? row.blockViews[row.placeholderKind]
                             : [textView, calloutView, codeView, toggleView, toggleEmptyView, dividerView,
                                unknownView, placeholderView][row.kind]
        }
    }

    Component {
        id: textView
        StyledTextBlock {
            page: row.page
            blockId: row.blockId
            rootIndex: row.rootIndex
            nested: row.nested
            live: row.live
            textType: row.textType
            checked: row.checked
            textValue: row.textValue
        }
    }
    Component {
        id: calloutView
        CalloutBlock {
            blockText: row.blockText
            variant: row.calloutVariant
            colors: row.page.colors
            onTextEdited: text => row.editor.setCalloutText(row.blockId, text)
            onDeleteRequested: row.editor.removeBlock(row.blockId)
        }
    }
    Component {
        id: codeView
        CodeBlock {
            blockText: row.blockText
            language: row.language
            onTextEdited: text => row.editor.setCodeText(row.blockId, text)
            onDeleteRequested: row.editor.removeBlock(row.blockId)
        }
    }
    Component {
        id: toggleView
        ToggleBlock {
            id: toggle
            isOpen: row.open
            colors: row.page.colors
            titleController: row.editor.toggleController(row.blockId)
            onToggled: open => row.editor.setToggleOpen(row.blockId, open)
            onFocused: row.editor.fieldFocused("toggle", row.blockId)
            function takeFocusIfAsked() {
                if (row.editor.focusTarget === "toggle:" + row.blockId && !toggle.edit.activeFocus)
                    toggle.edit.forceActiveFocus()
            }
            Component.onCompleted: toggle.takeFocusIfAsked()
            Connections {
                target: row.editor
                function onFocusTargetChanged() { toggle.takeFocusIfAsked() }
            }
        }
    }
    Component {
        id: toggleEmptyView
        ToggleEmptyBody {
            colors: row.page.colors
            onTapped: row.editor.insertToggleFirstChild(row.rootIndex)
        }
    }
    Component {
        id: dividerView
        DividerBlock {
            compact: row.compact
            tapAction: row.nested ? null : () => row.editor.selectSingleBlock(row.rootIndex)
        }
    }
    Component {
        id: unknownView
        UnknownBlock { colors: row.page.colors }
    }
    Component {
        id: tableView
        TableBlock {
            blockValue: row.textValue
            editor: row.editor
            compact: row.compact
            colors: row.page.colors
        }
    }
    Component {
        id: imageView
        ImageBlock {
            blockValue: row.textValue
            editor: row.editor
            colors: row.page.colors
            fileDialog: row.page.imageFileDialog
        }
    }
    Component {
        id: subPageView
        SubPageBlock {
            blockValue: row.textValue
            editor: row.editor
            compact: row.compact
            colors: row.page.colors
            openPage: row.page.openChildPage
        }
    }
    Component {
        id: databaseView
        DatabaseBlockWidget {
            model: row.editor.databaseModel(row.blockId)
            leftInset: row.nested ? 0 : row.gutter
            // A top-level block may reach to the page's right margin, as far from the edge as the page's
            // left margin.
            rightBleed: row.nested || row.inColumn ? 0 : Math.max(0, row.width - row.page.columnX - row.page.columnWidth
                                                                     - row.page.leftInset)
            compact: row.compact
            russian: row.page.russian === true
            timeFormat: row.page.timeFormat || ""
            viewportTop: row.ListView.view ? row.ListView.view.contentY - row.y - 3 : 0
            viewportHeight: row.ListView.view ? row.ListView.view.height : 100000
        }
    }
    Component {
        id: columnsView
        ColumnContainerView {
            editor: row.editor
            blockId: row.blockId
            columnCount: row.columnCount
            ratios: row.columnRatios
            columnKeys: row.columnKeys
            compact: row.compact
            colors: row.page.colors
            rowComponent: row.page.columnRowComponent
            originX: row.originX + row.contentX
            originY: row.listY + 3
        }
    }
    Component {
        id: placeholderView
        PlaceholderBlock {
            kind: row.placeholderKind
            colors: row.page.colors
        }
    }
}
