import QtQuick
import QtTest
import Quelta.Theme
import Quelta.KnowledgeEditor
import Quelta.EditorTest

// Column containers and blocks moved into and out of toggles and columns, on the real page screen with
// real mouse and keys.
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
        name: "EditorColumns"
        when: windowShown

        property int pageNumber: 0

        function text(id, value) {
            return { type: "text", id: id, text: value, blockType: "paragraph" }
        }
        function columns(id, lists, ratios) {
            const out = []
            for (let i = 0; i < lists.length; ++i)
                out.push({ id: id + "c" + i, widthRatio: ratios ? ratios[i] : 1, blocks: lists[i] })
            return { type: "column_container", id: id, columns: out }
        }
        function toggle(id, title, children) {
            return { type: "toggle", id: id, title: title, expanded: true, children: children }
        }
        // Two paragraphs, a two-column container and a closing paragraph.
        function sample() {
            return [test.text("a", "Alpha"),
                    test.columns("cols", [[test.text("x1", "Left one"), test.text("x2", "Left two")],
                                          [test.text("y1", "Right one")]]),
                    test.text("z", "Omega")]
        }
        function open(blocks, width) {
            const id = "cols" + (++test.pageNumber)
            Harness.store(id, "Plan", JSON.stringify({ version: 1, blocks: blocks, showTitle: true }))
            tryVerify(() => Harness.isListed(id))
            root.width = width || 1000
            const page = createTemporaryObject(pageComponent, root, { itemId: id })
            tryVerify(() => page.editor.ready)
            verify(Frames.drawn(page))
            return page
        }
        function rowOf(page, key) {
            tryVerify(() => page.rowItem(key) !== null, 2000, "no row for " + key)
            return page.rowItem(key)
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
        // Drags a block's handle to a point of the page in small steps and drops it there.
        function dragHandleTo(page, key, target, keepDown) {
            // Rows that just came into a column are placed on the next frame.
            verify(Frames.drawn(page))
            const handle = test.handleOf(page, key)
            const start = handle.mapToItem(page, handle.width / 2, handle.height / 2)
            mousePress(page, start.x, start.y)
            const steps = 8
            for (let i = 1; i <= steps; ++i)
                mouseMove(page, start.x + (target.x - start.x) * i / steps, start.y + (target.y - start.y) * i / steps)
            verify(Frames.drawn(page))
            if (!keepDown)
                mouseRelease(page, target.x, target.y)
        }
        // A point of a row in the page's coordinates, dy from its top.
        function at(page, key, dx, dy) {
            const row = test.rowOf(page, key)
            const view = row.view
            return view.mapToItem(page, dx, dy === undefined ? row.height * 0.75 : dy)
        }
        function undo(page) {
            findChild(page, "editorFocus").forceActiveFocus()
            keyClick(Qt.Key_Z, Qt.ControlModifier)
        }
        function shoot(item, name) {
            verify(Frames.still(item, 200))
            grabImage(item).save(Harness.screenshotPath(name))
        }

        function test_columns_lie_side_by_side() {
            const page = test.open(test.sample())
            const left = test.rowOf(page, "x1")
            const second = test.rowOf(page, "x2")
            const right = test.rowOf(page, "y1")
            const l = left.mapToItem(page, 0, 0)
            const r = right.mapToItem(page, 0, 0)
            // Same top, equal widths, a 24-px gutter between them; the second block under the first.
            compare(Math.round(r.y), Math.round(l.y))
            fuzzyCompare(right.width, left.width, 0.5)
            fuzzyCompare(r.x - l.x - left.width, 24, 0.5)
            verify(second.mapToItem(page, 0, 0).y >= l.y + left.height - 1)
            // The first column's text lines up with the text of top-level blocks.
            const top = test.rowOf(page, "a").view.mapToItem(page, 0, 0)
            fuzzyCompare(left.view.mapToItem(page, 0, 0).x, top.x, 0.5)
            // Typing in a column keeps its row and caret; the rows stay those of the page.
            mouseClick(left.view.edit, 3, left.view.edit.height / 2)
            tryCompare(page.editor, "liveBlockId", "x1")
            tryVerify(() => left.view.edit.activeFocus)
            // The caret of the click is placed after the next frame.
            verify(Frames.still(page, 50))
            keyClick(Qt.Key_End)
            keyClick("!")
            keyClick("?")
            compare(test.blocks(page), "paragraph:Alpha | columns[paragraph:Left one!? | paragraph:Left two / paragraph:Right one] | paragraph:Omega")
            verify(test.rowOf(page, "x1") === left)
            compare(Harness.caret(page.editor), 10)
            verify(Harness.rowsMatchDocument(page.editor))
            // A click on a block of the other column moves the live field there.
            mouseClick(right.view, 5, 8)
            tryCompare(page.editor, "liveBlockId", "y1")
        }

        // A marquee from the margin takes the container as one block; a press inside a column does not start one.
        function test_marquee_over_columns() {
            const page = test.open(test.sample())
            const edit = test.rowOf(page, "x1").view
            const inside = edit.mapToItem(page, 5, 5)
            mousePress(page, inside.x, inside.y)
            const below = test.at(page, "z", 100, 5)
            mouseMove(page, inside.x, inside.y + 10)
            mouseMove(page, below.x, below.y)
            verify(Frames.drawn(page))
            verify(!page.editor.marqueeShown)
            mouseRelease(page, below.x, below.y)
            compare(page.editor.selectedCount, 0)
            const a = test.rowOf(page, "a")
            const p = a.mapToItem(page, page.columnX - 20, 4)
            const q = test.rowOf(page, "x2").mapToItem(page, 0, 4)
            mousePress(page, p.x, p.y)
            mouseMove(page, p.x, p.y + 10)
            mouseMove(page, p.x, q.y)
            tryCompare(page.editor, "selectedCount", 2)
            mouseRelease(page, p.x, q.y)
            verify(test.rowOf(page, "cols").selected)
            keyClick(Qt.Key_Backspace)
            compare(test.blocks(page), "paragraph:Omega")
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(test.blocks(page), "paragraph:Alpha | columns[paragraph:Left one | paragraph:Left two / paragraph:Right one] | paragraph:Omega")
            verify(Harness.rowsMatchDocument(page.editor))
            tryVerify(() => test.rowOf(page, "y1") !== null)
        }

        function test_a_divider_drag_is_one_undo_step() {
            const page = test.open(test.sample())
            const divider = findChild(test.rowOf(page, "cols"), "columnDivider0")
            verify(divider !== null)
            const container = test.rowOf(page, "cols").view
            const start = divider.mapToItem(page, divider.width / 2, 10)
            mouseMove(page, start.x, start.y)
            tryCompare(findChild(divider, "dividerBar"), "width", 3)
            mousePress(page, start.x, start.y)
            for (let i = 1; i <= 4; ++i)
                mouseMove(page, start.x + 10 * i, start.y + i)
            verify(Frames.drawn(page))
            // The columns follow the pointer; the page takes nothing until the drag ends.
            const left = test.rowOf(page, "x1")
            verify(left.width > test.rowOf(page, "y1").width + 30)
            compare(Harness.columnRatios(page.editor), "1,1")
            mouseRelease(page, start.x + 40, start.y + 4)
            const expected = 1 + 40 / container.width * 2
            const ratios = Harness.columnRatios(page.editor).split(",")
            fuzzyCompare(Number(ratios[0]), expected, 0.002)
            fuzzyCompare(Number(ratios[0]) + Number(ratios[1]), 2, 0.002)
            test.undo(page)
            compare(Harness.columnRatios(page.editor), "1,1")
            // Dragged as far as it goes, the smaller column keeps a ratio of 0.2.
            const again = divider.mapToItem(page, divider.width / 2, 10)
            mousePress(page, again.x, again.y)
            for (let i = 1; i <= 10; ++i)
                mouseMove(page, again.x - 80 * i, again.y)
            mouseRelease(page, again.x - 800, again.y)
            compare(Harness.columnRatios(page.editor), "0.2,1.8")
        }

        function test_blocks_move_into_and_out_of_columns() {
            const page = test.open(test.sample())
            // Onto the lower half of the first column's first block: the line shows under it, in its column.
            const target = test.at(page, "x1", 60)
            test.dragHandleTo(page, "a", target, true)
            verify(page.editor.dropIndicator.height > 0)
            const line = findChild(page, "dropIndicator")
            verify(line.width < test.rowOf(page, "cols").width / 2)
            mouseRelease(page, target.x, target.y)
            compare(test.blocks(page), "columns[paragraph:Left one | paragraph:Alpha | paragraph:Left two / paragraph:Right one] | paragraph:Omega")
            verify(Harness.rowsMatchDocument(page.editor))
            // Into the other column, over the upper half of its block.
            test.dragHandleTo(page, "a", test.at(page, "y1", 60, 3))
            compare(test.blocks(page), "columns[paragraph:Left one | paragraph:Left two / paragraph:Alpha | paragraph:Right one] | paragraph:Omega")
            // Out of the column, below the last block.
            test.dragHandleTo(page, "a", test.at(page, "z", 200))
            compare(test.blocks(page), "columns[paragraph:Left one | paragraph:Left two / paragraph:Right one] | paragraph:Omega | paragraph:Alpha")
            verify(Harness.rowsMatchDocument(page.editor))
            // Each move was one step.
            test.undo(page)
            compare(test.blocks(page), "columns[paragraph:Left one | paragraph:Left two / paragraph:Alpha | paragraph:Right one] | paragraph:Omega")
            test.undo(page)
            test.undo(page)
            compare(test.blocks(page), "paragraph:Alpha | columns[paragraph:Left one | paragraph:Left two / paragraph:Right one] | paragraph:Omega")
            // The only block of a column dragged out dissolves the container.
            test.dragHandleTo(page, "y1", test.at(page, "z", 200))
            compare(test.blocks(page), "paragraph:Alpha | paragraph:Left one | paragraph:Left two | paragraph:Omega | paragraph:Right one")
            verify(Harness.rowsMatchDocument(page.editor))
        }

        function test_blocks_move_into_and_out_of_a_toggle() {
            const page = test.open([test.text("a", "Alpha"),
                                    test.toggle("t", "Inside", [test.text("k", "Kept")]),
                                    test.toggle("e", "Empty", []),
                                    test.text("z", "Omega")])
            test.dragHandleTo(page, "a", test.at(page, "k", 60))
            compare(test.blocks(page), "toggle:Inside{paragraph:Kept | paragraph:Alpha} | toggle:Empty{} | paragraph:Omega")
            test.dragHandleTo(page, "a", test.at(page, "z", 200))
            compare(test.blocks(page), "toggle:Inside{paragraph:Kept} | toggle:Empty{} | paragraph:Omega | paragraph:Alpha")
            // The empty body of an open toggle takes a block as its first child, with the line over it.
            const body = test.at(page, "e#empty", 60, 4)
            test.dragHandleTo(page, "a", body, true)
            verify(page.editor.dropIndicator.height > 0)
            mouseRelease(page, body.x, body.y)
            compare(test.blocks(page), "toggle:Inside{paragraph:Kept} | toggle:Empty{paragraph:Alpha} | paragraph:Omega")
            test.undo(page)
            compare(test.blocks(page), "toggle:Inside{paragraph:Kept} | toggle:Empty{} | paragraph:Omega | paragraph:Alpha")
            // A toggle never goes into a toggle: no line, and the drop changes nothing.
            const again = test.at(page, "e#empty", 60, 4)
            test.dragHandleTo(page, "t", again, true)
            compare(page.editor.dropIndicator.height, 0)
            mouseRelease(page, again.x, again.y)
            compare(test.blocks(page), "toggle:Inside{paragraph:Kept} | toggle:Empty{} | paragraph:Omega | paragraph:Alpha")
            verify(Harness.rowsMatchDocument(page.editor))
        }

        // Image files dropped over a block that is not text land on the side of it the line shows.
        function test_file_drop_over_a_divider() {
            const page = test.open([test.text("a", "Alpha"), { type: "divider", id: "d" }, test.text("b", "Beta")])
            const row = test.rowOf(page, "d")
            const upper = row.mapToItem(page, 200, 2)
            Harness.dropFiles(page, upper.x, upper.y, [Harness.imageFile("above.png", 20, 20, "red")])
            tryCompare(page.editor, "blockCount", 4)
            compare(test.blocks(page), "paragraph:Alpha | image | --- | paragraph:Beta")
        }

        function test_compact_windows_stack_the_columns() {
            const page = test.open(test.sample(), 420)
            const x2 = test.rowOf(page, "x2")
            const y1 = test.rowOf(page, "y1")
            const p = x2.mapToItem(page, 0, 0)
            const q = y1.mapToItem(page, 0, 0)
            compare(Math.round(q.x), Math.round(p.x))
            verify(q.y >= p.y + x2.height - 1)
            compare(findChild(test.rowOf(page, "cols"), "columnDivider0"), null)
            // Indented like the text of top-level blocks.
            fuzzyCompare(x2.view.mapToItem(page, 0, 0).x, test.rowOf(page, "a").view.mapToItem(page, 0, 0).x, 0.5)
        }

        function test_zz_screenshots_data() {
            return [{ tag: "light", mode: Theme.Light }, { tag: "dark", mode: Theme.Dark }]
        }
        function test_zz_screenshots(data) {
            Theme.setTheme(data.mode)
            const blocks = [test.text("a", "Three columns with a hovered gutter:"),
                            test.columns("cols", [[test.text("x1", "Plans for the week, long enough to wrap onto a second line here"),
                                                   test.text("x2", "Errands")],
                                                  [test.text("y1", "Reading list")],
                                                  [test.text("w1", "Ideas"), { type: "divider", id: "dv" },
                                                   test.text("w2", "More ideas")]], [1.2, 1, 0.8]),
                            test.text("z", "After the columns")]
            const page = test.open(blocks)
            const divider = findChild(test.rowOf(page, "cols"), "columnDivider1")
            const p = divider.mapToItem(page, divider.width / 2, 20)
            mouseMove(page, p.x, p.y)
            tryCompare(findChild(divider, "dividerBar"), "width", 3)
            test.shoot(page, "columns-wide-" + data.tag)
            // The drop line of a block dragged into a column, inside that column.
            const target = test.at(page, "y1", 60)
            test.dragHandleTo(page, "z", target, true)
            verify(page.editor.dropIndicator.height > 0)
            test.shoot(page, "columns-drop-line-" + data.tag)
            mouseRelease(page, target.x, target.y)
            mouseMove(page, 5, 5)
            const compact = test.open(blocks, 420)
            test.shoot(compact, "columns-compact-" + data.tag)
            Theme.setTheme(Theme.Light)
        }
    }
}
