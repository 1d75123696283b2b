import QtQuick
import QtTest
import Quelta.App
import Quelta.Theme

JourneyCase {
    id: journey
    name: "Journeys"

    // The table of a page whose tab was closed, until it is gone.
    property Item closedTable: null

    // ---- the page screen as a user meets it ----

    function editorPage() {
        return waitShown(() => journey.findShown(rootItem(), i => i.editor !== undefined && i.titleField !== undefined
                                                                  && i.list !== undefined && i.editor !== null
                                                                  && i.editor.ready),
                         "the page editor", 8000)
    }
    function rowOf(page, blockId) {
        const index = page.editor.rows.indexOfKey(blockId)
        verify(index >= 0, "no row for " + blockId)
        page.list.positionViewAtIndex(index, ListView.Contain)
        let row = null
        tryVerify(() => (row = page.list.itemAtIndex(index)) !== null && row.view !== null, 3000, "the row of " + blockId)
        waitForRendering(row)
        return row
    }
    // Clicks at the end of a text block's line, as a user who goes on writing there.
    function clickAtEnd(page, blockId) {
        const edit = rowOf(page, blockId).view.edit
        const r = edit.positionToRectangle(edit.length)
        mouseClick(edit, r.x + 1, r.y + r.height / 2)
        tryCompare(page.editor, "liveBlockId", blockId)
    }
    // A menu of the database, opened over the window on behalf of `context`.
    function openedMenu(context, name) {
        let menu = null
        tryVerify(() => (menu = findChild(context, name)) !== null && menu.opened, 3000, "the " + name)
        return menu
    }
    function slash(command) {
        keyClick("/")
        type(command)
        wait(50)
        keyClick(Qt.Key_Return)
    }

    // ---- what was stored ----

    function storedPage(pageId) {
        const rows = host.queryStore("SELECT title, content FROM knowledge_items WHERE id = '" + pageId + "'")
        return rows.length === 1 ? rows[0] : null
    }
    function storedContent(pageId) {
        const row = storedPage(pageId)
        return row ? row.content : ""
    }
    // The blocks' kinds and texts, empty paragraphs left out: "heading1:Lisbon | paragraph:… | table | database".
    // The stored document once no autosave is pending: the same text across one autosave delay.
    function settledContent(pageId) {
        let last = storedContent(pageId)
        for (let i = 0; i < 10; ++i) {
            wait(1800)
            const now = storedContent(pageId)
            if (now === last)
                return now
            last = now
        }
        fail("the page kept changing")
        return last
    }
    function outline(content) {
        if (!content)
            return ""
        return JSON.parse(content).blocks.map(b => b.type === "text" ? b.blockType + ":" + b.text : b.type)
                   .filter(s => s !== "paragraph:").join(" | ")
    }
    function databaseOf(content) {
        return JSON.parse(content).blocks.find(b => b.type === "database")
    }
    // What the board shows: each column's label and its cards' titles.
    function boardShown(model) {
        return model.boardGroups().map(g => g.label + "[" + g.cards.map(c => c.title).join(",") + "]").join(" ")
    }

    // Knowledge: a page written from the keyboard with a heading, paragraphs and a list, a table and an
    // inline database inserted by the slash menu, rows and a select column added to the database, shown
    // as a board and a card moved; five steps undone and redone; after a restart the page is as left.
    function test_3_knowledgePageWithDatabaseBoard() {
        startAsGuest()
        clickNamed("navItem1")
        clickNamed("addAction")
        let page = editorPage()
        shoot("j3_01_new_page")

        const title = page.titleField.edit
        clickIntoField(title, "the title takes the keys")
        type("Lisbon")
        keyClick(Qt.Key_Down)
        tryVerify(() => page.editor.liveBlockId !== "", 3000, "the first block live")

        // A heading, three paragraphs and a two-item list, all typed.
        slash("hea")
        type("Lisbon in spring")
        keyClick(Qt.Key_Return)
        type("Arrive on Friday morning and walk the old town.")
        keyClick(Qt.Key_Return)
        type("Take the tram up to the castle before lunch.")
        keyClick(Qt.Key_Return)
        type("Dinner by the river with fado after sunset.")
        keyClick(Qt.Key_Return)
        slash("bullet")
        type("Tickets")
        keyClick(Qt.Key_Return)
        type("Hotel")
        keyClick(Qt.Key_Return)
        shoot("j3_02_text")

        // A table on the empty list item, then an inline database below it.
        slash("table")
        tryVerify(() => page.editor.liveBlockId !== "", 3000, "the line after the table live")
        slash("database")
        let content = ""
        tryVerify(() => journey.outline(content = storedContent(page.editor.pageId))
                        === "heading1:Lisbon in spring"
                            + " | paragraph:Arrive on Friday morning and walk the old town."
                            + " | paragraph:Take the tram up to the castle before lunch."
                            + " | paragraph:Dinner by the river with fado after sunset."
                            + " | bulletList:Tickets | bulletList:Hotel | table | database",
                  8000, "the page stored: " + journey.outline(content))
        compare(storedPage(page.editor.pageId).title, "Lisbon")
        const dbId = databaseOf(content).id
        const dbRow = rowOf(page, dbId)
        const db = page.editor.databaseModel(dbId)
        verify(db !== null)
        shoot("j3_03_table_and_database")

        // Three named rows.
        let table = null
        tryVerify(() => (table = named("databaseTable", dbRow)) !== null, 3000, "the database's table")
        const names = ["Flights", "Rooms", "Museums"]
        for (let i = 0; i < 3; ++i) {
            clickNamed("newPageLine", table)
            tryCompare(db, "rowCount", i + 1)
            const rowId = db.rowIds()[i]
            const row = waitShown(() => named("tableRow_" + rowId, table), "the new row")
            const cell = waitShown(() => named("cell_0", row), "the new row's title")
            mouseClick(cell, 9, cell.height / 2)
            const titleCell = named("titleCell", cell)
            tryVerify(() => titleCell.editor.editing && titleCell.editor.field !== null, 3000, "the title editing")
            wait(50)
            type(names[i])
            keyClick(Qt.Key_Return)
            tryVerify(() => db.rowTitles()[i] === names[i], 3000, "row " + i + ": " + db.rowTitles()[i])
        }

        // A property made a select through its header's menu.
        clickNamed("addPropertyButton", table)
        tryVerify(() => db.columns.length === 2, 3000, "a second column")
        clickNamed("columnHeader1", table)
        const columnMenu = openedMenu(dbRow, "columnMenu")
        clickNamed("type_2", columnMenu.contentItem)
        tryVerify(() => db.columns[1].type === 2, 3000, "a select column")
        keyClick(Qt.Key_Escape)
        tryVerify(() => !columnMenu.visible, 3000, "the menu closed")
        shoot("j3_04_rows_and_select")

        // A board view, a column on it, and a card carried into that column.
        clickNamed("addViewButton", dbRow)
        clickNamed("addLayout_3", openedMenu(dbRow, "addViewMenu").contentItem)
        let board = null
        tryVerify(() => (board = named("databaseBoard", rowOf(page, dbId))) !== null, 3000, "the board")
        compare(boardShown(db), "No status[Flights,Rooms,Museums]")
        clickNamed("addBoardColumn", board)
        tryVerify(() => db.boardGroups().length === 2, 3000, "a new board column")
        const firstId = db.rowIds()[0]
        // The new column pushes the others aside: aimed at once they stand still.
        const card = settled(waitShown(() => named("boardCard_" + firstId, board), "the Flights card"))
        const target = settled(waitShown(() => named("boardColumn0", board), "the new column"))
        const scene = journey.window.contentItem
        const from = card.mapToItem(scene, card.width / 2, card.height / 2)
        const to = target.mapToItem(scene, target.width / 2, 70)
        mousePress(scene, from.x, from.y)
        for (let i = 1; i <= 12; ++i)
            mouseMove(scene, from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12, -1, Qt.LeftButton)
        wait(50)
        mouseRelease(scene, to.x, to.y)
        tryVerify(() => db.boardGroups()[0].cards.length === 1, 3000, "the card moved: " + boardShown(db))
        const left = boardShown(db)
        shoot("j3_05_board_card_moved")

        // Stored once the autosave has run: the board is the database's view, Flights in the new column.
        const before = settledContent(page.editor.pageId)
        const stored = databaseOf(before)
        compare(stored.views.find(v => v.id === stored.activeView).type, "board")
        const option = stored.columns[1].options[0].id
        compare(stored.rows.find(r => r.id === firstId).values[stored.columns[1].id], option)

        // Five steps back and five forward again from a paragraph: the page is as it was.
        const third = JSON.parse(before).blocks[3]
        clickAtEnd(page, third.id)
        for (let i = 0; i < 5; ++i)
            keyClick(Qt.Key_Z, Qt.ControlModifier)
        const undone = settledContent(page.editor.pageId)
        verify(undone !== before, "five steps undone")
        verify(!named("databaseBoard", rowOf(page, dbId)) || boardShown(db) !== left, "the board as it was earlier")
        shoot("j3_06_undone")
        for (let i = 0; i < 5; ++i)
            keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
        compare(settledContent(page.editor.pageId), before, "the redone page stored as before")
        tryVerify(() => named("databaseBoard", rowOf(page, dbId)) !== null, 3000, "the board again")
        compare(boardShown(db), left)
        shoot("j3_07_redone")

        // After a restart the page opens as it was left, from the same stored document.
        const pageId = page.editor.pageId
        restartApp()
        compare(storedContent(pageId), before)
        // The tab may bring the page back by itself; otherwise it is opened from the knowledge base.
        let restored = false
        for (let i = 0; i < 30 && !restored; ++i) {
            restored = journey.findShown(rootItem(), i => i.editor !== undefined && i.titleField !== undefined
                                                          && i.editor !== null && i.editor.ready
                                                          && i.editor.pageId === pageId) !== null
            wait(100)
        }
        if (!restored) {
            clickNamed("navItem1")
            clickNamed("pageTile_" + pageId)
        }
        page = editorPage()
        compare(page.editor.pageId, pageId)
        compare(page.titleField.edit.text, "Lisbon")
        compare(rowOf(page, JSON.parse(before).blocks[0].id).view.edit.text, "Lisbon in spring")
        compare(rowOf(page, third.id).view.edit.text, third.text)
        tryVerify(() => named("databaseBoard", rowOf(page, dbId)) !== null, 3000, "the board after the restart")
        compare(boardShown(page.editor.databaseModel(dbId)), left)
        compare(settledContent(pageId), before, "opening wrote nothing new")
        shoot("j3_08_after_restart")
    }

    // A page holding a database, closed with the second tab it is open in: its rows and table go without
    // a word in the log, though the table outlives its page for a moment.
    function test_3b_aPageWithADatabaseClosedWithItsTab() {
        failOnWarning(/TypeError|invalid context|delayed function evaluation/)
        startAsGuest()
        clickNamed("newTabButton")
        const tab = waitShown(() => named("tab1", named("desktopTabBar")), "the second tab")
        tryVerify(() => tab.tabActive, 3000, "the second tab active")
        openKnowledge()
        clickNamed("addPageTile")
        const page = editorPage()
        const title = page.titleField.edit
        clickIntoField(title, "the title takes the keys")
        type("Reading")
        keyClick(Qt.Key_Down)
        tryVerify(() => page.editor.liveBlockId !== "", 3000, "the first block live")
        slash("database")
        let table = null
        tryVerify(() => (table = named("databaseTable")) !== null, 8000, "the database's table")
        for (let i = 1; i <= 3; ++i) {
            clickNamed("newPageLine", table)
            tryVerify(() => journey.namedStarting("tableRow_", table) !== null
                            && table.list.count === i, 3000, "row " + i)
        }
        shoot("j3b_01_database_in_second_tab")

        journey.closedTable = table
        mouseMove(tab, tab.width / 2, tab.height / 2)
        clickNamed("closeTabButton", tab)
        tryVerify(() => !named("tab1", named("desktopTabBar")), 5000, "the tab closed")
        tryVerify(() => journey.closedTable === null, 5000, "the table gone")
    }

    // The caret's line as the window shows it: clear of the floating bottom bar and inside the window.
    function caretShown(what) {
        const bar = named("desktopBottomBar")
        const barTop = bar.mapToItem(null, 0, 0).y
        tryVerify(() => {
            const field = journey.window.activeFocusItem
            if (!field || field.cursorRectangle === undefined)
                return false
            const caret = field.cursorRectangle
            const top = field.mapToItem(null, caret.x, caret.y).y
            return top >= 0 && top + caret.height <= barTop
        }, 2000, what + " shown above the bar at " + barTop)
    }

    // A long page written from the keyboard: the line being written stays above the bottom bar, line after
    // line and through a paragraph that wraps, and the arrows bring earlier lines back into view.
    function test_3c_writingALongPageKeepsTheLineInView() {
        startAsGuest()
        clickNamed("navItem1")
        clickNamed("addAction")
        const page = editorPage()
        const title = page.titleField.edit
        clickIntoField(title, "the title takes the keys")
        type("Journal")
        keyClick(Qt.Key_Down)
        tryVerify(() => page.editor.liveBlockId !== "", 3000, "the first block live")
        const startY = page.list.contentY

        for (let line = 1; line <= 40; ++line) {
            type("Line " + line)
            keyClick(Qt.Key_Return)
            journey.caretShown("line " + (line + 1))
            if (line <= 5)
                compare(page.list.contentY, startY, "a shown line scrolls nothing")
        }
        const words = "the tram climbs past the old walls while the river turns silver below "
        for (let i = 0; i < 6; ++i) {
            type(words)
            journey.caretShown("the wrapped paragraph's line " + (i + 1))
        }
        shoot("j3c_01_long_page_written")

        // Up through the paragraph's lines to its start, then from each line's start to the block above.
        for (let i = 0; i < 6; ++i)
            keyClick(Qt.Key_Up)
        journey.caretShown("the paragraph's first line")
        for (let line = 40; line >= 1; --line) {
            keyClick(Qt.Key_Home)
            keyClick(Qt.Key_Up)
            tryVerify(() => journey.window.activeFocusItem.text === "Line " + line, 3000, "the caret up on line " + line)
            journey.caretShown("line " + line + ", reached by the arrows")
        }
        shoot("j3c_02_back_up")
    }
}
