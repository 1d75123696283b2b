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

    // Every main screen held idle: sign-in, welcome, the activities' views, the knowledge base, an open
    // page and the settings. The timeline and the days grid show a day without the current time; the
    // timeline held at the current time pulses its dot, slowly.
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
