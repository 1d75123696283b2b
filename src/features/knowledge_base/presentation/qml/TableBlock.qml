import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.KnowledgeEditor

// A table block: plain-text cells (the focused one holds the only editing field), with grips for every
// row and column, add bars and a delete button that show while the pointer is over the table. On compact
// windows only the cells show. The grid scrolls sideways as a whole, so no column is out of reach.
Item {
    id: root

    // The block marquee leaves presses here to the block's own drags, resizes and cells.
    readonly property bool keepsOwnPress: true
    property var blockValue
    property KnowledgeEditorModel editor
    property bool compact: false
    property var colors: Theme.colors
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool chrome: !root.compact && hover.hovered
    readonly property TableBlockModel table: tableModel
    readonly property alias lineMenu: menu
    property int hoveredRow: -1
    property int hoveredColumn: -1
    readonly property real grip: root.compact ? 0 : 18
    readonly property color lineColor: Theme.faded(root.colors.border, Theme.Medium)

    objectName: "tableBlock"
    implicitHeight: 28 + scroller.height + 12

    TableBlockModel {
        id: tableModel
        editor: root.editor
        block: root.blockValue
        russian: root.russian
    }

    HoverHandler {
        id: hover
        onHoveredChanged: {
            if (!hovered) {
                root.hoveredRow = -1
                root.hoveredColumn = -1
            }
        }
    }

    // The whole table's delete button keeps its space while hidden.
    Item {
        objectName: "tableDelete"
        x: root.width - 28
        width: 28
        height: 28
        opacity: root.chrome ? 1 : 0
        Icon {
            anchors.centerIn: parent
            name: "close"
            size: 16
            color: root.colors.textSecondary
        }
        MouseArea {
            anchors.fill: parent
            enabled: root.chrome
            cursorShape: Qt.PointingHandCursor
            onClicked: tableModel.deleteTable()
        }
    }

    Flickable {
        id: scroller
        objectName: "tableScroller"
        y: 28
        width: root.width
        height: content.height
        contentWidth: content.width
        contentHeight: content.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        Item {
            id: content
            width: grid.width + (root.compact ? 0 : 6 + 24)
            height: grid.height

            Column {
                id: grid
                // Column grips, with room over the row grips.
                Row {
                    visible: !root.compact
                    height: 18
                    Item { width: 18; height: 18 }
                    Repeater {
                        id: columnGrips
                        model: tableModel.columnCount
                        delegate: columnGrip
                    }
                }
                Repeater {
                    id: rows
                    model: tableModel.rowCount
                    delegate: Row {
                        id: tableRow
                        required property int index
                        readonly property real rowHeight: {
                            let h = 0
                            for (let i = 0; i < cells.count; ++i) {
                                const cell = cells.itemAt(i)
                                if (cell)
                                    h = Math.max(h, cell.implicitHeight)
                            }
                            return h
                        }
                        objectName: "tableRow" + index
                        height: rowHeight

                        Loader {
                            active: !root.compact
                            width: root.grip
                            height: tableRow.height
                            sourceComponent: rowGrip
                            onLoaded: item.index = Qt.binding(() => tableRow.index)
                        }
                        Repeater {
                            id: cells
                            model: tableModel.columnCount
                            delegate: TableCell {
                                row: tableRow.index
                                table: tableModel
                                colors: root.colors
                                lineColor: root.lineColor
                                height: tableRow.height
                                onHovered: (r, c) => {
                                    root.hoveredRow = r
                                    root.hoveredColumn = c
                                }
                            }
                        }
                    }
                }
                Item { visible: !root.compact; width: 1; height: 6 }
                // The add-row bar.
                AddLineBar {
                    objectName: "tableAddRow"
                    visible: !root.compact
                    shown: root.chrome
                    width: tableModel.gridWidth + 18
                    height: 24
                    colors: root.colors
                    onTapped: tableModel.insertRow(tableModel.rowCount)
                }
            }
            AddLineBar {
                objectName: "tableAddColumn"
                visible: !root.compact
                shown: root.chrome
                x: grid.width + 6
                y: 18
                width: 24
                // A fixed height per row, whatever the rows' real heights.
                height: tableModel.rowsHeightHint
                colors: root.colors
                onTapped: tableModel.insertColumn(tableModel.columnCount)
            }
            // What follows the pointer while a line is dragged.
            Rectangle {
                id: dragFeedback
                visible: false
                radius: 2
                color: root.colors.accent
                z: 10
            }
        }
    }

    // The row under a point of the grid, -1 for none.
    function rowAt(y: real): int {
        for (let i = 0; i < rows.count; ++i) {
            const item = rows.itemAt(i)
            if (item && y >= item.y && y < item.y + item.height)
                return i
        }
        return -1
    }
    function columnAt(x: real): int {
        let left = 18
        for (let i = 0; i < tableModel.columnCount; ++i) {
            const w = tableModel.columnWidths[i]
            if (x >= left && x < left + w)
                return i
            left += w
        }
        return -1
    }

    property int dragAxis: -1
    property int dragFrom: -1
    property int dragOver: -1

    function openMenu(axis: int, index: int, item: Item, x: real, y: real) {
        menu.axis = axis
        menu.index = index
        menu.items = tableModel.menuItems(axis, index)
        menu.popup(item, x, y)
    }

    StyledMenu {
        id: menu
        objectName: "tableLineMenu"
        property int axis: 0
        property int index: 0
        property var items: []
        Repeater {
            model: menu.items
            delegate: StyledMenuItem {
                id: entry
                required property var modelData
                objectName: "tableMenuItem" + modelData.action
                implicitHeight: 48
                text: modelData.text
                enabled: modelData.enabled
                contentItem: Text {
                    verticalAlignment: Text.AlignVCenter
                    text: entry.text
                    font: entry.font
                    color: entry.modelData.danger ? root.colors.error
                         : entry.enabled ? root.colors.textPrimary : root.colors.textTertiary
                    elide: Text.ElideRight
                }
                onTriggered: tableModel.runMenuAction(menu.axis, menu.index, entry.modelData.action)
            }
        }
    }

    Component {
        id: rowGrip
        Item {
            id: g
            property int index: -1
            readonly property bool lineHovered: root.hoveredRow === g.index
            readonly property bool dropTarget: root.dragAxis === 0 && root.dragOver === g.index
                                               && root.dragFrom !== g.index
            objectName: "rowGrip" + g.index
            opacity: root.dragAxis === 0 && root.dragFrom === g.index ? 0.3 : 1
            Rectangle {
                anchors.fill: parent
                color: g.dropTarget ? Theme.faded(root.colors.accent, Theme.Tint) : "transparent"
            }
            Rectangle {
                anchors.centerIn: parent
                width: 4
                height: 20
                radius: 2
                visible: g.lineHovered || area.containsMouse
                color: area.containsMouse ? root.colors.accent : root.colors.textTertiary
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                preventStealing: true
                property point start
                property bool dragging: false
                onPressed: mouse => {
                    start = Qt.point(mouse.x, mouse.y)
                    dragging = false
                }
                onPositionChanged: mouse => {
                    if (!pressed)
                        return
                    const p = mapToItem(content, mouse.x, mouse.y)
                    if (!dragging && Math.abs(mouse.y - start.y) > 4) {
                        dragging = true
                        root.dragAxis = 0
                        root.dragFrom = g.index
                        dragFeedback.width = 4
                        dragFeedback.height = 20
                        dragFeedback.visible = true
                    }
                    if (dragging) {
                        // Vertical only, held where it was grabbed.
                        dragFeedback.x = 7
                        dragFeedback.y = p.y - start.y + (g.height - 20) / 2
                        root.dragOver = root.rowAt(mapToItem(grid, mouse.x, mouse.y).y)
                    }
                }
                onReleased: mouse => {
                    if (dragging) {
                        const target = root.dragOver
                        dragFeedback.visible = false
                        root.dragAxis = -1
                        root.dragOver = -1
                        root.dragFrom = -1
                        dragging = false
                        if (target >= 0 && target !== g.index)
                            tableModel.reorderRow(g.index, target)
                        return
                    }
                    root.openMenu(0, g.index, area, mouse.x, mouse.y)
                }
                onCanceled: {
                    dragging = false
                    dragFeedback.visible = false
                    root.dragAxis = -1
                    root.dragFrom = -1
                }
            }
        }
    }

    Component {
        id: columnGrip
        Item {
            id: c
            required property int index
            readonly property bool lineHovered: root.hoveredColumn === c.index
            readonly property bool dropTarget: root.dragAxis === 1 && root.dragOver === c.index
                                               && root.dragFrom !== c.index
            objectName: "columnGrip" + c.index
            width: tableModel.columnWidths[c.index] ?? 0
            height: 18
            // Each grip lies over the next one, so its resize zone reaches 5 px into its neighbour.
            z: 1000 - c.index
            opacity: root.dragAxis === 1 && root.dragFrom === c.index ? 0.3 : 1
            Rectangle {
                anchors.fill: parent
                color: c.dropTarget ? Theme.faded(root.colors.accent, Theme.Tint) : "transparent"
            }
            Rectangle {
                anchors.centerIn: parent
                width: Math.max(0, c.width - 8)
                height: 4
                radius: 2
                visible: c.lineHovered || area.containsMouse
                color: area.containsMouse ? root.colors.accent : root.colors.textTertiary
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                preventStealing: true
                property point start
                property bool dragging: false
                onPressed: mouse => {
                    start = Qt.point(mouse.x, mouse.y)
                    dragging = false
                }
                onPositionChanged: mouse => {
                    if (!pressed)
                        return
                    const p = mapToItem(content, mouse.x, mouse.y)
                    if (!dragging && Math.abs(mouse.x - start.x) > 4) {
                        dragging = true
                        root.dragAxis = 1
                        root.dragFrom = c.index
                        dragFeedback.width = Math.max(0, c.width - 8)
                        dragFeedback.height = 4
                        dragFeedback.visible = true
                    }
                    if (dragging) {
                        dragFeedback.x = p.x - start.x + 4
                        dragFeedback.y = 7
                        root.dragOver = root.columnAt(mapToItem(grid, mouse.x, mouse.y).x)
                    }
                }
                onReleased: mouse => {
                    if (dragging) {
                        const target = root.dragOver
                        dragFeedback.visible = false
                        root.dragAxis = -1
                        root.dragOver = -1
                        root.dragFrom = -1
                        dragging = false
                        if (target >= 0 && target !== c.index)
                            tableModel.reorderColumn(c.index, target)
                        return
                    }
                    root.openMenu(1, c.index, area, mouse.x, mouse.y)
                }
                onCanceled: {
                    dragging = false
                    dragFeedback.visible = false
                    root.dragAxis = -1
                    root.dragFrom = -1
                }
            }
            // The resize zone: 10 px centred on the column's right edge, over the grip.
            MouseArea {
                objectName: "columnResize" + c.index
                x: c.width - 5
                width: 10
                height: c.height
                cursorShape: Qt.SizeHorCursor
                preventStealing: true
                property real lastX: 0
                onPressed: mouse => lastX = mapToItem(content, mouse.x, 0).x
                onPositionChanged: mouse => {
                    const x = mapToItem(content, mouse.x, 0).x
                    tableModel.resizeColumn(c.index, x - lastX)
                    lastX = x
                }
                onReleased: tableModel.endResize()
                onCanceled: tableModel.endResize()
            }
        }
    }
}
