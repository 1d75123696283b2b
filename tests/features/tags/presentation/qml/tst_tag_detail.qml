import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Tags
import QueltaTest

Item {
    id: window
    width: 1000
    height: 800
    property var opened: []

    Component {
        id: detailComponent
        TagDetailPage {
            anchors.fill: parent
            screen: Harness.screen
            tagId: "work"
            onPageOpened: id => window.opened = window.opened.concat([id])
        }
    }

    TestCase {
        name: "TagDetail"
        when: windowShown

        property var page: null
        property int backs: 0

        function init() {
            Harness.reset(false)
            backs = 0
            window.opened = []
            window.width = 1000
            window.height = 800
            page = createTemporaryObject(detailComponent, window, { backAction: () => backs++ })
            waitForRendering(page)
        }

        function cleanup() {
            for (const name of ["tagEditorPopup", "tagDetailMenuSheet", "favoritesDialog", "favoritesBottomSheet"]) {
                const popup = findChild(page, name)
                if (popup)
                    popup.close()
            }
            wait(200)
        }

        function menuPopup() {
            return page.menuPopup
        }

        function chooseFromMenu(label) {
            mouseClick(findChild(page, "tagDetailMore"))
            let menu = null
            tryVerify(() => (menu = menuPopup()) !== null && menu.opened)
            const row = findMenuRow(menu, label)
            verify(row, label)
            mouseClick(row)
            tryVerify(() => !menuPopup())
        }

        function findMenuRow(root, label) {
            const stack = [root.contentItem || root]
            while (stack.length > 0) {
                const item = stack.pop()
                if (item.text === label && item.visible)
                    return item
                for (let i = 0; i < (item.children ? item.children.length : 0); ++i)
                    stack.push(item.children[i])
            }
            return null
        }

        function test_showsOnlyTaggedItems() {
            compare(page.title, "Work")
            compare(page.detail.activities.length, 5)
            compare(page.detail.pages.length, 2)
            verify(findChild(page, "pageTile_p1"))
            verify(!findChild(page, "pageTile_p3"))
            compare(page.detail.modeKey, "list")
        }

        function test_menuSwitchesModes() {
            chooseFromMenu("Days")
            compare(page.detail.modeKey, "days")
            compare(page.detail.daysCount, 1)
            mouseClick(findChild(page, "pageRight"))
            compare(page.detail.startDay.getDate(), 16)
            chooseFromMenu("Calendar")
            compare(page.detail.modeKey, "calendar")
            compare(findChild(page, "yearTitle").text, "2025")
            mouseClick(findChild(page, "pageRight"))
            compare(page.detail.calendarYear, 2026)
            chooseFromMenu("Graph")
            verify(page.detail.graphShown)
            verify(findChild(page, "pagesGraph").visible)
            // The menu marks the current mode and the graph.
            const groups = page.detail.menuGroups(false)
            compare(groups[0].filter(e => e.selected).map(e => e.label), ["Calendar"])
            compare(groups[2][1].selected, true)
        }

        function test_wheelOverPagesDoesNotScrollThePage() {
            window.height = 500
            waitForRendering(page)
            const flick = findChild(page, "tagDetailFlickable")
            verify(flick.contentHeight > flick.height)
            const header = findChild(page, "tagDetailHeader")
            mouseWheel(header, 100, 20, 0, -240)
            tryVerify(() => flick.contentY > 0)
            // Let the wheel's scroll settle: the flick has ended and the place holds still.
            tryVerify(() => !flick.moving && !flick.flicking, 5000, "the wheel's scroll ended")
            let last = -1
            tryVerify(() => { const settled = flick.contentY === last; last = flick.contentY; return settled }, 3000, "", 300)
            const scrolled = flick.contentY
            const pages = findChild(page, "pagesSection")
            const at = pages.mapToItem(page, 60, 60)
            mouseMove(page, at.x, at.y)
            tryVerify(() => page.pointerInside)
            mouseWheel(page, at.x, at.y, 0, -240)
            wait(400)
            compare(flick.contentY, scrolled)
            // Outside the section the page scrolls again.
            mouseMove(page, 100, 5)
            tryVerify(() => !page.pointerInside)
            mouseWheel(page, 100, 5, 0, 240)
            tryVerify(() => flick.contentY < scrolled)
        }

        function test_deleteFromEditTagLeavesThePage() {
            chooseFromMenu("Edit tag")
            const popup = findChild(page, "tagEditorPopup")
            verify(popup)
            tryCompare(popup, "opened", true)
            const row = findChild(popup.editor, "deleteRow")
            verify(row.visible)
            mouseClick(row)
            tryVerify(() => popup.editor.confirmDialog !== null)
            const dialog = popup.editor.confirmDialog
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog.footer, "confirmDeleteTag"))
            tryCompare(Harness.events, "length", 1)
            compare(Harness.events[0].kind, "deleted")
            compare(Harness.events[0].id, "work")
            compare(backs, 1)
        }

        function test_cancelDeleteKeepsTheTag() {
            page.editTag()
            const popup = findChild(page, "tagEditorPopup")
            tryCompare(popup, "opened", true)
            mouseClick(findChild(popup.editor, "deleteRow"))
            tryVerify(() => popup.editor.confirmDialog !== null)
            const dialog = popup.editor.confirmDialog
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog.footer, "cancelDeleteTag"))
            tryVerify(() => !popup.editor.confirmDialog || !popup.editor.confirmDialog.visible)
            compare(Harness.events.length, 0)
            compare(backs, 0)
            verify(popup.opened)
        }

        function test_compactMenuIsASheet() {
            window.width = 400
            waitForRendering(page)
            mouseClick(findChild(page, "tagDetailMore"))
            const sheet = findChild(page, "tagDetailMenuSheet")
            verify(sheet)
            tryCompare(sheet, "opened", true)
            const row = findChild(sheet.contentItem, "menuRow_1")
            mouseClick(row)
            tryCompare(page.detail, "modeKey", "timeline")
        }

        // On compact windows the tag's activities show in the embedded compact shell, which follows the
        // mode the menu chooses and lists the tag's activities only.
        function test_compactSectionIsTheEmbeddedShell() {
            window.width = 400
            let shell = null
            tryVerify(() => (shell = findChild(page, "tagMobileShell")) !== null)
            verify(shell.embedded)
            compare(shell.snapshot.count, 5)
            compare(shell.activeModeKey(), "list")
            verify(!findChild(page, "tagDetailMenuSheet"))
            page.detail.selectMode("timeline")
            tryVerify(() => (shell = findChild(page, "tagMobileShell")) !== null && shell.activeModeKey() === "timeline")
            page.detail.selectMode("calendar")
            tryVerify(() => (shell = findChild(page, "tagMobileShell")) !== null && shell.activeModeKey() === "calendar")
        }

        // Scrolls the page until `item` stands in its upper half.
        function scrollTo(item) {
            const flick = findChild(page, "tagDetailFlickable")
            const y = item.mapToItem(flick.contentItem, 0, 0).y
            flick.contentY = Math.max(0, Math.min(y - flick.height / 3, flick.contentHeight - flick.height))
            waitForRendering(page)
        }

        function lastEvent() {
            return Harness.events[Harness.events.length - 1]
        }

        // The page tiles are the knowledge base's cards: a tap opens the page; on desktop a long press lifts
        // a card (flipping its favourite mark) and a drop moves it to the target's place in the whole list.
        function test_pageCardsOpenAndReorder() {
            const first = findChild(page, "pageTile_p1")
            const second = findChild(page, "pageTile_p2")
            const card = findChild(second, "knowledgeCard")
            verify(card)
            compare(card.title, "Meeting minutes")
            compare(card.body, "Notes about meeting minutes")
            scrollTo(first)
            mouseClick(first, first.width / 2, first.height / 2)
            tryCompare(window, "opened", ["p1"])
            const from = second.mapToItem(window, second.width / 2, second.height / 2)
            const to = first.mapToItem(window, first.width / 2, first.height / 2)
            mousePress(window, from.x, from.y)
            tryVerify(() => second.dragging, 3000, "the card was lifted")
            for (let i = 1; i <= 10; ++i)
                mouseMove(window, from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10)
            wait(50)
            mouseRelease(window, to.x, to.y)
            tryVerify(() => Harness.events.some(e => e.kind === "pagesReordered"))
            const flipped = Harness.events.find(e => e.kind === "pageUpdated")
            compare(flipped.id, "p2")
            compare(flipped.favorite, true)
            compare(lastEvent().ids.join(), "p2,p1,p3,p4,p5,p6")
            compare(window.opened, ["p1"])
        }

        // The favourites panel of the knowledge base over the tag's favourites: a dialog on desktop, a sheet
        // on compact windows; a swipe towards the start unmarks the page, a tap opens one.
        function test_favouritesPanel_data() {
            return [{ tag: "dialog", width: 1000, frame: "favoritesDialog" },
                    { tag: "sheet", width: 400, frame: "favoritesBottomSheet" }]
        }
        function test_favouritesPanel(data) {
            page.detail.toggleFavorite("p2")
            tryCompare(page.detail.favorites, "length", 2)
            window.width = data.width
            waitForRendering(page)
            if (data.width < 600) {
                mouseClick(findChild(page, "tagDetailMore"))
                const sheet = findChild(page, "tagDetailMenuSheet")
                tryCompare(sheet, "opened", true)
                const entry = findMenuRow(sheet, "Favorites")
                verify(entry)
                mouseClick(entry)
            } else {
                chooseFromMenu("Favorites")
            }
            let panel = null
            tryVerify(() => (panel = findChild(page, data.frame)) !== null)
            tryCompare(panel, "opened", true)
            compare(findChild(panel.contentItem, "favoritesBadgeText").text, "2")
            const row = findChild(panel.contentItem, "favoriteRow_p2")
            waitForRendering(row)
            mouseDrag(row, row.width - 20, row.height / 2, -row.width * 0.7, 0)
            tryVerify(() => lastEvent().kind === "pageUpdated" && lastEvent().id === "p2" && !lastEvent().favorite)
            compare(page.detail.pages.length, 2, "the page keeps the tag")
            const other = findChild(panel.contentItem, "favoriteRow_p1")
            mouseClick(other, other.width / 2, other.height / 2)
            tryCompare(window, "opened", ["p1"])
            tryVerify(() => findChild(page, data.frame) === null)
        }

        // The graph is the knowledge base's: a tap on a node opens its page, a long press flips its mark.
        function test_graphOpensAndFavourites() {
            chooseFromMenu("Graph")
            let canvas = null
            tryVerify(() => (canvas = findChild(page, "graphCanvas")) !== null)
            compare(canvas.nodeCount, 2)
            tryVerify(() => canvas.settled, 8000)
            scrollTo(findChild(page, "pagesGraph"))
            const node = canvas.nodeViewPoint(1)
            mouseClick(canvas, node.x, node.y)
            tryCompare(window, "opened", ["p2"])
            mousePress(canvas, node.x, node.y)
            wait(650)
            mouseRelease(canvas, node.x, node.y)
            tryVerify(() => Harness.events.length === 1)
            compare(lastEvent().id, "p2")
            compare(lastEvent().favorite, true)
        }

        // The embedded list carries the page edits of the account: an edit made through it reaches the store.
        function test_embeddedListEditsPages() {
            let panel = null
            tryVerify(() => (panel = findChild(page, "desktopListPanel")) !== null)
            verify(panel.knowledgeUpdate("p2", { title: "Minutes" }))
            tryVerify(() => Harness.events.length === 1)
            compare(lastEvent().kind, "pageUpdated")
            compare(lastEvent().title, "Minutes")
            compare(lastEvent().tagIds, ["work"])
            tryCompare(findChild(findChild(page, "pageTile_p2"), "knowledgeCard"), "title", "Minutes")
            panel.knowledgeDelete("p2")
            tryVerify(() => lastEvent().kind === "pageDeleted")
            compare(lastEvent().id, "p2")
            tryVerify(() => findChild(page, "pageTile_p2") === null)
        }

        // The view shown in the activities section now.
        function shownView() {
            return findChild(page, "activitiesView").item
        }

        // Each mode shows the activities page's own desktop view over the tag's activities only: the
        // untagged "Dentist" of the same day never appears.
        function test_modesShowTheRealViews() {
            Harness.datePlans()
            // List view for the page's day (15 June): that day's two, the two undated ones.
            let panel = null
            tryVerify(() => (panel = findChild(page, "desktopListPanel")) !== null)
            compare(panel.snapshot.count, 5)
            tryVerify(() => findChild(panel, "listRow-a0") !== null)
            verify(findChild(panel, "listRow-a1"))
            verify(findChild(panel, "listRow-a3"))
            verify(!findChild(panel, "listRow-a2"))
            verify(!findChild(panel, "listRow-d0"))
            compare(findChild(panel, "panelTitle").text, "Today")

            chooseFromMenu("Timeline")
            let timeline = null
            tryVerify(() => (timeline = findChild(page, "desktopTimelineMode")) !== null)
            compare(shownView(), timeline)
            compare(timeline.snapshot.count, 5)
            tryVerify(() => findChild(timeline, "tl-block-a0_0") !== null)
            verify(findChild(timeline, "tl-block-a1_0"))
            verify(!findChild(timeline, "tl-block-d0_0"))
            // The section grows with the view: it does not fill or scroll by itself.
            compare(findChild(page, "activitiesView").height, timeline.implicitHeight)

            chooseFromMenu("Days")
            let days = null
            tryVerify(() => (days = findChild(page, "desktopDaysMode")) !== null)
            compare(days.dayCount, 1)
            tryVerify(() => findChild(days, "block-a0_2025-06-15") !== null)
            verify(!findChild(days, "block-d0_2025-06-15"))
            verify(!findChild(days, "block-a2_2025-06-16"))
            // The slider widens the grid to more days; the next day's activity shows.
            const slider = findChild(page, "daysSlider")
            verify(slider.visible)
            compare(slider.label, "1 d.")
            // The handle's middle runs 14 in from either end: a press a third along the rest is 3 days.
            const track = slider.slider
            mouseClick(track, 14 + (track.width - 28) / 3, track.height / 2)
            tryCompare(page.detail, "daysCount", 3)
            tryVerify(() => (days = findChild(page, "desktopDaysMode")) !== null && days.dayCount === 3)
            tryVerify(() => findChild(days, "block-a2_2025-06-16") !== null)
            // The right arrow pages by the days shown, in calendar days.
            mouseClick(findChild(page, "pageRight"))
            compare(page.detail.startDay.getDate(), 18)
            compare(days.firstDay.getDate(), 18)
            mouseClick(findChild(page, "pageLeft"))

            chooseFromMenu("Calendar")
            let calendar = null
            tryVerify(() => (calendar = findChild(page, "desktopCalendarMode")) !== null)
            compare(calendar.year, 2025)
            compare(calendar.snapshot.count, 5)
            // Days with the tag's activities carry a dot; the untagged one's day alone would not.
            tryVerify(() => calendar.counts.count("2025-06-15") === 2, 3000, "the 15th counts two")
            compare(calendar.counts.count("2025-06-16"), 1)
            const dot = findChild(findChild(calendar, "day-2025-06-15"), "activityDot")
            verify(dot.visible)
            scrollTo(dot)
            const middle = dot.mapToItem(page, dot.width / 2, dot.height / 2)
            verify(Qt.colorEqual(grabImage(page).pixel(middle.x, middle.y), Theme.colors.accent), "the dot is drawn")
            // A day in the year opens that day's timeline.
            const day = findChild(calendar, "day-2025-06-16")
            verify(day)
            scrollTo(day)
            mouseClick(day)
            tryCompare(page.detail, "modeKey", "timeline")
            compare(page.detail.startDay.getDate(), 16)
            tryVerify(() => (timeline = findChild(page, "desktopTimelineMode")) !== null)
            compare(timeline.selectedDay.getDate(), 16)
            tryVerify(() => findChild(timeline, "tl-block-a2_0") !== null)

            chooseFromMenu("List")
            tryVerify(() => (panel = findChild(page, "desktopListPanel")) !== null)
            compare(panel.day.getDate(), 16)
            tryVerify(() => findChild(panel, "listRow-a2") !== null)
            // The day before's open ones are overdue now; the untagged one is still not there.
            verify(findChild(panel, "header-overdue"))
            verify(findChild(panel, "listRow-a0"))
            verify(!findChild(panel, "listRow-d0"))
        }

        // Every text shown under `item`.
        function shownTexts(item) {
            const out = []
            const stack = [item]
            while (stack.length > 0) {
                const node = stack.pop()
                if (!node.visible)
                    continue
                if (typeof node.text === "string" && node.text.length > 0)
                    out.push(node.text)
                for (let i = 0; i < (node.children ? node.children.length : 0); ++i)
                    stack.push(node.children[i])
            }
            return out
        }

        // The times of the tag's activities follow the user's clock, in every mode and on compact windows;
        // the timeline draws its hour axis itself, from its labels.
        function test_timesFollowTheClockFormat_data() {
            return [{ tag: "list", mode: "list", width: 1000 }, { tag: "timeline", mode: "timeline", width: 1000 },
                    { tag: "days", mode: "days", width: 1000 }, { tag: "compact list", mode: "list", width: 400 }]
        }
        function test_timesFollowTheClockFormat(data) {
            Harness.datePlans()
            window.width = data.width
            page.detail.selectMode(data.mode)
            const view = () => findChild(page, data.width < 600 ? "tagMobileShell" : "activitiesView")
            tryVerify(() => view() !== null)
            const times = () => {
                const strip = findChild(view(), "timelineStrip")
                return shownTexts(view()).concat(strip ? strip.hourLabels : [])
            }
            page.timeFormat = "h24"
            tryVerify(() => times().some(t => /\b13:00\b/.test(t)), 3000, "13:00 on a 24-hour clock")
            verify(!times().some(t => /\b[AP]M\b/.test(t)), "no AM or PM on a 24-hour clock")
            page.timeFormat = "h12"
            tryVerify(() => times().some(t => /\b1(:00)? PM\b/.test(t)), 3000, "1 PM on a 12-hour clock")
        }

        // The views get the same value until the tag's own activities change.
        function test_snapshotKeptWhileTheTagsActivitiesStay() {
            const first = page.detail.snapshot.revision
            Harness.addActivity("other", "Buy milk", ["home"])
            compare(page.detail.snapshot.revision, first)
            // A saved page rebuilds the page, not the activities.
            page.detail.toggleFavorite("p2")
            tryCompare(Harness.events, "length", 1)
            compare(page.detail.snapshot.revision, first)
            Harness.addActivity("more", "Ship it", ["work"])
            compare(page.detail.snapshot.revision, first + 1)
            compare(page.detail.snapshot.count, 6)
        }
    }
}
