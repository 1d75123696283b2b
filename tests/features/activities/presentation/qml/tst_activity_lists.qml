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
            verify(top(findChild(panel, "listRow-late")) < top(findChild(panel, "listRow-nine")))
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
            for (let i = 1; i <= 8; ++i)
                mouseMove(first, 300, 20 + 10 * i)
            mouseRelease(first, 300, 100)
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
            verify(top(today) < top(overdue))
            verify(top(overdue) < top(findChild(mobile, "header-nodate")))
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
            waitForRendering(mobile)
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
    }
}
