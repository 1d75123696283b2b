import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities
import Quelta.ActivitiesTest

Item {
    id: scene
    width: 1200
    height: 900

    FakeActivitiesFeed { id: fakeFeed }
    SignalSpy { id: openSpy; signalName: "openRequested" }
    SignalSpy { id: completeSpy; signalName: "completeRequested" }
    SignalSpy { id: reorderSpy; signalName: "reorderRequested" }
    SignalSpy { id: rowSpy }

    readonly property date today: new Date(2026, 5, 10)

    function load() {
        fakeFeed.load([
            { id: "late", title: "Pay rent", day: new Date(2026, 5, 8) },
            { id: "nine", title: "Standup", day: scene.today, time: new Date(2026, 5, 10, 9, 0) },
            { id: "kid", title: "Notes", day: scene.today, time: new Date(2026, 5, 10, 10, 0), parent: "nine" },
            { id: "u1", title: "Undated one", sortOrder: 0 },
            { id: "u2", title: "Undated two", sortOrder: 1 },
            { id: "u3", title: "Undated three", sortOrder: 2 }
        ])
    }

    Component {
        id: rowComponent
        DesktopListRow {
            width: 1718
            day: scene.today
            timeFormat: "h24"
            russian: false
        }
    }
    Component {
        id: panelComponent
        DesktopListPanel {
            width: 1200
            today: scene.today
            day: scene.today
            timeFormat: "h24"
            russian: false
            opensDetail: false
            feed: fakeFeed
            snapshot: fakeFeed.snapshot
        }
    }
    // The panel inside a short scroll view, as the page holds it.
    Component {
        id: scrolledPanelComponent
        Flickable {
            width: 1200
            height: 320
            contentWidth: width
            contentHeight: inner.implicitHeight
            clip: true
            property alias panel: inner
            DesktopListPanel {
                id: inner
                width: 1200
                today: scene.today
                day: scene.today
                timeFormat: "h24"
                russian: false
                opensDetail: false
                bottomInset: 0
                feed: fakeFeed
                snapshot: fakeFeed.snapshot
            }
        }
    }
    Component {
        id: scrolledMobileComponent
        Flickable {
            width: 400
            height: 320
            contentWidth: width
            contentHeight: inner.implicitHeight
            clip: true
            property alias list: inner
            MobileListMode {
                id: inner
                width: 400
                now: scene.today
                day: scene.today
                timeFormat: "h24"
                russian: false
                bottomInset: 0
                feed: fakeFeed
                snapshot: fakeFeed.snapshot
            }
        }
    }
    Component {
        id: mobileComponent
        MobileListMode {
            width: 400
            now: scene.today
            day: scene.today
            timeFormat: "h24"
            russian: false
            snapshot: fakeFeed.snapshot
        }
    }

    TestCase {
        name: "ActivityLists"
        when: windowShown

        function init() {
            fakeFeed.appliesReorders = false
            openSpy.clear()
            completeSpy.clear()
            reorderSpy.clear()
            rowSpy.clear()
        }

        // The box appears with the pointer over the row; before that a click there opens the row, after it
        // the click completes without opening.
        function test_desktopRowHoverAndBox() {
            const activity = fakeFeed.make({ id: "a", title: "Report", day: scene.today })
            const row = createTemporaryObject(rowComponent, scene, { activity: activity })
            const box = findChild(row, "rowCompletionBox")
            let opened = 0
            let toggled = 0
            row.opened.connect(() => ++opened)
            row.toggleCompleteRequested.connect(() => ++toggled)
            compare(box.opacity, 0)
            verify(!box.enabled)
            mouseMove(row, 900, 20)
            tryCompare(box, "opacity", 1)
            mouseClick(box)
            compare(toggled, 1)
            wait(200)
            compare(opened, 0)
            mouseClick(row, 300, 20)
            tryVerify(() => opened === 1)
            // The status cell toggles "in progress" and does not open the row.
            let inProgress = 0
            row.toggleInProgressRequested.connect(() => ++inProgress)
            mouseClick(findChild(row, "statusCell"), 20, 20)
            compare(inProgress, 1)
            wait(200)
            compare(opened, 1)
        }

        // "Set start time" on an untimed row opens the picker at 00:00 and reports the picked time.
        function test_desktopTimeMenuSetsAStart() {
            const activity = fakeFeed.make({ id: "a", title: "Report", day: scene.today })
            const row = createTemporaryObject(rowComponent, scene, { activity: activity })
            let edits = []
            row.timeEdited.connect((choice, hour, minute) => edits.push([choice, hour, minute]))
            mouseClick(findChild(row, "timeCell"), 40, 20)
            let option = null
            tryVerify(() => (option = findOption(scene.Window.window.contentItem, "Set start time")) !== null)
            mouseClick(option)
            let wheel = null
            tryVerify(() => (wheel = findByName(scene.Window.window.contentItem, "hourWheel")) !== null)
            compare(wheel.currentIndex, 0)
            wheel.currentIndex = 7
            mouseClick(findByName(scene.Window.window.contentItem, "okButton"))
            tryCompare(edits, "length", 1)
            compare(edits[0], ["set_start", 7, 0])
        }

        function findByName(item, name) {
            if (!item)
                return null
            if (item.objectName === name && item.visible)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findByName(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }
        function findOption(item, label) {
            if (!item)
                return null
            if (item.text === label && item.visible)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findOption(item.children[i], label)
                if (found)
                    return found
            }
            return null
        }

        function test_desktopPanelSectionsAndReorder() {
            load()
            const panel = createTemporaryObject(panelComponent, scene)
            tryVerify(() => findChild(panel, "listRow-u1") !== null)
            compare(findChild(panel, "panelTitle").text, "Today")
            verify(findChild(panel, "header-overdue"))
            verify(findChild(panel, "header-today"))
            verify(findChild(panel, "header-nodate"))
            const top = item => item.mapToItem(panel, 0, 0).y
            tryVerify(() => top(findChild(panel, "listRow-late")) < top(findChild(panel, "listRow-nine")), 5000,
                      "the overdue row above today's")
            compare(findChild(findChild(panel, "listRow-nine"), "rowBadge").count, 1)
            verify(!findChild(panel, "listRow-kid"))
            const table = findChild(panel, "listTable")
            compare(table.contentWidth, 1734)
            verify(table.interactive)

            // Pick the first undated row up and drop it two rows lower: every other activity first, then
            // the undated ones in their new order.
            let sent = []
            const first = findChild(panel, "listRow-u1")
            const rowsBefore = fakeFeed.reorders
            mousePress(first, 300, 20)
            wait(650)
            for (let i = 1; i <= 9; ++i)
                mouseMove(first, 300, 20 + 10 * i)
            mouseRelease(first, 300, 110)
            tryCompare(fakeFeed, "reorders", rowsBefore + 1)
            compare(fakeFeed.lastReorder.join(","), "late,nine,kid,u2,u3,u1")
        }

        // The day's section first on its plate, then "Overdue" and "No date"; a swipe completes a row and
        // the row collapses once the data drops it.
        function test_mobileListSwipeAndCollapse() {
            load()
            const mobile = createTemporaryObject(mobileComponent, scene)
            completeSpy.target = mobile
            tryVerify(() => findChild(mobile, "mobileRow-nine") !== null)
            const today = findChild(mobile, "header-today")
            const overdue = findChild(mobile, "header-overdue")
            const top = item => item.mapToItem(mobile, 0, 0).y
            // The sections settle into place as their rows arrive.
            tryVerify(() => top(today) < top(overdue) && top(overdue) < top(findChild(mobile, "header-nodate")),
                      5000, "the day, then overdue, then no date")
            verify(findChild(today, "todayPlate").visible)
            verify(!findChild(overdue, "todayPlate").visible)
            const row = findChild(mobile, "mobileRow-late")
            const swipe = findChild(row, "rowSwipe")
            mousePress(swipe, 60, 20)
            for (let i = 1; i <= 10; ++i)
                mouseMove(swipe, 60 + 20 * i, 22)
            mouseRelease(swipe, 260, 22)
            compare(completeSpy.count, 1)
            compare(completeSpy.signalArguments[0][0].id, "late")

            fakeFeed.load([
                { id: "nine", title: "Standup", day: scene.today, time: new Date(2026, 5, 10, 9, 0) },
                { id: "kid", title: "Notes", day: scene.today, time: new Date(2026, 5, 10, 10, 0), parent: "nine" },
                { id: "u1", title: "Undated one", sortOrder: 0 },
                { id: "u2", title: "Undated two", sortOrder: 1 },
                { id: "u3", title: "Undated three", sortOrder: 2 }
            ])
            // The leaving row shrinks in place before it goes.
            const leaving = findChild(mobile, "mobileRow-late")
            verify(leaving)
            tryVerify(() => findChild(mobile, "mobileRow-late") === null, 1000)

            // A tap opens a row.
            openSpy.target = mobile
            mouseClick(findChild(mobile, "mobileRow-nine"), 150, 20)
            tryCompare(openSpy, "count", 1)
        }

        function test_mobileReorderSendsTheUndatedOnly() {
            load()
            const mobile = createTemporaryObject(mobileComponent, scene)
            reorderSpy.target = mobile
            tryVerify(() => findChild(mobile, "mobileRow-u2") !== null)
            const second = findChild(mobile, "mobileRow-u2")
            // Rows settle into place before the press, and the row is lifted before it moves: a loaded
            // machine must not turn the drag into a press that lifts too late.
            verify(Frames.drawn(mobile))
            wait(300)
            mousePress(second, 150, 20)
            const holdOf = item => {
                if (item.lifted !== undefined)
                    return item
                for (let i = 0; i < item.children.length; ++i) {
                    const found = holdOf(item.children[i])
                    if (found)
                        return found
                }
                return null
            }
            let hold = null
            for (let node = second; node && !hold; node = node.parent)
                hold = holdOf(node)
            tryVerify(() => hold.lifted, 3000, "the row lifted")
            for (let i = 1; i <= 6; ++i)
                mouseMove(second, 150, 20 - 10 * i)
            mouseRelease(second, 150, -40)
            compare(reorderSpy.count, 1)
            compare(reorderSpy.signalArguments[0][0], 1)
            compare(reorderSpy.signalArguments[0][1], 0)
        }

        // Where a row's drawn top stands in `host`, the step-aside shift included.
        function drawnTop(host, row) {
            return findChild(row, "rowHold").mapToItem(host, 0, 0).y
        }
        // Presses the row, waits until it is lifted, then drags it in steps of 5 to `dy`.
        function liftAndDrag(row, x, dy) {
            const hold = findChild(row, "rowHold")
            verify(Frames.drawn(row))
            mousePress(row, x, 20)
            tryVerify(() => hold.lifted, 3000, "the row lifted")
            for (let i = 1; i * 5 < Math.abs(dy); ++i)
                mouseMove(row, x, 20 + Math.sign(dy) * 5 * i)
            mouseMove(row, x, 20 + dy)
            return hold
        }

        // While the held undated row moves down, the rows it passes step up to leave it room; the rows it
        // has not reached stay. The drop lands where the gap is and the rows then stand in the new order.
        function test_desktopReorderMakesRoom() {
            load()
            fakeFeed.appliesReorders = true
            const panel = createTemporaryObject(panelComponent, scene)
            tryVerify(() => findChild(panel, "listRow-u3") !== null)
            const u1 = findChild(panel, "listRow-u1")
            const u2 = findChild(panel, "listRow-u2")
            const u3 = findChild(panel, "listRow-u3")
            wait(300)
            const top1 = drawnTop(panel, u1)
            const top2 = drawnTop(panel, u2)
            const top3 = drawnTop(panel, u3)
            compare(top2 - top1, 40)
            compare(top3 - top2, 40)

            const hold = liftAndDrag(u1, 300, 45)
            // Past the second row's middle: it moves into the first row's place, the third stays.
            tryCompare(hold, "dragY", 45)
            tryVerify(() => Math.abs(drawnTop(panel, u2) - top1) < 0.5, 1000, "the second row stepped up")
            compare(drawnTop(panel, u3), top3)
            // The held row follows the pointer (scaled about its middle).
            fuzzyCompare(findChild(u1, "rowHold").mapToItem(panel, 0, 20).y, top1 + 20 + 45, 0.5)
            // Back above the second row's middle: it returns to its own place.
            for (let i = 1; i <= 4; ++i)
                mouseMove(u1, 300, 65 - 5 * i)
            tryVerify(() => Math.abs(drawnTop(panel, u2) - top2) < 0.5, 1000, "the second row went back")
            // On past the third row's middle: both step up.
            for (let i = 1; i <= 12; ++i)
                mouseMove(u1, 300, 45 + 5 * i)
            tryVerify(() => Math.abs(drawnTop(panel, u2) - top1) < 0.5 && Math.abs(drawnTop(panel, u3) - top2) < 0.5,
                      1000, "both rows stepped up")
            const before = fakeFeed.reorders
            mouseRelease(u1, 300, 105)
            tryCompare(fakeFeed, "reorders", before + 1)
            compare(fakeFeed.lastReorder.join(","), "late,nine,kid,u2,u3,u1")
            // The feed's new order is shown, every row at rest in its own place.
            tryVerify(() => Math.abs(drawnTop(panel, findChild(panel, "listRow-u1")) - top3) < 0.5, 1000)
            compare(drawnTop(panel, findChild(panel, "listRow-u2")), top1)
            compare(drawnTop(panel, findChild(panel, "listRow-u3")), top2)
            for (const key of ["u1", "u2", "u3"])
                compare(findChild(findChild(panel, "listRow-" + key), "rowShift").y, 0)
        }

        // The compact list makes room the same way when a row goes up, and reports the undated list only.
        function test_mobileReorderMakesRoom() {
            load()
            fakeFeed.appliesReorders = true
            const mobile = createTemporaryObject(mobileComponent, scene, { feed: fakeFeed })
            reorderSpy.target = mobile
            tryVerify(() => findChild(mobile, "mobileRow-u3") !== null)
            wait(300)
            const u1 = findChild(mobile, "mobileRow-u1")
            const u2 = findChild(mobile, "mobileRow-u2")
            const u3 = findChild(mobile, "mobileRow-u3")
            const top1 = drawnTop(mobile, u1)
            const top2 = drawnTop(mobile, u2)
            const top3 = drawnTop(mobile, u3)
            const h = top3 - top2
            verify(h > 20)

            // Past the second row's middle (one row height up), short of the first's.
            liftAndDrag(u3, 150, -(h + 5))
            tryVerify(() => Math.abs(drawnTop(mobile, u2) - top3) < 0.5, 1000, "the second row stepped down")
            compare(drawnTop(mobile, u1), top1)
            let y = 20 - (h + 5)
            while (y > 20 - (2 * h + 10)) {
                y -= 5
                mouseMove(u3, 150, y)
            }
            tryVerify(() => Math.abs(drawnTop(mobile, u1) - top2) < 0.5 && Math.abs(drawnTop(mobile, u2) - top3) < 0.5,
                      1000, "both rows stepped down")
            const before = fakeFeed.reorders
            mouseRelease(u3, 150, y)
            compare(reorderSpy.count, 1)
            compare(reorderSpy.signalArguments[0][0], 2)
            compare(reorderSpy.signalArguments[0][1], 0)
            compare(fakeFeed.reorders, before + 1)
            compare(fakeFeed.lastReorder.join(","), "u3,u1,u2")
            tryVerify(() => Math.abs(drawnTop(mobile, findChild(mobile, "mobileRow-u3")) - top1) < 0.5, 1000)
            compare(drawnTop(mobile, findChild(mobile, "mobileRow-u1")), top2)
            compare(drawnTop(mobile, findChild(mobile, "mobileRow-u2")), top3)
        }

        // A held row near the bottom of the scroll view around the panel scrolls it, stays under the pointer,
        // and lands where the gap is in the scrolled list.
        function test_desktopReorderScrollsTheHost() {
            const undated = []
            for (let i = 0; i < 10; ++i)
                undated.push({ id: "u" + i, title: "Undated " + i, sortOrder: i })
            fakeFeed.load(undated)
            const flick = createTemporaryObject(scrolledPanelComponent, scene)
            tryVerify(() => findChild(flick.panel, "listRow-u0") !== null)
            wait(300)
            const row = findChild(flick.panel, "listRow-u0")
            const hold = liftAndDrag(row, 300, 0)
            const start = row.mapToItem(flick, 300, 20).y
            let y = start
            while (y < 300) {
                y = Math.min(300, y + 10)
                mouseMove(flick, 300, y)
            }
            tryVerify(() => flick.contentY > 80, 3000, "the scroll view moved")
            const scrolled = flick.contentY
            // The held row's middle is still under the pointer.
            verify(Math.abs(findChild(row, "rowHold").mapToItem(flick, 0, 20).y - 300) < 1.5)
            const before = fakeFeed.reorders
            mouseRelease(flick, 300, 300)
            tryCompare(fakeFeed, "reorders", before + 1)
            const travelled = 300 - start + scrolled
            compare(fakeFeed.lastReorder.indexOf("u0"), Math.min(9, Math.ceil(travelled / 40) - 1))
            // The scrolling stopped with the drop.
            const after = flick.contentY
            wait(200)
            compare(flick.contentY, after)
        }

        // The compact list scrolls the view around it the same way.
        function test_mobileReorderScrollsTheHost() {
            const undated = []
            for (let i = 0; i < 10; ++i)
                undated.push({ id: "u" + i, title: "Undated " + i, sortOrder: i })
            fakeFeed.load(undated)
            const flick = createTemporaryObject(scrolledMobileComponent, scene)
            tryVerify(() => findChild(flick.list, "mobileRow-u1") !== null)
            wait(300)
            const row = findChild(flick.list, "mobileRow-u0")
            const h = drawnTop(flick, findChild(flick.list, "mobileRow-u1")) - drawnTop(flick, row)
            verify(h > 20)
            liftAndDrag(row, 150, 0)
            const start = row.mapToItem(flick, 150, 20).y
            let y = start
            while (y < 300) {
                y = Math.min(300, y + 10)
                mouseMove(flick, 150, y)
            }
            tryVerify(() => flick.contentY > 2 * h, 3000, "the scroll view moved")
            const scrolled = flick.contentY
            verify(Math.abs(findChild(row, "rowHold").mapToItem(flick, 0, 20).y - 300) < 1.5)
            const before = fakeFeed.reorders
            mouseRelease(flick, 150, 300)
            compare(fakeFeed.reorders, before + 1)
            compare(fakeFeed.lastReorder.indexOf("u0"), Math.min(9, Math.ceil((300 - start + scrolled) / h) - 1))
        }
    }
}
