import QtQuick
import Quelta.Theme
import Quelta.KnowledgeEditor

// A column container: its columns side by side, each a list of the editor's own rows, with a draggable
// divider in every gutter; on compact layouts every block of every column one under another. The view
// changes nothing but the ratios, and those only once, when a divider drag ends.
Item {
    id: view

    property KnowledgeEditorModel editor: null
    property string blockId
    property int columnCount: 0
    property var ratios: []
    // Changes whenever the container's columns do, so each column asks for its rows again.
    property string columnKeys
    property bool compact: false
    property var colors: Theme.colors
    // The editor's row, made once per inner block.
    property Component rowComponent: null
    // Where the view lies: x from the editor column's left edge, y in the block list's content.
    property real originX: 0
    property real originY: 0

    readonly property bool dragging: view.editor !== null && view.editor.columnDragId === view.blockId
    readonly property var shownRatios: view.dragging ? view.editor.columnDragRatios : view.ratios
    readonly property var layout: EditorLook.columnLayout(view.shownRatios, view.width)
    readonly property real stackIndent: 24

    implicitHeight: view.compact ? stacked.height : side.height

    function columnRows(index) {
        return view.editor ? view.editor.rows.columnRows(view.blockId, index, view.columnKeys) : null
    }
    // The row of an inner block, found through the columns (and containers inside them).
    function rowFor(key) {
        const lists = view.compact ? stackedColumns : sideColumns
        for (let c = 0; c < lists.count; ++c) {
            const list = lists.itemAt(c)
            if (!list)
                continue
            for (let i = 0; i < list.children.length; ++i) {
                const row = list.children[i]
                if (row.key === key)
                    return row
                if (row.view && row.view.rowFor) {
                    const inner = row.view.rowFor(key)
                    if (inner)
                        return inner
                }
            }
        }
        return null
    }

    // Wide layouts: the columns by their weights, 24 px gutters between them.
    Item {
        id: side
        visible: !view.compact
        width: view.width
        height: {
            let tallest = 0
            for (let c = 0; c < sideColumns.count; ++c) {
                const list = sideColumns.itemAt(c)
                if (list)
                    tallest = Math.max(tallest, list.height)
            }
            return tallest
        }

        Repeater {
            id: sideColumns
            model: view.compact ? 0 : view.columnCount
            Column {
                required property int index
                readonly property var place: view.layout[index] || { x: 0, width: 0 }
                readonly property real originX: view.originX + place.x
                readonly property real originY: view.originY
                objectName: "column" + index
                x: place.x
                width: place.width
                topPadding: 1
                bottomPadding: 1
                Repeater {
                    model: view.columnRows(parent.index)
                    delegate: view.rowComponent
                }
            }
        }

        // The dividers, over the gutters.
        Repeater {
            model: view.compact ? 0 : Math.max(0, view.columnCount - 1)
            MouseArea {
                id: divider
                required property int index
                readonly property var place: view.layout[index] || { x: 0, width: 0 }
                property real lastX: 0
                objectName: "columnDivider" + index
                x: place.x + place.width
                width: 24
                height: side.height
                hoverEnabled: true
                preventStealing: true
                cursorShape: Qt.SplitHCursor
                onPressed: mouse => {
                    divider.lastX = divider.mapToItem(view, mouse.x, 0).x
                    view.editor.startColumnDrag(view.blockId, divider.index)
                }
                onPositionChanged: mouse => {
                    if (!divider.pressed)
                        return
                    const x = divider.mapToItem(view, mouse.x, 0).x
                    view.editor.moveColumnDrag(x - divider.lastX, view.width)
                    divider.lastX = x
                }
                onReleased: view.editor.endColumnDrag()
                onCanceled: view.editor.endColumnDrag()

                Rectangle {
                    objectName: "dividerBar"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: divider.containsMouse ? 3 : 1
                    height: parent.height
                    radius: 2
                    color: divider.containsMouse ? Theme.faded(view.colors.accent, Theme.Half) : "transparent"
                    Behavior on width { NumberAnimation { duration: 120 } }
                    Behavior on color { ColorAnimation { duration: 120 } }
                }
            }
        }
    }

    // Compact layouts: all blocks in column order, indented, no dividers.
    Column {
        id: stacked
        visible: view.compact
        x: view.stackIndent
        width: view.width - view.stackIndent
        Repeater {
            id: stackedColumns
            model: view.compact ? view.columnCount : 0
            Column {
                required property int index
                readonly property real originX: view.originX + view.stackIndent
                readonly property real originY: view.originY + y
                objectName: "column" + index
                width: stacked.width
                topPadding: 1
                bottomPadding: 1
                Repeater {
                    model: view.columnRows(parent.index)
                    delegate: view.rowComponent
                }
            }
        }
    }
}
