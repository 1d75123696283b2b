import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Timeline
import Quelta.Activities
import Quelta.ActivitiesTest

Item {
    id: scene
    width: 1000
    height: 600

    TimelineFixture { id: fixture }
    RecordingReschedulePort { id: recordingPort }

    // Records what the timeline sends to the activities recordingFeed.
    QtObject {
        id: recordingFeed
        property var added: []
        property var batches: []
        property var completions: []
        property var undone: []
        function addActivity(a) { recordingFeed.added = recordingFeed.added.concat([fixture.fieldsOf(a)]) }
        function batchUpdate(list) { recordingFeed.batches = recordingFeed.batches.concat([list.map(a => fixture.fieldsOf(a))]) }
        function setCompleted(a, day, done) {
            recordingFeed.completions = recordingFeed.completions.concat([{ id: a.id, day: day, done: done }])
            return 41
        }
        function undoCompletion(token) { recordingFeed.undone = recordingFeed.undone.concat([token]) }
        function reset() { recordingFeed.added = []; recordingFeed.batches = []; recordingFeed.completions = []; recordingFeed.undone = [] }
    }

    property var opened: []

    Component {
        id: modeComponent
        DesktopTimelineMode {
            width: 1000
            height: 600
            feed: recordingFeed
            port: recordingPort
            bottomSpace: 0
            timeFormat: "h24"
            localeName: "en_US"
            russian: false
            openDetail: (activity, day) => { scene.opened = scene.opened.concat([activity.id]) }
        }
    }

    // As the shell places it: no locale of its own, only the app's language.
    Component {
        id: shellPlacedComponent
        DesktopTimelineMode {
            width: 1000
            height: 600
            feed: recordingFeed
            port: recordingPort
            bottomSpace: 0
        }
    }

    TestCase {
        id: test
        name: "DesktopTimeline"
        when: windowShown

        readonly property date today: {
            const d = new Date()
            return new Date(d.getFullYear(), d.getMonth(), d.getDate())
        }
        function on(dayOffset, hours, minutes) {
            return new Date(test.today.getFullYear(), test.today.getMonth(), test.today.getDate() + dayOffset,
                            hours, minutes || 0)
        }
        function make(activities, extra) {
            recordingPort.clear()
            recordingFeed.reset()
            scene.opened = []
            const props = Object.assign({ selectedDay: test.today, now: test.on(0, 14, 30),
                                          snapshot: fixture.snapshot(activities) }, extra || {})
            const view = createTemporaryObject(modeComponent, scene, props)
            verify(view)
            verify(Frames.drawn(view))
            return view
        }
        function block(view, key) {
            const item = findChild(view, "tl-block-" + key)
            verify(item, key)
            return item
        }
        // A point of the rows area (strip x, row y) in the view's coordinates.
        function rowsPoint(view, x, y) {
            return { x: x - view.strip.h, y: Timeline.rowsTop + y - view.strip.v }
        }
        function xOf(view, dayOffset, hours) {
            return (view.daysBefore + dayOffset) * Timeline.dayWidth + hours * Timeline.hourWidth
        }
        function countNamed(item, name) {
            let n = item.objectName === name ? 1 : 0
            for (let i = 0; i < item.children.length; ++i)
                n += test.countNamed(item.children[i], name)
            return n
        }
        // Drags in the scene's coordinates: the item itself moves (or grows) under the pointer.
        function dragBy(item, fromX, dx, button) {
            const p = item.mapToItem(scene, fromX, item.height / 2)
            mousePress(scene, p.x, p.y, button || Qt.LeftButton)
            const steps = 6
            for (let i = 1; i <= steps; ++i)
                mouseMove(scene, p.x + dx * i / steps, p.y)
            mouseRelease(scene, p.x + dx, p.y, button || Qt.LeftButton)
        }

        function test_firstScrollCentresNowAndAnAnchorChangeAnimates() {
            const view = make([])
            tryCompare(view.strip, "h", 7 * 1200 + 14.5 * 50 - 500)
            compare(view.naturalHeight, 110.5)
            view.selectedDay = test.on(3, 0)
            // Another day than today: its 09:00 in the middle.
            tryCompare(view.strip, "h", view.daysBefore * 1200 + 450 - 500, 2000)
        }

        function test_dayLabelsFollowTheAppLanguage_data() {
            return [{ tag: "English", russian: false, today: "Today", tomorrow: "16 Dec" },
                    { tag: "Russian", russian: true, today: "Сегодня", tomorrow: "16 дек." }]
        }
        function test_dayLabelsFollowTheAppLanguage(data) {
            const view = createTemporaryObject(shellPlacedComponent, scene, {
                russian: data.russian, selectedDay: new Date(2026, 11, 15),
                now: new Date(2026, 11, 15, 14, 30), snapshot: fixture.snapshot([]) })
            verify(view)
            tryVerify(() => findChild(view, "day_plate_header_0") !== null)
            compare(findChild(view, "day_plate_header_0").text, data.today)
            compare(findChild(view, "day_header_1").text, data.tomorrow)
        }

        function test_doubleClickCreatesAnUntitledTaskOnTheQuarterHour_data() {
            return [{ tag: "10:07", minutes: 7, hour: 10, minute: 0 },
                    { tag: "10:08", minutes: 8, hour: 10, minute: 15 }]
        }
        function test_doubleClickCreatesAnUntitledTaskOnTheQuarterHour(data) {
            const view = make([])
            const changed = signalSpy.createObject(test, { target: view, signalName: "changed" })
            const p = rowsPoint(view, xOf(view, 0, 10 + data.minutes / 60), 10)
            mouseClick(view, p.x, p.y)
            mouseClick(view, p.x, p.y)
            tryCompare(recordingFeed.added, "length", 1)
            const a = recordingFeed.added[0]
            compare(a.title, "Untitled")
            compare(a.due.getHours(), data.hour)
            compare(a.due.getMinutes(), data.minute)
            compare(a.due.getDate(), test.today.getDate())
            verify(a.end === undefined || a.end === null)
            compare(changed.count, 1)
        }

        function test_clickOpensAndDragMoves() {
            const view = make([{ id: "a", time: test.on(0, 10), minutes: 60 }])
            const a = block(view, "a_0")
            compare(a.x, xOf(view, 0, 10))
            compare(a.width, 50)
            mouseClick(a, 25, 19)
            compare(scene.opened, ["a"])
            dragBy(a, 25, 50)
            tryCompare(recordingPort, "count", 1)
            const call = recordingPort.calls[0]
            compare(call.call, "changeActivityTime")
            compare(call.start.slice(11), "11:00")
            compare(call.end.slice(11), "12:00")
            compare(scene.opened.length, 1)
        }

        function test_gripsResize_data() {
            // 44 minutes is 36.7 px: inside grips; 43 minutes is 35.8 px: grips outside the block.
            return [{ tag: "inside grip", minutes: 44, inside: true, left: 5, right: -5 },
                    { tag: "outer grip", minutes: 43, inside: false, left: -5, right: 5 }]
        }
        // The grips' looks show at the block's edges, and the block takes the press on a grip as a resize:
        // a click there opens nothing, a drag moves that edge alone.
        function test_gripsResize(data) {
            const view = make([{ id: "a", time: test.on(0, 10), minutes: data.minutes }])
            const a = block(view, "a_0")
            const looks = findChild(view, "gripLooks")
            compare(a.hasInsideGrips, data.inside)
            mouseMove(a, a.width / 2, 19)
            const right = a.mapToItem(looks, a.width + data.right, 19)
            tryVerify(() => looks.lookOpacity(looks.lookAt(right)) === 1)
            verify(looks.lookAt(a.mapToItem(looks, data.left, 19)) >= 0)
            compare(looks.lookAt(a.mapToItem(looks, a.width / 2, 19)), -1)
            mouseClick(a, a.width + data.right, 19)
            wait(50)
            compare(scene.opened, [])
            dragBy(a, a.width + data.right, 25)
            tryCompare(recordingPort, "count", 1)
            compare(recordingPort.calls[0].start.slice(11), "10:00")
            compare(recordingPort.calls[0].end.slice(11), "11:15")
        }

        // The grips' looks follow the pointer: a block's fade out when the pointer leaves it and come back
        // on the next hover, made once for the whole timeline (two pairs: one fading out, one fading in),
        // and the edge takes the drag at once, while its look fades in.
        function test_gripsHideWhenThePointerLeavesAndComeBack() {
            // Untitled: a title would run under the right grips of blocks this short, and they would not show.
            const view = make([{ id: "a", title: "", time: test.on(0, 10), minutes: 60 },
                               { id: "b", title: "", time: test.on(0, 12), minutes: 60 }])
            const a = block(view, "a_0")
            const b = block(view, "b_0")
            const looks = findChild(view, "gripLooks")
            const edge = item => item.mapToItem(looks, item.width - 5, 19)
            mouseMove(a, a.width / 2, 19)
            tryVerify(() => looks.lookAt(edge(a)) >= 0)
            const look = looks.lookAt(edge(a))
            tryVerify(() => looks.lookOpacity(look) === 1)
            mouseMove(b, b.width / 2, 19)
            compare(looks.lookAt(edge(a)), -1)
            verify(looks.lookAt(edge(b)) >= 0)
            tryVerify(() => looks.lookOpacity(look) === 0)
            const away = a.mapToItem(scene, a.width + 200, 19)
            mouseMove(scene, away.x, away.y)
            compare(looks.lookAt(edge(b)), -1)
            mouseMove(a, a.width / 2, 19)
            verify(looks.lookAt(edge(a)) >= 0)
            compare(looks.made, 4)
            dragBy(a, a.width - 5, 25)
            tryCompare(recordingPort, "count", 1)
            compare(recordingPort.calls[0].end.slice(11), "11:30")
        }

        function test_marqueeSelectsThreeThatMoveTogetherAndEscapeClears() {
            const view = make([{ id: "a", time: test.on(0, 9), minutes: 60 },
                               { id: "b", time: test.on(0, 10), minutes: 60 },
                               { id: "c", time: test.on(0, 11), minutes: 60 }])
            const from = rowsPoint(view, xOf(view, 0, 8), 5)
            const to = rowsPoint(view, xOf(view, 0, 11.5), 2 * 38 + 20)
            mousePress(view, from.x, from.y)
            for (let i = 1; i <= 8; ++i)
                mouseMove(view, from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8)
            verify(findChild(view, "marqueeRect").visible)
            mouseRelease(view, to.x, to.y)
            compare(view.selection.selectedKeys, ["a_0", "b_0", "c_0"])
            verify(!findChild(view, "marqueeRect").visible)
            verify(block(view, "b_0").pill.selected)

            dragBy(block(view, "b_0"), 25, 50)
            tryCompare(recordingFeed.batches, "length", 1)
            compare(recordingFeed.batches[0].map(a => a.id + " " + a.due.getHours()), ["a 10", "b 11", "c 12"])
            compare(view.selection.selectedKeys, ["a_0", "b_0", "c_0"])

            keyClick(Qt.Key_Escape)
            compare(view.selection.selectedKeys, [])
        }

        function test_primaryPressSqueezesRightPressDoesNot() {
            const view = make([{ id: "a", time: test.on(0, 10), minutes: 120 }])
            const a = block(view, "a_0")
            const pressable = findChild(a, "pressable")
            mousePress(a, 20, 19, Qt.RightButton)
            wait(250)
            compare(pressable.scale, 1)
            mouseRelease(a, 20, 19, Qt.RightButton)
            mousePress(a, 20, 19)
            tryVerify(() => pressable.scale < 0.99, 400)
            mouseRelease(a, 20, 19)
            tryCompare(pressable, "scale", 1, 400)
        }

        function test_longPressCompletesWithConfettiAndUndo() {
            const view = make([{ id: "a", title: "Stretch", time: test.on(0, 10), minutes: 60 }])
            const a = block(view, "a_0")
            mousePress(a, 25, 19)
            wait(Qt.styleHints.mousePressAndHoldInterval + 300)
            mouseRelease(a, 25, 19)
            compare(recordingFeed.completions.length, 1)
            compare(recordingFeed.completions[0].id, "a")
            compare(scene.opened.length, 0)
            const root = view.Window.window.contentItem
            verify(findChild(root, "confettiBurst"))
            const undo = findChild(root, "undoButton")
            verify(undo)
            compare(findChild(root, "undoTitle").text, "Stretch")
            mouseClick(undo)
            tryCompare(recordingFeed.undone, "length", 1)
            compare(recordingFeed.undone[0], 41)
        }

        function test_longPressOnACompletedOccurrenceWritesNothing() {
            // The completed view shows done occurrences; completing one again must not offer an undo.
            const undoButtons = test.countNamed(scene.Window.window.contentItem, "undoButton")
            const view = make([{ id: "a", time: test.on(0, 10), minutes: 60, status: 2 }], { showCompleted: true })
            const a = block(view, "a_0")
            mousePress(a, 25, 19)
            wait(Qt.styleHints.mousePressAndHoldInterval + 300)
            mouseRelease(a, 25, 19)
            compare(recordingFeed.completions.length, 0)
            // No new undo plate (an earlier test's may have gone meanwhile).
            verify(test.countNamed(view.Window.window.contentItem, "undoButton") <= undoButtons)
        }

        function test_parentBadgeExpandsOneDayAndTheOffsetIsPulledBack() {
            const view = make([{ id: "p", time: test.on(0, 9), minutes: 60 },
                               { id: "c1", time: test.on(0, 10), parent: "p" },
                               { id: "c2", time: test.on(0, 11), parent: "p" },
                               { id: "q", time: test.on(1, 9), minutes: 60 },
                               { id: "c3", time: test.on(1, 10), parent: "q" }],
                              { height: 150, fillHeight: true })
            const toggle = findChild(view, "tl-toggle-p_0")
            verify(toggle)
            verify(toggle.visible)
            compare(findChild(toggle, "toggleBadge").visible, true)
            verify(!findChild(view, "tl-block-c1_0"))
            mouseClick(toggle)
            tryVerify(() => findChild(view, "tl-block-c2_0") !== null)
            tryCompare(findChild(toggle, "toggleChevron"), "opacity", 1)
            verify(!findChild(view, "tl-block-c3_1"))
            compare(view.naturalHeight, 3 * 38 + 72.5)
            const f = view.strip.flickable
            f.contentY = f.originY + 36
            mouseClick(toggle)
            tryCompare(view, "naturalHeight", 110.5)
            tryCompare(view.strip, "v", 0)
        }

        // The item of a block that leaves the window is given to the next block that comes, with that one's
        // values at once (no colour fading from the last block's), and no longer answers to the old key.
        function test_aBlockLeavingTheWindowLendsItsItemToTheNext() {
            const view = make([{ id: "a", title: "Wide task", type: 1, time: test.on(0, 14), minutes: 60 },
                               { id: "b", title: "Narrow event", type: 0, time: test.on(2, 9), minutes: 30 }])
            const items = findChild(view, "blockItems")
            tryCompare(view.strip, "h", 7 * 1200 + 14.5 * 50 - 500)
            const a = block(view, "a_0")
            compare(items.made, 1)
            const f = view.strip.flickable
            f.contentX = f.originX + xOf(view, 2, 9) - 500
            const b = block(view, "b_2")
            compare(b, a)
            verify(!findChild(view, "tl-block-a_0"))
            compare(items.made, 1)
            compare(b.x, xOf(view, 2, 9))
            compare(b.width, 25)
            verify(b.outerGrips)
            compare(b.pill.title, "Narrow event")
            compare(b.pill.pillItem.color, b.pill.tints.background)
            compare(b.pill.pillItem.border.color, b.pill.tints.border)
            verify(findChild(view, "tl-overflow-b_2").visible)
            f.contentX = f.originX + xOf(view, 0, 14) - 500
            compare(block(view, "a_0").pill.title, "Wide task")
            verify(!findChild(view, "tl-block-b_2"))
            compare(items.made, 1)
        }

        // As tall as its 30 rows in a 600 px window (a page that scrolls it): the rows below the window make
        // no blocks until the page scrolls them up.
        function test_aModeTallerThanItsWindowMakesTheRowsInTheWindow() {
            const activities = []
            for (let i = 0; i < 30; ++i)
                activities.push({ id: "a" + i, time: test.on(0, 14, i), minutes: 30 })
            const view = make(activities, { fillHeight: false, height: 30 * 38 + 72.5 })
            compare(view.Window.height, 600)
            tryVerify(() => findChild(view, "tl-block-a0_0") !== null)
            // Row 13 starts 494 px below the rows' top, 72.5 px below the mode's.
            verify(findChild(view, "tl-block-a13_0"))
            verify(!findChild(view, "tl-block-a14_0"))
            verify(!findChild(view, "tl-block-a29_0"))
            view.scrolledPast = 600
            tryVerify(() => findChild(view, "tl-block-a29_0") !== null)
            verify(!findChild(view, "tl-block-a0_0"))
        }

        function test_hoveringAChildHighlightsItsParent() {
            const view = make([{ id: "p", time: test.on(0, 9), minutes: 60 },
                               { id: "c", time: test.on(0, 12), minutes: 60, parent: "p" },
                               { id: "s", time: test.on(0, 15), minutes: 60, parent: "p" }])
            mouseClick(findChild(view, "tl-toggle-p_0"))
            tryVerify(() => findChild(view, "tl-block-c_0") !== null)
            const c = block(view, "c_0")
            mouseMove(c, 25, 19)
            tryCompare(block(view, "p_0").pill, "highlighted", true)
            verify(!c.pill.highlighted)
            verify(!block(view, "s_0").pill.highlighted)
            mouseMove(block(view, "p_0"), 25, 19)
            tryCompare(c.pill, "highlighted", true)
            verify(block(view, "s_0").pill.highlighted)
            // Straight from one block onto the next: the newer one is the hovered record.
            compare(view.hoveredRecord.id, "p")
            // Hovering enables no block: a pointer move looking for the items under it passes them by. A
            // press enables the one it lands on, alone, until the pointer moves on with the button up.
            verify(!block(view, "p_0").enabled && !c.enabled && !block(view, "s_0").enabled)
            mousePress(block(view, "p_0"), 25, 19)
            verify(block(view, "p_0").enabled && !c.enabled && !block(view, "s_0").enabled)
            mouseRelease(block(view, "p_0"), 25, 19)
            const away = rowsPoint(view, xOf(view, 0, 20), 19)
            mouseMove(view, away.x, away.y)
            tryCompare(c.pill, "highlighted", false)
            verify(!view.hoveredRecord)
            verify(!block(view, "p_0").enabled)
        }

        // The pointer reaches a block's look only where it shows something: the tooltip of a cut title.
        // A block's grips show while the pointer is on the block, not on the title it spills: there they
        // would cover its letters, as they did where a drag left the pointer when the block went back.
        function test_gripsStayOffASpilledTitle() {
            const view = make([{ id: "a", title: "Quarterly review", time: test.on(0, 10), minutes: 90 }])
            const a = block(view, "a_0")
            const looks = findChild(view, "gripLooks")
            // The left grip: the title runs under the right one, which therefore never shows.
            const edge = a.mapToItem(looks, 5, 19)
            mouseMove(a, a.width / 2, 19)
            tryVerify(() => looks.lookOpacity(looks.lookAt(edge)) === 1)
            const spill = findChild(view, "tl-overflow-a_0")
            verify(spill.visible && spill.x >= a.x + a.width - 1)
            dragBy(a, a.width / 2, 50)
            tryCompare(recordingPort, "count", 1)
            // The port kept the old time: the block is back and the pointer is on its title.
            tryCompare(a, "x", xOf(view, 0, 10))
            compare(looks.lookAt(edge), -1)
            // The look fades out (120 ms) before the picture.
            wait(300)
            grabImage(view).save("timeline_spilled_title_after_drag.png")
            // Moving along the title shows no grips either; back on the block they show.
            mouseMove(spill, 30, 19)
            compare(looks.lookAt(edge), -1)
            mouseMove(a, a.width / 2, 19)
            verify(looks.lookAt(edge) >= 0)
        }

        // A block's grips never lie over its own title. Dragged or resized to two hours, "Draft plan" fills
        // the block to its right edge: with the pointer left on the block the grips show, the left one
        // beside the icon, and none where the title's letters run. On three hours the title ends short of
        // the right grip, which shows.
        function test_gripsLeaveTheTitleClear_data() {
            return [{ tag: "resized to two hours", minutes: 180, from: "right", dx: -50, hours: 2, start: 10, fills: true },
                    { tag: "moved at two hours", minutes: 120, from: "middle", dx: 50, hours: 2, start: 11, fills: true },
                    { tag: "resized to three hours", minutes: 120, from: "right", dx: 50, hours: 3, start: 10, fills: false }]
        }
        function test_gripsLeaveTheTitleClear(data) {
            const title = "Draft plan"
            const view = make([{ id: "a", title: title, time: test.on(0, 10), minutes: data.minutes }])
            let a = block(view, "a_0")
            mouseMove(a, a.width / 2, 19)
            dragBy(a, data.from === "right" ? a.width - 5 : a.width / 2, data.dx)
            tryCompare(recordingPort, "count", 1)
            const call = recordingPort.calls[0]
            compare(call.start.slice(11), data.start + ":00")
            // The store answers with the new times, as the activities holder does.
            view.snapshot = fixture.snapshot([{ id: "a", title: title, time: test.on(0, data.start),
                                                minutes: data.hours * 60 }])
            a = block(view, "a_0")
            tryCompare(a, "width", data.hours * Timeline.hourWidth)
            // The pointer where the drag left it, moved on a little, on the block's right edge.
            mouseMove(a, a.width - 3, 19)
            mouseMove(a, a.width - 4, 19)
            const looks = findChild(view, "gripLooks")
            tryVerify(() => looks.lookOpacity(looks.lookAt(a.mapToItem(looks, 5, 19))) === 1, 1000, "the left grip")
            const row = a.pill.contentRow
            const titleLeft = row.x + 32
            const titleRight = row.x + row.width
            // The title reaches the right grip's place only on the shorter block.
            compare(titleRight > a.width - 10, data.fills)
            for (let x = titleLeft; x < titleRight; x += 1)
                compare(looks.lookAt(a.mapToItem(looks, x, 19)), -1, "a grip over the title at " + x)
            compare(looks.lookAt(a.mapToItem(looks, a.width - 5, 19)) >= 0, !data.fills, "the right grip shows")
            wait(200)
            grabImage(view).save("timeline_grips_beside_title_" + data.hours + "h.png")
        }

        function test_aCutTitleShowsItsTooltipUnderThePointer() {
            // Hemmed in by the blocks of the days around it, the 23:00 block's long title is cut.
            const view = make([{ id: "a", title: "Water the tomatoes on the balcony", time: test.on(0, 23),
                                 minutes: 15 },
                               { id: "b", time: test.on(1, 0), minutes: 60 },
                               { id: "p", time: test.on(-1, 22), minutes: 24 * 60 + 39 }])
            const cut = block(view, "a_0")
            const spanning = block(view, "p_-1")
            verify(cut.showTooltip && !spanning.showTooltip)
            mouseMove(cut, cut.width / 2, 19)
            tryCompare(cut.pill, "hovered", true)
            const onLong = rowsPoint(view, xOf(view, 0, 12), 19)
            mouseMove(view, onLong.x, onLong.y)
            tryCompare(cut.pill, "hovered", false)
            verify(!spanning.pill.hovered)
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
