import QtQuick
import QtQuick.Controls as QQC
import QtTest
import Quelta.Theme
import Quelta.KnowledgeEditor
import Quelta.EditorTest

// An inline database in the real page screen over a real knowledge base: real clicks, drags and keys on
// its table.
Item {
    id: root
    width: 1000
    height: 760

    Component {
        id: pageComponent
        KnowledgeEditorPage {
            anchors.fill: parent
            pages: Harness.pages
        }
    }
    // The page as the app's tabs hold it: on the tab's page stack, which goes with the tab when the tab
    // is closed.
    Component {
        id: tabComponent
        Item {
            anchors.fill: parent
            property alias stack: stack
            QQC.StackView {
                id: stack
                anchors.fill: parent
                anchors.topMargin: 30
                initialItem: Item {}
            }
            MouseArea {
                objectName: "closeTab"
                width: 30
                height: 30
                onClicked: stack.destroy()
            }
        }
    }
    Component {
        id: stackedPageComponent
        KnowledgeEditorPage {
            pages: Harness.pages
        }
    }

    TestCase {
        id: test
        name: "DatabaseBlockPage"
        when: windowShown

        property int pageNumber: 0
        // The table of a page that was closed, until it is gone.
        property Item closedTable: null

        function column(id, name, type, width, extra) {
            const c = { id: id, name: name, type: type, width: width }
            return Object.assign(c, extra || {})
        }
        function database(rowCount) {
            const rows = []
            for (let i = 0; i < rowCount; ++i)
                rows.push({ id: "r" + i, cachedTitle: "Row " + i, values: { notes: "n" + i } })
            return {
                type: "database", id: "db", title: "Tasks",
                views: [{ id: "v1", type: "table" }, { id: "v2", type: "board", name: "Board" }],
                activeView: "v1",
                columns: [test.column("title", "Name", "text", 240), test.column("notes", "Notes", "text", 180),
                          test.column("status", "Status", "select", 160,
                                      { options: [{ id: "o1", label: "Open", colorIndex: 0 },
                                                  { id: "o2", label: "Done", colorIndex: 4 }] }),
                          test.column("done", "Done", "checkbox", 100)],
                rows: rows
            }
        }
        function storePage(rowCount) {
            const id = "dbpage" + (++test.pageNumber)
            const blocks = [{ type: "text", id: "t1", text: "Above", blockType: "paragraph" }, test.database(rowCount)]
            Harness.store(id, "Plan", JSON.stringify({ version: 1, blocks: blocks, showTitle: true }))
            tryVerify(() => Harness.isListed(id))
            return id
        }
        function open(rowCount, width) {
            const id = test.storePage(rowCount)
            root.width = width || 1000
            const page = createTemporaryObject(pageComponent, root, { itemId: id })
            tryVerify(() => page.editor.ready)
            verify(Frames.drawn(page))
            return page
        }
        function widgetOf(page) {
            const index = page.editor.rows.indexOfKey("db")
            verify(index >= 0)
            page.list.positionViewAtIndex(index, ListView.Beginning)
            let row = null
            tryVerify(() => (row = page.list.itemAtIndex(index)) !== null && row.view !== null)
            return row.view
        }
        function tableOf(page) {
            const w = test.widgetOf(page)
            tryVerify(() => w.body !== null && w.body.objectName === "databaseTable")
            verify(Frames.drawn(w.body))
            return w.body
        }
        function rowView(table, rowId) {
            let item = null
            tryVerify(() => (item = findChild(table, "tableRow_" + rowId)) !== null)
            return item
        }

        function test_new_page_line_adds_a_row_and_undo_removes_it() {
            const page = test.open(3)
            const table = test.tableOf(page)
            const model = page.editor.databaseModel("db")
            mouseClick(findChild(table, "newPageLine"), 60, 17)
            tryCompare(model, "rowCount", 4)
            compare(model.rowTitles()[3], "")
            page.editor.undo()
            tryCompare(model, "rowCount", 3)
        }

        // Closing the tab that holds the page takes the page's stack with it: the page's block rows and the
        // table's rows go without reading the gone page or queuing work on the going table.
        function test_closing_the_tab_of_the_page_is_quiet() {
            failOnWarning(/TypeError|invalid context|delayed function evaluation/)
            const id = test.storePage(3)
            const tab = createTemporaryObject(tabComponent, root)
            const page = tab.stack.push(stackedPageComponent, { itemId: id })
            tryVerify(() => page.editor.ready && !tab.stack.busy)
            test.closedTable = test.tableOf(page)
            test.rowView(test.closedTable, "r2")
            mouseClick(findChild(tab, "closeTab"))
            tryVerify(() => test.closedTable === null, 5000, "the table gone")
        }

        function test_typing_in_a_cell_writes_the_value() {
            const page = test.open(2)
            const table = test.tableOf(page)
            const model = page.editor.databaseModel("db")
            const row = test.rowView(table, "r1")
            const cell = findChild(row, "cell_0")
            // The caret goes where the text was tapped: at its start.
            mouseClick(cell, 9, 17)
            const title = findChild(cell, "titleCell")
            tryVerify(() => title.editor.editing && title.editor.field !== null)
            wait(50)
            keyClick(Qt.Key_X)
            keyClick(Qt.Key_Y)
            tryVerify(() => model.rowTitles()[1] === "xyRow 1", 3000, model.rowTitles()[1])
        }

        // A click anywhere in the Name cell, with the pointer resting over it as a user's does, gives it the
        // caret: also in a new row, whose title is empty, and past the end of a short title.
        function test_title_cell_takes_the_caret_where_clicked_data() {
            return [
                { tag: "new row", newRow: true, at: 0.5, title: "x" },
                { tag: "past a short title", newRow: false, at: 0.8, title: "Row 1x" }
            ]
        }
        function test_title_cell_takes_the_caret_where_clicked(data) {
            const page = test.open(2)
            const table = test.tableOf(page)
            const model = page.editor.databaseModel("db")
            if (data.newRow) {
                mouseClick(findChild(table, "newPageLine"), 60, 17)
                tryCompare(model, "rowCount", 3)
            }
            const index = data.newRow ? 2 : 1
            const cell = findChild(test.rowView(table, model.rowIds()[index]), "cell_0")
            const title = findChild(cell, "titleCell")
            const x = cell.width * data.at
            mouseMove(cell, x, cell.height / 2)
            tryVerify(() => title.hovered)
            verify(Frames.drawn(cell))
            const blocks = Harness.blocks(page.editor)
            mouseClick(cell, x, cell.height / 2)
            tryVerify(() => title.editor.editing && title.editor.field !== null
                            && title.editor.field.field.activeFocus)
            keyClick(Qt.Key_X)
            tryVerify(() => model.rowTitles()[index] === data.title, 3000, model.rowTitles()[index])
            compare(Harness.blocks(page.editor), blocks)
        }

        // A whole drag of a column edge is one undo step.
        function test_resize_strip_is_one_undo_step() {
            const page = test.open(2)
            const table = test.tableOf(page)
            const model = page.editor.databaseModel("db")
            const header = findChild(table, "columnHeader1")
            verify(header !== null, "no header")
            const strip = findChild(header, "resizeStrip")
            verify(strip !== null, "no strip")
            // The strip moves with the edge it drags; the pointer moves over the fixed table.
            const p = strip.mapToItem(table, 4, 10)
            mousePress(table, p.x, p.y)
            for (let i = 1; i <= 5; ++i)
                mouseMove(table, p.x + i * 10, p.y)
            mouseRelease(table, p.x + 50, p.y)
            tryVerify(() => model.columnWidths[1] === 230, 3000, "width " + model.columnWidths[1])
            page.editor.undo()
            tryVerify(() => model.columnWidths[1] === 180, 3000, "width " + model.columnWidths[1])
            page.editor.redo()
            tryVerify(() => model.columnWidths[1] === 230, 3000, "width " + model.columnWidths[1])
        }

        function test_handle_menu_deletes_the_row() {
            const page = test.open(3)
            const table = test.tableOf(page)
            const model = page.editor.databaseModel("db")
            const row = test.rowView(table, "r1")
            mouseMove(row, 300, 17)
            const handle = findChild(row, "rowHandle")
            tryVerify(() => handle.parent.parent.opacity === 1)
            mouseClick(handle, 11, 17)
            let item = null
            tryVerify(() => (item = findChild(handle, "deleteRowItem")) !== null && item.visible)
            verify(Frames.drawn(item))
            mouseClick(item, 20, 10)
            tryCompare(model, "rowCount", 2)
            compare(model.rowIds(), ["r0", "r2"])
        }

        function test_row_drag_shows_the_drop_bar_and_moves_the_row() {
            const page = test.open(4)
            const table = test.tableOf(page)
            const model = page.editor.databaseModel("db")
            const row = test.rowView(table, "r0")
            mouseMove(row, 300, 17)
            const handle = findChild(row, "rowHandle")
            tryVerify(() => handle.parent.parent.opacity === 1)
            const target = test.rowView(table, "r2")
            mousePress(handle, 11, 17)
            const p = target.mapToItem(handle, 0, target.height * 0.75)
            for (let i = 1; i <= 10; ++i)
                mouseMove(handle, 11, 17 + (p.y - 17) * i / 10)
            const bar = findChild(table, "dropIndicator")
            tryVerify(() => bar.visible)
            compare(table.dropIndex, 3)
            mouseRelease(handle, 11, p.y)
            tryVerify(() => model.rowIds()[2] === "r0")
            compare(model.rowIds(), ["r1", "r2", "r0", "r3"])
            verify(!bar.visible)
        }

        function test_compact_selection_and_action_bar() {
            const page = test.open(3, 420)
            const table = test.tableOf(page)
            verify(table.compact)
            const model = page.editor.databaseModel("db")
            const row = test.rowView(table, "r1")
            verify(findChild(row, "rowHandle") === null || !findChild(row, "rowHandle").visible
                   || table.gutter === 0)
            mouseClick(row, 120, 17)
            tryCompare(table, "selectedRowId", "r1")
            const bar = findChild(table, "rowActions")
            tryVerify(() => bar.visible)
            mouseClick(findChild(bar, "downAction"), 18, 18)
            tryVerify(() => model.rowIds()[2] === "r1")
            // The bar follows its row.
            tryVerify(() => Math.abs(bar.y + bar.height / 2 - (test.rowView(table, "r1").mapToItem(table, 0, 0).y
                                                                + test.rowView(table, "r1").height / 2)) < 1)
            mouseClick(findChild(bar, "upAction"), 18, 18)
            tryVerify(() => model.rowIds()[1] === "r1")
            mouseClick(findChild(bar, "deleteAction"), 18, 18)
            tryCompare(model, "rowCount", 2)
            compare(table.selectedRowId, "")
        }

        function test_switching_views() {
            const page = test.open(2)
            const w = test.widgetOf(page)
            const model = page.editor.databaseModel("db")
            const bar = findChild(w, "viewBar")
            mouseClick(bar, 120, 16)
            tryVerify(() => w.body && w.body.objectName === "databaseBoard")
            compare(model.activeViewId, "v2")
            page.editor.undo()
            tryVerify(() => w.body && w.body.objectName === "databaseTable")
        }

        function test_board_adds_cards_and_columns() {
            const page = test.open(3)
            const w = test.widgetOf(page)
            const model = page.editor.databaseModel("db")
            model.selectView("v2")
            tryVerify(() => w.body && w.body.objectName === "databaseBoard")
            const board = w.body
            verify(Frames.drawn(board))
            // Every record lacks a status: Open, Done, then "No status" with three cards.
            compare(model.boardGroups().map(g => g.label + g.cards.length), ["Open0", "Done0", "No status3"])
            mouseClick(findChild(findChild(board, "boardColumn1"), "addCardFooter"), 40, 16)
            tryCompare(model, "rowCount", 4)
            compare(model.boardGroups()[1].cards.length, 1)
            mouseClick(findChild(board, "addBoardColumn"), 10, 20)
            tryVerify(() => model.boardGroups().length === 4)
            compare(model.boardGroups()[2].label, "New column")
            page.editor.undo()
            tryVerify(() => model.boardGroups().length === 3)
        }

        // A block of many records makes delegates only near the visible part of the page.
        function test_large_block_makes_few_rows() {
            const page = test.open(2000)
            const table = test.tableOf(page)
            verify(table.list.count === 2000)
            const made = table.madeRows().length
            verify(made > 5 && made < 120, "made " + made)
        }

        function test_grid_lines_are_snapped() {
            const page = test.open(2)
            const table = test.tableOf(page)
            for (const ratio of [1, 1.25, 2]) {
                table.pixelRatio = ratio
                for (const r of table.gridLines.lineRects()) {
                    const origin = table.gridLines.mapToItem(null, 0, 0)
                    const edge = r.width < r.height ? (r.x + origin.x) * ratio : (r.y + origin.y) * ratio
                    fuzzyCompare(edge, Math.round(edge), 1e-6)
                    fuzzyCompare(Math.min(r.width, r.height), 1 / ratio, 1e-9)
                }
            }
        }

        // A host page whose records have pages of their own, stored under it.
        function openWithRecordPages(width) {
            const id = "dbpage" + (++test.pageNumber)
            const db = test.database(2)
            for (let i = 0; i < db.rows.length; ++i) {
                const pageId = id + "-rec" + i
                db.rows[i].pageId = pageId
                Harness.storeChild(pageId, id, "Row " + i, JSON.stringify({ version: 1, showTitle: true,
                    blocks: [{ type: "text", id: "b" + i, text: "Body " + i, blockType: "paragraph" }] }))
            }
            db.rows[0].values.status = "o1"
            const blocks = [{ type: "text", id: "t1", text: "Above", blockType: "paragraph" }, db]
            Harness.store(id, "Plan", JSON.stringify({ version: 1, blocks: blocks, showTitle: true }))
            tryVerify(() => Harness.isListed(id) && Harness.isListed(id + "-rec1"))
            root.width = width || 1000
            const page = createTemporaryObject(pageComponent, root, { itemId: id })
            tryVerify(() => page.editor.ready)
            verify(Frames.drawn(page))
            return page
        }
        // Opens a record's page with the open icon of its title cell, as a user does.
        function openRecord(page, rowId) {
            const table = test.tableOf(page)
            const title = findChild(test.rowView(table, rowId), "titleCell")
            mouseMove(title, 10, 10)
            const icon = findChild(title, "openAsPage")
            tryVerify(() => icon.visible)
            mouseClick(icon, 8, 8)
            let child = null
            tryVerify(() => (child = findChild(page, "childPage")) !== null && child.editor.ready)
            verify(Frames.drawn(child))
            return child
        }
        function panelOf(child) {
            const header = child.list.headerItem
            tryVerify(() => header.propertiesPanel.visible && header.propertiesPanel.height > 0)
            return header.propertiesPanel
        }
        function propertyRow(panel, columnId) {
            let row = null
            tryVerify(() => (row = findChild(panel, "property_" + columnId)) !== null)
            return row
        }
        function openDialog(context, name) {
            let found = null
            tryVerify(() => { found = findChild(context, name); return found !== null && found.opened }, 3000)
            return found
        }

        function test_opening_a_row_shows_its_page_and_pulls_its_title_back() {
            const page = test.openWithRecordPages()
            const model = page.editor.databaseModel("db")
            const child = test.openRecord(page, "r1")
            compare(child.itemId, page.itemId + "-rec1")
            compare(child.editor.title, "Row 1")
            compare(child.titleField.edit.text, "Row 1")
            // A title typed on the record's page comes back to its row when the page closes.
            const edit = child.titleField.edit
            mouseClick(edit, edit.width - 2, edit.height / 2)
            tryVerify(() => edit.activeFocus)
            edit.cursorPosition = edit.length
            keyClick("!")
            tryCompare(child.editor, "title", "Row 1!")
            child.leave()
            tryVerify(() => model.rowTitles()[1] === "Row 1!", 3000, model.rowTitles()[1])
            verify(findChild(page, "childPage") === null)
        }

        // The properties of the record, each edited through its cell, the value written into the row.
        // The host page going while a record's page is open ends the opening without a write; the
        // runner's leak check sees any opening left waiting.
        function test_host_page_gone_while_a_record_is_open() {
            const page = test.openWithRecordPages()
            const pageId = page.itemId
            const child = test.openRecord(page, "r1")
            verify(child.editor.ready)
            page.destroy()
            wait(100)
            compare(Harness.storedTitle(pageId + "-rec1"), "Row 1")
        }

        function test_properties_panel_edits_the_record() {
            const page = test.openWithRecordPages()
            const model = page.editor.databaseModel("db")
            const child = test.openRecord(page, "r0")
            const panel = test.panelOf(child)
            // Every property but the title, in the block's order.
            compare(panel.properties.columnIds(), ["notes", "status", "done"])

            // Text: typed into the cell.
            const notes = test.propertyRow(panel, "notes")
            const text = notes.cell.item
            mouseClick(text.editor.display, text.editor.display.width - 2, 8)
            tryVerify(() => text.editor.editing && text.editor.field !== null && text.editor.field.field.activeFocus)
            text.editor.field.field.cursorPosition = text.editor.field.field.length
            keyClick(Qt.Key_Z)
            tryVerify(() => Harness.cellJson(model, "r0", "notes") === "\"n0z\"", 3000, Harness.cellJson(model, "r0", "notes"))

            // Checkbox: a click stores true.
            const done = test.propertyRow(panel, "done")
            mouseClick(done.cell.item, 10, 10)
            tryVerify(() => Harness.cellJson(model, "r0", "done") === "true")

            // Select: the options editor picks another option.
            const status = test.propertyRow(panel, "status")
            compare(findChild(status.cell.item, "chip").label, "Open")
            mouseClick(status.cell.item, 40, status.cell.item.height / 2)
            const editor = test.openDialog(status.cell.item, "optionsEditor")
            mouseClick(findChild(editor.contentItem, "option_Done"), 60, 10)
            tryVerify(() => Harness.cellJson(model, "r0", "status") === "\"o2\"")
            tryCompare(findChild(status.cell.item, "chip"), "label", "Done")

            // The table shows the values the page wrote; each edit is in the page's undo history.
            child.leave()
            page.editor.undo()
            tryVerify(() => Harness.cellJson(model, "r0", "status") === "\"o1\"")
        }

        function test_properties_panel_adds_and_deletes_properties() {
            const page = test.openWithRecordPages()
            const model = page.editor.databaseModel("db")
            const child = test.openRecord(page, "r1")
            const panel = test.panelOf(child)
            mouseClick(findChild(panel, "addPropertyLine"), 20, 14)
            tryVerify(() => model.columns.length === 5)
            compare(model.columns[4].name, "Property")
            const added = model.columns[4].id
            // The new property's menu opens; closing it keeps the property.
            const menu = test.openDialog(panel, "columnMenu")
            menu.close()
            tryVerify(() => !menu.visible)
            compare(panel.properties.columnIds(), ["notes", "status", "done", added])

            // The label opens the property's menu; deleting there removes the line and the column.
            const notes = test.propertyRow(panel, "notes")
            mouseClick(findChild(notes, "propertyLabel"), 20, 14)
            const notesMenu = test.openDialog(panel, "columnMenu")
            const del = findChild(notesMenu.contentItem, "deleteProperty")
            mouseClick(del, 20, del.height / 2)
            tryVerify(() => model.columns.length === 4)
            tryVerify(() => panel.properties.columnIds().indexOf("notes") < 0)
            compare(Harness.cellJson(model, "r0", "notes"), "null")
            child.leave()
        }

        // Deleting a row deletes its page; one undo brings back the row and its page as they were.
        function test_undo_of_a_row_delete_restores_its_page() {
            const page = test.openWithRecordPages()
            const model = page.editor.databaseModel("db")
            const pageId = page.itemId + "-rec1"
            const content = Harness.storedContent(pageId)
            const table = test.tableOf(page)
            const row = test.rowView(table, "r1")
            mouseMove(row, 300, 17)
            const handle = findChild(row, "rowHandle")
            tryVerify(() => handle.parent.parent.opacity === 1)
            mouseClick(handle, 11, 17)
            let item = null
            tryVerify(() => (item = findChild(handle, "deleteRowItem")) !== null && item.visible)
            verify(Frames.drawn(item))
            mouseClick(item, 20, 10)
            tryCompare(model, "rowCount", 1)
            tryVerify(() => Harness.storedDeleted(pageId))
            tryVerify(() => !Harness.isListed(pageId))

            page.editor.undo()
            tryCompare(model, "rowCount", 2)
            tryVerify(() => !Harness.storedDeleted(pageId) && Harness.isListed(pageId))
            compare(Harness.storedContent(pageId), content)
            // Later lists keep the row: it points at a live page.
            wait(100)
            compare(model.rowIds(), ["r0", "r1"])
            const child = test.openRecord(page, "r1")
            compare(child.editor.title, "Row 1")
            child.leave()
        }

        // Enter at the title's start adds an empty block above; Backspace there removes it again, and
        // Backspace after the first character edits the title.
        function test_title_keys_at_its_start() {
            const page = test.open(1)
            const w = test.widgetOf(page)
            const model = page.editor.databaseModel("db")
            const field = findChild(w, "databaseTitle")
            mouseClick(field, 2, field.height / 2)
            tryVerify(() => field.field.activeFocus)
            field.field.cursorPosition = 0
            const start = Harness.blocks(page.editor)
            const withEmpty = start.replace("paragraph:Above | block", "paragraph:Above | paragraph: | block")
            keyClick(Qt.Key_Return)
            tryVerify(() => Harness.blocks(page.editor) === withEmpty, 3000, Harness.blocks(page.editor))
            compare(model.title, "Tasks")
            if (!field.field.activeFocus)
                mouseClick(field, 2, field.height / 2)
            tryVerify(() => field.field.activeFocus)
            field.field.cursorPosition = 0
            keyClick(Qt.Key_Backspace)
            tryVerify(() => Harness.blocks(page.editor) === start, 3000, Harness.blocks(page.editor))
            // Above is not empty: nothing more goes, and the title is left alone.
            keyClick(Qt.Key_Backspace)
            wait(50)
            compare(Harness.blocks(page.editor), start)
            compare(model.title, "Tasks")
            field.field.cursorPosition = 1
            keyClick(Qt.Key_Backspace)
            tryCompare(model, "title", "asks")
            // Enter elsewhere completes the editing.
            field.field.cursorPosition = field.field.length
            keyClick(Qt.Key_Return)
            tryVerify(() => !field.field.activeFocus)
            compare(Harness.blocks(page.editor), start)
        }

        function test_zz_screenshots() {
            Theme.setKnowledgeEditorBackground(Theme.MatchTheme)
            for (const mode of [Theme.Light, Theme.Dark]) {
                Theme.setTheme(mode)
                for (const width of [1000, 420]) {
                    const page = test.open(4, width)
                    test.tableOf(page)
                    verify(Frames.still(page, 200))
                    grabImage(page).save(Harness.screenshotPath("database-table-" + (width < 600 ? "compact" : "wide")
                                                                + (mode === Theme.Dark ? "-dark" : "-light")))
                    page.destroy()
                    wait(50)
                }
            }
            for (const mode of [Theme.Light, Theme.Dark]) {
                Theme.setTheme(mode)
                const page = test.open(4, 1000)
                const w = test.widgetOf(page)
                const model = page.editor.databaseModel("db")
                model.selectView("v2")
                tryVerify(() => w.body && w.body.objectName === "databaseBoard")
                model.moveCard("r1", "o1", 0)
                model.moveCard("r2", "o2", 0)
                verify(Frames.still(page, 200))
                grabImage(page).save(Harness.screenshotPath("database-board" + (mode === Theme.Dark ? "-dark" : "-light")))
                page.destroy()
                wait(50)
            }
            // A record's page with its properties.
            for (const mode of [Theme.Light, Theme.Dark]) {
                Theme.setTheme(mode)
                for (const width of [1000, 420]) {
                    const page = test.openWithRecordPages(width)
                    test.tableOf(page)
                    page.editor.databaseModel("db").openRow("r0")
                    let child = null
                    tryVerify(() => (child = findChild(page, "childPage")) !== null && child.editor.ready)
                    test.panelOf(child)
                    // No hover left over from earlier tests.
                    mouseMove(child, child.width - 4, child.height - 4)
                    verify(Frames.still(child, 200))
                    grabImage(child).save(Harness.screenshotPath("database-record-page-" + (width < 600 ? "compact" : "wide")
                                                                 + (mode === Theme.Dark ? "-dark" : "-light")))
                    child.leave()
                    page.destroy()
                    wait(50)
                }
            }
            Theme.setTheme(Theme.Light)
        }
    }
}
