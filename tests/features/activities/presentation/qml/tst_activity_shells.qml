import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Activities
import Quelta.ActivitiesTest

// Both activities shells inside the real page, over the fake feed, with real mouse input: 1200 px for the
// desktop shell, 500 px for the compact one.
Item {
    id: scene
    width: 1200
    height: 800

    readonly property date today: { const n = new Date(); return new Date(n.getFullYear(), n.getMonth(), n.getDate()) }
    property var settings: ({ loaded: true, activityModeOrder: ["timeline", "list", "days", "calendar"] })

    function at(days, hour, minute) {
        return new Date(scene.today.getFullYear(), scene.today.getMonth(), scene.today.getDate() + days, hour,
                        minute || 0)
    }
    function dayOf(days) {
        return scene.at(days, 0, 0)
    }

    FakeActivitiesFeed { id: fakeFeed }

    Component {
        id: pageStack
        FadeScaleStackView {
            anchors.fill: parent
            initialItem: ActivitiesPage {
                objectName: "shellsPage"
                feed: fakeFeed
                settings: scene.settings
            }
        }
    }

    TestCase {
        name: "ActivityShells"
        when: windowShown

        function setWindowWidth(width) {
            scene.Window.window.width = width
            scene.width = width
            wait(0)
        }

        function init() {
            fakeFeed.load([
                { id: "standup", title: "Standup", day: scene.dayOf(0), time: scene.at(0, 9, 0), endTime: scene.at(0, 9, 30) },
                { id: "review", title: "Design review", type: 2, day: scene.dayOf(0), time: scene.at(0, 14, 0),
                  endTime: scene.at(0, 15, 0) },
                { id: "gym", title: "Gym", type: 0, daily: true, day: scene.dayOf(-10), time: scene.at(-10, 18, 0),
                  endTime: scene.at(-10, 19, 0), completedOn: [scene.dayOf(0)] },
                { id: "dentist", title: "Dentist", type: 2, day: scene.dayOf(1), time: scene.at(1, 10, 0) },
                { id: "someday", title: "Someday", sortOrder: 0 }
            ])
        }
        function cleanup() {
            setWindowWidth(1200)
        }

        function makeShell(width) {
            setWindowWidth(width)
            const stack = createTemporaryObject(pageStack, scene)
            const page = stack.currentItem
            const shell = page.mountedShell
            verify(shell)
            if (shell.navigation.started !== undefined)
                tryVerify(() => shell.navigation.started)
            verify(Frames.drawn(shell))
            return shell
        }
        function sameDate(a, b) {
            return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
        }
        // The body pops in over 450 ms after a change of mode; clicks wait for it to rest.
        function settle() {
            wait(500)
        }
        function shownChild(item, name) {
            if (!item)
                return null
            if (item.objectName === name && item.visible)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = shownChild(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }
        // The calendar keeps the months beside the shown one ready; the cell asked for is the one inside it.
        function cellInView(calendar, name) {
            const found = []
            const collect = item => {
                if (item.objectName === name && item.visible)
                    found.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    collect(item.children[i])
            }
            collect(calendar)
            for (const cell of found) {
                const centre = cell.mapToItem(calendar, cell.width / 2, cell.height / 2)
                if (centre.x >= 0 && centre.y >= 0 && centre.x <= calendar.width && centre.y <= calendar.height)
                    return cell
            }
            return null
        }
        function shown(item, name) {
            const found = findChild(item, name)
            return found !== null && found.visible
        }

        // Every mode from the switcher, each with its view.
        function test_desktopSwitchesEveryMode() {
            const shell = makeShell(1200)
            compare(shell.objectName, "desktopActivitiesShell")
            compare(shell.navigation.mode, "timeline")
            tryVerify(() => shell.content && shell.content.objectName === "shellTimeline")
            const views = { list: "desktopListPanel", days: "shellDays", calendar: "shellYear", timeline: "shellTimeline" }
            for (const key of ["list", "days", "calendar", "timeline"]) {
                mouseClick(findChild(shell, "modeTab_" + key))
                compare(shell.navigation.mode, key)
                tryVerify(() => findChild(shell.content, views[key]) !== null || shell.content.objectName === views[key],
                          2000, key)
            }
            // The timeline fills the height below the chrome; the days grid scrolls with it.
            compare(shell.content.height + shell.modeBar.parent.height, findChild(shell, "desktopShellScroll").height)
            // A tap on the selected tab reports again and changes nothing.
            mouseClick(findChild(shell, "modeTab_timeline"))
            compare(shell.navigation.mode, "timeline")
        }

        function test_desktopPrevNextToday() {
            const shell = makeShell(1200)
            const nav = shell.navigation
            const bar = shell.modeBar
            mouseClick(findChild(bar, "nextButton"))
            verify(sameDate(nav.selectedDay, scene.dayOf(1)))
            mouseClick(findChild(bar, "previousButton"))
            mouseClick(findChild(bar, "previousButton"))
            verify(sameDate(nav.selectedDay, scene.dayOf(-1)))
            // Days mode steps by the days count.
            mouseClick(findChild(shell, "modeTab_days"))
            nav.setDaysCount(3)
            settle()
            mouseClick(findChild(bar, "nextButton"))
            verify(sameDate(nav.selectedDay, scene.dayOf(2)))
            // Calendar: years, then months; a tap on the pill is today.
            mouseClick(findChild(shell, "modeTab_calendar"))
            settle()
            const year = nav.calendarYear
            mouseClick(findChild(bar, "nextButton"))
            compare(nav.calendarYear, year + 1)
            mouseClick(findChild(bar, "zoom_month"))
            settle()
            compare(nav.calendarZoom, "month")
            tryVerify(() => shell.content && shell.content.objectName === "shellMonth")
            compare(nav.calendarMonth.getFullYear(), year + 1)
            compare(nav.calendarMonth.getMonth(), 0)
            mouseClick(findChild(bar, "previousButton"))
            compare(nav.calendarMonth.getFullYear(), year)
            compare(nav.calendarMonth.getMonth(), 11)
            mouseClick(findChild(findChild(bar, "dayNavigation"), "pillTapArea"))
            compare(nav.calendarMonth.getMonth(), scene.today.getMonth())
            compare(nav.calendarYear, scene.today.getFullYear())
            compare(nav.calendarZoom, "month")
        }

        // The pill's card: three days tapped keep it open and move the shell; the show-completed switch.
        function test_desktopPillCard() {
            const shell = makeShell(1200)
            const nav = shell.navigation
            const pill = findChild(findChild(shell.modeBar, "dayNavigation"), "calendarPickerPill")
            mouseClick(findChild(pill, "pillTapArea"))
            tryCompare(pill.overlay, "progress", 1)
            const calendar = findChild(pill.overlay.holder, "pillCalendar")
            verify(calendar)
            for (const day of [10, 12, 14]) {
                // A new selection rebuilds the grid's cells; they are placed on the next frame.
                verify(Frames.drawn(calendar))
                const cell = cellInView(calendar, "day" + day)
                verify(cell, "day" + day)
                mouseClick(cell)
                tryVerify(() => nav.selectedDay.getDate() === day)
                verify(pill.overlay.visible)
            }
            const toggle = findChild(pill.overlay.holder, "showCompletedToggle")
            verify(toggle)
            mouseClick(toggle)
            tryCompare(nav, "showCompleted", true)
            // A tap outside closes the card.
            mouseClick(shell, 20, shell.height - 20)
            tryVerify(() => !pill.overlay.visible)
        }

        function test_desktopDaysSliders() {
            const shell = makeShell(1200)
            const nav = shell.navigation
            mouseClick(findChild(shell, "modeTab_days"))
            settle()
            const days = findChild(shell.modeBar, "daysSlider")
            verify(days.visible)
            verify(!findChild(shell.modeBar, "columnsSlider").visible)
            const handle = findChild(days, "slider")
            // From the left end to the right end: seven days, reported once at the end.
            mousePress(handle, 4, handle.height / 2)
            mouseMove(handle, handle.width / 2, handle.height / 2)
            mouseMove(handle, handle.width - 2, handle.height / 2)
            mouseRelease(handle, handle.width - 2, handle.height / 2)
            tryCompare(nav, "daysCount", 7)
            compare(nav.lastDaysCount, 7)
            tryVerify(() => findChild(shell.modeBar, "columnsSlider").visible)
            compare(shell.content.dayCount, 7)
            compare(shell.content.visibleColumns, 7)
            nav.setVisibleColumns(5)
            nav.setDaysCount(3)
            compare(nav.visibleColumns, 3)
            compare(shell.content.visibleColumns, 3)
        }

        function test_desktopNewActivityDueDate() {
            const shell = makeShell(1200)
            mouseClick(findChild(shell.modeBar, "nextButton"))
            const due = shell.getInitialDueDateForNewActivity()
            verify(sameDate(due, scene.dayOf(1)))
            mouseClick(findChild(shell, "modeTab_list"))
            compare(shell.getInitialDueDateForNewActivity(), null)
            const button = findChild(shell.modeBar, "templatesButtonDesktop")
            verify(button)
            compare(button.initialDueDateOf(), null)
        }

        // The desktop dropdown asks the shell for the due date at the pick; the sheet takes it when it opens.
        function test_templatesFromBothShells() {
            const shell = makeShell(1200)
            mouseClick(findChild(shell.modeBar, "nextButton"))
            const button = findChild(shell.modeBar, "templatesButtonDesktop")
            mouseClick(findChild(button, "templatesPill"))
            tryVerify(() => button.open)
            let opened = null
            button.openDetail = (context, options) => { opened = options }
            button.close()
            tryVerify(() => !button.open)
            button.spawn({ title: "Seed" })
            compare(opened.seed.title, "Seed")
            verify(sameDate(opened.initialDueDate, scene.dayOf(1)))
            mouseClick(findChild(shell, "modeTab_list"))
            button.spawn({ title: "Seed" })
            compare(opened.initialDueDate, null)

            const mobile = makeShell(500)
            mobile.navigation.shiftDays(2)
            mouseClick(findChild(findChild(mobile, "mobileActivitiesHeader"), "templatesButtonMobile"))
            let sheet = null
            tryVerify(() => (sheet = findChild(mobile, "templatesSheet")) !== null)
            tryVerify(() => sheet.opened)
            sheet.close()
        }

        // Compact: every mode from the header's picker, then from the floating bar after scrolling.
        function test_mobileModesFromTheHeaderPicker() {
            const shell = makeShell(500)
            compare(shell.objectName, "mobileActivitiesShell")
            const nav = shell.navigation
            compare(nav.activeModeKey, "timeline")
            for (const key of ["days", "list", "calendar"]) {
                const picker = findChild(shell, "headerModePicker")
                // A menu still running its exit covers the window and takes the click meant for the button.
                tryVerify(() => picker.Window.window && !picker.overlay.visible, 5000, "the last menu has gone")
                mouseClick(findChild(picker, "currentModeButton"))
                tryCompare(picker.overlay, "progress", 1)
                const entry = findChild(picker.overlay.holder, "modeMenu_" + key)
                verify(entry, key)
                mouseClick(entry)
                tryCompare(nav, "activeModeKey", key)
                // The header and its picker go away in the calendar; a menu goes with its picker.
                tryVerify(() => !picker || !picker.overlay || !picker.overlay.visible, 5000, "the menu has gone")
                if (key === "calendar") {
                    // No header, no mode bar; the floating bar's picker alone, 45 px down.
                    verify(!shown(shell, "mobileActivitiesHeader"))
                    tryVerify(() => shell.floatingBar.opacity === 1)
                    compare(shell.floatingBar.y, 45)
                    verify(!findChild(shell.floatingBar, "floatingCapsule").visible)
                    tryVerify(() => findChild(shell, "shellCalendarMode") !== null)
                    // Back from the floating bar's picker.
                    const floatingPicker = findChild(shell.floatingBar, "floatingModePicker")
                    mouseClick(findChild(floatingPicker, "currentModeButton"))
                    tryCompare(floatingPicker.overlay, "progress", 1)
                    mouseClick(findChild(floatingPicker.overlay.holder, "modeMenu_timeline"))
                    tryCompare(nav, "activeModeKey", "timeline")
                    tryVerify(() => !floatingPicker.overlay.visible, 5000, "the menu has gone")
                }
            }
        }

        function test_mobileModeBarAndSlider() {
            const shell = makeShell(500)
            const nav = shell.navigation
            const bar = findChild(shell, "mobileModeBar")
            verify(bar.visible)
            verify(!shown(bar, "mobileDaysSlider"))
            compare(findChild(bar, "pillLabel").text.indexOf("Today"), 0)
            mouseClick(findChild(bar, "modeBarNext"))
            verify(sameDate(nav.startDay, scene.dayOf(1)))
            mouseClick(findChild(bar, "modeBarPrev"))
            verify(sameDate(nav.startDay, scene.dayOf(0)))
            nav.changeDisplayModeFromBar("days")
            tryVerify(() => shown(bar, "mobileDaysSlider"))
            settle()
            const slider = findChild(findChild(bar, "mobileDaysSlider"), "slider")
            mousePress(slider, 4, slider.height / 2)
            mouseMove(slider, slider.width / 2, slider.height / 2)
            mouseRelease(slider, slider.width * 0.5, slider.height / 2)
            tryVerify(() => nav.daysCount > 1)
            const count = nav.daysCount
            tryVerify(() => shell.content && shell.content.dayCount === count)
            mouseClick(findChild(bar, "modeBarNext"))
            verify(sameDate(nav.startDay, scene.dayOf(count)))
            // Back to today through the pill's card.
            const pill = findChild(bar, "modeBarPill")
            mouseClick(findChild(pill, "pillTapArea"))
            tryCompare(pill.overlay, "progress", 1)
            mouseClick(findChild(pill.overlay.holder, "todayLink"))
            tryVerify(() => sameDate(nav.startDay, scene.dayOf(0)))
        }

        function test_mobileFloatingBarAfterScrolling() {
            const shell = makeShell(500)
            const nav = shell.navigation
            const scroll = shell.scroll
            nav.changeDisplayModeFromBar("days")
            tryVerify(() => scroll.contentHeight > scroll.height + 200)
            compare(shell.floatingBar.opacity, 0)
            verify(!shell.floatingBar.enabled)
            // Wheel down over the header until it is gone.
            for (let i = 0; i < 20 && !nav.headerCollapsed; ++i) {
                mouseWheel(scroll, scroll.width / 2, 30, 0, -120)
                wait(20)
            }
            tryVerify(() => nav.headerCollapsed)
            tryCompare(shell.floatingBar, "opacity", 1)
            tryCompare(shell.floatingBar, "y", 20)
            settle()
            const before = nav.startDay
            mouseClick(findChild(shell.floatingBar, "floatingNext"))
            verify(sameDate(nav.startDay, new Date(before.getFullYear(), before.getMonth(), before.getDate() + nav.daysCount)))
            mouseClick(findChild(shell.floatingBar, "floatingPrev"))
            verify(sameDate(nav.startDay, before))
            // The calendar chosen here keeps the start day.
            nav.shiftDays(3)
            const kept = nav.startDay
            const picker = findChild(shell.floatingBar, "floatingModePicker")
            mouseClick(findChild(picker, "currentModeButton"))
            tryCompare(picker.overlay, "progress", 1)
            mouseClick(findChild(picker.overlay.holder, "modeMenu_calendar"))
            tryCompare(nav, "displayMode", "calendar")
            verify(sameDate(nav.startDay, kept))
            settle()
            // And the list from the calendar's bar: today, from the top.
            mouseClick(findChild(picker, "currentModeButton"))
            tryCompare(picker.overlay, "progress", 1)
            mouseClick(findChild(picker.overlay.holder, "modeMenu_list"))
            tryCompare(nav, "activeModeKey", "list")
            verify(sameDate(nav.startDay, scene.dayOf(0)))
            compare(scroll.contentY, scroll.originY)
        }

        function test_mobileClockAndScrollToActivity() {
            const shell = makeShell(500)
            const nav = shell.navigation
            nav.pinnedNow = scene.at(0, 10, 41)
            nav.nowInterval = 20
            tryVerify(() => nav.now.getHours() === 10 && nav.now.getMinutes() === 41)
            const due = shell.getInitialDueDateForNewActivity()
            verify(sameDate(due, scene.dayOf(0)))
            compare(due.getHours(), 10)
            compare(due.getMinutes(), 41)
            // The dentist tomorrow at 10:00: that day, then scrolled towards 10:00.
            shell.scrollToActivity(fakeFeed.snapshot.find("dentist"))
            verify(sameDate(nav.startDay, scene.dayOf(1)))
            const max = Math.max(0, shell.scroll.contentHeight - shell.scroll.height)
            tryVerify(() => Math.abs(shell.scroll.contentY - shell.scroll.originY - Math.min(max, 660)) < 1, 2000)
        }

        // The tag page's form: no header, no mode bar; the list over the calendar keeps the floating bar.
        function test_embeddedShell() {
            setWindowWidth(500)
            const shell = createTemporaryObject(embeddedComponent, scene)
            tryVerify(() => shell.navigation.started)
            compare(shell.activeModeKey(), "list")
            verify(!shown(shell, "mobileActivitiesHeader"))
            verify(!shown(shell, "mobileModeBar"))
            verify(!shell.floatingBar.visible)
            shell.selectMode("calendar")
            tryVerify(() => shell.content && shell.content.objectName === "shellCalendarMode")
            compare(shell.content.height, 400)
            verify(shell.floatingBar.visible)
            shell.selectMode("list")
            compare(shell.activeModeKey(), "list")
            verify(shell.floatingBar.visible)
            compare(shell.getInitialDueDateForNewActivity(), null)
            compare(shell.viewModes, [true])
        }
    }

    Component {
        id: embeddedComponent
        MobileShell {
            property var viewModes: []
            width: 500
            height: 800
            snapshot: fakeFeed.snapshot
            feed: fakeFeed
            showHeader: false
            showModeBar: false
            embedded: true
            modeOrder: ["list", "timeline", "days", "calendar"]
            initialViewIsList: true
            initialDisplayMode: "timeline"
            viewModeChange: isList => { viewModes = viewModes.concat([isList]) }
        }
    }
}
