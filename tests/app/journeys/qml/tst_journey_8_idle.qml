import QtQuick
import QtTest
import Quelta.App
import Quelta.Theme
import Quelta.Timeline

JourneyCase {
    id: journey
    name: "Journeys"

    // The frames the window draws over `ms`.
    function framesOver(ms) {
        let frames = 0
        const count = () => ++frames
        journey.window.frameSwapped.connect(count)
        wait(ms)
        journey.window.frameSwapped.disconnect(count)
        return frames
    }

    // Lets what just opened finish sliding and fading in: over once no frame has followed for a while (at
    // least twice the longest gap between two frames, which a loaded machine stretches), and after a few
    // seconds for a window that never stops.
    function settle() {
        let last = Date.now()
        let longestGap = 0
        const count = () => {
            const at = Date.now()
            longestGap = Math.max(longestGap, at - last)
            last = at
        }
        journey.window.frameSwapped.connect(count)
        const start = Date.now()
        while (Date.now() - last < Math.max(500, 2 * longestGap) && Date.now() - start < 6000)
            wait(50)
        journey.window.frameSwapped.disconnect(count)
    }

    // With the pointer outside the window and nothing changing, the screen draws no frame over two
    // seconds. (No screen here has a text field with the caret, whose squeezing bar moves while it has.)
    function expectIdle(screen) {
        mouseMove(journey.window.contentItem, -20, -20)
        // The window draws when asked, so that no frame later means it had nothing to draw.
        let drawn = false
        const mark = () => drawn = true
        journey.window.frameSwapped.connect(mark)
        journey.window.update()
        tryVerify(() => drawn, 5000, screen + " drawn")
        journey.window.frameSwapped.disconnect(mark)
        settle()
        // The views' clocks turn once a minute and may move a line then: such a frame can fall in one spell
        // of two seconds, never in two in a row.
        let frames = framesOver(2000)
        if (frames > 0)
            frames = framesOver(2000)
        if (frames > 0)
            fail(screen + ": " + frames + " frames over 2 s while idle" + running())
    }

    // What keeps the window drawing, for a failure message.
    function running() {
        return "; running: " + host.runningAnimations(journey.window).join("; ")
    }

    // The now dot is the one thing that moves on its own while it shows: its glow steps at most 15 times a
    // second, so the window draws, but far below the display's rate.
    function expectOnlyThePulse(screen) {
        mouseMove(journey.window.contentItem, -20, -20)
        settle()
        const frames = framesOver(5000)
        verify(frames > 0, screen + ": the now dot pulses")
        if (frames > 80)
            fail(screen + ": " + frames + " frames over 5 s while only the now dot pulses" + running())
    }

    // Scrolls `scroll` so that `line` lies above its view and then below it, as far as the content lets
    // at this hour (one of the two always can), and holds each idle: a now dot out of view draws nothing.
    // The view ends where it started, with the controls above the content in view again.
    function expectIdleAwayFromTheNowLine(screen, scroll, line) {
        // Read where the line lies once the view has taken its size and finished its switch (a scale pop).
        settle()
        const start = scroll.contentY
        const top = line.mapToItem(scroll.contentItem, 0, 0).y
        const lowest = scroll.originY + scroll.contentHeight - scroll.height
        // The dot's glow reaches 10 px beyond it.
        const places = [{ where: "above", contentY: top + line.height + 20 },
                        { where: "below", contentY: top - scroll.height - 20 }]
        let held = 0
        for (const place of places) {
            if (place.contentY < scroll.originY || place.contentY > lowest) {
                console.log(screen + ": the now line cannot lie " + place.where + " the view at this hour")
                continue
            }
            scroll.contentY = place.contentY
            const y = line.mapToItem(scroll, 0, 0).y
            verify(place.where === "above" ? y + line.height < 0 : y > scroll.height,
                   screen + ": the now line " + place.where + " the view, at " + y)
            expectIdle(screen + ", the now line " + place.where + " the view")
            ++held
        }
        scroll.contentY = start
        verify(held > 0, screen + ": the now line scrolled out of view")
    }

    function resizeWindow(width, height) {
        journey.window.width = width
        journey.window.height = height
        tryVerify(() => journey.window.contentItem.width === width && journey.window.contentItem.height === height,
                  3000, "the window at " + width + " × " + height)
    }

    // Makes tasks on today's timeline (opened at the current time) four before the current time and four
    // after it, so that the compact day column draws its now line between them, with more than a low
    // window's height of rows on either side; false when the time of day leaves no room for that.
    function createTasksAroundNow() {
        const now = new Date()
        const minutes = now.getHours() * 60 + now.getMinutes()
        // The nearest ones lie half an hour away: both stay today from one o'clock to eleven.
        if (minutes < 60 || minutes > 23 * 60)
            return false
        // Half an hour apart (50 px an hour), so that each gap between them is labelled; from right to
        // left, since a pill's title runs on to the right of it, over the place of a later one.
        for (const dx of [100, 75, 50, 25, -25, -50, -75, -100])
            createTask("Around " + dx, dx)
        return true
    }

    // Every main screen held idle: sign-in, welcome, the activities' views, the knowledge base, an open
    // page and the settings. The timeline and the days grid are held away from the current time, and the
    // days grid (wide and narrow) and the compact day column at it with the now line scrolled out of view;
    // the timeline held at the current time pulses its dot, slowly.
    function test_8_anIdleWindowDrawsNothing() {
        verify(host.startFresh(), "the app started")
        openWindow()
        atLocation("/login", 30000)
        waitForSplash()
        expectIdle("the sign-in page")
        clickNamed("guestButton")
        atLocation("/welcome", 8000)
        waitForSplash()
        expectIdle("the welcome page")
        clickNamed("continueButton")
        atLocation("/", 5000)
        waitShown(() => named("activitiesPage"), "the activities page", 8000)
        waitForSplash()

        const strip = timeline()
        tryVerify(() => named("scrollingNowLine", strip) !== null, 3000, "the timeline opens at the current time")
        expectOnlyThePulse("the timeline at the current time")
        // For the compact day column below, while the timeline is at the current time.
        const around = createTasksAroundNow()
        strip.scrollToX(strip.nowX + Timeline.dayWidth, 0.5)
        tryVerify(() => !named("scrollingNowLine", strip) && !named("pinnedNowLine", strip), 3000,
                  "the now line off screen")
        expectIdle("the timeline")

        clickNamed("modeTab_list")
        waitShown(() => named("desktopListPanel"), "the list")
        expectIdle("the list")

        clickNamed("modeTab_days")
        waitShown(() => named("shellDays"), "the days grid")
        clickNamed("nextButton", named("dayNavigation"))
        tryVerify(() => !named("nowLine", named("shellDays")), 3000, "the days without today")
        expectIdle("the days grid")
        // Today's days, in a low window, so that the current time can lie above the view and below it at
        // most hours; the shell's days open at midnight.
        clickNamed("previousButton", named("dayNavigation"))
        resizeWindow(1280, 480)
        expectIdleAwayFromTheNowLine("today's days grid", named("desktopShellScroll"),
                                     waitShown(() => named("nowLine", named("shellDays")), "today's now line"))

        // A narrow window: the compact shell's days grid and its day column.
        resizeWindow(400, 480)
        const compact = waitShown(() => named("mobileActivitiesShell"), "the compact activities")
        const compactScroll = named("mobileShellScroll", compact)
        clickNamed("currentModeButton", named("headerModePicker", compact))
        clickNamed("modeMenu_days")
        expectIdleAwayFromTheNowLine("the compact days grid", compactScroll,
                                     waitShown(() => named("nowLine", named("shellDaysMode")), "today's now line"))
        clickNamed("currentModeButton", named("headerModePicker", compact))
        clickNamed("modeMenu_timeline")
        if (around)
            expectIdleAwayFromTheNowLine("the compact day column", compactScroll,
                                         waitShown(() => named("nowLine", named("timelineDayView")),
                                                   "the column's now line"))
        else
            console.log("the compact day column: no room for tasks around the current time at this hour")
        resizeWindow(1280, 800)

        clickNamed("modeTab_calendar")
        if (!named("shellMonth"))
            clickNamed("zoom_month")
        waitShown(() => named("shellMonth"), "the month")
        expectIdle("the calendar")

        openKnowledge()
        expectIdle("the empty knowledge base")

        createPage("Idle", "Nothing moves here.")
        expectIdle("the knowledge base")
        openPage("Idle")
        expectIdle("an open page")
        leavePage()

        openSettings()
        expectIdle("the settings")
    }
}
