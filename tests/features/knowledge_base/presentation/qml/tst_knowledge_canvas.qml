import QtQuick
import QtTest
import Quelta.Theme
import Quelta.KnowledgeEditor
import Quelta.EditorTest

// A page drawn as a canvas on the real page screen over a real knowledge base: real clicks, drags,
// wheel steps and keys.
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
        name: "KnowledgeCanvas"
        when: windowShown

        property int pageNumber: 0

        function text(id, value, type, marks) {
            return { type: "text", id: id, text: value, blockType: type || "paragraph", marks: marks || [] }
        }
        function store(content) {
            const id = "canvas" + (++test.pageNumber)
            Harness.store(id, "Board", content)
            tryVerify(() => Harness.isListed(id))
            return id
        }
        function openId(id, width) {
            root.width = width || 1000
            const page = createTemporaryObject(pageComponent, root, { itemId: id })
            tryVerify(() => page.editor.ready)
            verify(Frames.drawn(page))
            return page
        }
        // A document-mode page switched to its canvas with the header's mode button.
        function openAsCanvas(blocks, width) {
            const id = test.store(JSON.stringify({ version: 1, blocks: blocks, showTitle: true }))
            const page = test.openId(id, width)
            mouseClick(findChild(page, "headerMode"))
            tryVerify(() => page.canvasEditor !== null)
            verify(Frames.drawn(page))
            return { id: id, page: page, canvas: page.canvasEditor, editor: page.canvasEditor.editor }
        }
        function tool(t, name) {
            const bar = findChild(t.canvas, "canvasToolbar")
            const button = bar.button(name)
            verify(button !== null, name)
            return button
        }
        function click(t, name) {
            mouseClick(test.tool(t, name))
            verify(Frames.drawn(t.canvas))
        }
        // Drags with the left button in steps between two points of an item, as they are before the drag
        // (the item may move with the pointer).
        function drag(item, x1, y1, x2, y2) {
            const a = item.mapToItem(root, x1, y1)
            const b = item.mapToItem(root, x2, y2)
            mousePress(root, a.x, a.y)
            const steps = 8
            for (let i = 1; i <= steps; ++i)
                mouseMove(root, a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps, -1, Qt.LeftButton)
            mouseRelease(root, b.x, b.y)
            verify(Frames.drawn(root))
        }
        function node(t, index) {
            const id = t.editor.nodes.data(t.editor.nodes.index(index, 0), 257)
            const item = t.canvas.nodeItem(id)
            verify(item !== null)
            return item
        }
        function storedAfterSave(t) {
            // The page saves 1.5 s after the last change.
            tryVerify(() => Harness.storedCanvas(t.id).startsWith("canvas:"), 5000)
            return Harness.storedCanvas(t.id)
        }

        function test_cards_shapes_edges_zoom_and_back() {
            const t = test.openAsCanvas([test.text("a", "Plan the trip", "heading1",
                                                   [{ start: 9, end: 13, type: "bold" }])])
            compare(Harness.canvas(t.editor), "text(Plan the trip) 0,0 400x140 ||  || zoom 1")
            // Nothing goes out until the first change.
            verify(Harness.storedCanvas(t.id).startsWith("document:"))

            // A text card and an ellipse, centred in the view and not selected.
            test.click(t, "textCard")
            test.click(t, "ellipse")
            compare(t.editor.nodeCount, 3)
            compare(t.editor.selectedId, "")
            const w = t.canvas.width, h = t.canvas.height
            compare(Harness.canvas(t.editor).split(" || ")[0],
                    "text(Plan the trip) 0,0 400x140 | text() " + Math.round(w / 2 - 200) + "," + Math.round(h / 2 - 70)
                    + " 400x140 | ellipse " + Math.round(w / 2 - 90) + "," + Math.round(h / 2 - 60) + " 180x120")

            // Type into the new card: a click puts the caret in it.
            const card = test.node(t, 1)
            mouseClick(card, 40, 40)
            tryVerify(() => card.editing)
            keyClick("H"); keyClick("i")
            compare(t.editor.selectedId, card.nodeId)
            verify(Harness.canvas(t.editor).includes("text(Hi)"))

            // Drag the first card by 100, 60: moved and in front.
            const first = test.node(t, 0)
            test.drag(first, 200, 100, 300, 160)
            compare(Harness.canvas(t.editor).split(" | ")[0], "text(Plan the trip) 100,60 400x140")
            compare(first.stack, 3)

            // Resize it with its handle: never below 48 x 48.
            const resize = findChild(first, "resizeHandle")
            verify(resize.visible)
            test.drag(resize, 8, 8, -600, 28)
            verify(Harness.canvas(t.editor).startsWith("text(Plan the trip) 100,60 48x160"))

            // Connect it to the ellipse: drop the connect handle on the ellipse's centre.
            const ellipse = test.node(t, 2)
            const connect = findChild(first, "connectHandle")
            const target = ellipse.mapToItem(connect, ellipse.width / 2, ellipse.height / 2)
            test.drag(connect, 8, 8, target.x, target.y)
            compare(t.editor.edgeCount, 1)
            verify(Harness.canvas(t.editor).includes("|| 0>2 ||"))
            // Dropped on empty surface: no edge.
            test.drag(findChild(first, "connectHandle"), 8, 8, 8, 400)
            compare(t.editor.edgeCount, 1)

            // Zoom buttons about the view's centre, and the wheel.
            test.click(t, "zoomIn")
            compare(t.editor.zoom, 1.2)
            test.click(t, "zoomOut")
            verify(Math.abs(t.editor.zoom - 1) < 1e-9)
            mouseWheel(findChild(t.canvas, "canvasBackground"), w - 40, h - 40, 0, 120)
            verify(Math.abs(t.editor.zoom - 1.2) < 1e-9)
            test.click(t, "resetView")
            compare(t.editor.zoom, 1)

            // Delete the ellipse with its edge; undo brings both back, redo takes them again.
            mouseClick(test.node(t, 2), 20, 20)
            compare(t.editor.selectedId, test.node(t, 2).nodeId)
            test.click(t, "delete")
            compare(t.editor.nodeCount, 2)
            compare(t.editor.edgeCount, 0)
            compare(t.editor.selectedId, "")
            test.click(t, "undo")
            compare(t.editor.nodeCount, 3)
            compare(t.editor.edgeCount, 1)
            test.click(t, "redo")
            compare(t.editor.edgeCount, 0)
            test.click(t, "undo")

            // Back to the document: the heading keeps its bold word where it was.
            mouseClick(findChild(t.page, "headerMode"))
            tryVerify(() => !t.page.editor.isCanvas)
            compare(t.page.canvasEditor, null)
            compare(Harness.blocks(t.page.editor).split(" | ")[0], "heading1:Plan the trip [bold 9-13]")
            // And to the canvas again: the scene as it was left.
            mouseClick(findChild(t.page, "headerMode"))
            tryVerify(() => t.page.canvasEditor !== null)
            const again = t.page.canvasEditor.editor
            compare(again.nodeCount, 3)
            compare(again.edgeCount, 1)
            const left = Harness.canvas(again)

            // Reopened from the database.
            t.page.destroy()
            wait(50)
            const page = test.openId(t.id)
            tryVerify(() => page.canvasEditor !== null)
            compare(Harness.canvas(page.canvasEditor.editor), left)
        }

        // The marks of a card move with the text typed into it.
        function test_typing_into_a_card_moves_its_marks() {
            const t = test.openAsCanvas([test.text("a", "one two", "paragraph",
                                                   [{ start: 4, end: 7, type: "bold" }])])
            const card = test.node(t, 0)
            mouseClick(card, 14, 14)
            tryVerify(() => card.editing)
            keyClick(Qt.Key_Home)
            keyClick("X"); keyClick("Y")
            mouseClick(findChild(t.page, "headerMode"))
            tryVerify(() => !t.page.editor.isCanvas)
            compare(Harness.blocks(t.page.editor).split(" | ")[0], "paragraph:XYone two [bold 6-9]")
        }

        function test_pen_draws_ink_and_moves_nodes() {
            const t = test.openAsCanvas([test.text("a", "Card")])
            const background = findChild(t.canvas, "canvasBackground")
            test.click(t, "pen")
            compare(t.editor.tool, 1)
            verify(test.tool(t, "pen").active)
            // A press without movement adds nothing; a straight stroke is 1 high.
            mouseClick(background, 600, 500)
            compare(t.editor.nodeCount, 1)
            test.drag(background, 500, 400, 700, 400)
            compare(t.editor.nodeCount, 2)
            compare(Harness.canvas(t.editor).split(" || ")[0].split(" | ")[1], "ink 500,400 200x1")
            // The pen does not pan; a drag on a node still moves it.
            test.drag(background, 500, 600, 400, 600)
            compare(t.editor.translateX, 0)
            test.drag(test.node(t, 0), 100, 50, 150, 50)
            verify(Harness.canvas(t.editor).startsWith("text(Card) 50,0"))
            // A thin ink node becomes 48 high at its first resize.
            test.click(t, "pen")
            mouseClick(test.node(t, 1), 100, 0)
            test.drag(findChild(test.node(t, 1), "resizeHandle"), 8, 8, 9, 8)
            compare(Harness.canvas(t.editor).split(" || ")[0].split(" | ")[1], "ink 500,400 201x48")
            // A drag on the empty surface pans the view, and the camera is stored.
            test.drag(background, 600, 600, 500, 550)
            compare(t.editor.translateX, -100)
            compare(Harness.storedCanvas(t.id).split(" || ")[2], "zoom 1")
        }

        // Two fingers spread apart symmetrically about a point; both lifted at the end.
        function pinch(item, cx, cy, from, to) {
            const steps = 10
            const touch = touchEvent(item)
            touch.press(0, item, cx - from, cy).press(1, item, cx + from, cy).commit()
            for (let i = 1; i <= steps; ++i) {
                const d = from + (to - from) * i / steps
                touch.move(0, item, cx - d, cy).move(1, item, cx + d, cy).commit()
                wait(10)
            }
            touch.release(0, item, cx - to, cy).release(1, item, cx + to, cy).commit()
            verify(Frames.drawn(item))
        }

        // A pinch zooms about the fingers' centre, within 0.2 .. 4, and the camera is stored at its end.
        function test_pinch_zooms_about_the_fingers() {
            const t = test.openAsCanvas([test.text("a", "Card")])
            const background = findChild(t.canvas, "canvasBackground")
            const c = Qt.point(500, 400)
            const under = Qt.point((c.x - t.editor.translateX) / t.editor.zoom, (c.y - t.editor.translateY) / t.editor.zoom)
            test.pinch(background, c.x, c.y, 60, 180)
            // The handler starts once the fingers have moved past its threshold, and under load that can be a
            // few steps in, so only the upper bound is exact.
            verify(t.editor.zoom > 1.5 && t.editor.zoom <= 3, "zoomed in: " + t.editor.zoom)
            // The surface point under the fingers' centre stays under it.
            verify(Math.abs(under.x * t.editor.zoom + t.editor.translateX - c.x) < 1, "x")
            verify(Math.abs(under.y * t.editor.zoom + t.editor.translateY - c.y) < 1, "y")
            tryVerify(() => Harness.storedCanvas(t.id).startsWith("canvas:"), 5000)
            const stored = Harness.storedCanvas(t.id).split(" || ")[2]
            compare(stored, "zoom " + Number(t.editor.zoom.toPrecision(6)))
            // Spreading far past the limit stops at 4; pinching in far stops at 0.2.
            test.pinch(background, c.x, c.y, 20, 400)
            compare(t.editor.zoom, 4)
            test.pinch(background, c.x, c.y, 400, 4)
            compare(t.editor.zoom, 0.2)
            // With the pen the fingers do not zoom.
            test.click(t, "pen")
            test.pinch(background, c.x, c.y, 60, 180)
            compare(t.editor.zoom, 0.2)
        }

        // A node dragged past the surface's top-left corner can still be seen and taken.
        function test_node_beyond_the_top_left_stays_reachable() {
            const t = test.openAsCanvas([test.text("a", "Card")])
            test.drag(test.node(t, 0), 100, 50, 100 - 300, 50 - 200)
            verify(Harness.canvas(t.editor).startsWith("text(Card) -300,-200"))
            test.drag(findChild(t.canvas, "canvasBackground"), 600, 400, 900, 600)
            const card = test.node(t, 0)
            compare(card.x, 0)
            compare(card.y, 0)
            test.drag(card, 100, 50, 150, 50)
            verify(Harness.canvas(t.editor).startsWith("text(Card) -250,-200"))
        }

        // Content from elsewhere reaches an open canvas; the canvas's own echoes do not.
        function test_content_from_elsewhere_replaces_the_scene() {
            const t = test.openAsCanvas([test.text("a", "Card")])
            test.click(t, "rectangle")
            compare(t.editor.nodeCount, 2)
            const foreign = JSON.stringify({ version: 1, blocks: [], showTitle: true, mode: "canvas",
                canvas: { nodes: [{ kind: "shape", id: "s1", shape: "sticky", x: 10, y: 10, w: 180, h: 120, z: 1 }],
                          edges: [{ id: "e1", from: "s1", to: "gone" }], zoom: 9, offset: [0, 0] } })
            Harness.setContentElsewhere(t.page.editor, foreign)
            tryCompare(t.editor, "nodeCount", 1)
            compare(t.editor.zoom, 1)
            // The edge to a missing node is kept but not drawn; the next edit keeps it.
            test.click(t, "ellipse")
            verify(Harness.canvas(t.editor).startsWith("sticky 10,10 180x120 | ellipse"))
            compare(t.editor.edgeCount, 1)
            test.click(t, "undo")
            compare(t.editor.nodeCount, 1)
        }

        // A node of a kind this version does not know is drawn as a plain box and stays, in its place and
        // with all it holds, through the canvas's edits.
        function test_unknown_nodes_are_kept() {
            const hologram = { kind: "hologram", id: "h", x: 240, y: 40, w: 220, h: 100, z: 2, beam: { hue: [1, 2.5] } }
            const id = test.store(JSON.stringify({ version: 1, showTitle: true, mode: "canvas", blocks: [],
                canvas: { zoom: 1, offset: [0, 0], edges: [], nodes: [
                    { kind: "shape", id: "s", shape: "rectangle", x: 20, y: 40, w: 180, h: 100, z: 1, text: "Left" },
                    hologram,
                    { kind: "shape", id: "e", shape: "ellipse", x: 20, y: 200, w: 180, h: 100, z: 3, text: "" }] } }))
            const page = test.openId(id)
            tryVerify(() => page.canvasEditor !== null)
            const t = { id: id, page: page, canvas: page.canvasEditor, editor: page.canvasEditor.editor }
            compare(Harness.canvas(t.editor), "rectangle(Left) 20,40 180x100 | unknown 240,40 220x100 | "
                                              + "ellipse 20,200 180x100 ||  || zoom 1")
            verify(findChild(test.node(t, 1), "unsupportedNode") !== null)
            test.shoot(t.canvas, "canvas-unknown-node")
            test.click(t, "rectangle")
            tryVerify(() => JSON.parse(Harness.storedContent(id)).canvas.nodes.length === 4, 5000)
            const nodes = JSON.parse(Harness.storedContent(id)).canvas.nodes
            compare(nodes.map(n => n.id).slice(0, 3), ["s", "h", "e"])
            compare(nodes[1], hologram)
        }

        function shoot(item, name) {
            verify(Frames.still(item, 150))
            grabImage(item).save(Harness.screenshotPath(name))
        }
        function test_zz_canvas_screenshots_data() {
            return [
                { tag: "light-wide", width: 1000, mode: Theme.Light },
                { tag: "dark-wide", width: 1000, mode: Theme.Dark },
                { tag: "light-compact", width: 420, mode: Theme.Light },
                { tag: "dark-compact", width: 420, mode: Theme.Dark }
            ]
        }
        function test_zz_canvas_screenshots(data) {
            Theme.setTheme(data.mode)
            const content = JSON.stringify({ version: 1, showTitle: true, mode: "canvas", blocks: [],
                canvas: { zoom: 1, offset: [-60, -30], nodes: [
                    { kind: "block", id: "h", x: 40, y: 20, w: 300, h: 70, z: 1,
                      block: { type: "text", id: "hb", text: "Trip plan", blockType: "heading1" } },
                    { kind: "block", id: "p", x: 40, y: 110, w: 300, h: 90, z: 2,
                      block: { type: "text", id: "pb", text: "Book the train and the hotel before Friday.", blockType: "paragraph" } },
                    { kind: "block", id: "t", x: 420, y: 30, w: 220, h: 60, z: 3,
                      block: { type: "table", id: "tb", cells: [["a", "b"], ["c", "d"], ["e", "f"]], columnWidths: [160, 160] } },
                    { kind: "shape", id: "r", shape: "rectangle", x: 420, y: 150, w: 180, h: 100, z: 4, text: "Budget" },
                    { kind: "shape", id: "e", shape: "ellipse", x: 120, y: 280, w: 180, h: 110, z: 5, text: "Ideas" },
                    { kind: "shape", id: "s", shape: "sticky", x: 420, y: 310, w: 180, h: 120, z: 6, text: "Call Anna" },
                    { kind: "shape", id: "d", shape: "diamond", x: 680, y: 180, w: 140, h: 110, z: 7, text: "Go?" },
                    { kind: "ink", id: "i", x: 100, y: 440, w: 200, h: 60, z: 8, strokeWidth: 3,
                      points: [0, 30, 40, 0, 80, 50, 120, 10, 160, 60, 200, 20] }
                ], edges: [
                    { id: "e1", from: "p", to: "r", label: "costs" },
                    { id: "e2", from: "r", to: "s", dashed: true, arrow: "both" },
                    { id: "e3", from: "e", to: "s" },
                    { id: "e4", from: "r", to: "d", dashed: true, label: "decide" }
                ] } })
            const id = test.store(content)
            root.height = data.width < 600 ? 760 : 640
            const page = test.openId(id, data.width)
            tryVerify(() => page.canvasEditor !== null)
            const t = { page: page, canvas: page.canvasEditor, editor: page.canvasEditor.editor }
            // The toolbar: a row centred 16 above the bottom on compact windows, else a column 16 from the left.
            const bar = findChild(t.canvas, "canvasToolbar")
            if (data.width < 600) {
                verify(bar.width > bar.height)
                compare(bar.y + bar.height, t.canvas.height - 16)
                verify(Math.abs(bar.x + bar.width / 2 - t.canvas.width / 2) < 1)
            } else {
                verify(bar.height > bar.width)
                compare(bar.x, 16)
                verify(Math.abs(bar.y + bar.height / 2 - t.canvas.height / 2) < 1)
            }
            const chosen = data.width < 600 ? "e" : "r"
            mouseClick(t.canvas.nodeItem(chosen), 30, 20)
            compare(t.editor.selectedId, chosen)
            test.shoot(page, "canvas-" + data.tag)
            root.height = 760
            Theme.setTheme(Theme.Light)
        }
    }
}
