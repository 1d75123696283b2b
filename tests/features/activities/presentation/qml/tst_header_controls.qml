import QtQuick
import QtQuick.Controls as QQC
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Activities
import Quelta.ActivitiesTest

// The activities headers' small controls with real mouse input: the day pill and its card, the day
// navigation, the days slider, the zoom toggle, the mode switchers and the floating bar's button.
Item {
    id: scene
    width: 1000
    height: 800

    FakeActivitiesFeed { id: fakeFeed }

    QtObject {
        id: record
        property var days: []
        property var completed: []
        property var paths: []
    }

    Component {
        id: pillComponent
        CalendarPickerPill {
            x: 400
            y: 40
            label: "10 June 2026"
            selectedDay: new Date(2026, 5, 10)
            now: new Date(2026, 5, 10, 9, 30)
            snapshot: fakeFeed.snapshot
            progress: 0.5
            showCompletedChange: value => { record.completed = record.completed.concat([value]) }
            onDaySelected: day => { record.days = record.days.concat([day]) }
        }
    }
    Component {
        id: navigationComponent
        DayNavigation {
            x: 300
            y: 40
            selectedDay: new Date(2026, 5, 10)
            now: new Date(2026, 5, 10, 9, 30)
            calendarYear: 2026
            calendarMonth: new Date(2026, 5, 1)
            snapshot: fakeFeed.snapshot
        }
    }
    Component {
        id: sliderComponent
        DaysCountSlider {
            x: 100
            y: 100
            width: 300
        }
    }
    Component {
        id: zoomComponent
        CalendarZoomToggle { x: 100; y: 100 }
    }
    Component {
        id: switcherComponent
        ModeSwitcher { x: 100; y: 100 }
    }
    Component {
        id: modeBarComponent
        DesktopModeBar {
            x: 45
            y: 100
            mode: "calendar"
            calendarZoom: "month"
            selectedDay: new Date(2026, 5, 10)
            calendarYear: 2026
            calendarMonth: new Date(2026, 5, 1)
            snapshot: fakeFeed.snapshot
        }
    }
    Component {
        id: pickerComponent
        CollapsedModePicker { x: 600; y: 60 }
    }
    Component {
        id: navButtonComponent
        NavIconButton { x: 100; y: 100; icon: "chevron_left_rounded" }
    }
    Component {
        id: stackComponent
        QQC.StackView {
            anchors.fill: parent
            initialItem: Item {
                objectName: "stackRoot"
                property var activityDetailInputs: ({ openStatisticsPath: day => {
                    record.paths = record.paths.concat([day]) } })
                CalendarPickerPill {
                    objectName: "stackedPill"
                    x: 400
                    y: 40
                    label: "9 June 2026"
                    selectedDay: new Date(2026, 5, 9)
                    snapshot: fakeFeed.snapshot
                }
            }
        }
    }

    SignalSpy { id: spy }
    SignalSpy { id: otherSpy }

    TestCase {
        name: "HeaderControls"
        when: windowShown

        function init() {
            record.days = []
            record.completed = []
            record.paths = []
            spy.clear()
            spy.signalName = ""
            spy.target = null
            otherSpy.clear()
            otherSpy.signalName = ""
            otherSpy.target = null
            // Every day of June from the 1st; done on the 8th and 9th. One task on the 9th, open.
            fakeFeed.load([{ id: "h", title: "Read", type: 0, daily: true, day: new Date(2026, 5, 1),
                             completedOn: [new Date(2026, 5, 8), new Date(2026, 5, 9)] },
                           { id: "t", title: "Call the bank", type: 1, day: new Date(2026, 5, 9) }])
        }

        function key(date) { return ActivityRules.dayKey(date) }

        // Among the items shown only: a rebuilt grid leaves its old cells behind until they go.
        function shownChild(item, name) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === name && child.visible)
                    return child
                const found = shownChild(child, name)
                if (found)
                    return found
            }
            return null
        }

        function openCard(pill) {
            mouseClick(pill)
            tryCompare(pill, "cardOpen", true)
            tryCompare(pill.overlay, "progress", 1)
            return findChild(pill.overlay.holder, "calendarCard")
        }

        function test_pillFillAndLabel() {
            const pill = createTemporaryObject(pillComponent, scene)
            const fill = findChild(pill, "progressFill")
            // The first build shows the fraction at once.
            compare(fill.fraction, 0.5)
            verify(fill.visible)
            pill.progress = 1.4
            tryCompare(fill, "fraction", 1)
            pill.progress = -1
            tryCompare(fill, "visible", false)
            pill.progress = NaN
            verify(!fill.visible)
            compare(findChild(pill, "pillLabel").text, "10 June 2026")
            verify(!findChild(pill, "completedCheck").visible)
            pill.showCompleted = true
            compare(findChild(pill, "pillLabel").text, "Completed · 10 June 2026")
            verify(findChild(pill, "completedCheck").visible)
        }

        function test_cardFollowsThreeDaysAndStaysOpen() {
            const pill = createTemporaryObject(pillComponent, scene)
            const card = openCard(pill)
            verify(card)
            // The card sits under the pill, centred on it.
            const at = card.mapToItem(scene, 0, 0)
            compare(at.y, pill.y + pill.height + 8)
            fuzzyCompare(at.x + 148, pill.x + pill.width / 2, 1)
            const calendar = findChild(card, "pillCalendar")
            compare(key(calendar.selectedDate), "2026-06-10")
            // The 8th and 9th carry their completion colour; a day with nothing planned none.
            verify(calendar.dayColor(new Date(2026, 5, 9)) !== undefined)
            verify(calendar.dayColor(new Date(2026, 4, 20)) === undefined)

            const panel = findChild(card, "pillDayStats")
            for (const day of [8, 9, 12]) {
                verify(Frames.drawn(card))
                mouseClick(shownChild(calendar, "day" + day))
                compare(key(calendar.selectedDate), "2026-06-" + String(day).padStart(2, "0"))
                verify(pill.cardOpen)
            }
            compare(record.days.length, 3)
            compare(key(record.days[0]), "2026-06-08")
            compare(key(record.days[2]), "2026-06-12")
            // The statistics follow the last day: the habit is planned and still open on the 12th.
            compare(panel.summary.nothingPlanned, false)
            compare(panel.summary.completedList.titles.length, 0)
            verify(Frames.drawn(card))
            mouseClick(shownChild(calendar, "day9"))
            compare(key(calendar.selectedDate), "2026-06-09")
            compare(panel.summary.completedList.titles.length, 1)

            // "Today" moves there and stays open.
            spy.target = pill
            spy.signalName = "today"
            mouseClick(findChild(calendar, "todayLink"))
            compare(spy.count, 1)
            compare(key(calendar.selectedDate), "2026-06-10")
            verify(pill.cardOpen)

            // A tap outside closes it without a report, and the next opening shows the pill's day.
            mouseClick(scene, 20, 700)
            tryCompare(pill.overlay, "visible", false)
            compare(record.days.length, 4)
            openCard(pill)
            keyClick(Qt.Key_Escape)
            tryCompare(pill.overlay, "visible", false)
            pill.selectedDay = new Date(2026, 5, 11)
            openCard(pill)
            compare(key(calendar.selectedDate), "2026-06-11")
        }

        function test_littleRoomBelowScrollsTheCard() {
            const pill = createTemporaryObject(pillComponent, scene, { y: 600, overlayGap: 16 })
            const card = openCard(pill)
            const below = scene.Window.window.height - (pill.y + pill.height + 16) - 8
            compare(card.height, below)
            verify(findChild(card, "cardScroll").interactive)
            // The card follows a pill that grows while it is open.
            pill.label = "A much longer label for the pill"
            fuzzyCompare(card.mapToItem(scene, 0, 0).x + 148, pill.x + pill.width / 2, 1)
        }

        function test_statisticsBuiltOnlyWhileOpen() {
            const pill = createTemporaryObject(pillComponent, scene)
            const stats = pill.stats
            compare(stats.builds, 0)
            openCard(pill)
            compare(stats.builds, 1)
            // Days chosen inside reuse the one index.
            mouseClick(shownChild(findChild(pill.overlay.holder, "pillCalendar"), "day3"))
            compare(stats.builds, 1)
            // New activities build it again.
            fakeFeed.load([{ id: "x", title: "Swim", type: 1, day: new Date(2026, 5, 3) }])
            compare(findChild(pill.overlay.holder, "pillDayStats").summary.nothingPlanned, false)
            compare(stats.builds, 2)
        }

        function test_showCompletedReportsOnceAndCloses() {
            const pill = createTemporaryObject(pillComponent, scene)
            const card = openCard(pill)
            const row = findChild(card, "showCompletedRow")
            verify(row.visible)
            mouseClick(findChild(card, "showCompletedToggle"))
            compare(record.completed, [true])
            tryCompare(pill.overlay, "visible", false)
            pill.showCompleted = true
            openCard(pill)
            mouseClick(findChild(card, "showCompletedLabel"))
            compare(record.completed, [true, false])
            tryCompare(pill.overlay, "visible", false)
            // Without the callback the card has no switch.
            pill.showCompletedChange = null
            openCard(pill)
            verify(!findChild(card, "showCompletedRow").visible)
        }

        function test_pillWithoutCalendarTaps() {
            const pill = createTemporaryObject(pillComponent, scene, { opensCalendar: false })
            spy.target = pill
            spy.signalName = "tap"
            mouseClick(pill)
            compare(spy.count, 1)
            wait(50)
            verify(!pill.overlay.visible)
        }

        function test_fullStatisticsPushesOrOpensThePath() {
            const stack = createTemporaryObject(stackComponent, scene)
            const pill = findChild(stack, "stackedPill")
            const window = scene.Window.window
            const width = window.width
            let card = openCard(pill)
            mouseClick(shownChild(findChild(card, "pillCalendar"), "day8"))
            mouseClick(findChild(card, "fullStatsButton"))
            // The card closes first, then the page opens on the focused day.
            tryCompare(stack, "depth", 2)
            verify(!pill.overlay.visible)
            compare(stack.currentItem.objectName, "statisticsPage")
            compare(key(stack.currentItem.day), "2026-06-08")
            compare(record.paths.length, 0)
            stack.pop(null, QQC.StackView.Immediate)

            // On a compact window the "/statistics" path opens instead.
            window.width = 500
            tryCompare(window, "width", 500)
            card = openCard(pill)
            mouseClick(findChild(card, "fullStatsButton"))
            tryVerify(() => record.paths.length === 1)
            compare(key(record.paths[0]), "2026-06-09")
            compare(stack.depth, 1)
            window.width = width
        }

        function test_dayNavigation() {
            const nav = createTemporaryObject(navigationComponent, scene)
            spy.target = nav
            spy.signalName = "prev"
            otherSpy.target = nav
            otherSpy.signalName = "next"
            mouseClick(findChild(nav, "previousButton"))
            mouseClick(findChild(nav, "nextButton"))
            mouseClick(findChild(nav, "nextButton"))
            compare(spy.count, 1)
            compare(otherSpy.count, 2)

            const label = findChild(nav, "pillLabel")
            compare(label.text, "Today, 10 June 2026")
            nav.mode = "days"
            compare(label.text, "10–10 June 2026")
            nav.daysCount = 3
            compare(label.text, "10–12 June 2026")
            nav.mode = "list"
            nav.selectedDay = new Date(2026, 5, 11)
            compare(label.text, "11 June 2026")
            nav.mode = "calendar"
            compare(label.text, "June 2026")
            nav.calendarZoom = "year"
            compare(label.text, "2026")

            // In the calendar mode the pill opens nothing; a tap means today.
            spy.clear()
            spy.signalName = "today"
            mouseClick(nav.pill)
            compare(spy.count, 1)
            wait(50)
            verify(!nav.pill.overlay.visible)
            nav.mode = "timeline"
            mouseClick(nav.pill)
            tryCompare(nav.pill, "cardOpen", true)
            compare(spy.count, 1)
            mouseClick(scene, 20, 700)
            tryCompare(nav.pill.overlay, "visible", false)
        }

        function test_sliderReportsOnceWithTheEndValue() {
            const slider = createTemporaryObject(sliderComponent, scene, { value: 2 })
            spy.target = slider
            spy.signalName = "changed"
            const inner = slider.slider
            const track = inner.width - 2 * inner.overlayRadius
            const xOf = v => inner.overlayRadius + (v - 1) / 6 * track
            const y = inner.height / 2
            compare(findChild(slider, "sliderLabel").text, "2 d.")
            mousePress(inner, xOf(2), y)
            const seen = []
            for (let v = 2.25; v <= 6.01; v += 0.25) {
                mouseMove(inner, xOf(v), y)
                const text = findChild(slider, "sliderLabel").text
                if (seen[seen.length - 1] !== text)
                    seen.push(text)
            }
            compare(spy.count, 0)
            mouseRelease(inner, xOf(6), y)
            compare(seen, ["2 d.", "3 d.", "4 d.", "5 d.", "6 d."].filter(t => seen.indexOf(t) >= 0))
            verify(seen.indexOf("3 d.") >= 0 && seen.indexOf("5 d.") >= 0)
            compare(seen[seen.length - 1], "6 d.")
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 6)
            // The caller did not take it: the slider shows the caller's value again.
            compare(slider.localValue, 2)
            // Values out of range show clamped.
            slider.value = 12
            compare(findChild(slider, "sliderLabel").text, "7 d.")
            slider.value = 0
            compare(findChild(slider, "sliderLabel").text, "1 d.")
            compare(spy.count, 1)
            // With a maximum the fraction form.
            slider.maxDays = 5
            slider.value = 3
            compare(findChild(slider, "sliderLabel").text, "3/5")
        }

        function test_zoomToggleReportsEveryTap() {
            const toggle = createTemporaryObject(zoomComponent, scene, { zoom: "month" })
            spy.target = toggle
            spy.signalName = "changed"
            mouseClick(findChild(toggle, "zoom_year"))
            mouseClick(findChild(toggle, "zoom_month"))
            compare(spy.count, 2)
            compare(spy.signalArguments[0][0], "year")
            compare(spy.signalArguments[1][0], "month")
        }

        function test_modeSwitcherTabs() {
            const switcher = createTemporaryObject(switcherComponent, scene,
                                                   { mode: "days", modeOrder: ["calendar", "calendar", "weeks", "days"] })
            spy.target = switcher
            spy.signalName = "changed"
            compare(switcher.tabs.map(tab => tab.key), ["calendar", "days", "timeline", "list"])
            // Left to right in that order.
            verify(findChild(switcher, "modeTab_calendar").x < findChild(switcher, "modeTab_days").x)
            verify(findChild(switcher, "modeTab_timeline").x < findChild(switcher, "modeTab_list").x)
            mouseClick(findChild(switcher, "modeTab_list"))
            mouseClick(findChild(switcher, "modeTab_days"))
            compare(spy.count, 2)
            compare(spy.signalArguments[0][0], "list")
            // The selected tab reports again.
            compare(spy.signalArguments[1][0], "days")
        }

        // The mode bar of a narrow window (820 px less the side panel and the page's margins) puts the
        // calendar's zoom toggle and the day navigation on a line of their own: every tab of the switcher
        // takes its click.
        function test_modeBarKeepsItsTabsClear_data() {
            return [
                { tag: "narrow window", width: 520, stacked: true },
                { tag: "wide window", width: 1300, stacked: false },
            ]
        }

        function test_modeBarKeepsItsTabsClear(data) {
            const bar = createTemporaryObject(modeBarComponent, scene, { width: data.width })
            spy.target = bar
            spy.signalName = "modePicked"
            otherSpy.target = bar
            otherSpy.signalName = "calendarZoomPicked"
            const zoom = findChild(bar, "calendarZoomToggle")
            verify(zoom && zoom.visible)
            compare(bar.stacked, data.stacked)
            const trailing = findChild(bar, "modeBarTrailing")
            const trailingBox = trailing.mapToItem(scene, 0, 0, trailing.width, trailing.height)
            verify(trailingBox.x + trailingBox.width <= bar.x + bar.width + 0.5)
            for (const key of ["calendar", "days", "timeline", "list"]) {
                const tab = findChild(bar, "modeTab_" + key)
                const box = tab.mapToItem(scene, 0, 0, tab.width, tab.height)
                const apart = box.x + box.width <= trailingBox.x || box.y + box.height <= trailingBox.y
                verify(apart, key + " tab under the controls at the right")
                mouseClick(tab)
                compare(spy.signalArguments[spy.count - 1][0], key)
            }
            compare(otherSpy.count, 0)
            // The bar is as tall as what it holds, so the content below starts under its last line.
            verify(bar.height >= trailing.y + trailing.height)
            mouseClick(findChild(bar, "zoom_year"))
            compare(otherSpy.count, 1)
        }

        function test_collapsedPickerMenu() {
            const picker = createTemporaryObject(pickerComponent, scene,
                                                 { viewMode: "list", displayMode: "days",
                                                   modeOrder: ["list", "timeline", "days", "calendar"] })
            spy.target = picker
            spy.signalName = "selectDisplayMode"
            otherSpy.target = picker
            otherSpy.signalName = "selectList"
            compare(picker.keys.current, "list")
            mouseClick(findChild(picker, "currentModeButton"))
            tryCompare(picker, "menuOpen", true)
            const menu = findChild(picker.overlay.holder, "modeMenu")
            compare(picker.keys.menu.map(entry => entry.key), ["timeline", "days", "calendar"])
            // The menu hangs 8 under the button, centred on it.
            const top = menu.mapToItem(scene, menu.width / 2, 0)
            fuzzyCompare(top.x, picker.x + picker.width / 2, 0.5)
            compare(top.y, picker.y + picker.height + 8)
            tryCompare(picker.overlay, "progress", 1)
            mouseClick(findChild(menu, "modeMenu_calendar"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "calendar")
            tryCompare(picker.overlay, "visible", false)

            // The shell switches; the picker follows and offers the list.
            picker.viewMode = "timeline"
            picker.displayMode = "calendar"
            compare(picker.keys.current, "calendar")
            mouseClick(findChild(picker, "currentModeButton"))
            tryCompare(picker, "menuOpen", true)
            tryCompare(picker.overlay, "progress", 1)
            compare(picker.keys.menu.map(entry => entry.key), ["list", "timeline", "days"])
            mouseClick(findChild(menu, "modeMenu_list"))
            compare(otherSpy.count, 1)
            tryCompare(picker.overlay, "visible", false)

            // Escape closes it without a report.
            mouseClick(findChild(picker, "currentModeButton"))
            tryCompare(picker, "menuOpen", true)
            keyClick(Qt.Key_Escape)
            tryCompare(picker.overlay, "visible", false)

            // A tap outside closes it without a report.
            mouseClick(findChild(picker, "currentModeButton"))
            tryCompare(picker, "menuOpen", true)
            mouseClick(scene, 20, 700)
            tryCompare(picker.overlay, "visible", false)
            compare(spy.count, 1)
            compare(otherSpy.count, 1)
        }

        function test_closingAfterTheControlLeft() {
            // Hidden while the menu runs out: the layer still goes, so it catches no more taps.
            const picker = createTemporaryObject(pickerComponent, scene)
            spy.target = picker
            spy.signalName = "selectDisplayMode"
            mouseClick(findChild(picker, "currentModeButton"))
            tryCompare(picker, "menuOpen", true)
            mouseClick(scene, 20, 700)
            picker.visible = false
            tryCompare(picker.overlay, "visible", false)
            compare(spy.count, 0)

            // "Full statistics" on a pill that is gone before the card has closed opens nothing.
            const pill = createTemporaryObject(pillComponent, scene, {
                openStatisticsPath: day => { record.paths = record.paths.concat([day]) } })
            const card = openCard(pill)
            scene.Window.window.width = 500
            tryCompare(scene.Window.window, "width", 500)
            mouseClick(findChild(card, "fullStatsButton"))
            pill.destroy()
            wait(400)
            compare(record.paths.length, 0)
            scene.Window.window.width = 1000
            tryCompare(scene.Window.window, "width", 1000)

            // The same pill left alone opens the path once its card has closed.
            const kept = createTemporaryObject(pillComponent, scene, {
                openStatisticsPath: day => { record.paths = record.paths.concat([day]) } })
            const keptCard = openCard(kept)
            scene.Window.window.width = 500
            tryCompare(scene.Window.window, "width", 500)
            mouseClick(findChild(keptCard, "fullStatsButton"))
            compare(record.paths.length, 0)
            tryVerify(() => record.paths.length === 1)
            verify(!kept.overlay.visible)
            scene.Window.window.width = 1000
        }

        function test_navIconButton() {
            const button = createTemporaryObject(navButtonComponent, scene)
            spy.target = button
            spy.signalName = "tap"
            mouseClick(button)
            compare(spy.count, 1)
            compare(button.width, 36)
        }
    }
}
