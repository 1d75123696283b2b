import QtQuick
import QtTest
import Quelta.App
import Quelta.Theme
import Quelta.ActivityDetail

JourneyCase {
    id: journey
    name: "Journeys"

    readonly property int hour: 3600 * 1000
    // The time format the open form writes its times in.
    property string shownTimeFormat: ""

    // ---- what this journey reads ----

    function dayStart(d) {
        return new Date(d.getFullYear(), d.getMonth(), d.getDate())
    }
    function addDays(d, n) {
        return new Date(d.getFullYear(), d.getMonth(), d.getDate() + n, d.getHours(), d.getMinutes())
    }
    function sameDay(a, b) {
        return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
    }
    // The stored wall-clock texts are local times without an offset, which Date reads as local.
    function storedTime(text) {
        return text ? new Date(text) : null
    }
    function storedActivities(title) {
        return host.queryStore("SELECT id, periodicity, due_date, due_time, end_date, end_time, repeat_days "
                               + "FROM activities WHERE is_deleted = 0 AND title = '" + title + "' ORDER BY created_at")
    }

    // Scrolls the timeline by the wheel, an hour a notch, until `at` is near the middle of the strip;
    // answers the strip x of `at`.
    function scrollTimelineTo(at) {
        const strip = timeline()
        const xOf = () => strip.nowX + (at.getTime() - strip.now.getTime()) / journey.hour * 50 - strip.h
        for (let i = 0; i < 60 && Math.abs(xOf() - strip.width / 2) > 60; ++i) {
            mouseWheel(strip, strip.width / 2, 200, xOf() > strip.width / 2 ? -120 : 120, 0)
            wait(20)
        }
        verify(Math.abs(xOf() - strip.width / 2) <= 60, "the timeline scrolled to " + at)
        return xOf()
    }

    function timelineBlock(id) {
        return waitShown(() => namedStarting("tl-block-" + id + "_", timeline()), "the block of " + id)
    }

    function daysGrid() {
        return waitShown(() => named("shellDays"), "the days grid")
    }

    // The days mode over three days from today, set on its slider.
    function showThreeDays() {
        clickNamed("modeTab_days")
        daysGrid()
        const slider = named("slider", waitShown(() => named("daysSlider"), "the days slider"))
        const knob = 2 * slider.overlayRadius
        mouseClick(slider, knob / 2 + (slider.width - knob) * (2 / 6), slider.height / 2)
        tryCompare(daysGrid(), "dayCount", 3)
    }

    // The days grid's block of `title` on `day`.
    function dayBlock(title, day) {
        return waitShown(() => journey.findShown(daysGrid(), i => String(i.objectName).startsWith("block-")
                                                                  && i.activity && i.activity.title === title
                                                                  && journey.sameDay(i.day, day)),
                         title + " on " + day.toDateString())
    }

    // Scrolls the page by the wheel until the item is clear of the window's tab bar and its bottom bar.
    function bringIntoView(item) {
        const scene = journey.window.contentItem
        for (let i = 0; i < 60; ++i) {
            const p = item.mapToItem(scene, 0, 0)
            if (p.y >= 60 && p.y + Math.min(item.height, 60) <= scene.height - 200)
                return item
            mouseWheel(scene, scene.width / 2, scene.height / 2, 0, p.y < 60 ? 120 : -120)
            wait(30)
        }
        fail("cannot scroll to " + item.objectName)
        return item
    }
    function dayBlockInView(title, day) {
        bringIntoView(journey.dayBlock(title, day))
        return journey.dayBlock(title, day)
    }

    // Holds the block until it lifts, carries it by (dx, dy) in small steps and lets it go.
    function longPressMove(block, dx, dy) {
        const card = named("card", block)
        const from = card.mapToItem(journey.window.contentItem, 30, 12)
        const scene = journey.window.contentItem
        mousePress(scene, from.x, from.y)
        wait(Qt.styleHints.mousePressAndHoldInterval + 300)
        for (let i = 1; i <= 10; ++i)
            mouseMove(scene, from.x + dx * i / 10, from.y + dy * i / 10, -1, Qt.LeftButton)
        wait(50)
        mouseRelease(scene, from.x + dx, from.y + dy)
    }

    // Opens the block's form and answers what its start and end cards show.
    function formTimes() {
        waitShown(() => named("titleField"), "the form")
        const start = waitShown(() => named("startCard"), "the start card")
        const end = named("endCard")
        const section = journey.findShown(rootItem(), i => i.startCard === start && i.timeFormat !== undefined)
        journey.shownTimeFormat = section ? section.timeFormat : ""
        return { startDate: start.dateText, startTime: start.timeText, endDate: end.dateText, endTime: end.timeText }
    }
    function closeForm() {
        clickNamed("headerDone")
        tryVerify(() => !named("titleField"), 5000, "the form closed")
    }
    function timeText(d) {
        return ActivityDetailFields.sectionTimeText(d.getHours() * 60 + d.getMinutes(), journey.shownTimeFormat, false)
    }
    function dateText(d) {
        return ActivityDetailFields.sectionDateText(d, false)
    }

    // Rescheduling: an occurrence of a weekly series moved within its day with "Only this", then carried
    // to the next day, where it becomes an activity of its own; a one-off stretched past midnight on the
    // timeline; the forms show what was stored, and so does the app after a restart.
    function test_2_reschedulingAcrossDaysAndMidnight() {
        startAsGuest()

        // Tonight's 22:00, or tomorrow's when it has passed: the one-off starts there and the series an
        // evening earlier on the same day, so both days show in a three-day grid from today.
        const now = new Date()
        let evening = new Date(now.getFullYear(), now.getMonth(), now.getDate(), 22, 0)
        if (evening.getTime() < now.getTime() + journey.hour)
            evening = journey.addDays(evening, 1)
        const day = journey.dayStart(evening)
        const nextDay = journey.addDays(day, 1)

        let x = scrollTimelineTo(evening)
        const shiftId = createTask("Night shift", x - timeline().width / 2)
        x = scrollTimelineTo(new Date(evening.getTime() - 4 * journey.hour))
        const swimId = createTask("Swim", x - timeline().width / 2)
        shoot("j2_01_two_tasks")

        // Swim made weekly on its own weekday alone.
        click(timelineBlock(swimId))
        waitShown(() => named("titleField"), "Swim's form")
        clickNamed("periodicityField")
        clickLabelled("Weekly")
        const weekdays = waitShown(() => named("weekdayPicker"), "the weekday circles")
        const weekday = day.getDay() === 0 ? 7 : day.getDay()
        for (let d = 1; d <= 7; ++d) {
            const circle = named("dayCircle_" + d, weekdays)
            if (circle.selected !== (d === weekday))
                click(circle)
        }
        for (let d = 1; d <= 7; ++d)
            tryCompare(named("dayCircle_" + d, weekdays), "selected", d === weekday, 3000, "weekday " + d)
        closeForm()
        tryVerify(() => storedActivities("Swim").length === 1 && storedActivities("Swim")[0].periodicity === 4,
                  5000, "Swim stored weekly")
        const swimStart = journey.storedTime(storedActivities("Swim")[0].due_time)

        // The one-off's right edge dragged three hours on: past midnight into the next day.
        let block = timelineBlock(shiftId)
        const stripItem = timeline()
        mouseMove(block, block.width / 2, block.height / 2)
        // The right grip: the block's last 10 px, or 10 px beyond a narrow block.
        const gripX = block.hasInsideGrips ? block.width - 5 : block.width + 5
        const looks = named("gripLooks", stripItem)
        tryVerify(() => looks.lookOpacity(looks.lookAt(block.mapToItem(looks, gripX, block.height / 2))) > 0, 5000,
                  "the right grip")
        const g = block.mapToItem(stripItem, gripX, block.height / 2)
        mousePress(stripItem, g.x, g.y)
        for (let i = 1; i <= 15; ++i)
            mouseMove(stripItem, g.x + i * 10, g.y, -1, Qt.LeftButton)
        mouseRelease(stripItem, g.x + 150, g.y)
        let shift = null
        tryVerify(() => (shift = storedActivities("Night shift")[0]) && shift.end_time
                        && journey.storedTime(shift.end_time).getTime() > nextDay.getTime(),
                  5000, "the end stored past midnight")
        const shiftStart = journey.storedTime(shift.due_time)
        const shiftEnd = journey.storedTime(shift.end_time)
        verify(journey.sameDay(shiftStart, day), "the start kept its day: " + shift.due_time)
        verify(journey.sameDay(shiftEnd, nextDay), "the end on the next day: " + shift.end_time)
        shoot("j2_02_past_midnight")

        // Three days from today in the days grid.
        showThreeDays()
        const grid = daysGrid().model
        journey.dayBlock("Swim", day)
        shoot("j2_03_days")

        // An hour later on its own day: the question, answered "Only this".
        longPressMove(journey.dayBlockInView("Swim", day), 0, 80)
        clickNamed("thisOnlyButton")
        let exception = null
        tryVerify(() => (exception = host.queryStore("SELECT * FROM activity_exceptions WHERE is_deleted = 0")[0])
                        !== undefined && exception.override_due_time, 5000, "the occurrence's own time stored")
        compare(journey.storedTime(exception.override_due_time).getTime(), swimStart.getTime() + journey.hour)
        compare(storedActivities("Swim").length, 1, "the series alone")
        compare(journey.storedTime(storedActivities("Swim")[0].due_time).getTime(), swimStart.getTime(),
                "the series keeps its time")
        shoot("j2_04_only_this")

        // Carried one column right: the next day at the same time, with no question.
        longPressMove(journey.dayBlockInView("Swim", day), grid.columnWidth, 0)
        let moved = null
        tryVerify(() => (moved = storedActivities("Swim").find(a => a.periodicity === 0)) !== undefined,
                  5000, "the occurrence became an activity of its own")
        verify(!named("thisOnlyButton"), "no question for a move to another day")
        const movedStart = journey.storedTime(moved.due_time)
        compare(movedStart.getTime(), journey.addDays(new Date(swimStart.getTime() + journey.hour), 1).getTime(),
                "the next day, at the occurrence's own time")
        tryVerify(() => host.queryStore("SELECT * FROM activity_exceptions WHERE is_deleted = 1 AND series_id = '"
                                        + swimId + "'").length === 1, 5000, "the series hides that day")
        journey.dayBlock("Swim", nextDay)
        tryVerify(() => !journey.findShown(daysGrid(), i => String(i.objectName).startsWith("block-")
                                                           && i.activity && i.activity.title === "Swim"
                                                           && journey.sameDay(i.day, day)),
                  5000, "Swim gone from its old day")
        shoot("j2_05_moved")

        const checkForms = (suffix) => {
            // The moved occurrence's form: the next day at its own time.
            showThreeDays()
            click(journey.dayBlockInView("Swim", nextDay))
            let shown = formTimes()
            compare(shown.startDate, dateText(nextDay))
            compare(shown.startTime, timeText(movedStart))
            shoot("j2_06_moved_form" + suffix)
            closeForm()

            // The one-off's form: its start tonight and its end after midnight. The mode tabs scrolled
            // away with the grid's evening hours.
            click(journey.bringIntoView(waitShown(() => named("modeTab_timeline"), "the timeline tab")))
            scrollTimelineTo(shiftStart)
            click(timelineBlock(shiftId))
            shown = formTimes()
            compare(shown.startDate, dateText(shiftStart))
            compare(shown.startTime, timeText(shiftStart))
            compare(shown.endDate, dateText(shiftEnd))
            compare(shown.endTime, timeText(shiftEnd))
            shoot("j2_07_one_off_form" + suffix)
            closeForm()
        }
        checkForms("")

        // The next start over the same home shows the same.
        restartApp()
        const after = storedActivities("Night shift")[0]
        compare(after.due_time, shift.due_time)
        compare(after.end_time, shift.end_time)
        showThreeDays()
        journey.dayBlock("Swim", nextDay)
        shoot("j2_08_days_after_restart")
        checkForms("_after_restart")
    }
}
