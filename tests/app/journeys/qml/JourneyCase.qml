import QtQuick
import QtTest
import Quelta.App
import Quelta.Theme
import Quelta.Timeline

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
        atLocation("/", 30000)
        tryVerify(() => mainPage() && mainPage().visible, 15000, "the main page")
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
        tryVerify(() => !findChild(journey.window, "splashLogo"), 20000, "the splash ended")
    }

    function mainPage() {
        return findChild(journey.window, "mainPage")
    }

    // Taken once what just opened has finished fading and sliding in, as a user would look at it.
    function shoot(name) {
        wait(400)
        waitForRendering(journey.window.contentItem)
        grabImage(journey.window.contentItem).save(screenshotDir + "/" + name + ".png")
    }

    // ---- finding what a user sees ----

    // Whether a popup is open or still fading out: the window's overlay shows while any is.
    function popupOpen() {
        const layers = journey.window.contentItem.parent ? journey.window.contentItem.parent.children : []
        for (let i = 0; i < layers.length; ++i) {
            if (String(layers[i]).startsWith("QQuickOverlay") && layers[i].visible)
                return true
        }
        return false
    }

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

    // Waits until the item stands still (a panel or menu may still be sliding in), as a user aims at it.
    function settled(item) {
        let last = ""
        for (let i = 0; i < 40; ++i) {
            const p = item.mapToItem(null, 0, 0)
            const at = p.x + "," + p.y + "," + item.width + "," + item.height
            if (at === last)
                return item
            last = at
            wait(50)
        }
        return item
    }

    function click(item, x, y) {
        settled(item)
        mouseClick(item, x === undefined ? item.width / 2 : x, y === undefined ? item.height / 2 : y)
    }

    // Clicks into a text field until it has the caret, as a user would: a page still sliding in takes no
    // clicks (its stack holds them back meanwhile), and on a loaded machine no frame may come between two
    // looks at where the field stands, so it can seem still while it slides.
    function clickIntoField(field, what) {
        for (let attempt = 0; attempt < 3 && !field.activeFocus; ++attempt) {
            click(field, 10, field.height / 2)
            let waited = 0
            do {
                wait(50)
                waited += 50
            } while (waited < 3000 && !field.activeFocus)
        }
        verify(field.activeFocus, what)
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
        // A sanitized app starting beside other journeys and test programs takes a while.
        atLocation("/login", 30000)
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
        // The strip opens centred on the current time, so a task `dx` after it falls on the next day late in
        // the evening (and one before it on the day before just after midnight); it goes to the side that
        // keeps it today, with half an hour to spare, as the journeys look for it among today's.
        const now = new Date()
        const at = now.getHours() * 60 + now.getMinutes() + dx * 60 / Timeline.hourWidth
        if (at < 30 || at > 23 * 60 + 30)
            dx = -dx
        const isNew = i => String(i.objectName).startsWith("tl-block-") && i.activity
                           && i.activity.title === "Untitled"
        const before = []
        journey.findShown(strip, i => {
            if (isNew(i))
                before.push(i.activity.id)
            return false
        })
        mouseClick(strip, strip.width / 2 + dx, 90)
        mouseClick(strip, strip.width / 2 + dx, 90)
        let block = null
        tryVerify(() => (block = journey.findShown(strip, i => isNew(i) && before.indexOf(i.activity.id) < 0))
                  !== null, 5000, "the new task")
        // The key ends in the block's day from the timeline's anchor: "_0", "_12", "_-1".
        const name = String(block.objectName)
        const id = name.slice("tl-block-".length, name.lastIndexOf("_"))
        click(block)
        const field = settled(waitShown(() => named("titleField"), "the task's form"))
        click(field)
        tryVerify(() => field.field.activeFocus, 3000, "the title field has the caret")
        keySequence(StandardKey.SelectAll)
        type(title)
        tryCompare(field.field, "text", title, 3000, "the title typed")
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

    // ---- an account of the local cloud service ----

    // A fresh home whose app syncs with `origin` (empty: no cloud) and finds its peers on loopback at
    // `discoveryPort`, at the sign-in page.
    function startSyncingDevice(origin, discoveryPort) {
        host.syncWith(origin, discoveryPort)
        verify(host.startFresh(), "the app started")
        openWindow()
        // A sanitized app starting beside other journeys and test programs takes a while.
        atLocation("/login", 30000)
        waitForSplash()
    }

    function continueAsGuest() {
        clickNamed("guestButton")
        passWelcome()
    }

    // Closes the window and ends the app, as a user quits it.
    function stopApp() {
        closeWindow()
        host.stop()
        return true
    }

    function fillField(name, text) {
        const field = waitShown(() => named(name), name)
        const input = field.input || field
        click(input)
        tryVerify(() => input.activeFocus, 3000, name + " takes the keys")
        type(text)
        tryCompare(input, "text", text, 3000, name + " typed")
    }

    // From a sign-in or a registration past the welcome to the activities page.
    function passWelcome() {
        tryVerify(() => host.shell.router && ["/welcome", "/"].includes(host.shell.router.location), 30000,
                  "signed in, at " + (host.shell.router ? host.shell.router.location : "nowhere"))
        if (host.shell.router.location === "/welcome") {
            waitForSplash()
            clickNamed("continueButton")
            atLocation("/", 8000)
        }
        waitShown(() => named("activitiesPage"), "the activities page", 15000)
        waitForSplash()
    }

    function registerAccount(name, email, password) {
        clickNamed("registerLink")
        atLocation("/register", 5000)
        fillField("nameField", name)
        fillField("emailField", email)
        fillField("passwordField", password)
        fillField("confirmationField", password)
        shoot("j6_00_registration")
        clickNamed("submitButton")
        passWelcome()
    }

    function signIn(email, password) {
        fillField("emailField", email)
        fillField("passwordField", password)
        clickNamed("submitButton")
        passWelcome()
    }

    // Waits until the task shows on the timeline under this title, as sync brings it.
    function waitForTask(id, title, timeout) {
        waitShown(() => {
            const strip = named("timelineStrip")
            const block = strip ? namedStarting("tl-block-" + id + "_", strip) : null
            return block && block.activity && block.activity.title === title ? block : null
        }, "the task \"" + title + "\" on the timeline", timeout || 60000)
        return true
    }

    // ---- pages ----

    function openKnowledge() {
        clickNamed("navItem1", named("desktopNavBar"))
        return waitShown(() => named("knowledgeGrid"), "the knowledge base", 8000)
    }

    function openActivities() {
        clickNamed("navItem0", named("desktopNavBar"))
        return waitShown(() => named("activitiesPage"), "the activities page", 8000)
    }

    function editorPage() {
        return journey.findShown(rootItem(), i => i.editor !== undefined && i.titleField !== undefined
                                                  && i.editor !== null && i.editor.ready)
    }

    // A click below the last block: a new paragraph there (or the caret in an empty last one), typed into.
    // Low in the page but above the section bar that floats over its bottom. A page still sliding in takes
    // no clicks (its stack holds them back meanwhile), and keys typed then would go nowhere: the click is
    // made again, as a user would, until an empty paragraph of the page has the caret.
    function typeParagraph(text) {
        const page = waitShown(() => editorPage(), "the page editor", 8000)
        const editor = page.editor
        const caretInEmptyParagraph = () => {
            const live = editor.liveController()
            const focused = journey.window.activeFocusItem
            if (editor.focusTarget !== "live" || !live || live.logicalText !== "" || !focused
                    || (page.titleField && focused === page.titleField.edit))
                return false
            for (let i = focused; i; i = i.parent) {
                if (i === page)
                    return true
            }
            return false
        }
        for (let attempt = 0; attempt < 3 && !caretInEmptyParagraph(); ++attempt) {
            mouseClick(page, page.width / 2, page.height * 0.6)
            // The editor sets the caret in its next turn of the event loop, so it is looked at after one.
            let waited = 0
            do {
                wait(50)
                waited += 50
            } while (waited < 3000 && !caretInEmptyParagraph())
        }
        verify(caretInEmptyParagraph(), "an empty paragraph has the caret")
        type(text)
        tryVerify(() => editor.liveController() && editor.liveController().logicalText === text, 3000,
                  "the paragraph typed")
    }

    // A new page with a title and one paragraph, left by the editor's back button.
    function createPage(title, text) {
        openKnowledge()
        clickNamed("addPageTile")
        const page = waitShown(() => editorPage(), "the new page", 8000)
        tryVerify(() => page.titleField !== null, 5000, "the page's title")
        // A new page is still settling while it opens; under load the first click can land before the
        // field takes input, and a user would simply click again.
        for (let attempt = 0; attempt < 3 && !page.titleField.edit.activeFocus; ++attempt) {
            click(page.titleField.edit, 10, page.titleField.edit.height / 2)
            for (let waited = 0; waited < 3000 && !page.titleField.edit.activeFocus; waited += 50)
                wait(50)
        }
        verify(page.titleField.edit.activeFocus, "the title takes the caret")
        type(title)
        tryCompare(page.editor, "title", title)
        typeParagraph(text)
        leavePage()
        return true
    }

    function pageTile(title) {
        return journey.findShown(rootItem(), i => String(i.objectName).startsWith("pageTile_")
                                                  && i.page && i.page.title === title)
    }

    function openPage(title, timeout) {
        openKnowledge()
        click(waitShown(() => pageTile(title), "the page \"" + title + "\"", timeout || 60000))
        waitShown(() => editorPage(), "the page editor", 8000)
        return true
    }

    function leavePage() {
        clickNamed("headerBack")
        tryVerify(() => !editorPage(), 5000, "the editor closed")
        return true
    }

    // The page's document as stored on this device.
    function storedPage(title) {
        return host.storedPage(title)
    }

    // ---- sync settings and LAN pairing ----

    function openSyncSettings() {
        const settings = openSettings()
        clickNamed("nav0", settings)
        clickNamed("syncRow", named("sectionHost", settings))
        return waitShown(() => named("syncSettingsPage"), "the sync settings", 8000)
    }

    // The local network as the sync mode, with sync on. The mode shows once the local network service has
    // started (its keys read from the keyring, its server and announcement up), which takes seconds for a
    // sanitized app among the other tests, and has taken over 20 s on a machine busy with other work.
    function syncOverLan() {
        const page = openSyncSettings()
        clickNamed("modeTile_lan", page)
        tryVerify(() => page.model && page.model.mode === "lan", 60000, "the LAN mode")
        if (!page.model.syncEnabled)
            clickNamed("syncSwitch", page)
        tryVerify(() => page.model.syncEnabled, 20000, "sync on")
        return true
    }

    // Taps the first device offered for pairing and answers the code its dialog shows.
    function pairWithOffered() {
        const page = waitShown(() => named("syncSettingsPage"), "the sync settings")
        click(waitShown(() => namedStarting("availableRow_", page), "a device to pair with", 60000))
        const code = waitShown(() => named("pairingCode"), "the pairing code", 60000)
        return code.text
    }

    // The code matched the other device's: "Match", and the device is listed as paired.
    function confirmPairing() {
        clickNamed("matchButton")
        const page = waitShown(() => named("syncSettingsPage"), "the sync settings")
        waitShown(() => namedStarting("pairedRow_", page), "the paired device", 60000)
        return true
    }

    function closeSyncSettings() {
        const page = waitShown(() => named("syncSettingsPage"), "the sync settings")
        clickNamed("backButton", page)
        tryVerify(() => !named("syncSettingsPage"), 5000, "the sync settings closed")
        if (named("desktopShell")) {
            clickNamed("closeButton", named("desktopShell"))
            tryVerify(() => !named("desktopShell"), 5000, "the settings closed")
        }
        return true
    }

    // ---- a journey of two devices ----

    // Runs this journey's function `name` with `args` on the second device and answers its value.
    function onSecond(name, args, timeout) {
        secondDevice.send(name, args || [])
        tryVerify(() => secondDevice.answered || !secondDevice.running, timeout || 180000,
                  "the second device's step " + name)
        if (!secondDevice.answered)
            fail("the second device ended during " + name + ":\n" + secondDevice.log())
        const answer = secondDevice.takeAnswer()
        if (answer.error !== undefined)
            fail("the second device failed at " + name + " (" + answer.error + "):\n" + secondDevice.log())
        return answer.value
    }

    // The second device's side: runs the steps the journey sends until it sends "quit".
    function serveSteps() {
        for (;;) {
            tryVerify(() => deviceLink.hasStep, 900000, "the next step")
            const step = deviceLink.takeStep()
            if (step.name === "quit") {
                stopApp()
                deviceLink.answer(true)
                return
            }
            let value = null
            try {
                value = journey[step.name].apply(journey, step.args || [])
            } catch (e) {
                deviceLink.answerError(step.name + ": " + (e && e.message ? e.message : String(e)))
                throw e
            }
            deviceLink.answer(value === undefined ? null : value)
        }
    }
}
