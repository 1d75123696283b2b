import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Tags
import QueltaTest

Item {
    id: window
    width: 900
    height: 700

    Component {
        id: pageComponent
        TagsPage {
            anchors.fill: parent
            screen: Harness.screen
        }
    }

    TestCase {
        name: "TagGrid"
        when: windowShown

        property var opened: []

        function init() {
            Harness.reset(false)
            opened = []
        }

        function makePage(w) {
            window.width = w
            const page = createTemporaryObject(pageComponent, window)
            page.tagOpened.connect(id => opened = opened.concat([id]))
            waitForRendering(page)
            wait(250)  // tiles settle into their cells
            return page
        }

        function tile(page, id) {
            return findChild(page, "tagTile_" + id)
        }

        function test_addTileFirstThenTagsWithCounts() {
            const page = makePage(900)
            const add = findChild(page, "addTagTile")
            const work = tile(page, "work")
            verify(add && work)
            compare(add.x, 45)
            verify(work.x > add.x)
            compare(work.width, work.height)
            verify(work.width <= 200)
            // The pill counts 5 activities and 2 pages; the untagged tag has no pill.
            const pill = findChild(work, "tagCountPill")
            verify(pill.visible)
            compare(pill.activityCount, 5)
            compare(pill.pageCount, 2)
            verify(!findChild(tile(page, "reading"), "tagCountPill").parent.visible)
            // Activities fill the preview before pages.
            const peek = findChild(tile(page, "home"), "previewPeek")
            verify(peek.rows >= 1 && peek.rows <= 3)
        }

        function test_tapOpensTheTag() {
            const page = makePage(900)
            mouseClick(tile(page, "home"))
            tryCompare(this, "opened", ["home"])
        }

        function test_longPressDragOntoAnotherTileReorders() {
            const page = makePage(900)
            const first = tile(page, "work")
            const third = tile(page, "reading")
            mousePress(first, 20, 20)
            wait(650)
            const target = third.mapToItem(first, third.width / 2, third.height / 2)
            for (let i = 1; i <= 10; ++i)
                mouseMove(first, 20 + (target.x - 20) * i / 10, 20 + (target.y - 20) * i / 10)
            mouseRelease(first, target.x, target.y)
            const events = Harness.events
            compare(events.length, 1)
            compare(events[0].kind, "reordered")
            compare(events[0].ids, ["home", "reading", "work"])
            tryCompare(tile(page, "work"), "x", third.x)
        }

        function test_dropOnItselfChangesNothing() {
            const page = makePage(900)
            const first = tile(page, "work")
            mousePress(first, 20, 20)
            wait(650)
            mouseMove(first, 40, 40)
            mouseMove(first, 60, 60)
            mouseRelease(first, 60, 60)
            compare(Harness.events.length, 0)
        }

        function test_emptyCompactShowsCreateTag() {
            Harness.reset(true)
            const page = makePage(400)
            verify(findChild(page, "tagsEmptyState").visible)
            verify(!findChild(page, "tagsGrid").visible)
            // A wider window shows only the add tile.
            window.width = 900
            waitForRendering(page)
            verify(findChild(page, "tagsGrid").visible)
            verify(!findChild(page, "tagsEmptyState").visible)
        }

        function builtTiles(page) {
            const loaders = []
            const grid = findChild(page, "tagsGrid")
            for (let i = 0; i < grid.children.length; ++i) {
                const slot = grid.children[i]
                if (slot.objectName.startsWith("tagTile_") && slot.children.length > 0 && slot.children[0].item)
                    loaders.push(slot.objectName)
            }
            return loaders
        }

        function test_longListBuildsOnlyTilesNearTheView() {
            Harness.addManyTags(400)
            const page = makePage(900)
            const flick = findChild(page, "tagsFlickable")
            const built = builtTiles(page)
            verify(built.length > 0)
            verify(built.length < 100, "only rows near the view are built, not " + built.length)
            verify(built.indexOf("tagTile_work") >= 0)
            verify(built.indexOf("tagTile_t399") < 0)

            // Scrolled to the end the last tiles are built and the first ones let go.
            flick.contentY = flick.contentHeight - flick.height
            tryVerify(() => builtTiles(page).indexOf("tagTile_t399") >= 0)
            verify(builtTiles(page).indexOf("tagTile_work") < 0)
            mouseClick(tile(page, "t399"))
            tryCompare(this, "opened", ["t399"])
        }

        // What the activity views link to: the tags and loaded pages, each list moving only with its holder,
        // and the page edits they send.
        function test_tagAndPageListsForTheActivityViews() {
            const screen = Harness.screen
            compare(screen.tagList.map(t => t.name), ["Work", "Home", "Reading"])
            compare(screen.tagList[0].id, "work")
            compare(screen.pageList.length, 6)
            compare(screen.pageList[0].id, "p1")
            compare(screen.pageList[0].title, "Project notes")
            const tags = tagListSpy.count
            verify(screen.updateKnowledgePage("p1", { title: "Plan", tagIds: ["home"] }))
            const update = Harness.events[Harness.events.length - 1]
            compare(update.kind, "pageUpdated")
            compare(update.title, "Plan")
            compare(update.tagIds, ["home"])
            compare(update.favorite, true)
            compare(screen.pageList[0].title, "Plan")
            compare(tagListSpy.count, tags, "a page edit leaves the tag list as it is")
            verify(!screen.updateKnowledgePage("nope", { title: "x" }))
            screen.deleteKnowledgePage("p2")
            compare(Harness.events[Harness.events.length - 1].kind, "pageDeleted")
            compare(screen.pageList.length, 5)
        }

        SignalSpy { id: tagListSpy; target: Harness.screen; signalName: "tagListChanged" }

        function test_loadingShowsOnlyTheSpinner() {
            const page = makePage(900)
            Harness.setLoading()
            verify(findChild(page, "tagsLoading").visible)
            verify(!findChild(page, "tagsFlickable").visible)
        }
    }
}
