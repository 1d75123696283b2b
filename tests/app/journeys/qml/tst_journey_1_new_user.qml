import QtQuick
import QtTest
import Quelta.App
import Quelta.Theme

JourneyCase {
    id: journey
    name: "Journeys"

    // A new user: the sign-in page, guest use, the welcome, then a weekly task made on the timeline,
    // completed by a long press, undone and completed again, seen done in every view and in the
    // statistics.
    function test_1_aNewUserPlansAndCompletesAWeeklyTask() {
        verify(host.startFresh(), "the app started")
        openWindow()
        atLocation("/login", 30000)
        waitForSplash()
        shoot("j1_01_sign_in")
        clickNamed("guestButton")
        atLocation("/welcome", 8000)
        waitForSplash()
        shoot("j1_02_welcome")
        clickNamed("continueButton")
        atLocation("/", 5000)
        const page = waitShown(() => named("activitiesPage"), "the activities page", 8000)
        waitForSplash()
        shoot("j1_03_activities")

        // A double click on empty timeline makes an untitled task there.
        const strip = waitShown(() => named("timelineStrip"), "the timeline")
        // An hour from now, or two hours back late in the evening: the task stays on today, whose week,
        // list section and statistics the journey reads.
        const now = new Date()
        const hours = now.getHours() < 22 ? 1 : -2
        const at = { x: strip.nowX + hours * 50 - strip.h, y: 90 }
        mouseClick(strip, at.x, at.y)
        mouseClick(strip, at.x, at.y)
        const block = waitShown(() => namedStarting("tl-block-", strip), "the new task on the timeline")
        // The key's suffix is the block's day from the timeline's anchor: near midnight it is tomorrow's.
        const blockName = String(block.objectName)
        const daySuffix = blockName.slice(blockName.lastIndexOf("_"))
        const taskId = blockName.slice("tl-block-".length, blockName.lastIndexOf("_"))
        shoot("j1_04_created")

        // Opened, named, made weekly on today's weekday and the next one, and saved.
        click(block)
        const title = waitShown(() => named("titleField"), "the task's form")
        shoot("j1_05_form")
        mouseClick(title)
        keySequence(StandardKey.SelectAll)
        type("Stretch")
        clickNamed("periodicityField")
        clickLabelled("Weekly")
        const weekdays = waitShown(() => named("weekdayPicker"), "the weekday circles")
        const today = new Date()
        const todayWeekday = today.getDay() === 0 ? 7 : today.getDay()
        const otherWeekday = todayWeekday % 7 + 1
        const todayCircle = named("dayCircle_" + todayWeekday, weekdays)
        if (!todayCircle.selected)
            click(todayCircle)
        click(named("dayCircle_" + otherWeekday, weekdays))
        shoot("j1_06_weekly")
        clickNamed("headerDone")
        tryVerify(() => !named("titleField"), 5000, "the form closed")
        const weekly = waitShown(() => named("tl-block-" + taskId + daySuffix, strip), "the saved task")
        shoot("j1_07_saved")

        // This week's occurrence completed by a long press, undone, completed again.
        longPress(weekly, 20, weekly.height / 2)
        const undo = waitShown(() => named("undoButton"), "the undo")
        shoot("j1_08_completed")
        click(undo)
        tryVerify(() => !named("undoButton"), 8000, "the undo gone")
        const again = waitShown(() => named("tl-block-" + taskId + daySuffix, strip), "the task open again")
        longPress(again, 20, again.height / 2)
        waitShown(() => named("undoButton"), "completed again")
        shoot("j1_09_completed_again")

        // The views show completed occurrences once asked to, on the day pill's card.
        clickNamed("pillTapArea")
        clickNamed("showCompletedLabel")
        keyClick(Qt.Key_Escape)
        tryVerify(() => !named("showCompletedLabel"), 3000, "the card closed")
        waitShown(() => named("tl-block-" + taskId + daySuffix, strip), "the completed occurrence on the timeline")

        clickNamed("modeTab_list")
        const listed = waitShown(() => journey.findShown(named("desktopListPanel"),
                                                         i => i.objectName === "rowTitle" && i.text === "Stretch"),
                                "the task in the list")
        let row = listed
        while (row && row.status === undefined)
            row = row.parent
        shoot("j1_10_list")
        compare(row.status, 2, "completed in the list")

        clickNamed("modeTab_days")
        const dayBlock = waitShown(() => namedStarting("block-" + taskId, named("shellDays")), "the task in the days grid")
        verify(named("completedDimming", dayBlock), "completed in the days grid")
        shoot("j1_11_days")

        clickNamed("modeTab_calendar")
        if (!named("shellMonth"))
            clickNamed("zoom_month")
        waitShown(() => named("chip-" + taskId, named("shellMonth")), "the task in the month")
        shoot("j1_12_calendar")

        // The day's statistics count it: the day pill's card of the timeline leads to the full page.
        clickNamed("modeTab_timeline")
        timeline()
        clickNamed("pillTapArea")
        clickLabelled("Full statistics")
        const stats = waitShown(() => named("statisticsPage"), "the statistics page", 8000)
        tryVerify(() => stats.loaded && stats.model.ready, 5000, "the statistics computed")
        tryVerify(() => stats.model.daySummary(stats.model.selectedDay, false).completed === 1, 5000,
                  "one completed on the day")
        shoot("j1_13_statistics")
    }
}
