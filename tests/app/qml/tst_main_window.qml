import QtQuick
import QtTest
import Quelta.App

TestCase {
    id: testCase
    name: "AppWindow"

    property var window: null

    function initTestCase() {
        const component = Qt.createComponent("qrc:/qt/qml/Quelta/App/qml/Main.qml")
        verify(component.status === Component.Ready, component.errorString())
        window = component.createObject(null, { shell: appShell, width: 1000, height: 700 })
        verify(window !== null)
        compare(window.title, "Quelta")
        tryVerify(() => window.visible && window.width > 0)
        // The account's content opens on the first path, in the desktop shell.
        tryCompare(appShell.router, "location", "/")
        tryVerify(() => mainPage() && mainPage().visible)
        waitForSplash()
    }

    // The splash takes the input while it plays.
    function waitForSplash() {
        tryVerify(() => !findChild(window, "splashLogo"), 5000, "the splash ended")
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function mainPage() {
        return findChild(window, "mainPage")
    }

    function currentPage() {
        const stack = findChild(window, "routerStack")
        return stack ? stack.currentItem : null
    }

    function go(path) {
        appShell.router.go(path)
    }

    function test_everyPathOpens_data() {
        return [
            { tag: "main", path: "/", location: "/", title: "Main page" },
            { tag: "new activity", path: "/activities/new", location: "/activities/new", title: "New activity" },
            { tag: "activity", path: "/activities/a-1", location: "/activities/a-1", title: "Activity",
              record: "Water the plants" },
            { tag: "tag", path: "/tags/t-home", location: "/tags/t-home", title: "Tag", record: "Home" },
            { tag: "new page", path: "/knowledge/new", location: "/knowledge/new", title: "New page" },
            { tag: "page", path: "/knowledge/1718000000000", location: "/knowledge/1718000000000",
              title: "Knowledge page", record: "Reading list" },
            { tag: "settings", path: "/settings", location: "/settings", title: "Settings" },
            { tag: "statistics", path: "/statistics", location: "/statistics", title: "Statistics" },
            // The welcome is done, so it leads home.
            { tag: "welcome", path: "/welcome", location: "/", title: "Main page" },
            { tag: "login", path: "/login", location: "/login", title: "Sign in" },
            { tag: "register", path: "/register", location: "/register", title: "Registration" },
            { tag: "sync settings", path: "/sync-settings", location: "/sync-settings", title: "Sync settings" }
        ]
    }

    function test_everyPathOpens(data) {
        go(data.path)
        tryCompare(appShell.router, "location", data.location)
        if (data.location === "/")
            tryVerify(() => mainPage() && mainPage().visible && !findChild(window, "routerStack"), 3000, "main page")
        else
            tryVerify(() => currentPage() && currentPage().title === data.title, 3000,
                      "page titled " + data.title)
        if (data.record) {
            const record = findChild(currentPage(), "placeholderRecord")
            tryVerify(() => record && record.visible && record.text === data.record, 3000, data.record)
        }
        grabImage(window.contentItem).save(screenshotDir + "/path_" + data.tag.replace(/ /g, "_") + ".png")
    }

    function test_aMissingRecordShowsNothingFoundAndGoesHome() {
        go("/tags/t-missing")
        tryCompare(appShell.router, "location", "/tags/t-missing")
        tryVerify(() => currentPage() && findChild(currentPage(), "resolvedNotFound")
                  && findChild(currentPage(), "resolvedNotFound").visible)
        grabImage(window.contentItem).save(screenshotDir + "/nothing_found.png")
        const notFound = findChild(currentPage(), "resolvedNotFound")
        // "Go home" is the column's button.
        mouseClick(notFound.children[1])
        tryCompare(appShell.router, "location", "/")
    }

    function test_anAccountSwitchRebuildsTheContentAndKeepsTheTabs() {
        go("/")
        tryVerify(() => mainPage() && mainPage().visible)
        const oldPage = mainPage()
        // A second tab with a tag open in it, through the pages the shell is given.
        oldPage.tabs.addTab(2)
        compare(oldPage.tabs.count, 2)
        waitForRendering(window.contentItem)
        verify(oldPage.openRecord(oldPage.pages.record("tagDetail", "t-home"), "tagDetail", "t-home") !== null)
        tryVerify(() => findChild(oldPage, "placeholderRecord") && findChild(oldPage, "placeholderRecord").text === "Home")
        const generation = appShell.generation
        appShell.switchAccount()
        tryCompare(appShell, "generation", generation + 1, 10000)
        // A new router for the new services, back at the first path, with a new shell that reads the saved
        // tabs back and reopens the tag in its tab.
        tryCompare(appShell.router, "location", "/")
        tryVerify(() => mainPage() && mainPage() !== oldPage && mainPage().visible)
        compare(mainPage().tabs.count, 2)
        compare(mainPage().tabs.activeIndex, 1)
        tryVerify(() => findChild(mainPage(), "placeholderRecord")
                  && findChild(mainPage(), "placeholderRecord").text === "Home", 5000, "the tag reopened")
        waitForSplash()
        grabImage(window.contentItem).save(screenshotDir + "/shell_after_switch.png")
    }

    function test_interIsTheApplicationFont() {
        compare(loadedFontFamily, "Inter")
        compare(Qt.application.font.family, "Inter")
    }
}
