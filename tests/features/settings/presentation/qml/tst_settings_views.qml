import QtQuick
import QtQuick.Window
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Settings
import QueltaTest

Item {
    id: root
    width: 200
    height: 200

    Component {
        id: windowComponent
        Window {
            property alias host: host
            visible: true
            color: Theme.colors.background
            Item { id: host; anchors.fill: parent }
        }
    }

    // A router that arrives at once or, as the app's does after asking its probes, a moment later.
    Component {
        id: routerComponent
        QtObject {
            id: router
            property string location: "/"
            property bool deferred: false
            property var pending: []
            signal navigated()
            function arrive(path) { router.location = path; router.navigated() }
            function go(path) {
                if (!router.deferred)
                    return router.arrive(path)
                router.pending = router.pending.concat([path])
                Qt.callLater(router.flush)
            }
            function flush() {
                const paths = router.pending
                router.pending = []
                for (const path of paths)
                    router.arrive(path)
            }
        }
    }

    // The shell's actions: "/sync-settings" opens in a tab, after which the router goes back to "/", and
    // every other path covers the window until the router leaves it.
    Component {
        id: actionsComponent
        QtObject {
            id: actions
            property var router: null
            property Item tabHost: null
            property Item openedInTab: null
            property var visited: []
            property int switcherOpened: 0
            property var workspaces: ({ active: { name: "Team", personal: false }, pendingInvites: [{ id: 1 }, { id: 2 }] })
            function goTo(path) {
                actions.visited = actions.visited.concat([path])
                actions.router.go(path)
                return actions.openedInTab
            }
            function tabPage() { return actions.openedInTab }
            function openWorkspaceSwitcher() { actions.switcherOpened += 1 }
            property Connections shell: Connections {
                target: actions.router
                function onNavigated() {
                    if (actions.router.location !== "/sync-settings") {
                        actions.openedInTab = null
                        return
                    }
                    const page = tabPageComponent.createObject(actions.tabHost)
                    actions.router.go("/")
                    actions.openedInTab = page
                }
            }
        }
    }

    Component {
        id: tabPageComponent
        Rectangle {
            property int clicks: 0
            objectName: "tabPage"
            anchors.fill: parent
            color: "white"
            MouseArea { anchors.fill: parent; onClicked: parent.clicks += 1 }
        }
    }

    Component {
        id: pageComponent
        SettingsPage {}
    }

    TestCase {
        id: test
        name: "SettingsViews"
        when: windowShown

        property var win: null
        property var screen: null
        property var actions: null
        property var dialog: null
        property bool pageOpened: false

        function init() {
            Harness.fresh()
            ViewUtils.uiScale = 1
            Theme.setTheme(Theme.Light)
            pageOpened = false
        }

        function cleanup() {
            if (dialog)
                dialog.close()
            dialog = null
            if (win)
                win.destroy()
            win = null
            wait(0)
        }

        function openAt(width, height, deferredRouter) {
            win = createTemporaryObject(windowComponent, root, { width: width, height: height || 800 })
            tryVerify(() => win.active || win.visible)
            screen = Harness.makeScreen(win.host)
            const router = createTemporaryObject(routerComponent, root, { deferred: !!deferredRouter })
            actions = createTemporaryObject(actionsComponent, root, { router: router, tabHost: win.host })
            tryVerify(() => screen.loaded)
            dialog = SettingsRoutes.openSettings(win.host, win.width, () => test.pageOpened = true,
                                                 { screen: screen, actions: actions })
            if (dialog)
                tryVerify(() => dialog.opened)
            return dialog
        }

        function find(name) {
            const found = findChild(win.contentItem, name)
            verify(found, "no " + name)
            return found
        }

        // An item whose label or text reads `text`, searched through the visual tree.
        function findText(item, text) {
            if (!item)
                return null
            if ((item.label === text || item.text === text) && item.visible)
                return item
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) {
                const hit = findText(kids[i], text)
                if (hit)
                    return hit
            }
            return null
        }

        // Clicks once the frame showing the item has been laid out and drawn: a popup or row that
        // has just appeared takes clicks only from then on.
        function tap(item) {
            verify(item, "nothing to tap")
            wait(50)
            mouseClick(item)
        }

        function nav(destination) {
            tap(find("nav" + destination))
            tryCompare(find("paneTitle"), "text", screen.destinationTitle(destination))
        }

        function test_opensByWidth_data() {
            return [{ tag: "599", width: 599, dialog: false }, { tag: "600", width: 600, dialog: true }]
        }
        function test_opensByWidth(data) {
            const opened = openAt(data.width)
            compare(!!opened, data.dialog)
            compare(pageOpened, !data.dialog)
            if (data.dialog) {
                verify(find("settingsRail").visible)
                compare(find("paneTitle").text, "Account")
            }
        }

        function test_secondOpeningStartsAtAccount() {
            openAt(1200)
            nav(2)
            dialog.close()
            tryCompare(dialog, "visible", false)
            dialog = SettingsRoutes.openSettings(win.host, win.width, () => {}, { screen: screen, actions: actions })
            tryVerify(() => dialog.opened)
            tryCompare(find("paneTitle"), "text", "Account")
        }

        // The rows' layout follows the width inside the dialog: the window's divided by the interface scale.
        function test_rowLayoutByWidth_data() {
            return [{ tag: "600", width: 600, scale: 1, wide: false },
                    { tag: "1023", width: 1023, scale: 1, wide: false },
                    { tag: "1024", width: 1024, scale: 1, wide: true },
                    { tag: "1100 at 1.2", width: 1100, scale: 1.2, wide: false }]
        }
        function test_rowLayoutByWidth(data) {
            ViewUtils.uiScale = data.scale
            openAt(data.width)
            nav(1)
            compare(find("themeRow").wide, data.wide)
            // Choices: a sheet unless wide, an anchored menu at the pointer-down otherwise.
            tap(find("themeRow"))
            if (data.wide) {
                tryVerify(() => findChild(win.contentItem, "anchoredFrame") !== null)
                verify(!findChild(win.contentItem, "settingsChoiceSheet"))
                tap(findText(find("anchoredFrame"), "Dark"))
            } else {
                tryVerify(() => findChild(win.contentItem, "choice2") !== null)
                tap(find("choice2"))
            }
            tryCompare(Theme, "mode", Theme.Dark)
            tryVerify(() => find("darkStyleRow").visible && find("entryBackgroundRow").visible)
        }

        function test_themeRowsFollowTheTheme() {
            openAt(700)
            nav(1)
            verify(!find("darkStyleRow").visible)
            verify(!find("entryBackgroundRow").visible)
            verify(find("positionRow").visible)
            Theme.setTheme(Theme.Dark)
            Theme.setDarkVariant(Theme.Black)
            tryVerify(() => find("entryBackgroundRow").visible)
            tap(find("darkStyleRow"))
            tryVerify(() => findChild(win.contentItem, "choice0") !== null)
            tap(find("choice0"))  // gray
            tryCompare(Theme, "darkVariant", Theme.Gray)
            tryVerify(() => !find("entryBackgroundRow").visible)
        }

        function test_positionChoiceWritesThePlacement() {
            openAt(1200)
            nav(1)
            compare(find("positionRow").value, "Bottom")
            tap(find("positionRow"))
            tryVerify(() => findChild(win.contentItem, "anchoredFrame") !== null)
            tap(findText(find("anchoredFrame"), "Left"))
            tryCompare(screen, "placement", "left")
            tryVerify(() => Harness.stored().desktopNavPlacement === "left")
        }

        function test_sliderDragWritesEveryStep() {
            openAt(1200)
            nav(1)
            const slider = findChild(find("itemSizeRow"), "slider")
            const seen = []
            const record = () => { if (seen.indexOf(screen.uiScale) < 0) seen.push(screen.uiScale) }
            screen.settingsChanged.connect(record)
            // From the 100 % mark (x of 0.6 of the track) to the right end, one step at a time.
            const track = slider.width - 2 * slider.overlayRadius
            const startX = slider.overlayRadius + track * 0.6
            mousePress(slider, startX, slider.height / 2)
            for (let step = 1; step <= 4; ++step) {
                mouseMove(slider, startX + track * 0.1 * step, slider.height / 2)
                tryVerify(() => Math.abs(screen.uiScale - (1 + 0.05 * step)) < 1e-6, 2000, "step " + step)
            }
            mouseRelease(slider, startX + track * 0.4, slider.height / 2)
            screen.settingsChanged.disconnect(record)
            verify(seen.length >= 4, JSON.stringify(seen))
            compare(findChild(find("itemSizeRow"), "valueLabel").text, "120%")
            tryVerify(() => Math.abs(Harness.stored().uiScale - 1.2) < 1e-9)
        }

        function test_segmentsWriteTheirChoice() {
            openAt(1200)
            nav(2)
            const row = find("timeFormatRow")
            compare(row.selectedIndex, 1)
            tap(findChild(row, "segment2"))
            tryCompare(row, "selectedIndex", 2)
            tryVerify(() => Harness.stored().timeFormat === "h12")
            tap(findChild(row, "segment0"))
            tryCompare(row, "selectedIndex", 0)
            tryVerify(() => Harness.stored().timeFormat === "system")
            nav(3)
            const view = find("knowledgeViewRow")
            compare(view.selectedIndex, 1)
            tap(findChild(view, "segment0"))
            tryCompare(view, "selectedIndex", 0)
            tryVerify(() => Harness.stored().knowledgeDefaultView === "graph")
        }

        function test_languageAndSpellCheck() {
            Harness.store("ru", [])
            openAt(1200)
            nav(2)
            compare(find("languageRow").value, "Русский")
            tryVerify(() => find("spell_en") && find("spell_ru"))
            compare(findChild(find("spell_en"), "tick").name, "check_circle")
            compare(findChild(find("spell_ru"), "tick").name, "check_circle")
            compare(findChild(find("spell_es"), "tick").name, "circle")
            tap(find("spell_es"))
            tryVerify(() => JSON.stringify(Harness.stored().spellCheckLanguages) === JSON.stringify(["en", "ru", "es"]), 3000, "spellCheckLanguages " + JSON.stringify(Harness.stored().spellCheckLanguages))
            // The language menu, anchored at the row: English.
            tap(find("languageRow"))
            tryVerify(() => findChild(win.contentItem, "anchoredFrame") !== null)
            tap(findText(find("anchoredFrame"), "English"))
            tryCompare(find("languageRow"), "value", "English")
            compare(find("paneTitle").text, "Language & text")
            // The switch turns the check off and hides the language rows; the languages stay stored.
            tap(findChild(find("spellCheckRow"), "spellCheckSwitch"))
            tryCompare(screen, "proofreadingEnabled", false)
            tryVerify(() => findChild(win.contentItem, "spell_en") === null)
            compare(JSON.stringify(Harness.stored().spellCheckLanguages), JSON.stringify(["en", "ru", "es"]))
        }

        function test_modeRowDraggedBelowTheNext() {
            openAt(1200)
            nav(3)
            const first = find("mode_timeline")
            verify(findChild(first, "defaultChip").visible)
            const list = find("modeOrderList")
            const h = first.height
            mousePress(list, 40, h / 2)
            for (let dy = 8; dy <= h + 4; dy += 8)
                mouseMove(list, 40, h / 2 + dy)
            mouseRelease(list, 40, h / 2 + h + 4)
            tryVerify(() => JSON.stringify(Harness.stored().activityModeOrder) === JSON.stringify(["list", "timeline", "days", "calendar"]), 3000, "activityModeOrder " + JSON.stringify(Harness.stored().activityModeOrder))
            tryVerify(() => findChild(find("mode_list"), "defaultChip").visible)
            verify(!findChild(find("mode_timeline"), "defaultChip").visible)
        }

        function test_sanitisedModeOrderShowsFourModes() {
            Harness.store("en", ["days", "days", "bogus"])
            openAt(1200)
            nav(3)
            const list = find("modeOrderList")
            compare(screen.modeOrder.rowCount(), 4)
            verify(find("mode_days").y < find("mode_timeline").y)
            verify(findChild(find("mode_days"), "defaultChip").visible)
        }

        function test_developerSwitchShowsTheTools() {
            openAt(1200)
            nav(4)
            verify(!find("notificationTools").visible)
            tap(findChild(find("developerModeRow"), "developerSwitch"))
            tryVerify(() => find("notificationTools").visible)
            tryCompare(Harness, "developerStored", true)
            compare(find("developerModeRow").value, "Enabled")
            tap(find("immediateRow"))
            tryCompare(find("settingsSnackBar"), "text", "Immediate notification sent")
            verify(find("settingsSnackBar").visible)
            tap(find("pendingRow"))
            tryVerify(() => findText(win.contentItem, "#1 Standup at 09:00") !== null)
        }

        function test_accountRowsAndLogIn_data() {
            return [{ tag: "router at once", deferred: false }, { tag: "router after its probes", deferred: true }]
        }
        function test_accountRowsAndLogIn(data) {
            Harness.guest = true
            Harness.authenticated = true
            openAt(1200, 800, data.deferred)
            tryVerify(() => find("loginRow").visible)
            verify(!find("userRow").visible)
            compare(find("syncRow").value, "Manage sync")
            compare(find("workspacesRow").value, "Team")
            verify(findChild(find("workspacesRow"), "inviteBadge"))
            tap(find("workspacesRow"))
            tap(find("workspacesRow"))
            tryCompare(actions, "switcherOpened", 1)
            // The sync settings open in a tab: the dialog steps aside, the page takes the click, and the
            // dialog comes back once the page is closed.
            tap(find("syncRow"))
            tryVerify(() => actions.visited.length === 1 && actions.visited[0] === "/sync-settings")
            tryVerify(() => findChild(win.contentItem, "tabPage") !== null)
            tryCompare(actions.router, "location", "/")
            const syncPage = find("tabPage")
            tap(syncPage)
            compare(syncPage.clicks, 1)
            verify(dialog.opened)
            verify(dialog.suspended)
            syncPage.destroy()
            tryCompare(dialog, "suspended", false)
            tap(find("workspacesRow"))
            tryCompare(actions, "switcherOpened", 2)
            // Log in, then come back signed in: the rows refresh without reopening settings.
            tap(find("loginRow"))
            tryCompare(actions.router, "location", "/login")
            tryCompare(dialog, "suspended", true)
            Harness.guest = false
            Harness.userName = "anna"
            Harness.userEmail = "anna@example.org"
            actions.router.go("/")
            tryCompare(dialog, "suspended", false)
            tryVerify(() => find("userRow").visible)
            compare(find("userRow").title, "anna")
            compare(find("userRow").value, "anna@example.org")
            compare(screen.avatarInitial, "A")
            compare(find("syncRow").value, "Manage device sync")
            verify(!find("loginRow").visible)
        }

        function test_backupRoundTripAndFailedImport() {
            openAt(1200)
            nav(4)
            const toasts = []
            const record = (kind, text) => toasts.push(kind + ":" + text)
            screen.toast.connect(record)
            const path = Harness.tempPath("backup.json")
            Harness.savePath = path
            tap(find("backupRow"))
            tryVerify(() => findChild(win.contentItem, "exportRow") !== null)
            tap(find("exportRow"))
            tryCompare(toasts, "length", 1)
            compare(toasts[0], "success:Data saved: " + path)
            verify(Harness.readFile(path).indexOf("\"activities\"") >= 0)
            // Import the file just written.
            Harness.openPath = path
            tap(find("backupRow"))
            tryVerify(() => findChild(win.contentItem, "importRow") !== null)
            tap(find("importRow"))
            tryCompare(toasts, "length", 2)
            compare(toasts[1], "success:Data successfully restored! Please restart the app.")
            compare(Harness.watermarksForgotten, 1)
            // An empty file fails inside the service and reads as cancelled; the cursors stay.
            const empty = Harness.tempPath("empty.json")
            Harness.writeFile(empty, "")
            Harness.openPath = empty
            tap(find("backupRow"))
            tryVerify(() => findChild(win.contentItem, "importRow") !== null)
            tap(find("importRow"))
            tryCompare(toasts, "length", 3)
            compare(toasts[2], "info:Import cancelled")
            compare(Harness.watermarksForgotten, 1)
            // A cancelled save dialog says nothing.
            Harness.savePath = ""
            tap(find("backupRow"))
            tryVerify(() => findChild(win.contentItem, "exportRow") !== null)
            tap(find("exportRow"))
            wait(100)
            compare(toasts.length, 3)
            screen.toast.disconnect(record)
        }

        function test_resetWithItsConfirmation() {
            openAt(1200)
            nav(4)
            const toasts = []
            const record = (kind, text) => toasts.push(kind + ":" + text)
            screen.toast.connect(record)
            Harness.savePath = Harness.tempPath("before-reset.json")
            tap(find("resetRow"))
            tryVerify(() => findChild(win.contentItem, "clearDataDialog") !== null || findText(win.contentItem, "Delete everything") !== null)
            tryVerify(() => findChild(win.contentItem, "exportButton") !== null)
            // "Export data" exports and leaves the dialog open.
            tap(find("exportButton"))
            tryCompare(toasts, "length", 1)
            verify(find("cancelButton").visible)
            compare(Harness.resetLog, "")
            tap(find("deleteButton"))
            tryCompare(Harness, "resetLog", "sync;clear;forget;logout;welcome;switch;")
            tryVerify(() => findChild(win.contentItem, "deleteButton") === null)
            // A failing step stops the rest and says why.
            Harness.resetLog = ""
            Harness.failingStep = "forget"
            tap(find("resetRow"))
            tryVerify(() => findChild(win.contentItem, "deleteButton") !== null)
            tap(find("deleteButton"))
            tryCompare(toasts, "length", 2)
            compare(toasts[1], "error:Reset error: step failed")
            compare(Harness.resetLog, "sync;clear;forget;")
            screen.toast.disconnect(record)
        }

        // Closing the screen during the reset still switches the account; only the toast needs the screen.
        function test_resetFinishesAfterTheScreenWent() {
            openAt(1200)
            nav(4)
            Harness.stepDelayMs = 60
            tap(find("resetRow"))
            tryVerify(() => findChild(win.contentItem, "deleteButton") !== null)
            tap(find("deleteButton"))
            tryVerify(() => Harness.resetLog.length > 0)
            dialog.close()
            dialog = null
            wait(100)
            Harness.dispose(screen)
            screen = null
            tryCompare(Harness, "resetLog", "sync;clear;forget;logout;welcome;switch;", 3000)
        }

        // The list frame below 600: destinations, a detail page with its own back button, no Position row.
        function test_listFrameOnCompactWindows() {
            win = createTemporaryObject(windowComponent, root, { width: 599, height: 800 })
            screen = Harness.makeScreen(win.host)
            actions = createTemporaryObject(actionsComponent, root, { router: createTemporaryObject(routerComponent, root),
                                                                     tabHost: win.host })
            const page = createTemporaryObject(pageComponent, win.host, { screen: screen, actions: actions, width: 599, height: 800 })
            tryVerify(() => screen.loaded)
            compare(find("scaffoldTitle").text, "Settings")
            tap(find("destination1"))
            tryVerify(() => find("settingsStack").depth === 2 && !find("settingsStack").busy)
            tryVerify(() => findChild(find("settingsStack").currentItem, "themeRow") !== null)
            const stackTop = find("settingsStack").currentItem
            verify(!findChild(stackTop, "positionRow").visible)
            compare(findChild(stackTop, "themeRow").wide, false)
            tap(findChild(stackTop, "themeRow"))
            tryVerify(() => findChild(win.contentItem, "choice2") !== null)
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(win.contentItem, "choice2") === null)
            tap(findChild(stackTop, "backButton"))
            tryCompare(find("settingsStack"), "depth", 1)
        }
    }
}
