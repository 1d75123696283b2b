import QtQuick
import QtTest
import Quelta.App
import Quelta.Theme

// Whole journeys of a user through the real app window: each starts the app over a fresh home and uses it
// with the mouse and the keyboard alone, saving a picture at each main step.
TestCase {
    id: journey
    name: "Journeys"
    when: windowShown

    property var window: null

    // ---- the window and the app ----

    function openWindow() {
        const component = Qt.createComponent("qrc:/qt/qml/Quelta/App/qml/Main.qml")
        verify(component.status === Component.Ready, component.errorString())
        journey.window = component.createObject(null, { shell: host.shell, width: 1280, height: 800 })
        verify(journey.window !== null)
        tryVerify(() => journey.window.visible && journey.window.width > 0, 5000, "the window shows")
        // Keys go to the window that has the focus.
        journey.window.requestActivate()
        tryVerify(() => journey.window.active, 3000, "the window active")
    }

    function closeWindow() {
        if (journey.window) {
            journey.window.destroy()
            journey.window = null
            wait(50)
        }
    }

    // The app as it starts next time over the same home, in a new window.
    function restartApp() {
        closeWindow()
        verify(host.restart(), "the app started again")
        openWindow()
        atLocation("/", 8000)
        tryVerify(() => mainPage() && mainPage().visible, 8000, "the main page")
        waitForSplash()
    }

    // The router is made anew for every account, so it is read again at each look.
    function atLocation(path, timeout) {
        tryVerify(() => host.shell.router && host.shell.router.location === path, timeout,
                  "at " + path + ", not " + (host.shell.router ? host.shell.router.location : "nowhere"))
    }

    function cleanup() {
        closeWindow()
        host.stop()
    }

    function rootItem() {
        return journey.window.contentItem.parent || journey.window.contentItem
    }

    function waitForSplash() {
        tryVerify(() => !findChild(journey.window, "splashLogo"), 8000, "the splash ended")
    }

    function mainPage() {
        return findChild(journey.window, "mainPage")
    }

    function shoot(name) {
        waitForRendering(journey.window.contentItem)
        grabImage(journey.window.contentItem).save(screenshotDir + "/" + name + ".png")
    }

    // ---- finding what a user sees ----

    function shows(item) {
        for (let i = item; i; i = i.parent) {
            if (!i.visible || i.opacity === 0)
                return false
        }
        return item.width > 0 && item.height > 0
    }

    // The first shown item under `under` that `test` accepts, depth first.
    function findShown(under, test) {
        if (!under)
            return null
        const children = under.children || []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            if (test(child) && child.width > 0 && child.height > 0)
                return child
            const found = journey.findShown(child, test)
            if (found)
                return found
        }
        return null
    }

    function named(name, under) {
        return journey.findShown(under || rootItem(), i => i.objectName === name)
    }

    function namedStarting(prefix, under) {
        return journey.findShown(under || rootItem(), i => String(i.objectName).startsWith(prefix))
    }

    function labelled(label, under) {
        return journey.findShown(under || rootItem(), i => i.text === label || i.label === label)
    }

    // Waits until the item shows and answers it.
    function waitShown(find, what, timeout) {
        let item = null
        tryVerify(() => (item = find()) !== null && shows(item), timeout || 5000, what)
        return item
    }

    function click(item, x, y) {
        mouseClick(item, x === undefined ? item.width / 2 : x, y === undefined ? item.height / 2 : y)
    }

    function clickNamed(name, under) {
        const item = waitShown(() => named(name, under), name)
        wait(50)
        click(item)
        return item
    }

    function clickLabelled(label, under) {
        const item = waitShown(() => labelled(label, under), label)
        wait(50)
        click(item)
        return item
    }

    function type(text) {
        for (const ch of text)
            keyClick(ch)
    }

    // Released over the window: a completed occurrence leaves its view while the button is held.
    function longPress(item, x, y) {
        const at = item.mapToItem(journey.window.contentItem, x, y)
        mousePress(item, x, y)
        wait(Qt.styleHints.mousePressAndHoldInterval + 300)
        mouseRelease(journey.window.contentItem, at.x, at.y)
    }

    // A fresh home used as a guest who has just passed the welcome, on the activities page.
    function startAsGuest() {
        verify(host.startFresh(), "the app started")
        openWindow()
        atLocation("/login", 8000)
        waitForSplash()
        clickNamed("guestButton")
        atLocation("/welcome", 8000)
        waitForSplash()
        clickNamed("continueButton")
        atLocation("/", 5000)
        waitShown(() => named("activitiesPage"), "the activities page", 8000)
        waitForSplash()
    }

    function timeline() {
        return waitShown(() => named("timelineStrip"), "the timeline")
    }

    // Double-clicks the timeline `dx` px right of its middle and names the task made there through its
    // form; answers the task's id.
    function createTask(title, dx) {
        const strip = timeline()
        mouseClick(strip, strip.width / 2 + dx, 90)
        mouseClick(strip, strip.width / 2 + dx, 90)
        let block = null
        tryVerify(() => (block = journey.findShown(strip, i => String(i.objectName).startsWith("tl-block-")
                                                              && i.activity && i.activity.title === "Untitled"))
                  !== null, 5000, "the new task")
        const id = String(block.objectName).slice("tl-block-".length, -2)
        click(block)
        const field = waitShown(() => named("titleField"), "the task's form")
        mouseClick(field)
        keySequence(StandardKey.SelectAll)
        type(title)
        clickNamed("headerDone")
        tryVerify(() => !named("titleField"), 5000, "the form closed")
        return id
    }

    // Turns the views' "show completed" on or off on the day pill's card.
    function toggleShowCompleted() {
        clickNamed("pillTapArea")
        clickNamed("showCompletedLabel")
        keyClick(Qt.Key_Escape)
        tryVerify(() => !named("showCompletedLabel"), 3000, "the card closed")
    }

    function openSettings() {
        clickNamed("settingsButton", named("desktopTabBar"))
        return waitShown(() => named("desktopShell"), "the settings")
    }

    // ---- the journeys ----

    // A new user: the sign-in page, guest use, the welcome, then a weekly task made on the timeline,
    // completed by a long press, undone and completed again, seen done in every view and in the
    // statistics.
    function test_1_aNewUserPlansAndCompletesAWeeklyTask() {
        verify(host.startFresh(), "the app started")
        openWindow()
        atLocation("/login", 8000)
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

        // A double click on empty timeline two hours from now makes an untitled task there.
        const strip = waitShown(() => named("timelineStrip"), "the timeline")
        const at = { x: strip.width / 2 + 100, y: 90 }
        mouseClick(strip, at.x, at.y)
        mouseClick(strip, at.x, at.y)
        const block = waitShown(() => namedStarting("tl-block-", strip), "the new task on the timeline")
        verify(String(block.objectName).endsWith("_0"), block.objectName)
        const taskId = String(block.objectName).slice("tl-block-".length, -2)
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
        const weekly = waitShown(() => named("tl-block-" + taskId + "_0", strip), "the saved task")
        shoot("j1_07_saved")

        // This week's occurrence completed by a long press, undone, completed again.
        longPress(weekly, 20, weekly.height / 2)
        const undo = waitShown(() => named("undoButton"), "the undo")
        shoot("j1_08_completed")
        click(undo)
        tryVerify(() => !named("undoButton"), 8000, "the undo gone")
        const again = waitShown(() => named("tl-block-" + taskId + "_0", strip), "the task open again")
        longPress(again, 20, again.height / 2)
        waitShown(() => named("undoButton"), "completed again")
        shoot("j1_09_completed_again")

        // The views show completed occurrences once asked to, on the day pill's card.
        clickNamed("pillTapArea")
        clickNamed("showCompletedLabel")
        keyClick(Qt.Key_Escape)
        tryVerify(() => !named("showCompletedLabel"), 3000, "the card closed")
        waitShown(() => named("tl-block-" + taskId + "_0", strip), "the completed occurrence on the timeline")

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

    // Settings: the dark theme and Russian reach the whole window, and stay after a restart.
    function test_5_settingsThemeAndLanguage() {
        startAsGuest()
        const id = createTask("Read", 100)
        waitShown(() => named("tl-block-" + id + "_0", timeline()), "the task")

        const settings = openSettings()
        clickNamed("nav1", settings)
        clickNamed("themeRow", settings)
        clickLabelled("Dark", waitShown(() => named("anchoredFrame"), "the theme menu"))
        tryCompare(Theme, "mode", Theme.Dark)
        clickNamed("nav2", settings)
        clickNamed("languageRow", settings)
        clickLabelled("Русский", waitShown(() => named("anchoredFrame"), "the language menu"))
        tryVerify(() => Qt.uiLanguage.startsWith("ru"), 3000, "Russian")
        tryCompare(named("languageRow", settings), "value", "Русский")
        shoot("j5_01_settings_dark_russian")
        clickNamed("closeButton", settings)
        tryVerify(() => !named("desktopShell"), 3000, "the settings closed")
        waitShown(() => labelled("Активности"), "the window in Russian")
        shoot("j5_02_window_dark_russian")

        restartApp()
        tryCompare(Theme, "mode", Theme.Dark)
        waitShown(() => labelled("Активности"), "Russian after the restart")
        waitShown(() => named("tl-block-" + id + "_0", timeline()), "the task after the restart")
        shoot("j5_03_after_restart")
    }
}
