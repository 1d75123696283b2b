import QtQuick
import QtTest
import Quelta.Theme
import Quelta.KnowledgeEditor
import Quelta.EditorTest

// The page screen over a real knowledge base: real keys and clicks at a desktop and a narrow width.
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
    Component {
        id: hostComponent
        Item {
            id: host
            property alias loader: loader
            property string pageId
            anchors.fill: parent
            Loader {
                id: loader
                anchors.fill: parent
                active: false
                sourceComponent: KnowledgeEditorPage {
                    pages: Harness.pages
                    itemId: host.pageId
                }
            }
        }
    }

    TestCase {
        id: test
        name: "KnowledgeEditorPage"
        when: windowShown

        property int pageNumber: 0

        function text(id, value, type) {
            return { type: "text", id: id, text: value, blockType: type || "paragraph" }
        }
        function content(blocks, showTitle) {
            return JSON.stringify({ version: 1, blocks: blocks, showTitle: showTitle === undefined ? true : showTitle })
        }
        // A stored page opened on the screen, at the given width.
        function open(blocks, width, showTitle, title) {
            const id = "page" + (++test.pageNumber)
            Harness.store(id, title === undefined ? "Plan" : title, test.content(blocks, showTitle))
            tryVerify(() => Harness.isListed(id))
            root.width = width || 1000
            const page = createTemporaryObject(pageComponent, root, { itemId: id })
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
        function fieldOf(page, blockId) {
            return test.rowOf(page, blockId).view.edit
        }
        // Clicks a text row near its end, so it becomes live with the caret at its end.
        function activateEnd(page, blockId) {
            const edit = test.fieldOf(page, blockId)
            const r = edit.positionToRectangle(edit.length)
            mouseClick(edit, r.x + 1, r.y + r.height / 2)
            tryVerify(() => page.editor.liveBlockId === blockId)
            const live = test.fieldOf(page, blockId)
            tryVerify(() => live.activeFocus)
            return live
        }
        function typeText(value) {
            for (let i = 0; i < value.length; ++i)
                keyClick(value[i])
        }
        function blocks(page) {
            return Harness.blocks(page.editor)
        }

        function test_typing_enter_backspace_data() {
            return [{ tag: "wide", width: 1000 }, { tag: "narrow", width: 420 }]
        }
        function test_typing_enter_backspace(data) {
            const page = test.open([test.text("a", "Hello")], data.width)
            test.activateEnd(page, "a")
            test.typeText(" world")
            compare(test.blocks(page), "paragraph:Hello world")
            verify(Harness.rowsMatchDocument(page.editor))
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Return)
            compare(test.blocks(page), "paragraph:Hello wor | paragraph:ld")
            verify(Harness.rowsMatchDocument(page.editor))
            compare(page.editor.liveBlockId, "a")
            compare(Harness.caret(page.editor), 0)
            verify(Frames.drawn(page))
            verify(test.fieldOf(page, "a").activeFocus)
            keyClick(Qt.Key_Backspace)
            compare(test.blocks(page), "paragraph:Hello world")
            compare(Harness.caret(page.editor), 9)
        }

        function test_dashes_make_a_divider() {
            const page = test.open([test.text("a", "Top"), test.text("b", "")])
            test.activateEnd(page, "b")
            test.typeText("---")
            compare(test.blocks(page), "paragraph:Top | --- | paragraph:")
            tryVerify(() => page.editor.liveBlockId !== "b" && page.editor.liveBlockId !== "")
            test.typeText("x")
            compare(test.blocks(page), "paragraph:Top | --- | paragraph:x")
        }

        function test_arrows_skip_a_table() {
            const page = test.open([test.text("a", "first"),
                                    { type: "table", id: "t", cells: [["1", "2"]], columnWidths: [160, 160] },
                                    test.text("b", "second")])
            test.activateEnd(page, "b")
            keyClick(Qt.Key_Home)
            keyClick(Qt.Key_Up)
            tryCompare(page.editor, "liveBlockId", "a")
            compare(Harness.caret(page.editor), 5)
            keyClick(Qt.Key_Down)
            tryCompare(page.editor, "liveBlockId", "b")
            compare(Harness.caret(page.editor), 0)
        }

        function test_click_places_the_caret_at_the_character() {
            const page = test.open([test.text("a", "Hello"), test.text("b", "World")])
            const edit = test.fieldOf(page, "b")
            const r = edit.positionToRectangle(2)
            mouseClick(edit, r.x + 1, r.y + r.height / 2)
            tryCompare(page.editor, "liveBlockId", "b")
            tryVerify(() => test.fieldOf(page, "b").activeFocus)
            test.typeText("X")
            compare(test.blocks(page), "paragraph:Hello | paragraph:WoXrld")
        }

        // A row that is not live draws its marks as the live one does, also once it was live and was left.
        function test_read_only_rows_draw_their_marks() {
            const page = test.open(test.showcase())
            const marks = "bold 16-20, italic 22-28"
            tryVerify(() => Harness.drawn(test.fieldOf(page, "p").textDocument) === marks)
            test.activateEnd(page, "p")
            tryVerify(() => Harness.drawn(test.fieldOf(page, "p").textDocument) === marks)
            test.activateEnd(page, "b")
            tryCompare(page.editor, "liveBlockId", "b")
            tryVerify(() => Harness.drawn(test.fieldOf(page, "p").textDocument) === marks)
        }

        function test_click_below_the_last_block() {
            const page = test.open([test.text("a", "Only")])
            mouseClick(page, page.width / 2, page.height - 40)
            tryCompare(page.editor, "blockCount", 2)
            verify(Frames.drawn(page))
            // Below an empty last paragraph nothing is added: it takes the caret.
            mouseClick(page, page.width / 2, page.height - 40)
            verify(Frames.drawn(page))
            compare(page.editor.blockCount, 2)
            test.typeText("next")
            compare(test.blocks(page), "paragraph:Only | paragraph:next")
        }

        function test_slash_menu_data() {
            return [{ tag: "wide", width: 1000 }, { tag: "narrow", width: 420 }]
        }
        function test_slash_menu(data) {
            const page = test.open([test.text("a", "")], data.width)
            test.activateEnd(page, "a")
            keyClick("/")
            const view = test.rowOf(page, "a").view
            tryVerify(() => view.slash.visible)
            compare(view.slash.count, 23)
            test.typeText("hea")
            compare(view.slash.count, 3)
            keyClick(Qt.Key_Escape)
            verify(!view.slash.visible)
            compare(test.blocks(page), "paragraph:/hea")
            keyClick("d")
            verify(view.slash.visible)
            compare(view.slash.count, 3)
            keyClick(Qt.Key_Up)
            compare(view.slash.highlightedIndex, 2)
            keyClick(Qt.Key_Down)
            compare(view.slash.highlightedIndex, 0)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(test.blocks(page), "heading2:")
            verify(!view.slash.visible)
            // Tab runs the highlighted command as Enter does.
            keyClick("/")
            test.typeText("quote")
            keyClick(Qt.Key_Tab)
            compare(test.blocks(page), "quote:")
            // With nothing found, Enter passes through to the field and splits the block.
            test.typeText("/zzz")
            verify(view.slash.visible)
            compare(view.slash.count, 0)
            keyClick(Qt.Key_Return)
            compare(test.blocks(page), "quote:/zzz | quote:")
        }

        function test_select_all() {
            const page = test.open([test.text("a", ""), test.text("b", "text")])
            test.activateEnd(page, "a")
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(Harness.selectedCount(page.editor), 2)
            keyClick(Qt.Key_Escape)
            compare(Harness.selectedCount(page.editor), 0)
            const edit = test.activateEnd(page, "b")
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(Harness.selectedCount(page.editor), 0)
            compare(edit.selectedText, "text")
        }

        function test_bold_on_a_half_bold_word() {
            const page = test.open([{ type: "text", id: "a", text: "hello world", blockType: "paragraph",
                                      marks: [{ start: 0, end: 3, type: "bold" }] }])
            const edit = test.activateEnd(page, "a")
            keyClick(Qt.Key_Home)
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Right, Qt.ShiftModifier)
            const view = test.rowOf(page, "a").view
            tryVerify(() => view.toolbarShown)
            const bold = findChild(page.overlayLayer, "format_bold")
            verify(bold !== null)
            verify(!bold.active)
            mouseClick(bold)
            compare(test.blocks(page), "paragraph:hello world [bold 0-5]")
            verify(bold.active)
            mouseClick(bold)
            compare(test.blocks(page), "paragraph:hello world")
            compare(edit.selectedText, "hello")
        }

        // The toolbar of a selection never covers the page's title: over the first block, right under the
        // title, it stands below the block; over a block further down, above it as before.
        function test_toolbarLeavesTheTitleClear_data() {
            return [{ tag: "narrow, first block", width: 420, block: "a", below: true },
                    { tag: "wide, first block", width: 1000, block: "a", below: true },
                    { tag: "narrow, fourth block", width: 420, block: "d", below: false }]
        }
        function test_toolbarLeavesTheTitleClear(data) {
            const page = test.open([test.text("a", "first words"), test.text("b", "second words"),
                                    test.text("c", "third words"), test.text("d", "fourth words")], data.width)
            test.activateEnd(page, data.block)
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Left, Qt.ShiftModifier)
            const view = test.rowOf(page, data.block).view
            tryVerify(() => view.toolbarShown)
            let bar = null
            const floating = page.overlayLayer.children
            for (let i = 0; i < floating.length; ++i) {
                if (floating[i].visible && findChild(floating[i], "formattingToolbar"))
                    bar = findChild(floating[i], "formattingToolbar")
            }
            verify(bar !== null)
            const barTop = bar.mapToItem(page, 0, 0).y
            const title = page.titleField
            const titleBottom = title.mapToItem(page, 0, title.height).y
            verify(barTop >= titleBottom, "toolbar at " + barTop + ", title down to " + titleBottom)
            const blockTop = view.mapToItem(page, 0, 0).y
            if (data.below)
                verify(barTop >= blockTop + view.height, "toolbar at " + barTop + " over its block")
            else
                verify(barTop + bar.height <= blockTop, "toolbar at " + barTop + " not above its block")
            if (data.block === "a")
                test.shoot(page, "toolbar-first-block-" + (data.width < 600 ? "compact" : "wide"))
            // The title still takes a click while the toolbar shows.
            mouseClick(title, 10, title.height / 2)
            tryVerify(() => title.edit.activeFocus)
        }

        function test_link_added_and_removed() {
            const page = test.open([test.text("a", "see docs")])
            test.activateEnd(page, "a")
            for (let i = 0; i < 4; ++i)
                keyClick(Qt.Key_Left, Qt.ShiftModifier)
            const view = test.rowOf(page, "a").view
            tryVerify(() => view.toolbarShown)
            mouseClick(findChild(page.overlayLayer, "format_link"))
            let dialog = null
            tryVerify(() => (dialog = findChild(page.Window.contentItem, "linkDialog")) !== null && dialog.opened)
            tryVerify(() => dialog.input.field.activeFocus)
            test.typeText("example.com")
            mouseClick(findChild(dialog.footer, "linkSave"))
            compare(test.blocks(page), "paragraph:see docs [link 4-8 https://example.com]")
            tryVerify(() => findChild(page.Window.contentItem, "linkDialog") === null)
            // The same selection opens with its target; Save with the field emptied takes the link off.
            test.activateEnd(page, "a")
            for (let j = 0; j < 4; ++j)
                keyClick(Qt.Key_Left, Qt.ShiftModifier)
            tryVerify(() => test.rowOf(page, "a").view.toolbarShown)
            mouseClick(findChild(page.overlayLayer, "format_link"))
            tryVerify(() => (dialog = findChild(page.Window.contentItem, "linkDialog")) !== null && dialog.opened)
            tryCompare(dialog.input.field, "text", "https://example.com")
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick(Qt.Key_Backspace)
            mouseClick(findChild(dialog.footer, "linkSave"))
            compare(test.blocks(page), "paragraph:see docs")
            // The closing dialog is modal until it has gone; the next test must not click into it.
            tryVerify(() => findChild(page.Window.contentItem, "linkDialog") === null)
        }

        function test_check_box() {
            const page = test.open([test.text("a", "milk", "checkbox")])
            const box = findChild(test.rowOf(page, "a"), "checkBox")
            mouseClick(box)
            compare(test.blocks(page), "checkbox+:milk")
            mouseClick(findChild(test.rowOf(page, "a"), "checkBox"))
            compare(test.blocks(page), "checkbox:milk")
        }

        function test_undo_redo_through_the_history() {
            const page = test.open([test.text("a", "one")])
            const edit = test.activateEnd(page, "a")
            test.typeText("abc")
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(test.blocks(page), "paragraph:one")
            compare(test.fieldOf(page, "a").text, "one")
            keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
            compare(test.blocks(page), "paragraph:oneabc")
            keyClick(Qt.Key_Return)
            compare(test.blocks(page), "paragraph:oneabc | paragraph:")
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(test.blocks(page), "paragraph:oneabc")
            keyClick(Qt.Key_Y, Qt.ControlModifier)
            compare(test.blocks(page), "paragraph:oneabc | paragraph:")
            // Ctrl+Z in the title is the title field's own, never the page's history.
            const title = page.titleField.edit
            mouseClick(title, title.width - 2, title.height / 2)
            tryVerify(() => title.activeFocus)
            keyClick(Qt.Key_End)
            test.typeText("!")
            tryCompare(page.editor, "title", "Plan!")
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(test.blocks(page), "paragraph:oneabc | paragraph:")
        }

        function test_remote_change_while_typing_in_a_toggle_title() {
            const page = test.open([{ type: "toggle", id: "g", title: "", expanded: true, children: [] },
                                    test.text("p", "old")])
            const title = findChild(test.rowOf(page, "g"), "toggleTitleField").field
            mouseClick(title, 5, title.height / 2)
            tryVerify(() => title.activeFocus)
            test.typeText("ab")
            compare(test.blocks(page), "toggle:ab{} | paragraph:old")
            verify(Harness.rowsMatchDocument(page.editor))
            Harness.setContentElsewhere(page.editor, test.content([
                { type: "toggle", id: "g", title: "", expanded: true, children: [] }, test.text("p", "new")]))
            tryCompare(test.rowOf(page, "p").view.edit, "text", "new")
            verify(title.activeFocus)
            compare(title.text, "ab")
            test.typeText("c")
            compare(test.blocks(page), "toggle:abc{} | paragraph:new")
            verify(Harness.rowsMatchDocument(page.editor))
        }

        // A tab closed within the autosave's delay still keeps what was typed.
        function test_closing_right_after_typing_saves() {
            const id = "page" + (++test.pageNumber)
            Harness.store(id, "Kept", test.content([test.text("a", "draft")]))
            tryVerify(() => Harness.isListed(id))
            const host = createTemporaryObject(hostComponent, root, { pageId: id })
            host.loader.active = true
            const page = host.loader.item
            tryVerify(() => page.editor.ready)
            verify(Frames.drawn(page))
            test.activateEnd(page, "a")
            test.typeText(" typed")
            host.loader.active = false
            tryVerify(() => Harness.stored(id) === "paragraph:draft typed", 5000)
        }
        // A page whose stored content is valid JSON of the wrong shape opens read-only with a notice, and
        // neither keys nor a save change its content; a readable replacement from another device makes it
        // editable again.
        function test_unreadable_page_is_kept_read_only() {
            const id = "page" + (++test.pageNumber)
            const stored = '{"version":1,"blocks":{"type":"text","id":"a","text":"from a later version"}}'
            Harness.store(id, "Odd", stored)
            tryVerify(() => Harness.isListed(id))
            root.width = 1000
            let page = createTemporaryObject(pageComponent, root, { itemId: id })
            tryVerify(() => page.editor.ready)
            verify(Frames.drawn(page))
            verify(page.editor.readOnly)
            verify(findChild(page, "unreadableNotice").visible)
            compare(findChild(page, "unreadableTitle").text, "This page can't be read")
            verify(!page.list.visible)
            test.shoot(page, "page-unreadable")
            // Clicks and keys in the body, a mode switch and a save of the star.
            mouseClick(page, page.width / 2, 160)
            mouseClick(page, page.width / 2, 500)
            test.typeText("typed")
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick(Qt.Key_Delete)
            mouseClick(findChild(page, "headerMode"))
            compare(page.editor.isCanvas, false)
            mouseClick(findChild(page, "headerFavorite"))
            page.editor.leave()
            tryVerify(() => Harness.storedFavorite(id))
            compare(Harness.storedContent(id), stored)
            page.destroy()

            // Opened again, the page takes over another device's readable content.
            page = createTemporaryObject(pageComponent, root, { itemId: id })
            tryVerify(() => page.editor.ready)
            verify(page.editor.readOnly)
            Harness.replaceContent(id, test.content([test.text("a", "Readable")]))
            tryVerify(() => !page.editor.readOnly)
            tryVerify(() => !findChild(page, "unreadableNotice").visible)
            verify(Frames.drawn(page))
            test.activateEnd(page, "a")
            test.typeText(" now")
            page.editor.leave()
            tryVerify(() => Harness.stored(id) === "paragraph:Readable now", 5000)
        }

        // Every kind of block, photographed in the light, dark and gray-dark looks, wide and compact, with
        // the slash menu, the toolbar and both headers in both modes.
        function showcase() {
            const marked = (id, value, type, marks, checked) => ({ type: "text", id: id, text: value,
                                                                  blockType: type, marks: marks || [],
                                                                  checked: !!checked })
            return [
                marked("h1", "Project notes", "heading1"),
                marked("h2", "This week", "heading2"),
                marked("h3", "Details", "heading3"),
                marked("p", "Plain text with bold, italic, code and a link.", "paragraph",
                       [{ start: 16, end: 20, type: "bold" }, { start: 22, end: 28, type: "italic" },
                        { start: 30, end: 34, type: "code" }, { start: 41, end: 45, type: "link", href: "https://example.com" }]),
                marked("b", "A bullet item", "bulletList"),
                marked("n", "A numbered item", "numberedList"),
                marked("c1", "Buy milk", "checkbox", [], true),
                marked("c2", "Call the bank", "checkbox"),
                marked("q", "A quotation that is worth keeping.", "quote"),
                { type: "callout", id: "ci", variant: "info", text: "An info callout" },
                { type: "callout", id: "cw", variant: "warning", text: "" },
                { type: "callout", id: "cs", variant: "success", text: "Done" },
                { type: "callout", id: "ce", variant: "error", text: "Something failed" },
                { type: "code", id: "k", code: "int main() {\n  return 0;\n}", language: "" },
                { type: "toggle", id: "g1", title: "Open toggle", expanded: true,
                  children: [marked("gc", "Inside the toggle", "paragraph")] },
                { type: "toggle", id: "g2", title: "", expanded: true, children: [] },
                { type: "toggle", id: "g3", title: "Closed toggle", expanded: false, children: [] },
                { type: "divider", id: "d" },
                { type: "mystery", id: "u" },
                marked("e", "", "paragraph")
            ]
        }
        function shoot(item, name) {
            verify(Frames.still(item, 200))
            grabImage(item).save(Harness.screenshotPath(name))
        }
        function test_zz_screenshots_data() {
            return [
                { tag: "light-wide", width: 1000, mode: Theme.Light, variant: Theme.Gray, background: Theme.MatchTheme },
                { tag: "dark-wide", width: 1000, mode: Theme.Dark, variant: Theme.Gray, background: Theme.MatchTheme },
                { tag: "graydark-wide", width: 1000, mode: Theme.Dark, variant: Theme.Black, background: Theme.Gray },
                { tag: "black-wide", width: 1000, mode: Theme.Dark, variant: Theme.Black, background: Theme.MatchTheme },
                { tag: "light-compact", width: 420, mode: Theme.Light, variant: Theme.Gray, background: Theme.MatchTheme },
                { tag: "graydark-compact", width: 420, mode: Theme.Dark, variant: Theme.Black, background: Theme.Gray }
            ]
        }
        function test_zz_screenshots(data) {
            Theme.setDarkVariant(data.variant)
            Theme.setKnowledgeEditorBackground(data.background)
            Theme.setTheme(data.mode)
            root.height = 1900
            const page = test.open(test.showcase(), data.width)
            test.shoot(page, "page-" + data.tag)
            // The slash menu with its headers, over an empty paragraph.
            test.activateEnd(page, "e")
            keyClick("/")
            tryVerify(() => test.rowOf(page, "e").view.slash.visible)
            test.shoot(page, "slash-" + data.tag)
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_Backspace)
            // The toolbar over a selected word.
            test.activateEnd(page, "p")
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Left, Qt.ShiftModifier)
            tryVerify(() => test.rowOf(page, "p").view.toolbarShown)
            test.shoot(page, "toolbar-" + data.tag)
            // The header in canvas mode: the mode button is filled.
            page.editor.toggleEditorMode()
            tryVerify(() => page.editor.isCanvas)
            test.shoot(page, "canvas-header-" + data.tag)
            root.height = 760
            Theme.setTheme(Theme.Light)
        }
    }
}
