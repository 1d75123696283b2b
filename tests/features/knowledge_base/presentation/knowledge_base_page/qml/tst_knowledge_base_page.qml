import QtQuick
import QtTest
import Quelta.Theme
import Quelta.KnowledgeEditor
import Quelta.KnowledgeBase
import Quelta.KnowledgeBaseTest

// The knowledge base screen, the favourites, the page graph and the page details panel over a real
// knowledge base, with real clicks, long presses and drags at a desktop and a compact width.
Item {
    id: root
    width: 1000
    height: 760

    property var opened: []
    property int created: 0

    Component {
        id: baseComponent
        KnowledgeBasePage {
            anchors.fill: parent
            pages: Harness.pages
            openPageAction: id => root.opened = root.opened.concat([id])
            createPageAction: () => root.created++
        }
    }

    // The page screen wired to the details panel as the shell wires it.
    Component {
        id: editorComponent
        KnowledgeEditorPage {
            id: editorPage
            anchors.fill: parent
            pages: Harness.pages
            property var tags: [{ id: "t1", name: "Work", color: "#FF5722", iconName: "work" },
                                { id: "t2", name: "Home", color: "#4CAF50", iconName: "home" }]
            KnowledgeDetails {
                id: details
                editor: editorPage.editor
            }
            detailsAction: point => KnowledgeBaseRoutes.openKnowledgeDetails(editorPage, details, point, editorPage.tags)
        }
    }

    TestCase {
        id: test
        name: "KnowledgeBasePage"
        when: windowShown

        function init() {
            root.opened = []
            root.created = 0
            root.height = 760
            Harness.reset()
        }

        function setWidth(width) {
            root.width = width
            root.Window.window.width = width
            root.Window.window.height = 760
        }

        function open(width, properties) {
            test.setWidth(width)
            const page = createTemporaryObject(baseComponent, root, properties || {})
            verify(page !== null)
            waitForRendering(page)
            return page
        }

        function find(item, name) {
            const found = test.findNamed(item, name)
            verify(found !== null, "no item " + name)
            return found
        }
        function findNamed(item, name) {
            if (!item)
                return null
            if (item.objectName === name && item.visible !== false)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const hit = test.findNamed(children[i], name)
                if (hit)
                    return hit
            }
            if (item.contentItem && item.contentItem !== item) {
                const hit = test.findNamed(item.contentItem, name)
                if (hit)
                    return hit
            }
            return null
        }
        function overlay() {
            return root.Window.window.contentItem
        }
        function tile(page, id) {
            let found = null
            tryVerify(() => (found = test.findNamed(page, "pageTile_" + id)) !== null, 3000, "no tile " + id)
            return found
        }
        // A long press (the 500 ms lift), a slow move onto `target` and the drop.
        function liftAndDrop(source, target) {
            // Tiles that just moved glide to their cells first.
            wait(450)
            const from = source.mapToItem(root, source.width / 2, source.height / 2)
            const to = target.mapToItem(root, target.width / 2, target.height / 2)
            const card = source.children[0].item
            mousePress(root, from.x, from.y)
            tryVerify(() => card.dragging, 3000, "the tile was lifted")
            for (let i = 1; i <= 10; ++i)
                mouseMove(root, from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10)
            wait(50)
            mouseRelease(root, to.x, to.y)
        }
        function clickCentre(item) {
            mouseClick(item, item.width / 2, item.height / 2)
        }

        function test_desktop_grid_opens_adds_reorders_and_favourites() {
            Harness.store("a", "Alpha", 0)
            Harness.store("child", "Child", 1, { parentId: "a" })
            Harness.store("x", "Xray", 2)
            Harness.store("b", "Bravo", 3, { parentId: "" })
            tryVerify(() => Harness.listedCount() === 4)
            const page = test.open(1000)
            // The child page is not a grid tile; a page with an empty parent is.
            test.tile(page, "b")
            compare(test.findNamed(page, "pageTile_child"), null)

            test.clickCentre(test.tile(page, "x"))
            tryCompare(root, "opened", ["x"])
            test.clickCentre(test.find(page, "addPageTile"))
            tryCompare(root, "created", 1)

            // B (loaded position 3) dropped on A (position 0): B first, the rest one down. The lift flips
            // B's favourite mark on the desktop.
            test.liftAndDrop(test.tile(page, "b"), test.tile(page, "a"))
            tryVerify(() => Harness.order().join() === "b,a,child,x")
            tryVerify(() => Harness.stored("b").isFavorite)
            // A dropped on X lands right after X.
            test.liftAndDrop(test.tile(page, "a"), test.tile(page, "x"))
            tryVerify(() => Harness.order().join() === "b,child,x,a")
            tryVerify(() => Harness.stored("a").isFavorite)
        }

        // Tiles out of the viewport are let go and come back when it grows again (a closing tab squeezes
        // the grid to nothing), without a binding loop on their loaders.
        function test_tiles_leave_and_come_back_with_the_viewport() {
            for (let i = 0; i < 12; ++i)
                Harness.store("p" + i, "Page " + i, i)
            tryVerify(() => Harness.listedCount() === 12)
            const page = test.open(1000)
            const last = test.tile(page, "p11")
            verify(last.children[0].item !== null)
            failOnWarning(/Binding loop/)
            root.height = 0
            tryVerify(() => last.children[0].item === null, 3000, "the far tile was let go")
            root.height = 760
            tryVerify(() => last.children[0].item !== null, 3000, "the tile came back")
        }

        function test_compact_empty_state_and_lift_without_favourite() {
            Harness.store("only", "Only child", 0, { parentId: "gone" })
            tryVerify(() => Harness.listedCount() === 1)
            const page = test.open(420)
            const empty = test.find(page, "knowledgeEmptyState")
            verify(empty.visible)
            const button = test.findNamed(empty, "emptyStateButton") || empty
            mouseClick(button, button.width / 2, button === empty ? empty.height / 2 + 60 : button.height / 2)
            tryCompare(root, "created", 1)

            Harness.store("r1", "First", 1)
            Harness.store("r2", "Second", 2)
            const second = test.tile(page, "r2")
            test.liftAndDrop(second, test.tile(page, "r1"))
            tryVerify(() => Harness.order().indexOf("r2") < Harness.order().indexOf("r1"))
            compare(Harness.stored("r2").isFavorite, false)
        }

        function test_favourites_panel_swipe_and_open_data() {
            return [{ tag: "dialog", width: 1000, frame: "favoritesDialog" },
                    { tag: "sheet", width: 420, frame: "favoritesBottomSheet" }]
        }
        function test_favourites_panel_swipe_and_open(data) {
            Harness.store("f1", "Favourite one", 0, { isFavorite: true })
            Harness.store("f2", "Favourite two", 1, { isFavorite: true, parentId: "f1" })
            Harness.store("plain", "Plain", 2)
            tryVerify(() => Harness.listedCount() === 3)
            const page = test.open(data.width)
            test.clickCentre(test.find(page, "favoritesButton"))
            let panel = null
            tryVerify(() => (panel = findChild(page, data.frame)) !== null)
            tryCompare(panel, "opened", true)
            compare(test.find(panel.contentItem, "favoritesBadgeText").text, "2")
            const row = test.find(panel.contentItem, "favoriteRow_f2")
            waitForRendering(row)
            // Left to right does nothing.
            mouseDrag(row, 20, row.height / 2, row.width * 0.7, 0)
            wait(300)
            verify(row.height > 0)
            compare(Harness.stored("f2").isFavorite, true)
            // Right to left takes it off the favourites.
            mouseDrag(row, row.width - 20, row.height / 2, -row.width * 0.7, 0)
            tryVerify(() => Harness.stored("f2").isFavorite === false)
            compare(Harness.stored("f1").isFavorite, true)
            // A tap on the other row closes the panel, then opens the page.
            const first = test.find(panel.contentItem, "favoriteRow_f1")
            test.clickCentre(first)
            tryCompare(root, "opened", ["f1"])
            tryVerify(() => findChild(page, data.frame) === null)
        }

        function test_favourites_empty_notice() {
            const page = test.open(1000)
            test.clickCentre(test.find(page, "favoritesButton"))
            let panel = null
            tryVerify(() => (panel = findChild(page, "favoritesDialog")) !== null)
            compare(test.find(panel.contentItem, "favoritesBadgeText").text, "0")
            verify(test.find(panel.contentItem, "favoritesEmpty").visible)
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(page, "favoritesDialog") === null)
        }

        function test_graph_zoom_tap_and_long_press() {
            Harness.store("p", "Parent", 0)
            Harness.store("c", "Child", 1, { parentId: "p" })
            Harness.store("h", "Hidden", 2, { hideFromGraph: true })
            tryVerify(() => Harness.listedCount() === 3)
            const page = test.open(1000)
            test.clickCentre(test.find(page, "viewToggleButton"))
            let canvas = null
            tryVerify(() => (canvas = test.findNamed(page, "graphCanvas")) !== null)
            compare(canvas.nodeCount, 2)
            tryVerify(() => canvas.settled, 20000, "the graph settled")
            verify(canvas.ticks <= 277)
            compare(canvas.zoomScale, 0.8)

            const centre = canvas.surfaceCenterInView()
            test.clickCentre(test.find(page, "zoomInButton"))
            tryVerify(() => Math.abs(canvas.zoomScale - 1.04) < 1e-9)
            // The viewport centre stays put: the surface centre stays where it was.
            const after = canvas.surfaceCenterInView()
            verify(Math.abs(after.x - centre.x) < 1e-6 && Math.abs(after.y - centre.y) < 1e-6)
            test.clickCentre(test.find(page, "zoomOutButton"))
            test.clickCentre(test.find(page, "resetViewButton"))
            tryVerify(() => Math.abs(canvas.zoomScale - 0.8) < 1e-9)

            // Two fingers spread about the surface centre zoom in about it, and open nothing.
            const pinchAt = canvas.surfaceCenterInView()
            const touch = touchEvent(canvas)
            touch.press(0, canvas, pinchAt.x - 40, pinchAt.y).press(1, canvas, pinchAt.x + 40, pinchAt.y).commit()
            for (let d = 50; d <= 160; d += 10) {
                touch.move(0, canvas, pinchAt.x - d, pinchAt.y).move(1, canvas, pinchAt.x + d, pinchAt.y).commit()
                wait(10)
            }
            touch.release(0, canvas, pinchAt.x - 160, pinchAt.y).release(1, canvas, pinchAt.x + 160, pinchAt.y).commit()
            // The handler starts once the fingers have moved past its threshold, and under load that can be a
            // few steps in, so only the upper bound is exact.
            verify(canvas.zoomScale > 1.2 && canvas.zoomScale <= 3.2, "zoomed in: " + canvas.zoomScale)
            const held = canvas.surfaceCenterInView()
            verify(Math.abs(held.x - pinchAt.x) < 1 && Math.abs(held.y - pinchAt.y) < 1)
            compare(root.opened.length, 0)
            test.clickCentre(test.find(page, "resetViewButton"))
            tryVerify(() => Math.abs(canvas.zoomScale - 0.8) < 1e-9)

            const node = canvas.nodeViewPoint(1)
            mouseClick(canvas, node.x, node.y)
            tryCompare(root, "opened", ["c"])
            // Held until the press counts as long, however late the hold's timer fires under load.
            const gestures = test.find(page, "graphGestures")
            mousePress(canvas, node.x, node.y)
            tryVerify(() => gestures.held, 5000, "the press became a long one")
            mouseRelease(canvas, node.x, node.y)
            tryVerify(() => Harness.stored("c").isFavorite)
            // A drag pans and opens nothing.
            mouseDrag(canvas, node.x, node.y, 120, 40)
            compare(root.opened.length, 1)
            tryVerify(() => Math.abs(canvas.nodeViewPoint(1).x - node.x - 120) < 2)
            // Back to the list; the toggle never writes the setting, and the second press returns.
            test.clickCentre(test.find(page, "viewToggleButton"))
            tryVerify(() => page.isListView)
        }

        function test_start_view_graph() {
            const page = test.open(1000, { startInListView: false })
            verify(!page.isListView)
            const notice = test.find(page, "graphEmptyNotice")
            verify(notice.visible)
        }

        function openEditor(width, id) {
            test.setWidth(width)
            const page = createTemporaryObject(editorComponent, root, { itemId: id })
            tryVerify(() => page.editor.ready)
            waitForRendering(page)
            return page
        }
        function chooseFromMenu(page, label) {
            test.clickCentre(test.find(page, "headerMore"))
            let row = null
            tryVerify(() => (row = test.findMenuRow(test.overlay(), label)) !== null, 3000, "no menu row " + label)
            wait(200)
            test.clickCentre(row)
            // The menu closes before anything else is asked of it.
            tryVerify(() => test.findMenuRow(test.overlay(), label) === null)
        }
        function findMenuRow(item, label) {
            if (!item)
                return null
            if (item.label === label && item.naturalWidth !== undefined && item.visible)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const hit = test.findMenuRow(children[i], label)
                if (hit)
                    return hit
            }
            if (item.contentItem && item.contentItem !== item)
                return test.findMenuRow(item.contentItem, label)
            return null
        }

        function test_details_menu_writes_at_once() {
            Harness.store("d", "Details", 0, { iconName: "star", tagIds: ["t1"] })
            tryVerify(() => Harness.listedCount() === 1)
            const page = test.openEditor(1000, "d")
            test.chooseFromMenu(page, "Hide from graph")
            tryVerify(() => Harness.stored("d").hideFromGraph)
            test.chooseFromMenu(page, "Full width")
            tryVerify(() => Harness.stored("d").isFullWidth)
            // Full width again: it reads the state as the menu opens and turns it off.
            test.chooseFromMenu(page, "Full width")
            tryVerify(() => !Harness.stored("d").isFullWidth)
            test.chooseFromMenu(page, "Remove icon")
            tryVerify(() => Harness.stored("d").iconName === "")
            // Without an icon the menu has no "Remove icon".
            test.clickCentre(test.find(page, "headerMore"))
            tryVerify(() => test.findMenuRow(test.overlay(), "Icon") !== null)
            compare(test.findMenuRow(test.overlay(), "Remove icon"), null)
            keyClick(Qt.Key_Escape)
            wait(300)

            test.chooseFromMenu(page, "Delete entry")
            let dialog = null
            tryVerify(() => (dialog = findChild(page, "deleteEntryDialog")) !== null)
            test.clickCentre(test.find(dialog.footer, "cancelDeleteEntry"))
            wait(300)
            verify(Harness.stored("d").exists)
            test.chooseFromMenu(page, "Delete entry")
            tryVerify(() => (dialog = findChild(page, "deleteEntryDialog")) !== null)
            test.clickCentre(test.find(dialog.footer, "confirmDeleteEntry"))
            tryVerify(() => !Harness.stored("d").exists)
        }

        function test_details_sheet_writes_switches_when_dragged_closed() {
            Harness.store("s", "Sheet", 0, { tagIds: ["t1", "gone"] })
            tryVerify(() => Harness.listedCount() === 1)
            const page = test.openEditor(420, "s")
            test.clickCentre(test.find(page, "headerMore"))
            let sheet = null
            tryVerify(() => (sheet = findChild(page, "knowledgeDetailsSheet")) !== null)
            tryCompare(sheet, "opened", true)
            // Unknown tag ids are neither counted nor shown.
            compare(test.find(sheet.contentItem, "tagCountLabel").text, "1 tag selected")
            test.clickCentre(test.find(sheet.contentItem, "hideFromGraphCardSwitch"))
            test.clickCentre(test.find(sheet.contentItem, "fullWidthCardSwitch"))
            wait(100)
            // Nothing is written while the sheet is open.
            compare(Harness.stored("s").hideFromGraph, false)
            // A chip's close button writes at once; the unknown id stays in the selection.
            const chip = test.find(sheet.contentItem, "tagChip_t1")
            const close = test.findNamed(chip, "chipRemove") || chip
            mouseClick(close, close.width - 10, close.height / 2)
            tryVerify(() => Harness.stored("s").tagIds.join() === "gone")
            // Dragged down by its top: it closes and writes both switches.
            const handle = test.find(sheet.contentItem, "sheetDragArea")
            mouseDrag(handle, handle.width / 2, 10, 0, sheet.height * 0.6)
            tryVerify(() => Harness.stored("s").hideFromGraph)
            verify(Harness.stored("s").isFullWidth)
        }

        function test_details_sheet_delete_closes_everything() {
            Harness.store("z", "Doomed", 0)
            tryVerify(() => Harness.listedCount() === 1)
            const page = test.openEditor(420, "z")
            test.clickCentre(test.find(page, "headerMore"))
            let sheet = null
            tryVerify(() => (sheet = findChild(page, "knowledgeDetailsSheet")) !== null)
            tryCompare(sheet, "opened", true)
            test.clickCentre(test.find(sheet.contentItem, "deleteCard"))
            let dialog = null
            tryVerify(() => (dialog = findChild(page, "deleteEntryDialog")) !== null)
            test.clickCentre(test.find(dialog.footer, "confirmDeleteEntry"))
            tryVerify(() => !Harness.stored("z").exists)
            tryVerify(() => findChild(page, "knowledgeDetailsSheet") === null)
        }

        // Pictures left in the build folder, light and dark, wide and compact.
        function shoot(name) {
            const window = root.Window.window
            wait(350)
            const image = grabImage(window.contentItem)
            image.save(Harness.screenshotPath(name))
        }
        function test_zz_screenshots_data() {
            return [{ tag: "light", mode: Theme.Light }, { tag: "dark", mode: Theme.Dark }]
        }
        function test_zz_screenshots(data) {
            Theme.setTheme(data.mode)
            const longText = JSON.stringify({ version: 1, showTitle: true, blocks: [
                { type: "text", id: "1", text: "Notes from the planning meeting: dates, owners and the open questions we still need to answer.", blockType: "paragraph" }] })
            Harness.store("a", "Project plan", 0, { iconName: "work", isFavorite: true, content: longText })
            Harness.store("b", "Reading list", 1, { content: longText })
            Harness.store("c", "Travel", 2, { isFavorite: true })
            Harness.store("c1", "Packing", 3, { parentId: "c" })
            Harness.store("c2", "Bookings", 4, { parentId: "c" })
            Harness.store("a1", "Milestones", 5, { parentId: "a" })
            tryVerify(() => Harness.listedCount() === 6)
            for (const width of [1000, 420]) {
                const tag = data.tag + (width === 1000 ? "_wide" : "_compact")
                const page = test.open(width)
                test.tile(page, "c")
                test.shoot("grid_" + tag)
                test.clickCentre(test.find(page, "favoritesButton"))
                const frame = width === 1000 ? "favoritesDialog" : "favoritesBottomSheet"
                let panel = null
                tryVerify(() => (panel = findChild(page, frame)) !== null)
                tryCompare(panel, "opened", true)
                test.shoot("favorites_" + tag)
                keyClick(Qt.Key_Escape)
                // A click while the panel fades out lands on its modal shade, not on the toggle.
                tryVerify(() => findChild(page, frame) === null, 5000, "the favourites closed")
                test.clickCentre(test.find(page, "viewToggleButton"))
                let canvas = null
                tryVerify(() => (canvas = test.findNamed(page, "graphCanvas")) !== null)
                tryVerify(() => canvas.settled, 20000, "the graph settled")
                test.shoot("graph_" + tag)
                page.destroy()
                wait(50)

                const editor = test.openEditor(width, "a")
                test.clickCentre(test.find(editor, "headerMore"))
                test.shoot("details_" + tag)
                keyClick(Qt.Key_Escape)
                wait(300)
                editor.destroy()
                wait(50)
            }
            Harness.reset()
            const empty = test.open(420)
            test.shoot("empty_" + data.tag + "_compact")
            Theme.setTheme(Theme.Light)
        }
    }
}
