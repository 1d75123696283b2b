import QtQuick
import QtQuick.Window
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Database
import Quelta.KnowledgeEditor
import Quelta.EditorTest

// The board, gallery and timeline of an inline database in the real page screen over a real knowledge
// base: real presses, drags and clicks.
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
        name: "DatabaseViews"
        when: windowShown

        property int pageNumber: 0

        function pad(n) { return (n < 10 ? "0" : "") + n }
        // Today at hh:mm as a stored date value.
        function today(hour, minute) {
            const d = new Date()
            return d.getFullYear() + "-" + test.pad(d.getMonth() + 1) + "-" + test.pad(d.getDate()) + "T"
                   + test.pad(hour) + ":" + test.pad(minute) + ":00.000"
        }
        // Records r0..r(n-1); statuses and dates by record index; `options` names the select's options.
        function database(view, rowCount, statuses, dates, optionCount) {
            const options = []
            for (let i = 0; i < (optionCount || 2); ++i)
                options.push({ id: "o" + (i + 1), label: i === 0 ? "Open" : i === 1 ? "Done" : "Stage " + (i + 1), colorIndex: i })
            const rows = []
            for (let i = 0; i < rowCount; ++i) {
                const values = {}
                if (statuses && statuses[i])
                    values.status = statuses[i]
                if (dates && dates[i])
                    values.when = dates[i]
                rows.push({ id: "r" + i, cachedTitle: "Card " + i, values: values })
            }
            return {
                type: "database", id: "db", title: "Plans",
                views: [{ id: "v1", type: view, name: "View", showCardPreview: false }],
                activeView: "v1",
                columns: [{ id: "title", name: "Name", type: "text", width: 240 },
                          { id: "status", name: "Status", type: "select", width: 160, options: options },
                          { id: "when", name: "When", type: "date", width: 180, includeTime: true, includeEnd: true }],
                rows: rows
            }
        }
        function open(block, width, timeFormat) {
            const id = "dbviews" + (++test.pageNumber)
            Harness.store(id, "Plan", JSON.stringify({ version: 1, blocks: [block], showTitle: true }))
            tryVerify(() => Harness.isListed(id))
            root.width = width || 1000
            const page = createTemporaryObject(pageComponent, root, { itemId: id, timeFormat: timeFormat || "" })
            tryVerify(() => page.editor.ready)
            verify(Frames.drawn(page))
            return page
        }
        function bodyOf(page, name) {
            const index = page.editor.rows.indexOfKey("db")
            verify(index >= 0)
            page.list.positionViewAtIndex(index, ListView.Beginning)
            let row = null
            tryVerify(() => (row = page.list.itemAtIndex(index)) !== null && row.view !== null)
            const w = row.view
            tryVerify(() => w.body !== null && w.body.objectName === name)
            verify(Frames.drawn(w.body))
            return w.body
        }
        // Presses `item` at (x, y) and moves the pointer in steps by (dx, dy), all in root coordinates.
        function drag(item, x, y, dx, dy, steps) {
            const p = item.mapToItem(root, x, y)
            mousePress(root, p.x, p.y)
            for (let i = 1; i <= steps; ++i)
                mouseMove(root, p.x + dx * i / steps, p.y + dy * i / steps)
            return Qt.point(p.x + dx, p.y + dy)
        }
        function card(board, rowId) {
            let c = null
            tryVerify(() => (c = findChild(board, "boardCard_" + rowId)) !== null)
            return c
        }

        // A card dragged into another column lands after its last card, with the feedback, the faded source,
        // the tinted column and the insertion line shown on the way; the whole move is one undo step.
        function test_board_card_moves_between_columns_and_undo() {
            const page = test.open(test.database("board", 4, ["o1", "o1", "o2", ""]))
            const model = page.editor.databaseModel("db")
            const board = test.bodyOf(page, "databaseBoard")
            const source = test.card(board, "r0")
            const target = test.card(board, "r2")
            const below = target.mapToItem(source, 20, target.height + 20)
            const end = test.drag(source, 20, 20, below.x - 20, below.y - 20, 12)
            const feedback = findChild(board, "cardDragFeedback")
            tryVerify(() => feedback.visible)
            compare(feedback.width, 200)
            fuzzyCompare(feedback.opacity, 0.9, 1e-6)
            fuzzyCompare(source.opacity, 0.3, 1e-6)
            compare(board.hoverColumn, 1)
            compare(board.hoverIndex, 1)
            verify(findChild(findChild(board, "boardColumn1"), "insertionLine").visible)
            verify(!findChild(findChild(board, "boardColumn0"), "insertionLine").visible)
            mouseRelease(root, end.x, end.y)
            tryVerify(() => model.rowIds().join() === "r1,r2,r0,r3", 3000, model.rowIds().join())
            compare(model.cellValue("r0", "status").optionId(), "o2")
            verify(!feedback.visible)
            page.editor.undo()
            tryVerify(() => model.rowIds().join() === "r0,r1,r2,r3", 3000, model.rowIds().join())
            compare(model.cellValue("r0", "status").optionId(), "o1")
        }

        // Within a column: above its neighbour moves it; onto the line right below itself changes nothing.
        function test_board_card_reorders_within_its_column() {
            const page = test.open(test.database("board", 3, ["o1", "o1", "o1"]))
            const model = page.editor.databaseModel("db")
            const board = test.bodyOf(page, "databaseBoard")
            let source = test.card(board, "r0")
            let end = test.drag(source, 20, 20, 0, 30, 6)
            compare(board.hoverIndex, 1)
            mouseRelease(root, end.x, end.y)
            wait(50)
            compare(model.rowIds().join(), "r0,r1,r2")
            source = test.card(board, "r2")
            const top = test.card(board, "r0")
            const above = top.mapToItem(source, 20, 4)
            end = test.drag(source, 20, 20, 0, above.y - 4 - 20 + 4, 10)
            compare(board.hoverIndex, 0)
            mouseRelease(root, end.x, end.y)
            tryVerify(() => model.rowIds().join() === "r2,r0,r1", 3000, model.rowIds().join())
        }

        // A board wider than the page scrolls sideways while a card is held near its edge, and "+ Add column"
        // is reached with the bar under the board.
        function test_board_scrolls_at_its_edges_and_reaches_add_column() {
            const page = test.open(test.database("board", 2, ["o1", "o1"], null, 6))
            const model = page.editor.databaseModel("db")
            const board = test.bodyOf(page, "databaseBoard")
            const flick = board.flickable
            verify(flick.contentWidth > flick.width)
            compare(flick.contentX, 0)
            const source = test.card(board, "r0")
            const edge = board.mapToItem(source, board.width - 30, 20)
            const end = test.drag(source, 20, 20, edge.x - 20, 0, 10)
            tryVerify(() => flick.contentX > 100, 3000)
            // Back from the edge the scrolling stops; the column under the pointer is one the board brought in.
            mouseMove(root, end.x - 400, end.y)
            const scrolled = flick.contentX
            wait(100)
            compare(flick.contentX, scrolled)
            const column = board.hoverColumn
            verify(column >= 1, "column " + column)
            mouseRelease(root, end.x - 400, end.y)
            tryVerify(() => model.cellValue("r0", "status").optionId() === "o" + (column + 1), 3000)

            const bar = findChild(board, "boardScrollBar")
            verify(bar.visible)
            mousePress(bar, 5, 3)
            mouseMove(board, board.width - 5, bar.y + 3)
            mouseRelease(board, board.width - 5, bar.y + 3)
            tryVerify(() => flick.contentX >= flick.contentWidth - flick.width - 1)
            const add = findChild(board, "addBoardColumn")
            const at = add.mapToItem(board, 0, 0)
            verify(at.x >= 0 && at.x + add.width <= board.width + 0.5, "add column at " + at.x)
            mouseClick(add, 10, 20)
            tryVerify(() => model.boardGroups().length === 7)
        }

        // In a window of ordinary width the board reaches into the page's right margin: two options and
        // "No status" stand whole with "+ Add column" beside them, nothing cut, before any scrolling.
        function test_board_fits_its_columns_at_rest() {
            const page = test.open(test.database("board", 3, ["o1", "o2", ""]))
            const board = test.bodyOf(page, "databaseBoard")
            compare(board.flickable.contentX, 0)
            const right = board.mapToItem(root, board.width, 0).x
            verify(right <= root.width - 20 && right > root.width - 40, "board ends at " + right)
            const add = findChild(board, "addBoardColumn")
            const at = add.mapToItem(board, 0, 0)
            verify(at.x + add.width <= board.width, "add column ends at " + (at.x + add.width) + " of " + board.width)
            mouseClick(add, add.width - 10, add.height / 2)
            const model = page.editor.databaseModel("db")
            tryVerify(() => model.boardGroups().length === 4)
        }

        // Tiles in row order with the add tile last; card content on makes square tiles.
        function test_gallery_tiles_add_and_preview() {
            const page = test.open(test.database("gallery", 3))
            const model = page.editor.databaseModel("db")
            const gallery = test.bodyOf(page, "databaseGallery")
            const first = findChild(gallery, "galleryCard_r0")
            compare(first.height, 52)
            verify(first.width <= 200)
            mouseClick(findChild(gallery, "galleryAdd"), 20, 20)
            tryCompare(model, "rowCount", 4)
            page.editor.undo()
            tryCompare(model, "rowCount", 3)

            model.setViewCardPreview("v1", true)
            tryVerify(() => findChild(gallery, "galleryCard_r0").height === findChild(gallery, "galleryCard_r0").width)
        }

        // A dark theme has no tile edge of its own: the tiles, with card content or without, and the add tile
        // still stand out from the page by a fill and an edge of the theme's border colour.
        function test_gallery_tiles_have_an_edge_in_the_dark() {
            Theme.setTheme(Theme.Dark)
            const page = test.open(test.database("gallery", 2))
            const model = page.editor.databaseModel("db")
            const gallery = test.bodyOf(page, "databaseGallery")
            for (const preview of [false, true]) {
                model.setViewCardPreview("v1", preview)
                tryCompare(gallery, "preview", preview)
                for (const name of ["galleryCard_r0", "galleryAdd"]) {
                    const background = findChild(findChild(gallery, name), "cardBackground")
                    compare(background.border.width, 1, name)
                    verify(Qt.colorEqual(background.border.color, Theme.colors.border), name)
                    verify(Qt.colorEqual(background.color, Theme.colors.gridFill), name)
                }
            }
            Theme.setTheme(Theme.Light)
        }

        // A long press lifts a tile; dropped on another tile, the record takes that tile's place.
        function test_gallery_long_press_moves_onto_another_tile() {
            const page = test.open(test.database("gallery", 3))
            const model = page.editor.databaseModel("db")
            const gallery = test.bodyOf(page, "databaseGallery")
            const source = findChild(gallery, "galleryCard_r0")
            const target = findChild(gallery, "galleryCard_r2")
            const p = source.mapToItem(root, 20, 20)
            const q = target.mapToItem(root, 20, 20)
            compare(model.rowIds().join(), "r0,r1,r2")
            mousePress(root, p.x, p.y)
            tryVerify(() => source.dragging, 2000)
            for (let i = 1; i <= 8; ++i)
                mouseMove(root, p.x + (q.x - p.x) * i / 8, p.y + (q.y - p.y) * i / 8)
            tryVerify(() => target.highlighted)
            mouseRelease(root, q.x, q.y)
            tryVerify(() => model.rowIds().join() === "r1,r2,r0", 3000, model.rowIds().join())
            page.editor.undo()
            tryVerify(() => model.rowIds().join() === "r0,r1,r2", 3000, model.rowIds().join())
        }

        function pill(timeline, rowId) {
            let p = null
            tryVerify(() => (p = findChild(timeline, "timelinePill_" + rowId)) !== null)
            return p
        }

        // A dated record is a pill from its start and as wide as its length; dragging it moves both ends by
        // quarter hours; its right edge dragged past its start leaves a start alone; a double click on the
        // grid makes a record there; a record without a date waits in the tray.
        function test_timeline_move_resize_and_create() {
            const page = test.open(test.database("timeline", 3, null,
                                                 [test.today(10, 0) + "/" + test.today(11, 0), test.today(13, 0), ""]))
            const model = page.editor.databaseModel("db")
            const timeline = test.bodyOf(page, "databaseTimeline")
            const strip = timeline.strip
            let p0 = test.pill(timeline, "r0")
            compare(p0.width, 50)
            compare(test.pill(timeline, "r1").width, 120)
            verify(findChild(timeline, "noDatePill_r2") !== null)
            // The first scroll centres 09:00 of today.
            fuzzyCompare(strip.flickable.contentX - strip.flickable.originX + strip.width / 2,
                         strip.daysBefore * 1200 + 9 * 50, 1)

            // 60 px = 72 minutes: 10:00 lands on 11:15, the hour kept.
            let end = test.drag(findChild(p0, "pillSurface"), 25, 19, 60, 0, 12)
            mouseRelease(root, end.x, end.y)
            tryVerify(() => model.cellValue("r0", "when").text() === test.today(11, 15) + "/" + test.today(12, 15),
                      3000, model.cellValue("r0", "when").text())
            page.editor.undo()
            tryVerify(() => model.cellValue("r0", "when").text() === test.today(10, 0) + "/" + test.today(11, 0))

            p0 = test.pill(timeline, "r0")
            mouseMove(p0, 25, 19)
            end = test.drag(findChild(p0, "gripRight"), 5, 19, -100, 0, 12)
            mouseRelease(root, end.x, end.y)
            tryVerify(() => model.cellValue("r0", "when").text() === test.today(10, 0), 3000,
                      model.cellValue("r0", "when").text())

            const layer = findChild(strip, "createLayer")
            const x = strip.daysBefore * 1200 + 16 * 50
            mouseDoubleClickSequence(layer, x, 20)
            tryCompare(model, "rowCount", 4)
            compare(model.cellValue(model.rowIds()[3], "when").text(), test.today(16, 0))
        }

        // At rest no day starts inside the view: the date of the day in view still stands over the axis at
        // its left edge ("Today" for today) until the next day's label pushes it out. The hour labels
        // follow the settings' time format, 24-hour while the settings are not loaded; the hairlines
        // follow the interface scale.
        function test_timeline_day_label_time_format_and_scale() {
            const page = test.open(test.database("timeline", 1, null, [test.today(10, 0)]), 1000, "h12")
            const timeline = test.bodyOf(page, "databaseTimeline")
            const strip = timeline.strip
            const inView = item => {
                const at = item.mapToItem(strip, 0, 0)
                return at.x >= 0 && at.x + item.width <= strip.width
            }
            let today = null
            tryVerify(() => (today = findChild(strip, "day_header_0")) !== null)
            compare(today.text, "Today")
            verify(inView(today), "today's label at " + today.mapToItem(strip, 0, 0).x)

            // The wheel moves the timeline toward tomorrow: the label of the day under the left edge stays in view.
            const flick = strip.flickable
            const start = flick.contentX
            for (let i = 0; i < 24; ++i)
                mouseWheel(strip, strip.width / 2, strip.height - 10, 0, -120)
            tryVerify(() => flick.contentX >= start + 1200, 3000, "scrolled " + (flick.contentX - start))
            const day = Math.floor(strip.h / 1200) - strip.daysBefore
            let label = null
            tryVerify(() => (label = findChild(strip, "day_header_" + day)) !== null && inView(label),
                      3000, "day " + day)
            const date = new Date()
            date.setDate(date.getDate() + day)
            compare(day, 1)
            compare(label.text, date.toLocaleDateString(Qt.locale("en_US"), "d MMM"))

            const band = findChild(strip, "hourBand")
            compare(band.labels[13], "1 PM")
            compare(band.labels[0], "12 AM")
            page.timeFormat = ""
            compare(band.labels[13], "13:00")
            page.timeFormat = "h24"
            compare(band.labels[9], "09:00")

            const separator = findChild(strip, "axisSeparator")
            ViewUtils.uiScale = 1.25
            fuzzyCompare(strip.pr, Screen.devicePixelRatio * 1.25, 1e-9)
            fuzzyCompare(separator.height, 1 / strip.pr, 1e-9)
            ViewUtils.uiScale = 1
            fuzzyCompare(separator.height, 1 / Screen.devicePixelRatio, 1e-9)
        }

        function test_zz_screenshots() {
            Theme.setKnowledgeEditorBackground(Theme.MatchTheme)
            const dated = [test.today(9, 0) + "/" + test.today(10, 30), test.today(9, 30) + "/" + test.today(12, 0),
                           test.today(11, 0), ""]
            for (const mode of [Theme.Light, Theme.Dark]) {
                Theme.setTheme(mode)
                const suffix = mode === Theme.Dark ? "-dark" : "-light"
                for (const width of [1000, 420]) {
                    const form = width < 600 ? "-compact" : "-wide"
                    for (const shot of [["board", "databaseBoard", false], ["gallery", "databaseGallery", false],
                                        ["gallery", "databaseGallery", true], ["timeline", "databaseTimeline", false]]) {
                        const page = test.open(test.database(shot[0], 4, ["o1", "o2", "o1", ""], dated), width)
                        const model = page.editor.databaseModel("db")
                        if (shot[2])
                            model.setViewCardPreview("v1", true)
                        test.bodyOf(page, shot[1])
                        // No hover left over from earlier tests.
                        mouseMove(page, page.width - 4, page.height - 4)
                        verify(Frames.still(page, 200))
                        grabImage(page).save(Harness.screenshotPath("database-" + shot[0] + (shot[2] ? "-preview" : "")
                                                                    + form + suffix))
                        page.destroy()
                        wait(50)
                    }
                }
            }
            Theme.setTheme(Theme.Light)
        }
    }
}
