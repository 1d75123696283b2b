import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Database

// The table view: a header of properties with "Add property", one line per record and "New page", with
// the grid lines drawn over it in one item. Records are delegates of a list over the block's row model;
// only those near the host page's visible area (`viewportTop`, `viewportHeight`, in this item's
// coordinates) are made. Pointer layouts have a gutter with a drag handle per row; the compact layout
// selects a row with a tap and acts on it through a floating bar.
Item {
    id: table

    property DatabaseBlockModel model: null
    property real gutterWidth: 24
    property bool compact: false
    // The user's time format, for the date cells.
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")
    property real viewportTop: 0
    property real viewportHeight: 100000
    property real pixelRatio: Screen.devicePixelRatio
    // Rows are made this far beyond the visible area.
    property real overscan: 400

    readonly property real gutter: table.compact ? 0 : table.gutterWidth
    readonly property bool gutterFitsAdd: table.gutter >= 45
    readonly property var columns: table.model ? table.model.columns : []
    readonly property real columnsWidth: {
        let w = 0
        for (const c of table.columns)
            w += c.width
        return w
    }
    readonly property real totalWidth: table.gutter + table.columnsWidth + 160
    property string hoveredRowId: ""
    property string draggingRowId: ""
    property string selectedRowId: ""
    property int dropIndex: -1
    // The header's bottom, then each made row's bottom, from the top of the header.
    property var dividers: []
    // Bumped with every new block, for bindings over the model's invokables.
    property int revision: 0
    readonly property alias list: list
    readonly property alias gridLines: grid
    // Set as the table goes, before its rows go: a measure they queue then would run on a table that is
    // still there for a moment with its bindings and functions gone.
    property bool leaving: false

    Component.onDestruction: table.leaving = true

    implicitWidth: table.totalWidth
    implicitHeight: content.height

    function measure() {
        if (table.leaving)
            return
        const out = [header.height]
        for (const r of table.madeRows())
            out.push(header.height + r.y - list.originY + r.height)
        if (JSON.stringify(out) !== JSON.stringify(table.dividers))
            table.dividers = out
    }
    function scheduleMeasure() {
        if (!table.leaving)
            Qt.callLater(table.measure)
    }
    function rowItem(index) {
        return index >= 0 ? list.itemAtIndex(index) : null
    }
    function madeRows() {
        const rows = []
        const children = list.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child.rowIndex !== undefined && child.visible)
                rows.push(child)
        }
        return rows.sort((a, b) => a.rowIndex - b.rowIndex)
    }
    function insertIndexAt(yInTable) {
        for (const child of table.madeRows()) {
            const centre = header.height + child.y - list.originY + child.height / 2
            if (yInTable < centre)
                return child.rowIndex
        }
        return list.count
    }

    Connections {
        target: table.model
        function onBlockChanged() {
            table.revision++
            if (table.selectedRowId && table.model.indexOfRow(table.selectedRowId) < 0)
                table.selectedRowId = ""
            table.scheduleMeasure()
        }
    }

    Flickable {
        id: flick
        width: table.width
        height: content.height
        contentWidth: Math.max(table.totalWidth, table.width)
        contentHeight: content.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        Item {
            id: content
            width: table.totalWidth
            height: header.height + rowsArea.height + addRow.height

            Row {
                id: header
                objectName: "tableHeader"
                x: table.gutter
                height: 34
                // Counted, not listed: a new block with the same number of columns keeps every header
                // (and a resize drag in progress).
                Repeater {
                    model: table.columns.length
                    DbColumnHeader {
                        required property int index
                        readonly property var modelData: table.columns[index] || ({})
                        objectName: "columnHeader" + index
                        width: modelData.width
                        height: header.height
                        column: modelData
                        isTitleColumn: index === 0
                        russian: table.russian
                        onTapped: {
                            const id = modelData.id
                            const m = table.model
                            DbDialogs.showColumnMenu(table, m.columnById(id), index === 0,
                                                     next => m.updateColumn(next), () => m.deleteColumn(id))
                        }
                        onResized: delta => table.model.resizeColumn(modelData.id, delta)
                        onResizeEnded: table.model.resizeEnd()
                    }
                }
                Rectangle {
                    objectName: "addPropertyButton"
                    width: 160
                    height: header.height
                    color: addPropArea.pressed ? Theme.colors.pressedHighlight
                                               : addPropArea.containsMouse ? Theme.colors.hoverFill : "transparent"
                    Row {
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        DbIcon { name: "add"; size: 14; color: Theme.colors.textTertiary; anchors.verticalCenter: parent.verticalCenter }
                        DbText {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 160 - 16 - 20
                            elide: Text.ElideRight
                            style: Theme.text.labelLarge
                            color: Theme.colors.textTertiary
                            text: table.russian ? "Добавить свойство" : "Add property"
                        }
                    }
                    MouseArea { id: addPropArea; anchors.fill: parent; hoverEnabled: true; onClicked: table.model.addColumn() }
                }
            }

            // As tall as all rows; the list inside covers only the part near the visible area.
            Item {
                id: rowsArea
                y: header.height
                width: table.totalWidth
                height: list.contentHeight
                readonly property real windowTop: Math.max(0, Math.min(
                    table.viewportTop - header.height - table.overscan,
                    list.contentHeight - windowHeight))
                readonly property real windowHeight: Math.min(list.contentHeight,
                    table.viewportHeight + 2 * table.overscan)

                ListView {
                    id: list
                    objectName: "tableRows"
                    y: rowsArea.windowTop
                    width: table.totalWidth
                    height: Math.max(1, rowsArea.windowHeight)
                    contentY: rowsArea.windowTop + originY
                    interactive: false
                    currentIndex: -1
                    reuseItems: false
                    model: table.model ? table.model.rows : null
                    onContentYChanged: table.scheduleMeasure()
                    onCountChanged: table.scheduleMeasure()

                    delegate: Item {
                        id: rowItem
                        required property string rowId
                        required property string title
                        required property var row
                        required property int index
                        readonly property int rowIndex: index
                        readonly property bool dragged: table.draggingRowId === rowItem.rowId
                        readonly property bool selected: table.selectedRowId === rowItem.rowId
                        readonly property bool hovered: table.hoveredRowId === rowItem.rowId
                        objectName: "tableRow_" + rowItem.rowId
                        width: table.totalWidth
                        height: Math.max(34, cellsRow.cellsHeight)
                        onHeightChanged: table.scheduleMeasure()
                        onYChanged: table.scheduleMeasure()
                        Component.onCompleted: table.scheduleMeasure()
                        Component.onDestruction: table.scheduleMeasure()

                        Rectangle {
                            anchors.fill: parent
                            visible: rowItem.selected
                            color: Theme.colors.accent
                            opacity: 0.08
                        }
                        HoverHandler {
                            onHoveredChanged: {
                                if (hovered)
                                    table.hoveredRowId = rowItem.rowId
                                else if (table.hoveredRowId === rowItem.rowId)
                                    table.hoveredRowId = ""
                            }
                        }
                        // Compact: a tap that no cell takes selects the row; its cells wait for the selection.
                        TapHandler {
                            enabled: table.compact
                            onTapped: table.selectedRowId = rowItem.selected ? "" : rowItem.rowId
                        }

                        Item {
                            id: gutterBox
                            width: table.gutter
                            height: parent.height
                            visible: table.gutter > 0
                            opacity: rowItem.hovered || rowItem.dragged ? 1 : 0
                            enabled: opacity > 0
                            Behavior on opacity { NumberAnimation { duration: 150 } }
                            Row {
                                spacing: 1
                                Item {
                                    visible: table.gutterFitsAdd
                                    width: 20
                                    height: 34
                                    DbIcon { anchors.centerIn: parent; name: "add"; size: 20; color: "#9E9E9E" }
                                    MouseArea {
                                        objectName: "insertBelowButton"
                                        anchors.fill: parent
                                        onClicked: table.model.insertRowBelow(rowItem.rowId)
                                    }
                                }
                                DbRowHandle {
                                    objectName: "rowHandle"
                                    rowId: rowItem.rowId
                                    title: rowItem.title
                                    russian: table.russian
                                    dragLayer: table
                                    onDragStarted: table.draggingRowId = rowItem.rowId
                                    onDragMoved: sceneY => {
                                        table.dropIndex = table.insertIndexAt(table.mapFromItem(null, 0, sceneY).y)
                                    }
                                    onDragEnded: {
                                        const index = table.dropIndex
                                        const id = table.draggingRowId
                                        table.draggingRowId = ""
                                        table.dropIndex = -1
                                        if (index >= 0 && id && table.model.indexOfRow(id) >= 0)
                                            table.model.reorderRow(id, index)
                                    }
                                    onDeleteRequested: table.model.deleteRow(rowItem.rowId)
                                }
                            }
                        }
                        Row {
                            id: cellsRow
                            x: table.gutter
                            opacity: rowItem.dragged ? 0.35 : 1
                            property real cellsHeight: 34
                            function remeasure() {
                                let h = 34
                                for (let i = 0; i < cellsRepeater.count; ++i) {
                                    const c = cellsRepeater.itemAt(i)
                                    if (c)
                                        h = Math.max(h, c.contentHeight + 12)
                                }
                                cellsHeight = h
                            }
                            Repeater {
                                id: cellsRepeater
                                model: table.columns.length
                                Item {
                                    id: cellBox
                                    required property int index
                                    readonly property var modelData: table.columns[index] || ({})
                                    readonly property real contentHeight: cellLoader.item ? cellLoader.item.implicitHeight : 22
                                    onContentHeightChanged: cellsRow.remeasure()
                                    Component.onCompleted: cellsRow.remeasure()
                                    objectName: "cell_" + index
                                    width: modelData.width
                                    height: rowItem.height
                                    Loader {
                                        id: cellLoader
                                        x: 8
                                        y: 6
                                        width: cellBox.width - 16
                                        height: cellBox.height - 12
                                        enabled: !table.compact || rowItem.selected
                                        sourceComponent: cellBox.index === 0 ? titleCell : typedCell
                                    }
                                    Component {
                                        id: titleCell
                                        DbTitleCell {
                                            objectName: "titleCell"
                                            title: rowItem.title
                                            russian: table.russian
                                            onChanged: text => table.model.setRowTitle(rowItem.rowId, text)
                                            onOpen: table.model.openRow(rowItem.rowId)
                                        }
                                    }
                                    Component {
                                        id: typedCell
                                        DbCell {
                                            objectName: "typedCell"
                                            column: cellBox.modelData.column
                                            value: rowItem.row.value(cellBox.modelData.id)
                                            expand: true
                                            timeFormat: table.timeFormat
                                            onChanged: value => table.model.setCellValue(rowItem.rowId, cellBox.modelData.id, value)
                                            onOptionChanged: (column, value) => table.model.setOptionCell(rowItem.rowId, column, value)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: addRow
                objectName: "newPageLine"
                y: header.height + rowsArea.height
                width: table.totalWidth
                height: 34
                color: addRowArea.pressed ? Theme.colors.pressedHighlight
                                          : addRowArea.containsMouse ? Theme.colors.hoverFill : "transparent"
                Row {
                    x: table.gutter + 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    DbIcon { name: "add"; size: 16; color: Theme.colors.textTertiary; anchors.verticalCenter: parent.verticalCenter }
                    DbText {
                        anchors.verticalCenter: parent.verticalCenter
                        style: Theme.text.bodyMedium
                        color: Theme.colors.textTertiary
                        text: table.russian ? "Новая страница" : "New page"
                    }
                }
                MouseArea { id: addRowArea; anchors.fill: parent; hoverEnabled: true; onClicked: table.model.addRow() }
            }

            DbGridLines {
                id: grid
                objectName: "gridLines"
                width: table.totalWidth
                height: header.height + rowsArea.height
                columnWidths: table.model ? table.model.columnWidths : []
                dividers: table.dividers
                gutter: table.gutter
                pixelRatio: table.pixelRatio
                color: Qt.rgba(Theme.colors.border.r, Theme.colors.border.g, Theme.colors.border.b, 0.39)
            }

            Rectangle {
                objectName: "dropIndicator"
                visible: table.draggingRowId !== "" && table.dropIndex >= 0
                x: table.gutter
                width: table.totalWidth - table.gutter
                height: 3
                radius: 2
                color: Theme.colors.accent
                y: {
                    if (table.dropIndex < 0)
                        return 0
                    const r = table.rowItem(table.dropIndex)
                    if (r)
                        return header.height + r.y - list.originY - 1.5
                    return header.height + rowsArea.height - 1.5
                }
            }
        }
    }

    // Compact: the selected row's actions, over the table at the right edge of the visible part.
    Rectangle {
        id: actions
        objectName: "rowActions"
        readonly property int index: table.revision >= 0 && table.selectedRowId
                                     ? table.model.indexOfRow(table.selectedRowId) : -1
        // The selected record's delegate, by id: a moved record keeps its delegate, whose place the list
        // lays out later.
        readonly property Item rowView: {
            if (table.revision < 0 || !table.selectedRowId)
                return null
            for (const r of table.madeRows()) {
                if (r.rowId === table.selectedRowId)
                    return r
            }
            return null
        }
        visible: table.compact && actions.rowView !== null
        z: 10
        x: table.width - width - 8
        y: actions.rowView ? header.height + actions.rowView.y - list.originY
                             + actions.rowView.height / 2 - height / 2 : 0
        width: actionsRow.implicitWidth + 8
        height: 44
        radius: 999
        color: Theme.colors.surface
        border.color: Theme.colors.border
        border.width: 1
        Row {
            id: actionsRow
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: [
                    { name: "open_in_full", id: "openAction" },
                    { name: "arrow_upward", id: "upAction" },
                    { name: "arrow_downward", id: "downAction" },
                    { name: "delete_outline", id: "deleteAction" }
                ]
                Item {
                    required property var modelData
                    required property int index
                    readonly property bool canAct: index === 1 ? actions.index > 0
                                                 : index === 2 ? !!table.model && actions.index < table.model.rowCount - 1 : true
                    objectName: modelData.id
                    width: 36
                    height: 36
                    DbIcon {
                        anchors.centerIn: parent
                        name: modelData.name
                        size: 18
                        color: index === 3 ? Theme.colors.error : parent.canAct ? Theme.colors.textSecondary : "#9E9E9E"
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: parent.canAct
                        onClicked: {
                            const id = table.selectedRowId
                            const i = actions.index
                            if (index === 0) {
                                table.model.openRow(id)
                            } else if (index === 1) {
                                table.model.reorderRow(id, i - 1)
                            } else if (index === 2) {
                                table.model.reorderRow(id, i + 2)
                            } else {
                                table.selectedRowId = ""
                                table.model.deleteRow(id)
                            }
                        }
                    }
                }
            }
        }
    }
}
