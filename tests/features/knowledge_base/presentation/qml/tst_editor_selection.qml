import QtQuick
import QtTest
import Quelta.Theme
import Quelta.KnowledgeEditor
import Quelta.EditorTest

// Selecting, moving and finding blocks on the page screen with real mouse and keys.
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

    TestCase {
        id: test
        name: "EditorSelection"
        when: windowShown

        property int pageNumber: 0

        function text(id, value) {
            return { type: "text", id: id, text: value, blockType: "paragraph" }
        }
        function open(blocks, width) {
            const id = "sel" + (++test.pageNumber)
            Harness.store(id, "Plan", JSON.stringify({ version: 1, blocks: blocks, showTitle: true }))
            tryVerify(() => Harness.isListed(id))
            root.width = width || 1000
            const page = createTemporaryObject(pageComponent, root, { itemId: id })
            tryVerify(() => page.editor.ready)
            verify(Frames.drawn(page))
            return page
        }
        function letters(count) {
            const out = []
            for (let i = 0; i < count; ++i)
                out.push(test.text(String.fromCharCode(97 + i), "Block " + String.fromCharCode(65 + i)))
            return out
        }
        function rowOf(page, key) {
            const index = page.editor.rows.indexOfKey(key)
            verify(index >= 0, "no row for " + key)
            const row = page.list.itemAtIndex(index)
            verify(row !== null)
            return row
        }
        // A point of a row in the page's coordinates: dx from the editor column's left, dy from the row's top.
        function at(page, key, dx, dy) {
            const row = test.rowOf(page, key)
            return row.mapToItem(page, page.columnX + dx, dy)
        }
        function blocks(page) {
            return Harness.blocks(page.editor)
        }
        function handleOf(page, key) {
            const row = test.rowOf(page, key)
            mouseMove(row, row.width / 2, 10)
            const handle = findChild(row, "dragHandle")
            verify(handle !== null)
            return handle
        }
        // Drags a block's handle to a point of the page in small steps, leaving the button down.
        function dragHandleTo(page, key, target) {
            const handle = test.handleOf(page, key)
            const start = handle.mapToItem(page, handle.width / 2, handle.height / 2)
            mousePress(page, start.x, start.y)
            const steps = 8
            for (let i = 1; i <= steps; ++i)
                mouseMove(page, start.x + (target.x - start.x) * i / steps, start.y + (target.y - start.y) * i / steps)
            verify(Frames.drawn(page))
        }
        // Clicks a text block so the keyboard works in the page.
        function focusBlock(page, key) {
            tryVerify(() => test.rowOf(page, key).view !== null && test.rowOf(page, key).view.edit !== undefined)
            const edit = test.rowOf(page, key).view.edit
            mouseClick(edit, 3, edit.height / 2)
            tryVerify(() => page.editor.liveBlockId === key)
        }
        function shoot(item, name) {
            verify(Frames.still(item, 200))
            grabImage(item).save(Harness.screenshotPath(name))
        }

        function test_marquee_from_the_margin_needs_four_pixels() {
            const page = test.open(test.letters(4))
            // Left of the editor column: no text under the pointer.
            const p = test.at(page, "a", -30, 10)
            mousePress(page, p.x, p.y)
            mouseMove(page, p.x, p.y + 3)
            verify(Frames.drawn(page))
            verify(!page.editor.marqueeShown)
            compare(page.editor.selectedCount, 0)
            mouseMove(page, p.x, p.y + 4)
            tryVerify(() => page.editor.marqueeShown)
            tryCompare(page.editor, "selectedCount", 1)
            const q = test.at(page, "b", -30, 5)
            mouseMove(page, q.x, q.y)
            tryCompare(page.editor, "selectedCount", 2)
            mouseRelease(page, q.x, q.y)
            verify(!page.editor.marqueeShown)
            compare(page.editor.selectedCount, 2)
            verify(test.rowOf(page, "a").selected && test.rowOf(page, "b").selected)
            // Escape ends it; the editor keeps the key.
            keyClick(Qt.Key_Escape)
            compare(page.editor.selectedCount, 0)
        }

        function test_drag_inside_a_paragraph_selects_text_only() {
            const page = test.open([test.text("a", "Some words to select here"), test.text("b", "Next")])
            test.focusBlock(page, "a")
            const edit = test.rowOf(page, "a").view.edit
            const r = edit.positionToRectangle(0)
            mousePress(edit, r.x + 1, r.y + r.height / 2)
            for (let x = 10; x <= 120; x += 10)
                mouseMove(edit, r.x + x, r.y + r.height / 2, -1, Qt.LeftButton)
            verify(Frames.drawn(page))
            verify(!page.editor.marqueeShown)
            compare(page.editor.selectedCount, 0)
            mouseRelease(edit, r.x + 120, r.y + r.height / 2)
            // The field kept the press: it still has the focus and no block is selected.
            verify(test.rowOf(page, "a").view.edit.activeFocus)
            compare(page.editor.selectedCount, 0)
            // Leaving the block downwards turns the same press into a marquee.
            const edit2 = test.rowOf(page, "a").view.edit
            mousePress(edit2, r.x + 1, r.y + r.height / 2)
            const below = test.at(page, "b", 20, 12)
            const local = edit2.mapFromItem(page, below.x, below.y)
            mouseMove(edit2, r.x + 1, r.y + r.height / 2 + 2, -1, Qt.LeftButton)
            mouseMove(edit2, local.x, local.y, -1, Qt.LeftButton)
            tryVerify(() => page.editor.marqueeShown)
            tryCompare(page.editor, "selectedCount", 2)
            mouseRelease(page, below.x, below.y)
        }

        function test_copy_cut_undo() {
            const page = test.open(test.letters(4))
            Harness.setClipboardText("unchanged")
            const p = test.at(page, "b", -30, 2)
            const q = test.at(page, "c", -30, 8)
            mousePress(page, p.x, p.y)
            mouseMove(page, p.x, p.y + 6)
            mouseMove(page, q.x, q.y)
            tryCompare(page.editor, "selectedCount", 2)
            mouseRelease(page, q.x, q.y)
            keyClick(Qt.Key_C, Qt.ControlModifier)
            compare(Harness.clipboardText(), "Block B\nBlock C")
            keyClick(Qt.Key_X, Qt.ControlModifier)
            compare(test.blocks(page), "paragraph:Block A | paragraph:Block D")
            compare(page.editor.selectedCount, 0)
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(test.blocks(page), "paragraph:Block A | paragraph:Block B | paragraph:Block C | paragraph:Block D")
            verify(Harness.rowsMatchDocument(page.editor))
        }

        function test_auto_scroll_at_the_bottom_edge() {
            root.height = 500
            const page = test.open(test.letters(26))
            const p = test.at(page, "a", -30, 5)
            mousePress(page, p.x, p.y)
            mouseMove(page, p.x, p.y + 10)
            // 30 px above the list's bottom.
            const bottom = page.list.mapToItem(page, 0, page.list.height - 30)
            mouseMove(page, p.x, bottom.y)
            tryVerify(() => page.editor.marqueeShown)
            const before = page.list.contentY
            tryVerify(() => page.list.contentY > before + 100, 3000)
            tryVerify(() => page.editor.selectedCount > 12, 3000)
            mouseRelease(page, p.x, bottom.y)
            root.height = 760
        }

        function test_handle_drag_to_a_slot_and_undo() {
            const page = test.open(test.letters(5))
            // The lower half of d: the line shows below d.
            const target = test.at(page, "d", 200, test.rowOf(page, "d").height - 4)
            test.dragHandleTo(page, "b", target)
            compare(page.editor.draggingKey, "b")
            verify(page.editor.dropIndicator.height > 0)
            const chip = findChild(page, "dragChip")
            verify(chip.visible)
            test.shoot(page, "drag-indicator-light")
            mouseRelease(page, target.x, target.y)
            compare(test.blocks(page),
                    "paragraph:Block A | paragraph:Block C | paragraph:Block D | paragraph:Block B | paragraph:Block E")
            compare(page.editor.draggingKey, "")
            verify(!chip.visible)
            findChild(page, "editorFocus").forceActiveFocus()
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(test.blocks(page),
                    "paragraph:Block A | paragraph:Block B | paragraph:Block C | paragraph:Block D | paragraph:Block E")
            // Over its own row there is no line, and a drop there changes nothing.
            const own = test.at(page, "b", 200, 6)
            test.dragHandleTo(page, "b", own)
            compare(page.editor.dropIndicator.height, 0)
            mouseRelease(page, own.x, own.y)
            compare(test.blocks(page),
                    "paragraph:Block A | paragraph:Block B | paragraph:Block C | paragraph:Block D | paragraph:Block E")
        }

        function test_handle_drag_to_a_column_edge() {
            const page = test.open(test.letters(3))
            const target = test.at(page, "a", 10, 10)
            test.dragHandleTo(page, "c", target)
            verify(page.editor.columnEdgeTarget.width > 0)
            verify(page.editor.columnEdgeLeft)
            test.shoot(page, "column-edge-light")
            mouseRelease(page, target.x, target.y)
            compare(test.blocks(page), "columns[paragraph:Block C / paragraph:Block A] | paragraph:Block B")
            findChild(page, "editorFocus").forceActiveFocus()
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(test.blocks(page), "paragraph:Block A | paragraph:Block B | paragraph:Block C")
        }

        function test_block_menu_deletes_the_selection() {
            const page = test.open(test.letters(4))
            const p = test.at(page, "a", -30, 2)
            const q = test.at(page, "b", -30, 8)
            mousePress(page, p.x, p.y)
            mouseMove(page, p.x, p.y + 6)
            mouseMove(page, q.x, q.y)
            tryCompare(page.editor, "selectedCount", 2)
            mouseRelease(page, q.x, q.y)
            const handle = test.handleOf(page, "a")
            mouseClick(handle)
            const menu = findChild(page, "blockMenu")
            tryVerify(() => menu.opened)
            const entry = findChild(menu.contentItem, "deleteBlockEntry")
            verify(entry !== null)
            mouseClick(entry)
            compare(test.blocks(page), "paragraph:Block C | paragraph:Block D")
            // Dismissed without a choice, the menu deletes nothing.
            mouseClick(test.handleOf(page, "c"))
            tryVerify(() => menu.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !menu.opened)
            compare(test.blocks(page), "paragraph:Block C | paragraph:Block D")
        }

        function test_find_reveals_a_collapsed_toggle() {
            const page = test.open([
                test.text("a", "apple pie"),
                { type: "toggle", id: "g", title: "Closed", expanded: false, children: [test.text("k", "an apple inside")] },
                test.text("z", "end")
            ])
            const edit = test.rowOf(page, "a").view.edit
            mouseClick(edit, 5, edit.height / 2)
            tryVerify(() => edit.activeFocus || page.editor.liveBlockId === "a")
            keyClick(Qt.Key_F, Qt.ControlModifier)
            tryVerify(() => page.editor.findOpen)
            const bar = findChild(page, "findBarLoader").item
            verify(bar !== null)
            tryVerify(() => bar.field.activeFocus)
            keyClick("a")
            keyClick("p")
            keyClick("p")
            compare(page.editor.findCounter, "1/2")
            verify(page.editor.rows.indexOfKey("k") < 0)
            keyClick(Qt.Key_Return)
            compare(page.editor.findCounter, "2/2")
            tryVerify(() => page.editor.rows.indexOfKey("k") >= 0)
            test.shoot(page, "find-bar-light")
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            compare(page.editor.findCounter, "1/2")
            keyClick(Qt.Key_Escape)
            verify(!page.editor.findOpen)
            tryVerify(() => page.editor.rows.indexOfKey("k") < 0)
            compare(test.blocks(page), "paragraph:apple pie | toggle:Closed{paragraph:an apple inside} | paragraph:end")
            // The header's button toggles find; reopened, it shows the last query; canvas mode closes it.
            const button = findChild(page, "headerFind")
            mouseClick(button)
            tryVerify(() => page.editor.findOpen)
            compare(page.editor.findCounter, "1/2")
            mouseClick(button)
            tryVerify(() => !page.editor.findOpen)
            mouseClick(button)
            tryVerify(() => page.editor.findOpen)
            page.editor.toggleEditorMode()
            tryVerify(() => page.editor.isCanvas)
            verify(!page.editor.findOpen)
        }

        function test_backspace_deletes_the_selection_as_one_step() {
            const page = test.open(test.letters(3))
            const p = test.at(page, "a", -30, 2)
            const q = test.at(page, "b", -30, 8)
            mousePress(page, p.x, p.y)
            mouseMove(page, p.x, p.y + 6)
            mouseMove(page, q.x, q.y)
            tryCompare(page.editor, "selectedCount", 2)
            mouseRelease(page, q.x, q.y)
            // Typing does nothing while blocks are selected.
            keyClick("x")
            compare(test.blocks(page), "paragraph:Block A | paragraph:Block B | paragraph:Block C")
            keyClick(Qt.Key_Backspace)
            compare(test.blocks(page), "paragraph:Block C")
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(test.blocks(page), "paragraph:Block A | paragraph:Block B | paragraph:Block C")
            // The deletion ended the selection; undo does not bring it back.
            compare(page.editor.selectedCount, 0)
        }

        function test_compact_press_and_hold_selects_a_range() {
            const page = test.open([{ type: "divider", id: "d" }, test.text("a", "One"), test.text("b", "Two"),
                                    test.text("c", "Three")], 420)
            const row = test.rowOf(page, "d")
            const p = row.mapToItem(page, row.width / 2, row.height / 2)
            mousePress(page, p.x, p.y)
            tryCompare(page.editor, "selectedCount", 1, 2000)
            const q = test.at(page, "b", 40, 8)
            mouseMove(page, p.x, (p.y + q.y) / 2)
            mouseMove(page, q.x, q.y)
            tryCompare(page.editor, "selectedCount", 3)
            mouseRelease(page, q.x, q.y)
            compare(page.editor.selectedCount, 3)
            const bar = findChild(page, "mobileSelectionBar")
            verify(bar.visible)
            compare(findChild(bar, "selectionCount").text, "3")
            test.shoot(page, "compact-selection-light")
            mouseClick(findChild(bar, "selectionDelete"))
            compare(test.blocks(page), "paragraph:Three")
            verify(!bar.visible)
            // Without an on-screen keyboard the ribbon stays hidden, even with a block's field focused.
            test.focusBlock(page, "c")
            verify(!findChild(page, "compactRibbon").visible)
        }

        // Paragraphs with ids "n0", "n1", ... after the given blocks.
        function numbered(first, count) {
            const out = first.slice()
            for (let i = 0; i < count; ++i)
                out.push(test.text("n" + i, "Line " + i))
            return out
        }
        // A compact page with a word of block "a" selected, and the end handle of that selection.
        function selectWordOnCompact(page) {
            test.focusBlock(page, "a")
            const edit = test.rowOf(page, "a").view.edit
            // The activation places its caret after the next frame; the word is selected after that.
            verify(Frames.still(page, 100))
            const r = edit.positionToRectangle(2)
            mouseDoubleClickSequence(edit, r.x, r.y + r.height / 2)
            tryCompare(edit, "selectedText", "Alpha")
            const handle = findChild(test.rowOf(page, "a"), "selectionEndHandle")
            verify(handle !== null)
            tryVerify(() => handle.visible)
            wait(100)
            compare(edit.selectedText, "Alpha")
            return handle
        }

        // A handle dragged a little, or more sideways than up or down, keeps adjusting the text; dragged
        // straight down past 10 px it turns into a selection of its block that follows the finger.
        function test_compact_handle_drag_data() {
            return [
                { tag: "8 px down", dx: 0, dy: 8, range: false },
                { tag: "20 px down and 25 sideways", dx: 25, dy: 20, range: false },
                { tag: "11 px down", dx: 0, dy: 11, range: true }
            ]
        }
        function test_compact_handle_drag(data) {
            const page = test.open([test.text("a", "Alpha beta gamma"), test.text("b", "Second"),
                                    test.text("c", "Third"), test.text("d", "Fourth")], 500)
            const handle = test.selectWordOnCompact(page)
            const edit = test.rowOf(page, "a").view.edit
            const start = handle.mapToItem(page, 1, handle.height / 2)
            mousePress(page, start.x, start.y)
            for (let i = 1; i <= 4; ++i)
                mouseMove(page, start.x + data.dx * i / 4, start.y + data.dy * i / 4, -1, Qt.LeftButton)
            verify(Frames.drawn(page))
            if (!data.range) {
                compare(page.editor.selectedCount, 0)
                verify(!page.editor.rangeActive)
                verify(edit.activeFocus)
                verify(edit.selectionEnd > edit.selectionStart)
                mouseRelease(page, start.x + data.dx, start.y + data.dy)
                compare(page.editor.selectedCount, 0)
                verify(edit.selectionEnd > edit.selectionStart)
                return
            }
            compare(page.editor.selectedCount, 1)
            verify(test.rowOf(page, "a").selected)
            // The text selection gave way to the block selection.
            compare(edit.selectedText, "")
            verify(!edit.activeFocus)
            // The range follows the finger down to the third block and stays when it lifts.
            const below = test.at(page, "c", 60, 8)
            mouseMove(page, start.x, (start.y + below.y) / 2, -1, Qt.LeftButton)
            mouseMove(page, below.x, below.y, -1, Qt.LeftButton)
            tryCompare(page.editor, "selectedCount", 3)
            mouseRelease(page, below.x, below.y)
            verify(!page.editor.rangeActive)
            compare(page.editor.selectedCount, 3)
            compare(findChild(findChild(page, "mobileSelectionBar"), "selectionCount").text, "3")
            verify(!handle.visible)
        }

        // A paragraph inside a toggle has handles too, but they never select blocks.
        function test_compact_nested_handle_never_selects_blocks() {
            const page = test.open([{ type: "toggle", id: "g", title: "Group", expanded: true,
                                      children: [test.text("a", "Alpha beta gamma")] },
                                    test.text("z", "After")], 500)
            const handle = test.selectWordOnCompact(page)
            const start = handle.mapToItem(page, 1, handle.height / 2)
            mousePress(page, start.x, start.y)
            for (let i = 1; i <= 4; ++i)
                mouseMove(page, start.x, start.y + 10 * i, -1, Qt.LeftButton)
            verify(Frames.drawn(page))
            compare(page.editor.selectedCount, 0)
            verify(!page.editor.rangeActive)
            mouseRelease(page, start.x, start.y + 40)
            compare(page.editor.selectedCount, 0)
        }

        // A hold on a divider whose finger then rests near the bottom edge: the list scrolls and the range
        // grows with it, long after the divider's own row has scrolled away.
        function test_compact_range_auto_scrolls() {
            root.height = 500
            const page = test.open(test.numbered([{ type: "divider", id: "d" }], 60), 500)
            const row = test.rowOf(page, "d")
            const p = row.mapToItem(page, row.width / 2, row.height / 2)
            mousePress(page, p.x, p.y)
            tryCompare(page.editor, "selectedCount", 1, 2000)
            verify(page.editor.rangeActive)
            const bottom = page.list.mapToItem(page, 0, page.list.height - 30)
            for (let i = 1; i <= 4; ++i)
                mouseMove(page, p.x, p.y + (bottom.y - p.y) * i / 4, -1, Qt.LeftButton)
            const before = page.list.contentY
            tryVerify(() => page.list.contentY > before + 1200, 8000)
            verify(page.list.itemAtIndex(page.editor.rows.indexOfKey("d")) === null)
            tryVerify(() => page.editor.selectedCount > 40, 3000)
            mouseRelease(page, p.x, bottom.y)
            verify(!page.editor.rangeActive)
            const kept = page.editor.selectedCount
            wait(100)
            compare(page.editor.selectedCount, kept)
            compare(page.editor.firstSelectedIndex, 0)
            root.height = 760
        }

        // A word selected in a toggle title ends a block selection; a caret there does not.
        function test_selection_in_a_toggle_title_ends_the_block_selection() {
            const page = test.open([{ type: "toggle", id: "g", title: "Alpha beta", expanded: false, children: [] },
                                    { type: "divider", id: "d" }, test.text("a", "After")], 500)
            const title = () => test.rowOf(page, "g").view.edit
            mouseClick(title(), 5, title().height / 2)
            tryVerify(() => title().activeFocus)
            const row = test.rowOf(page, "d")
            const p = row.mapToItem(page, row.width / 2, row.height / 2)
            mousePress(page, p.x, p.y)
            tryCompare(page.editor, "selectedCount", 1, 2000)
            mouseRelease(page, p.x, p.y)
            mouseClick(title(), 5, title().height / 2)
            tryVerify(() => title().activeFocus)
            compare(page.editor.selectedCount, 1)
            keyClick(Qt.Key_Right, Qt.ShiftModifier)
            keyClick(Qt.Key_Right, Qt.ShiftModifier)
            tryCompare(page.editor, "selectedCount", 0)
            verify(!findChild(page, "mobileSelectionBar").visible)
        }

        function test_zz_compact_screenshots_data() {
            return [{ tag: "light", mode: Theme.Light }, { tag: "dark", mode: Theme.Dark }]
        }
        function test_zz_compact_screenshots(data) {
            Theme.setTheme(data.mode)
            const page = test.open([test.text("a", "Alpha beta gamma delta"), test.text("b", "Second block"),
                                    { type: "divider", id: "d" }, test.text("c", "Third block"),
                                    test.text("e", "Fourth block")], 420)
            const handle = test.selectWordOnCompact(page)
            test.shoot(page, "compact-handles-" + data.tag)
            // Dragged down out of the text, the handle selects blocks.
            const start = handle.mapToItem(page, 1, handle.height / 2)
            const below = test.at(page, "c", 60, 8)
            mousePress(page, start.x, start.y)
            for (let i = 1; i <= 4; ++i)
                mouseMove(page, start.x, start.y + 3 * i, -1, Qt.LeftButton)
            mouseMove(page, start.x, (start.y + below.y) / 2, -1, Qt.LeftButton)
            mouseMove(page, below.x, below.y, -1, Qt.LeftButton)
            tryCompare(page.editor, "selectedCount", 4)
            test.shoot(page, "compact-range-" + data.tag)
            mouseRelease(page, below.x, below.y)
            Theme.setTheme(Theme.Light)
        }

        function test_zz_screenshots_data() {
            return [{ tag: "light", mode: Theme.Light }, { tag: "dark", mode: Theme.Dark }]
        }
        function test_zz_screenshots(data) {
            Theme.setTheme(data.mode)
            const page = test.open(test.letters(5))
            // The chrome of a hovered row.
            test.handleOf(page, "b")
            test.shoot(page, "chrome-" + data.tag)
            // A marquee in progress over selected rows.
            const p = test.at(page, "b", -30, 2)
            const q = test.at(page, "d", 300, 8)
            mousePress(page, p.x, p.y)
            mouseMove(page, p.x + 10, p.y + 10)
            mouseMove(page, q.x, q.y)
            tryCompare(page.editor, "selectedCount", 3)
            test.shoot(page, "marquee-" + data.tag)
            mouseRelease(page, q.x, q.y)
            keyClick(Qt.Key_Escape)
            // A drag with its line and chip.
            const target = test.at(page, "e", 200, test.rowOf(page, "e").height - 4)
            test.dragHandleTo(page, "a", target)
            test.shoot(page, "drag-" + data.tag)
            mouseRelease(page, target.x, target.y)
            // The find bar with matches.
            page.editor.openFind()
            tryVerify(() => findChild(page, "findBarLoader").item !== null)
            tryVerify(() => findChild(page, "findBarLoader").item.field.activeFocus)
            keyClick("b")
            keyClick("l")
            // Every text with a match paints it, read-only rows too.
            compare(test.rowOf(page, "c").view.controller.highlight, ["bl", -1])
            test.shoot(page, "find-" + data.tag)
            keyClick(Qt.Key_Escape)
            Theme.setTheme(Theme.Light)
        }
    }
}
