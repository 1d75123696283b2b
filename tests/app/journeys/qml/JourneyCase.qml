import QtQuick
import QtTest
import Quelta.App
import Quelta.Theme

// What every journey does to the real app window: start it over a fresh home, use it with the mouse and
// the keyboard alone, and save a picture at each main step. Each journey file is one of these.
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
}
