import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities
import Quelta.ActivitiesTest

Item {
    id: scene
    width: 1186
    height: 900

    FakeActivitiesFeed { id: fakeFeed }

    Component {
        id: yearComponent
        DesktopCalendarMode {
            width: 1186
            height: 900
            year: 2026
            russian: false
            snapshot: fakeFeed.snapshot
        }
    }
    Component {
        id: monthComponent
        DesktopMonthView {
            width: 1186
            month: new Date(2026, 5, 15)
            russian: false
            timeFormat: "h24"
            snapshot: fakeFeed.snapshot
        }
    }
    SignalSpy { id: daySpy; signalName: "daySelected" }
    SignalSpy { id: chipSpy; signalName: "activityTapped" }

    TestCase {
        name: "DesktopCalendars"
        when: windowShown

        function test_yearViewDotsAndTaps() {
            fakeFeed.load([{ id: "a", title: "Dentist", day: new Date(2026, 4, 3) }])
            const view = createTemporaryObject(yearComponent, scene)
            daySpy.target = view
            daySpy.clear()
            compare(view.perRow, 4)
            compare(view.cell, 32)
            tryCompare(view.counts, "appliedGeneration", 1)
            const marked = findChild(view, "day-2026-05-03")
            verify(marked)
            tryCompare(findChild(marked, "activityDot"), "visible", true)
            verify(!findChild(findChild(view, "day-2026-05-04"), "activityDot").visible)
            // The first row of January shows the week of 1 January.
            compare(findChild(findChild(view, "month1"), "weekNumber").text, "1")

            mouseClick(findChild(view, "day-2026-05-10"))
            compare(daySpy.count, 1)
            const day = daySpy.signalArguments[0][0]
            compare(day.getFullYear(), 2026)
            compare(day.getMonth(), 4)
            compare(day.getDate(), 10)

            // New data starts another count and moves the dot.
            fakeFeed.load([{ id: "b", day: new Date(2026, 4, 4) }])
            tryCompare(view.counts, "appliedGeneration", 2)
            tryCompare(findChild(findChild(view, "day-2026-05-04"), "activityDot"), "visible", true)
            verify(!findChild(marked, "activityDot").visible)
        }

        function test_monthViewRowsChipsAndHover() {
            const busy = new Date(2026, 5, 10)
            const list = [{ id: "p", title: "Parent", day: busy, time: new Date(2026, 5, 10, 9, 30) },
                          { id: "c", title: "Child", day: busy, parent: "p" },
                          { id: "o", title: "Orphan", day: busy, parent: "gone" }]
            for (let i = 0; i < 2; ++i)
                list.push({ id: "x" + i, title: "Extra " + i, day: busy })
            list.push({ id: "s", title: "Standup", day: new Date(2026, 5, 16) })
            fakeFeed.load(list)
            const view = createTemporaryObject(monthComponent, scene)
            chipSpy.target = view
            chipSpy.clear()
            // 8 to 14 June has a day with 5 entries; the week after has one.
            compare(findChild(view, "week1").height, 150)
            compare(findChild(view, "week2").height, 124)

            const cell = findChild(view, "cell-2026-06-10")
            const parentChip = findChild(cell, "chip-p")
            compare(findChild(parentChip, "chipText").plain, "09:30 Parent")
            compare(findChild(findChild(cell, "chip-c"), "chipText").plain, "↳ Child")
            compare(findChild(findChild(cell, "chip-o"), "chipText").plain, "↳ Orphan")
            verify(findChild(cell, "chip-c").y > parentChip.y)

            const fill = findChild(parentChip, "chipFill")
            const washed = String(fill.color)
            mouseMove(parentChip, 20, 10)
            tryCompare(parentChip, "hovered", true)
            verify(String(fill.color) !== washed)
            mouseClick(parentChip)
            compare(chipSpy.count, 1)
            compare(chipSpy.signalArguments[0][0].id, "p")
            compare(chipSpy.signalArguments[0][1].getDate(), 10)
            mouseMove(view, 5, 5)
            tryCompare(parentChip, "hovered", false)

            // Changing months back and forth computes no stored day again.
            const computed = view.entries.computedDays
            view.month = new Date(2026, 6, 1)
            view.month = new Date(2026, 5, 1)
            const july = view.entries.computedDays - computed
            view.month = new Date(2026, 6, 1)
            view.month = new Date(2026, 5, 1)
            compare(view.entries.computedDays - computed, july)
        }
    }
}
