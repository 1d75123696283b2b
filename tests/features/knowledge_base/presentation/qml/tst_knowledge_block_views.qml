import QtQuick
import QtTest
import Quelta.Theme
import Quelta.KnowledgeEditor
import Quelta.EditorTest

// Tables, columns, images and sub-pages on the real page screen over a real knowledge base: real mouse
// and keys.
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

    // A file dialog that answers with the file the test chose, or cancels when there is none.
    property url nextFile: ""
    property int dialogsOpened: 0
    Component {
        id: fakeDialog
        QtObject {
            id: dialog
            property url selectedFile: root.nextFile
            signal accepted()
            signal rejected()
            function open() {
                root.dialogsOpened += 1
                Qt.callLater(() => dialog.selectedFile.toString().length > 0 ? dialog.accepted() : dialog.rejected())
            }
        }
    }

    TestCase {
        id: test
        name: "KnowledgeBlockViews"
        when: windowShown

        property int pageNumber: 0

        function text(id, value) {
            return { type: "text", id: id, text: value, blockType: "paragraph" }
        }
        function table(id, cells, extra) {
            const widths = []
            for (let i = 0; i < cells[0].length; ++i)
                widths.push(160)
            const t = { type: "table", id: id, cells: cells, columnWidths: widths }
            for (const key in extra || {})
                t[key] = extra[key]
            return t
        }
        function open(blocks, width) {
            const id = "views" + (++test.pageNumber)
            Harness.store(id, "Plan", JSON.stringify({ version: 1, blocks: blocks, showTitle: true }))
            tryVerify(() => Harness.isListed(id))
            root.width = width || 1000
            const page = createTemporaryObject(pageComponent, root, { itemId: id, imageFileDialog: fakeDialog })
            tryVerify(() => page.editor.ready)
            verify(Frames.drawn(page))
            return page
        }
        function rowOf(page, blockId) {
            const index = page.editor.rows.indexOfKey(blockId)
            verify(index >= 0, "no row for " + blockId)
            page.list.positionViewAtIndex(index, ListView.Contain)
            const row = page.list.itemAtIndex(index)
            verify(row !== null)
            return row
        }
        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const kids = item.children
            for (let i = 0; i < kids.length; ++i) {
                const found = test.find(kids[i], name)
                if (found)
                    return found
            }
            return null
        }
        function tableOf(page, id) {
            const view = test.rowOf(page, id).view
            compare(view.objectName, "tableBlock")
            return view
        }
        function cell(view, r, c) {
            const found = test.find(view, "tableCell" + r + "_" + c)
            verify(found !== null, "no cell " + r + "," + c)
            return found
        }
        function typeText(value) {
            for (let i = 0; i < value.length; ++i)
                keyClick(value[i])
        }
        function blocks(page) {
            return Harness.blocks(page.editor)
        }
        // Drags with the mouse from one item's point to another's, in steps.
        function drag(from, fx, fy, to, tx, ty) {
            const start = from.mapToItem(root, fx, fy)
            const end = to.mapToItem(root, tx, ty)
            mousePress(root, start.x, start.y)
            for (let i = 1; i <= 8; ++i)
                mouseMove(root, start.x + (end.x - start.x) * i / 8, start.y + (end.y - start.y) * i / 8)
            mouseRelease(root, end.x, end.y)
        }

        // The table's chrome shows while the pointer is over it.
        function clickChrome(view, item) {
            mouseMove(item, item.width / 2, item.height / 2)
            tryVerify(() => view.chrome)
            mouseClick(item)
        }

        function test_typing_in_a_cell_keeps_the_caret_and_tab_moves_on() {
            const page = test.open([test.table("t", [["a", "b"], ["c", "d"]]), test.text("e", "")])
            const view = test.tableOf(page, "t")
            mouseClick(test.cell(view, 0, 0))
            tryVerify(() => test.cell(view, 0, 0).edit !== null && test.cell(view, 0, 0).edit.activeFocus)
            const field = test.cell(view, 0, 0).edit
            test.typeText("xy")
            compare(test.blocks(page), "table:axy|b/c|d w160,160 | paragraph:")
            // The block came back from the editor: the same field, its caret where it was.
            verify(test.cell(view, 0, 0).edit === field)
            verify(field.activeFocus)
            compare(field.cursorPosition, 3)
            // Only the focused cell holds a field.
            compare(test.cell(view, 0, 1).edit, null)
            keyClick(Qt.Key_Tab)
            tryVerify(() => test.cell(view, 0, 1).edit !== null && test.cell(view, 0, 1).edit.activeFocus)
            keyClick(Qt.Key_Tab)
            tryVerify(() => test.cell(view, 1, 0).edit !== null && test.cell(view, 1, 0).edit.activeFocus)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            tryVerify(() => test.cell(view, 0, 1).edit !== null && test.cell(view, 0, 1).edit.activeFocus)
            compare(test.cell(view, 1, 0).edit, null)
            test.typeText("!")
            compare(test.blocks(page), "table:axy|b!/c|d w160,160 | paragraph:")
            // Tab at the last cell stays there and types nothing.
            mouseClick(test.cell(view, 1, 1))
            tryVerify(() => test.cell(view, 1, 1).edit !== null && test.cell(view, 1, 1).edit.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(test.cell(view, 1, 1).edit.activeFocus)
            compare(test.blocks(page), "table:axy|b!/c|d w160,160 | paragraph:")
            // Enter breaks the line inside the cell.
            keyClick(Qt.Key_Return)
            test.typeText("z")
            compare(test.blocks(page), "table:axy|b!/c|d\nz w160,160 | paragraph:")
        }

        function test_a_row_grip_dropped_on_another_row() {
            const page = test.open([test.table("t", [["A"], ["B"], ["C"], ["D"]]), test.text("e", "")])
            const view = test.tableOf(page, "t")
            mouseMove(test.cell(view, 0, 0))
            tryVerify(() => view.chrome)
            const grip0 = test.find(view, "rowGrip0")
            const grip2 = test.find(view, "rowGrip2")
            test.drag(grip0, 9, grip0.height / 2, grip2, 9, grip2.height / 2)
            compare(test.blocks(page), "table:B/A/C/D w160 | paragraph:")
            const grip3 = test.find(view, "rowGrip3")
            const grip1 = test.find(view, "rowGrip1")
            test.drag(grip3, 9, grip3.height / 2, grip1, 9, grip1.height / 2)
            compare(test.blocks(page), "table:B/D/A/C w160 | paragraph:")
            // Dropped on itself: nothing.
            const grip = test.find(view, "rowGrip2")
            test.drag(grip, 9, 4, grip, 9, grip.height - 4)
            compare(test.blocks(page), "table:B/D/A/C w160 | paragraph:")
            page.editor.undo()
            compare(test.blocks(page), "table:B/A/C/D w160 | paragraph:")
        }

        function test_a_column_resized_in_its_zone() {
            const page = test.open([test.table("t", [["a", "b"]]), test.text("e", "")])
            const view = test.tableOf(page, "t")
            mouseMove(test.cell(view, 0, 0))
            tryVerify(() => view.chrome)
            const zone = test.find(view, "columnResize0")
            const before = page.editor.blockCount
            test.drag(zone, 5, 9, zone, 105, 9)
            compare(test.blocks(page), "table:a|b w260,160 | paragraph:")
            compare(test.find(view, "tableAddRow").width, 260 + 160 + 18)
            // Far to the left stops at 60.
            test.drag(zone, 5, 9, zone, -600, 9)
            compare(test.blocks(page), "table:a|b w60,160 | paragraph:")
            page.editor.undo()
            compare(test.blocks(page), "table:a|b w260,160 | paragraph:")
            page.editor.undo()
            compare(test.blocks(page), "table:a|b w160,160 | paragraph:")
            // A drag elsewhere on the grip moves the column.
            const grip0 = test.find(view, "columnGrip0")
            const grip1 = test.find(view, "columnGrip1")
            test.drag(grip0, 40, 9, grip1, 40, 9)
            compare(test.blocks(page), "table:a|b w160,160 | paragraph:")  // just before column 1: no move
        }

        function test_line_menu() {
            const page = test.open([test.table("t", [["a", "b"], ["c", "d"]]), test.text("e", "")])
            const view = test.tableOf(page, "t")
            mouseMove(test.cell(view, 0, 0))
            tryVerify(() => view.chrome)
            mouseClick(test.find(view, "rowGrip0"))
            const menu = view.lineMenu
            tryVerify(() => menu.opened)
            compare(menu.items.length, 5)
            compare(menu.items[3].text, "Make header row")
            const header = menu.itemAt(3)
            mouseClick(header)
            tryVerify(() => !menu.visible)
            compare(test.blocks(page), "table:a|b/c|d H w160,160 | paragraph:")
            verify(test.cell(view, 0, 1).header)
            // Row 1: four items; delete it, then the last row cannot be deleted.
            mouseClick(test.find(view, "rowGrip1"))
            tryVerify(() => menu.opened)
            compare(menu.items.length, 4)
            mouseClick(menu.itemAt(3))
            tryVerify(() => !menu.visible)
            compare(test.blocks(page), "table:a|b H w160,160 | paragraph:")
            mouseClick(test.find(view, "rowGrip0"))
            tryVerify(() => menu.opened)
            verify(!menu.itemAt(4).enabled)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !menu.visible)
            // The add bars.
            test.clickChrome(view, test.find(view, "tableAddColumn"))
            compare(test.blocks(page), "table:a|b| H w160,160,160 | paragraph:")
            test.clickChrome(view, test.find(view, "tableAddRow"))
            compare(test.blocks(page), "table:a|b|/|| H w160,160,160 | paragraph:")
            compare(test.find(view, "tableAddColumn").height, 88)
            test.clickChrome(view, test.find(view, "tableDelete"))
            compare(test.blocks(page), "paragraph:")
        }

        function test_compact_shows_only_cells() {
            const page = test.open([test.table("t", [["a", "b"]]), test.text("e", "")], 420)
            const view = test.tableOf(page, "t")
            mouseMove(test.cell(view, 0, 0))
            verify(!view.chrome)
            compare(test.find(view, "rowGrip0"), null)
            mouseClick(test.find(view, "tableDelete"))
            compare(test.blocks(page), "table:a|b w160,160 | paragraph:")
        }

        function test_an_image_picked_replaced_and_resized() {
            const page = test.open([{ type: "image", id: "i", attachmentId: "", data: "", width: 1.0 },
                                    test.text("e", "")])
            const view = test.rowOf(page, "i").view
            compare(view.image.phase, 0)
            compare(test.find(view, "imageStatus").text, "Add image")
            // A cancelled pick changes nothing.
            root.nextFile = ""
            mouseClick(test.find(view, "imagePlaceholder"))
            tryVerify(() => !view.image.picking)
            compare(Harness.images(page.editor), "@1.000")
            // A file that is no image: the message, the block unchanged.
            root.nextFile = Harness.textFile("x.png")
            let shown = ""
            const connection = (message) => shown = message
            page.editor.errorShown.connect(connection)
            mouseClick(test.find(view, "imagePlaceholder"))
            tryVerify(() => !view.image.picking)
            compare(shown, "That file isn't an image we can display")
            page.editor.errorShown.disconnect(connection)
            root.nextFile = Harness.imageFile("red.png", 400, 200, "red")
            mouseClick(test.find(view, "imagePlaceholder"))
            tryVerify(() => test.rowOf(page, "i").view.showsImage)
            // The list lays its footer out below the grown row only on its next polish; until then the
            // footer's tap area still lies over the image and would take the handle's press.
            tryVerify(() => !isPolishScheduled(page.list))
            const shownView = test.rowOf(page, "i").view
            verify(Harness.images(page.editor).endsWith("@1.000"))
            const frame = test.find(shownView, "imageFrame")
            compare(frame.width, shownView.width)
            compare(frame.height, Math.min(480, shownView.width / 2))
            // The right handle 50 px to the left narrows the image by 100.
            const handle = test.find(shownView, "imageResizeRight")
            mouseMove(frame, frame.width / 2, frame.height / 2)
            test.drag(handle, 10, 24, handle, -40, 24)
            const expected = (shownView.width - 100) / shownView.width
            compare(Harness.images(page.editor).split("@")[1], expected.toFixed(3))
            tryCompare(frame, "width", shownView.width - 100)
            page.editor.undo()
            verify(Harness.images(page.editor).endsWith("@1.000"))
            // Replace, pressed twice quickly: one picker.
            root.dialogsOpened = 0
            root.nextFile = Harness.imageFile("blue.png", 300, 300, "blue")
            const before = Harness.images(page.editor)
            const replace = test.find(shownView, "imageReplace")
            mouseMove(frame, frame.width / 2, frame.height / 2)
            mouseClick(replace)
            mouseClick(replace)
            tryVerify(() => Harness.images(page.editor) !== before)
            compare(root.dialogsOpened, 1)
            tryVerify(() => test.rowOf(page, "i").view.showsImage)
            mouseClick(test.find(test.rowOf(page, "i").view, "imageDelete"))
            compare(test.blocks(page), "paragraph:")
        }

        function test_a_missing_image_retries() {
            const missing = "ab".repeat(32)
            const page = test.open([{ type: "image", id: "i", attachmentId: missing, data: "", width: 0.5 },
                                    test.text("e", "")])
            const view = test.rowOf(page, "i").view
            tryCompare(view.image, "phase", 3)
            compare(test.find(view, "imageStatus").text, "Image not downloaded yet — tap to retry")
            const fetched = Harness.fetches()
            mouseClick(test.find(view, "imagePlaceholder"))
            tryCompare(view.image, "phase", 3)
            compare(Harness.fetches(), fetched + 1)
        }

        function childPageOf(page) {
            for (let i = 0; i < page.children.length; ++i)
                if (page.children[i].objectName === "childPage")
                    return page.children[i]
            return null
        }
        function test_a_sub_page_opened_and_closed_after_a_rename() {
            Harness.store("child-a", "Notes", JSON.stringify({ version: 1, blocks: [], showTitle: true }))
            tryVerify(() => Harness.isListed("child-a"))
            const page = test.open([{ type: "page_ref", id: "s", pageId: "child-a", cachedTitle: "Old",
                                      cachedIconName: "star" },
                                    { type: "page_ref", id: "gone", pageId: "nowhere", cachedTitle: "" },
                                    test.text("e", "")])
            const view = test.rowOf(page, "s").view
            compare(view.objectName, "subPageBlock")
            compare(test.find(view, "subPageTitle").text, "Notes")
            compare(test.find(test.rowOf(page, "gone").view, "subPageTitle").text, "Untitled")
            // A tap on a page that is not there opens nothing.
            mouseClick(test.rowOf(page, "gone").view)
            compare(test.find(page, "childPage"), null)
            mouseClick(view)
            let child = null
            tryVerify(() => (child = test.childPageOf(page)) !== null && child.editor.ready)
            child.titleField.edit.forceActiveFocus()
            keyClick(Qt.Key_End)
            test.typeText(" and more")
            child.leave()
            tryCompare(page.editor, "blockCount", 3)
            tryVerify(() => Harness.cachedTitles(page.editor).startsWith("Notes and more/star"))
            tryCompare(test.find(test.rowOf(page, "s").view, "subPageTitle"), "text", "Notes and more")
            compare(test.childPageOf(page), null)
        }

        // Drags files onto a point of the page and drops them there.
        function dropFiles(page, urls, x, y) {
            Harness.dropFiles(page, x, y, urls)
        }
        function test_image_files_dropped_on_the_page() {
            const page = test.open([test.text("a", "first"), test.text("b", "second"), test.text("c", "third")])
            const rowB = test.rowOf(page, "b")
            const lower = rowB.mapToItem(page, 100, rowB.height * 0.75)
            const files = [Harness.imageFile("one.png", 50, 40, "red"), Harness.imageFile("two.PNG", 50, 40, "green"),
                           Harness.textFile("notes.txt"), "https://example.com/cat.png",
                           Harness.imageFile("three.gif.png", 50, 40, "blue")]
            test.dropFiles(page, files, lower.x, lower.y)
            tryCompare(page.editor, "blockCount", 6)
            compare(test.blocks(page), "paragraph:first | paragraph:second | image | image | image | paragraph:third")
            page.editor.undo()
            compare(test.blocks(page), "paragraph:first | paragraph:second | paragraph:third")
            // Only failures: the first one is shown, nothing inserted.
            let shown = ""
            const connection = (message) => shown = message
            page.editor.errorShown.connect(connection)
            test.dropFiles(page, [Harness.textFile("x.png")], lower.x, lower.y)
            tryCompare(page.editor, "blockCount", 3, 1000, "nothing inserted")
            tryVerify(() => shown === "That file isn't an image we can display")
            page.editor.errorShown.disconnect(connection)
            // Below the last block: at the end.
            const end = test.rowOf(page, "c").mapToItem(page, 100, test.rowOf(page, "c").height + 20)
            test.dropFiles(page, [Harness.imageFile("four.png", 20, 20, "red")], end.x, end.y)
            tryCompare(page.editor, "blockCount", 5)
            compare(test.blocks(page), "paragraph:first | paragraph:second | paragraph:third | image | paragraph:")
        }

        function shoot(item, name) {
            verify(Frames.still(item, 200))
            grabImage(item).save(Harness.screenshotPath(name))
        }
        function test_zz_screenshots_data() {
            return [
                { tag: "light", mode: Theme.Light },
                { tag: "dark", mode: Theme.Dark }
            ]
        }
        function test_zz_screenshots(data) {
            Theme.setTheme(data.mode)
            root.height = 900
            const page = test.open([
                test.text("p", "A table with a header row and column:"),
                test.table("t", [["Name", "Role", "Since"], ["Ada", "Engineer", "2019"],
                                 ["Grace", "Admiral of a very long title that wraps", "1952"]],
                           { hasHeaderRow: true, hasHeaderColumn: true }),
                test.text("e", "")
            ])
            const view = test.tableOf(page, "t")
            mouseMove(test.cell(view, 1, 1))
            tryVerify(() => view.chrome)
            mouseMove(test.find(view, "rowGrip1"))
            test.shoot(page, "table-hover-" + data.tag)
            mouseClick(test.find(view, "columnGrip0"))
            const menu = view.lineMenu
            tryVerify(() => menu.opened)
            test.shoot(page, "table-menu-" + data.tag)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !menu.visible)
            // Image phases and a sub-page row.
            const red = Harness.storeImage(640, 300, "#3a7bd5")
            const other = test.open([
                test.text("p", "Images and a sub-page:"),
                { type: "image", id: "i1", attachmentId: red, data: "", width: 0.6 },
                { type: "image", id: "i2", attachmentId: "cd".repeat(32), data: "", width: 1.0 },
                { type: "image", id: "i3", attachmentId: "", data: "", width: 1.0 },
                { type: "page_ref", id: "s", pageId: "nowhere", cachedTitle: "Meeting notes", cachedIconName: "" },
                test.text("e", "")
            ])
            tryVerify(() => test.rowOf(other, "i1").view.showsImage)
            tryCompare(test.rowOf(other, "i2").view.image, "phase", 3)
            const frame = test.find(test.rowOf(other, "i1").view, "imageFrame")
            mouseMove(frame, frame.width / 2, frame.height / 2)
            test.shoot(other, "image-subpage-" + data.tag)
            root.height = 760
            Theme.setTheme(Theme.Light)
        }
    }
}
