import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline
import Quelta.Activities
import Quelta.ActivitiesTest

Item {
    id: scene
    width: 1186
    height: 900

    FakeActivitiesFeed { id: fakeFeed }
    RecordingReschedulePort { id: port }

    // The test's own clock.
    QtObject {
        id: testClock
        property date now: new Date(2026, 5, 11, 12, 0)
    }
    QtObject {
        id: forms
        property var opened: []
        function open(options, onClosed) {
            opened = opened.concat([options])
            onClosed(null)
        }
    }
    QtObject {
        id: completions
        property var calls: []
        function toggleCompletion(activity, context, day) {
            calls = calls.concat([{ id: activity.id, day: day }])
        }
    }
    SignalSpy { id: changeSpy; signalName: "changeRequested" }

    Component {
        id: desktopComponent
        DesktopDaysMode {
            width: 1100
            height: 800
            snapshot: fakeFeed.snapshot
            firstDay: new Date(2026, 5, 10)
            dayCount: 3
            reschedulePort: port
            clock: function () { return testClock.now }
            openDetail: forms.open
            completionFeedback: completions
        }
    }

    Component {
        id: mobileComponent
        AppFlickable {
            id: shellScroll
            property alias mode: mobile
            width: 400
            height: 600
            contentWidth: width
            contentHeight: mobile.height + 200
            MobileDaysMode {
                id: mobile
                width: shellScroll.width
                snapshot: fakeFeed.snapshot
                firstDay: new Date(2026, 5, 10)
                dayCount: 3
                now: testClock.now
                reschedulePort: port
                openDetail: forms.open
            }
        }
    }

    // The compact mode as the compact shell makes it: the account's feed and no port of its own.
    Component { id: realFeedComponent; TemplatesFixture {} }
    Component {
        id: mobileOwnPortComponent
        AppFlickable {
            id: ownPortScroll
            property alias mode: ownPortMode
            property var feed: null
            width: 400
            height: 600
            contentWidth: width
            contentHeight: ownPortMode.height + 200
            MobileDaysMode {
                id: ownPortMode
                width: ownPortScroll.width
                feed: ownPortScroll.feed
                snapshot: ownPortScroll.feed.snapshot
                firstDay: new Date(2026, 5, 10)
                dayCount: 3
                now: testClock.now
                openDetail: forms.open
            }
        }
    }

    TestCase {
        name: "DaysGrid"
        when: windowShown

        function init() {
            port.clear()
            forms.opened = []
            completions.calls = []
            changeSpy.clear()
            testClock.now = new Date(2026, 5, 11, 12, 0)
        }

        function at(day, h, m) {
            return new Date(2026, 5, day, h, m)
        }
        function block(view, key) {
            const b = findChild(view, "block-" + key)
            verify(b, key)
            return b
        }
        function showHour(view, hour) {
            tryVerify(() => view.scrolledToNow)
            view.scrollView.contentY = view.grid.topInset + hour * 80 - 100
        }
        function sameTime(actual, expected) {
            compare(actual.getTime(), expected.getTime(), actual + " vs " + expected)
        }
        // Holds the button until the model reports the move (the long-press delay is the platform's).
        function longPress(item, x, y, model) {
            mousePress(item, x, y)
            tryVerify(() => model.movingKey !== "", 5000)
        }

        function test_longPressMovesAcrossColumns() {
            fakeFeed.load([{ id: "a", title: "Write", day: at(10, 0, 0), time: at(10, 9, 0), endTime: at(10, 10, 0) },
                           { id: "b", title: "Call", day: at(11, 0, 0), time: at(11, 9, 0), endTime: at(11, 10, 0) }])
            const view = createTemporaryObject(desktopComponent, scene)
            changeSpy.target = view
            tryVerify(() => findChild(view, "block-a_2026-06-10") !== null)
            compare(view.model.columnWidth, 340)
            showHour(view, 9)
            const a = block(view, "a_2026-06-10")
            const b = block(view, "b_2026-06-11")
            const bGeometry = Qt.rect(b.x, b.y, b.width, b.height)
            const inserted = view.model.rowsInserted
            const startX = a.x
            const p = a.mapToItem(view, 30, 20)

            longPress(view, p.x, p.y, view.model)
            compare(view.model.movingKey, "a_2026-06-10")
            tryCompare(a, "opacity", 0.88)
            verify(a.z > b.z)
            // 1.6 columns right and an hour down, in steps; the block follows without snapping.
            for (let i = 1; i <= 8; ++i) {
                const changed = view.model.rowsChanged
                mouseMove(view, p.x + i * 68, p.y + i * 10)
                // A step moves the block by the drag rectangle alone: a changed row would have the view walk
                // every block item.
                compare(view.model.rowsChanged - changed, 0)
            }
            compare(a.x - startX, 1.6 * 340)
            compare(a.y, 800)
            // The lifted card casts its shadow while it moves, and only then.
            const shadow = findChild(a, "moveShadow")
            verify(shadow.item !== null)
            compare(Qt.size(shadow.item.width, shadow.item.height), Qt.size(findChild(a, "card").width, findChild(a, "card").height))
            compare(view.model.block("a_2026-06-10").top, 800)
            // Only the moved block changed: the other keeps its item and its place; no item was made.
            compare(block(view, "b_2026-06-11"), b)
            compare(Qt.rect(b.x, b.y, b.width, b.height), bGeometry)
            compare(view.model.rowsInserted, inserted)
            mouseRelease(view, p.x + 8 * 68, p.y + 80)

            compare(view.model.movingKey, "")
            compare(shadow.item, null)
            compare(port.calls.length, 1)
            const call = port.calls[0]
            compare(call.id, "a")
            sameTime(call.startAt, at(12, 10, 0))
            sameTime(call.endAt, at(12, 11, 0))
            sameTime(call.dayAt, at(10, 0, 0))
            compare(changeSpy.count, 1)
        }

        function test_dragOfAnActivityThatWentWritesNothing() {
            fakeFeed.load([{ id: "a", title: "Write", day: at(10, 0, 0), time: at(10, 9, 0), endTime: at(10, 10, 0) }])
            const view = createTemporaryObject(desktopComponent, scene)
            tryVerify(() => findChild(view, "block-a_2026-06-10") !== null)
            showHour(view, 9)
            const p = block(view, "a_2026-06-10").mapToItem(view, 30, 20)
            longPress(view, p.x, p.y, view.model)
            compare(view.model.movingKey, "a_2026-06-10")
            mouseMove(view, p.x, p.y + 40)
            fakeFeed.load([])
            compare(view.model.movingKey, "")
            mouseRelease(view, p.x, p.y + 40)
            compare(port.calls.length, 0)
        }

        function test_resizeByTheHandle() {
            fakeFeed.load([{ id: "a", title: "Write", day: at(10, 0, 0), time: at(10, 9, 0), endTime: at(10, 10, 0) }])
            const view = createTemporaryObject(desktopComponent, scene)
            tryVerify(() => findChild(view, "block-a_2026-06-10") !== null)
            showHour(view, 9)
            const a = block(view, "a_2026-06-10")
            const grip = findChild(a, "resizeGrip")
            const p = a.mapToItem(view, a.width / 2, a.height - 8)
            mousePress(view, p.x, p.y)
            for (let i = 1; i <= 10; ++i)
                mouseMove(view, p.x, p.y + i * 12)
            compare(view.model.resizingKey, "a_2026-06-10")
            compare(a.height, 80 + 120)
            tryCompare(grip, "opacity", 1)
            mouseRelease(view, p.x, p.y + 120)
            compare(port.calls.length, 1)
            sameTime(port.calls[0].startAt, at(10, 9, 0))
            sameTime(port.calls[0].endAt, at(10, 11, 30))
            compare(view.model.resizingKey, "")
        }

        // Drags the handle of `b` by `delta` in steps of 12 px (the last one shorter), calling `step` after each.
        function resizeBy(view, b, delta, step) {
            const p = b.mapToItem(view, b.width / 2, b.height - 8)
            mousePress(view, p.x, p.y)
            const steps = Math.ceil(Math.abs(delta) / 12)
            for (let i = 1; i <= steps; ++i) {
                mouseMove(view, p.x, p.y + Math.sign(delta) * Math.min(i * 12, Math.abs(delta)))
                if (step)
                    step()
            }
            return p
        }
        function descendants(item, into) {
            for (let i = 0; i < item.children.length; ++i) {
                into.push(item.children[i])
                descendants(item.children[i], into)
            }
            return into
        }

        // While resized, the card shows what a card of its new height shows: the title's lines, the time
        // below it (a column this wide has room for it at the smallest height).
        function test_resizedCardShowsWhatItsHeightAllows_data() {
            return [{ tag: "at rest", delta: 0, lines: 3 },
                    { tag: "three hours", delta: 160, lines: 4 },
                    { tag: "the smallest block", delta: -36, lines: 1 }]
        }
        function test_resizedCardShowsWhatItsHeightAllows(data) {
            fakeFeed.load([{ id: "a", title: "Write", day: at(10, 0, 0), time: at(10, 9, 0), endTime: at(10, 10, 0) }])
            const view = createTemporaryObject(desktopComponent, scene)
            tryVerify(() => findChild(view, "block-a_2026-06-10") !== null)
            showHour(view, 9)
            const a = block(view, "a_2026-06-10")
            const p = resizeBy(view, a, data.delta)
            compare(a.height, Math.max(56, 80 + data.delta))
            compare(findChild(a, "blockTitle").maximumLineCount, data.lines)
            verify(findChild(a, "blockTime").visible)
            verify(!findChild(a, "blockInlineTime").visible)
            mouseRelease(view, p.x, p.y + data.delta)
        }

        // A resize step changes the size of what shows alone: a hidden layer that followed the card (the
        // move's shadow, the pressed highlight, the dimming of an open block) would be redrawn at every step.
        // A shown dimming covers the card at each height.
        function test_resizeStepResizesOnlyWhatShows_data() {
            return [{ tag: "open", completed: false }, { tag: "completed", completed: true }]
        }
        function test_resizeStepResizesOnlyWhatShows(data) {
            // The habit done on the 11th, or a one-off that day.
            fakeFeed.load([data.completed ? { id: "d", title: "Stretch", type: 0, daily: true, day: at(1, 0, 0),
                                              time: at(1, 8, 0), endTime: at(1, 9, 0), completedOn: [at(11, 0, 0)] }
                                          : { id: "d", title: "Stretch", day: at(11, 0, 0), time: at(11, 8, 0),
                                              endTime: at(11, 9, 0) }])
            const view = createTemporaryObject(desktopComponent, scene, { showCompleted: data.completed })
            tryVerify(() => findChild(view, "block-d_2026-06-11") !== null)
            showHour(view, 8)
            const d = block(view, "d_2026-06-11")
            const card = findChild(d, "card")
            const dimming = findChild(d, "completedDimming")
            compare(dimming.visible, data.completed)
            const items = descendants(d, [])
            let sizes = items.map(item => Qt.size(item.width, item.height))
            const p = resizeBy(view, d, 96, () => {
                const hiddenResized = items.filter((item, i) => !item.visible && (item.width !== sizes[i].width
                                                                                  || item.height !== sizes[i].height))
                compare(hiddenResized.map(item => item.objectName || String(item)), [])
                if (data.completed)
                    compare(Qt.size(dimming.width, dimming.height), Qt.size(card.width, card.height))
                sizes = items.map(item => Qt.size(item.width, item.height))
            })
            compare(view.model.resizingKey, "d_2026-06-11")
            compare(d.height, 80 + 96)
            mouseRelease(view, p.x, p.y + 96)
        }

        // One cursor item beside the blocks shows the resize cursor over the hovered block's handle and
        // follows it through a resize; no block's handle carries a cursor of its own, since the window
        // searches every item with one on each pointer move.
        function test_resizeCursorFollowsTheHoveredHandle() {
            fakeFeed.load([{ id: "a", title: "Write", day: at(10, 0, 0), time: at(10, 9, 0), endTime: at(10, 10, 0) },
                           { id: "b", title: "Call", day: at(11, 0, 0), time: at(11, 9, 0), endTime: at(11, 10, 0) }])
            const view = createTemporaryObject(desktopComponent, scene)
            tryVerify(() => findChild(view, "block-a_2026-06-10") !== null)
            showHour(view, 9)
            const a = block(view, "a_2026-06-10")
            const cursor = findChild(view, "resizeCursor")
            verify(!cursor.visible)
            compare(findChild(a, "resizeHandle").cursorShape, Qt.ArrowCursor)
            compare(findChild(block(view, "b_2026-06-11"), "resizeHandle").cursorShape, Qt.ArrowCursor)
            mouseMove(a, a.width / 2, 30)
            tryVerify(() => cursor.visible)
            const onHandle = () => {
                const p = cursor.mapToItem(a, 0, 0)
                return p.x === 0 && p.y === a.height - 16 && cursor.width === a.width && cursor.height === 16
            }
            verify(onHandle())
            compare(cursor.cursorShape, Qt.SizeVerCursor)
            const p = a.mapToItem(view, a.width / 2, a.height - 8)
            mousePress(view, p.x, p.y)
            for (let i = 1; i <= 4; ++i)
                mouseMove(view, p.x, p.y + i * 12)
            compare(view.model.resizingKey, "a_2026-06-10")
            verify(onHandle())
            mouseRelease(view, p.x, p.y + 48)
            mouseMove(view, p.x, p.y + 400)
            tryVerify(() => !cursor.visible)
        }

        function test_tapRaisesCoveredBlockThenOpens() {
            fakeFeed.load([{ id: "a", title: "Long", day: at(10, 0, 0), time: at(10, 9, 0), endTime: at(10, 11, 0) },
                           { id: "b", title: "Short", day: at(10, 0, 0), time: at(10, 10, 0), endTime: at(10, 10, 30) }])
            const view = createTemporaryObject(desktopComponent, scene)
            tryVerify(() => findChild(view, "block-a_2026-06-10") !== null)
            showHour(view, 9)
            const a = block(view, "a_2026-06-10")
            const b = block(view, "b_2026-06-10")
            verify(b.z > a.z)
            // 10:07 on a, beside b: the time lies under b, so a comes to the front.
            mouseClick(a, 8, 90)
            tryCompare(view.model, "raisedId", "a")
            verify(a.z > b.z)
            compare(forms.opened.length, 0)
            mouseClick(a, 8, 90)
            tryVerify(() => forms.opened.length === 1)
            compare(forms.opened[0].activity.id, "a")
            sameTime(forms.opened[0].day, at(10, 0, 0))
            // The raised block goes with its activity.
            fakeFeed.load([{ id: "b", title: "Short", day: at(10, 0, 0), time: at(10, 10, 0) }])
            compare(view.model.raisedId, "")
        }

        function test_checkButtonOfTheThirdColumn() {
            fakeFeed.load([{ id: "d", title: "Stretch", type: 0, daily: true, day: at(1, 0, 0), time: at(1, 8, 0),
                             endTime: at(1, 9, 0) }])
            const view = createTemporaryObject(desktopComponent, scene)
            tryVerify(() => findChild(view, "block-d_2026-06-12") !== null)
            showHour(view, 8)
            const third = block(view, "d_2026-06-12")
            const check = findChild(third, "checkButton")
            compare(check.opacity, 0)
            mouseMove(third, 40, 30)
            tryCompare(check, "opacity", 1)
            mouseClick(check)
            compare(completions.calls.length, 1)
            compare(completions.calls[0].id, "d")
            sameTime(completions.calls[0].day, at(12, 0, 0))
        }

        function test_completedOccurrenceHasNoCheckButton() {
            fakeFeed.load([{ id: "d", title: "Stretch", type: 0, daily: true, day: at(1, 0, 0), time: at(1, 8, 0),
                             endTime: at(1, 9, 0), completedOn: [at(11, 0, 0)] }])
            const view = createTemporaryObject(desktopComponent, scene, { showCompleted: true })
            tryVerify(() => findChild(view, "block-d_2026-06-11") !== null)
            compare(findChild(view, "block-d_2026-06-10"), null)
            showHour(view, 8)
            const done = block(view, "d_2026-06-11")
            verify(findChild(done, "completedDimming").visible)
            mouseMove(done, 40, 30)
            wait(200)
            compare(findChild(done, "checkButton").opacity, 0)
            mouseClick(findChild(done, "checkButton"))
            compare(completions.calls.length, 0)
        }

        function test_tapOnEmptySpaceCreatesATask() {
            fakeFeed.load([])
            const view = createTemporaryObject(desktopComponent, scene)
            showHour(view, 7)
            const stack = findChild(view, "columnStack")
            verify(stack)
            mouseClick(stack, 340 + 50, 610)
            compare(forms.opened.length, 1)
            compare(forms.opened[0].initialType, 1)
            sameTime(forms.opened[0].initialDueDate, at(11, 7, 45))
            compare(changeSpy.count, 0)
        }

        // New data changes in place the blocks it touches and no other: each keeps its item and shows its new
        // title and times; the untouched ones keep theirs. What a block shows is kept between data while its
        // occurrence stays the same, so this is what would go stale.
        function test_newDataChangesTheBlocksItTouches_data() {
            return [
                { tag: "title", id: "a", edit: { title: "Write more" },
                  blocks: { "a_2026-06-10": ["Write more", "09:00–10:00", 80] } },
                { tag: "end time", id: "a", edit: { endTime: at(10, 11, 30) },
                  blocks: { "a_2026-06-10": ["Write", "09:00–11:30", 200] } },
                { tag: "series start", id: "s", edit: { time: at(1, 7, 0) },
                  blocks: { "s_2026-06-10": ["Stretch", "07:00–08:30", 120],
                            "s_2026-06-11": ["Stretch", "07:00–08:30", 120],
                            "s_2026-06-12": ["Stretch", "07:00–08:30", 120] } },
            ]
        }
        function test_newDataChangesTheBlocksItTouches(data) {
            const week = [{ id: "a", title: "Write", day: at(10, 0, 0), time: at(10, 9, 0), endTime: at(10, 10, 0) },
                          { id: "b", title: "Call", day: at(11, 0, 0), time: at(11, 9, 0), endTime: at(11, 10, 0) },
                          { id: "s", title: "Stretch", daily: true, day: at(1, 0, 0), time: at(1, 8, 0),
                            endTime: at(1, 8, 30) }]
            fakeFeed.load(week)
            const view = createTemporaryObject(desktopComponent, scene)
            tryVerify(() => findChild(view, "block-b_2026-06-11") !== null)
            const keys = ["a_2026-06-10", "b_2026-06-11", "s_2026-06-10", "s_2026-06-11", "s_2026-06-12"]
            compare(view.model.rowCount(), keys.length)
            const shown = b => [findChild(b, "blockTitle").text, b.timeText, b.height]
            const before = {}
            for (const key of keys)
                before[key] = { item: block(view, key), shows: shown(block(view, key)) }
            const inserted = view.model.rowsInserted
            const changed = view.model.rowsChanged

            fakeFeed.load(week.map(a => a.id === data.id ? Object.assign({}, a, data.edit) : a))
            for (const key of keys) {
                const item = block(view, key)
                compare(item, before[key].item, key + " keeps its item")
                compare(shown(item), data.blocks[key] || before[key].shows, key)
            }
            compare(view.model.rowsChanged - changed, Object.keys(data.blocks).length)
            compare(view.model.rowsInserted, inserted)
        }

        function test_pastBlocksFadeWithTheMinuteTick() {
            testClock.now = at(11, 10, 59)
            fakeFeed.load([{ id: "y", title: "Yesterday", day: at(10, 0, 0), time: at(10, 10, 0), endTime: at(10, 11, 0) },
                           { id: "t", title: "Today", day: at(11, 0, 0), time: at(11, 10, 0), endTime: at(11, 11, 0) }])
            const view = createTemporaryObject(desktopComponent, scene)
            tryVerify(() => findChild(view, "block-t_2026-06-11") !== null)
            tryCompare(block(view, "y_2026-06-10"), "opacity", 0.38)
            const today = block(view, "t_2026-06-11")
            compare(today.opacity, 1)
            verify(findChild(view, "nowLine").visible)
            testClock.now = at(11, 11, 1)
            compare(today.opacity, 1)
            view.tick()
            tryCompare(today, "opacity", 0.38)
        }

        // The hour axis follows the user's time format in the app's language, as the other views write
        // times, not the system's locale; a change of either relabels it in place.
        function test_hourLabelsFollowTheFormatAndTheLanguage_data() {
            return [{ tag: "system, English", format: "system", russian: false, midnight: "12 AM", afternoon: "1 PM" },
                    { tag: "system, Russian", format: "system", russian: true, midnight: "00:00", afternoon: "13:00" },
                    { tag: "12-hour", format: "h12", russian: false, midnight: "12 AM", afternoon: "1 PM" },
                    { tag: "24-hour", format: "h24", russian: false, midnight: "00:00", afternoon: "13:00" },
                    { tag: "not loaded", format: "", russian: false, midnight: "00:00", afternoon: "13:00" }]
        }
        function test_hourLabelsFollowTheFormatAndTheLanguage(data) {
            fakeFeed.load([])
            const view = createTemporaryObject(desktopComponent, scene,
                                               { timeFormat: data.format, russian: data.russian })
            compare(findChild(view, "hourLabel0").text, data.midnight)
            compare(findChild(view, "hourLabel13").text, data.afternoon)
            view.timeFormat = "h24"
            compare(findChild(view, "hourLabel13").text, "13:00")
        }

        function test_oneDayUsesTheLargerFonts() {
            fakeFeed.load([{ id: "a", title: "Write", day: at(10, 0, 0), time: at(10, 9, 0), endTime: at(10, 10, 0) }])
            const view = createTemporaryObject(desktopComponent, scene, { dayCount: 1 })
            tryVerify(() => findChild(view, "block-a_2026-06-10") !== null)
            compare(view.model.compact, false)
            // The current time (12:00) is centred once, in the mode's own scroll view.
            tryVerify(() => view.scrolledToNow)
            compare(view.scrollView.contentY, view.grid.topInset + 12 * 80 - view.scrollView.height / 2)
            compare(findChild(block(view, "a_2026-06-10"), "card").titleFont, 14)
            verify(!findChild(view, "nowLine").visible)
        }

        // Scrolls `scroll` so that `line` lies above its view, below it or in its middle.
        function placeNowLine(scroll, line, where) {
            const top = line.mapToItem(scroll.contentItem, 0, 0).y
            scroll.contentY = where === "above" ? top + line.height + 20
                            : where === "below" ? top - scroll.height - 20 : top - scroll.height / 2
        }

        // Each pulse step of the now dot redraws the window: the dot pulses only while it lies in view,
        // not while the hours in view are others or today's column is scrolled aside.
        function test_theNowDotPulsesOnlyInView_data() {
            return [{ tag: "desktop, above", mobile: false, where: "above" },
                    { tag: "desktop, below", mobile: false, where: "below" },
                    { tag: "mobile, above", mobile: true, where: "above" },
                    { tag: "mobile, below", mobile: true, where: "below" },
                    { tag: "mobile, today's column aside", mobile: true, where: "aside" }]
        }
        function test_theNowDotPulsesOnlyInView(data) {
            fakeFeed.load([])
            const made = createTemporaryObject(data.mobile ? mobileComponent : desktopComponent, scene)
            const view = data.mobile ? made.mode : made
            view.dayCount = 7
            const scroll = data.mobile ? made : made.scrollView
            if (!data.mobile)
                tryVerify(() => view.scrolledToNow)
            const line = findChild(view, "nowLine")
            const pulse = findChild(line, "pulse")
            placeNowLine(scroll, line, "middle")
            tryVerify(() => pulse.running, 3000, "in view")
            if (data.where === "aside")
                findChild(view, "dayStrip").contentX = 300
            else
                placeNowLine(scroll, line, data.where)
            tryVerify(() => !pulse.running, 3000, "out of view")
            findChild(view, "dayStrip").contentX = 0
            placeNowLine(scroll, line, "middle")
            tryVerify(() => pulse.running, 3000, "back in view")
        }

        function test_mobileFlingRestsOnAColumn() {
            fakeFeed.load([])
            const shell = createTemporaryObject(mobileComponent, scene)
            const mode = shell.mode
            compare(mode.model.columnWidth, 140)
            // The now line follows the shell's clock, not one of its own.
            const nowLine = findChild(mode, "nowLine")
            verify(nowLine.visible)
            const y = nowLine.y
            testClock.now = at(11, 13, 0)
            compare(nowLine.y, y + 80)
            const strip = findChild(mode, "dayStrip")
            compare(strip.contentWidth, 420)
            mode.dayCount = 7
            compare(strip.contentWidth, 980)
            const touch = touchEvent(strip)
            touch.press(0, strip, 300, 300).commit()
            for (let i = 1; i <= 6; ++i) {
                wait(16)
                touch.move(0, strip, 300 - i * 25, 300).commit()
            }
            touch.release(0, strip, 150, 300).commit()
            // The settling animation runs 450 ms; a loaded machine can take longer to show its last step.
            tryVerify(() => Math.abs(strip.contentX / 140 - Math.round(strip.contentX / 140)) < 0.001, 5000,
                      "rests on a column: " + strip.contentX)
            verify(strip.contentX > 0 && strip.contentX < 660, strip.contentX)
        }

        // The compact grid writes a move into the account's activities itself: the shell gives it no port.
        function test_mobileMoveWritesTheActivity() {
            const fixture = createTemporaryObject(realFeedComponent, scene)
            fixture.loadActivities([{ id: "a", title: "Write", type: 1, day: at(10, 0, 0), time: at(10, 9, 0),
                                      endTime: at(10, 10, 0) }])
            const shell = createTemporaryObject(mobileOwnPortComponent, scene, { feed: fixture.feed })
            const mode = shell.mode
            tryVerify(() => findChild(mode, "block-a_2026-06-10") !== null)
            shell.contentY = mode.grid.topInset + 9 * 80 - 100
            const a = block(mode, "a_2026-06-10")
            const p = a.mapToItem(shell, 30, 20)
            longPress(shell, p.x, p.y, mode.model)
            // An hour down and one column right.
            for (let i = 1; i <= 4; ++i)
                mouseMove(shell, p.x + i * 35, p.y + i * 20)
            mouseRelease(shell, p.x + 140, p.y + 80)
            tryVerify(() => fixture.activityWrites().length === 1, 3000)
            const written = fixture.activityWrites()[0]
            compare(written.id, "a")
            sameTime(written.due, at(11, 10, 0))
            sameTime(written.end, at(11, 11, 0))
        }

        function test_mobileDragNearTheBottomScrollsTheShell() {
            fakeFeed.load([{ id: "a", title: "Write", day: at(10, 0, 0), time: at(10, 9, 0), endTime: at(10, 10, 0) }])
            const shell = createTemporaryObject(mobileComponent, scene)
            const mode = shell.mode
            tryVerify(() => findChild(mode, "block-a_2026-06-10") !== null)
            const a = block(mode, "a_2026-06-10")
            compare(a.height, 74)  // the card's height
            shell.contentY = mode.grid.topInset + 9 * 80 - 300
            const p = a.mapToItem(shell, 30, 20)
            longPress(shell, p.x, p.y, mode.model)
            compare(mode.model.movingKey, "a_2026-06-10")
            mouseMove(shell, p.x, 560)
            mouseMove(shell, p.x, 570)
            const before = shell.contentY
            tryVerify(() => shell.contentY > before + 100, 3000)
            // The block follows the pointer as the content scrolls under it.
            const under = a.mapToItem(shell, 30, 20)
            verify(Math.abs(under.y - 570) < 1, "block under the pointer: " + under.y)
            mouseRelease(shell, p.x, 570)
            compare(port.calls.length, 1)
            verify(port.calls[0].startAt.getTime() > at(10, 9, 0).getTime())
        }
    }
}
