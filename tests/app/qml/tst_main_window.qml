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
        // The account's content opens on the first path.
        tryCompare(appShell.router, "location", "/")
    }

    function cleanupTestCase() {
        window.destroy()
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

    function test_anAccountSwitchRebuildsTheContent() {
        go("/settings")
        tryCompare(appShell.router, "location", "/settings")
        const oldPage = currentPage()
        const generation = appShell.generation
        appShell.switchAccount()
        tryCompare(appShell, "generation", generation + 1, 10000)
        // A new router for the new services, back at the first path, with new pages.
        tryCompare(appShell.router, "location", "/")
        tryVerify(() => currentPage() && currentPage() !== oldPage && currentPage().title === "Main page")
    }

    function test_interIsTheApplicationFont() {
        compare(loadedFontFamily, "Inter")
        compare(Qt.application.font.family, "Inter")
    }
}
