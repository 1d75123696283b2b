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

    // The full-window page over the main page, when there is one.
    function frame() {
        const frame = findChild(window, "routeFrame")
        return frame && frame.visible ? frame : null
    }

    function currentPage() {
        const stack = findChild(window, "routerStack")
        return stack ? stack.currentItem : null
    }

    function go(path) {
        appShell.router.go(path)
    }

    function goHome() {
        const navigations = appShell.router.navigations
        go("/")
        tryVerify(() => appShell.router.navigations > navigations && appShell.router.location === "/")
        tryVerify(() => !frame() && mainPage().visible, 3000, "the main page")
        const navigator = mainPage().activeNavigator()
        navigator.popToRoot(true)
        tryCompare(navigator, "depth", 1)
    }

    function shoot(name) {
        grabImage(window.contentItem).save(screenshotDir + "/" + name + ".png")
    }

    function init() {
        window.width = 1000
        goHome()
    }

    // Pages of the sections open in the active tab, below the tab strip, and the tab's back closes them;
    // the router is back at "/" once the tab has the page.
    function test_contentPathsOpenInTheActiveTab_data() {
        return [
            { tag: "new activity", path: "/activities/new", view: "activityDetailPage", label: "detailTitle",
              text: "New activity" },
            { tag: "activity", path: "/activities/a-1", view: "activityDetailPage", label: "detailTitle",
              text: "Water the plants" },
            { tag: "tag", path: "/tags/t-home", title: "Tag", record: "Home", saved: "tagDetail:t-home",
              recordItem: "tagDetailTitle" },
            { tag: "new page", path: "/knowledge/new", title: "Untitled" },
            { tag: "page", path: "/knowledge/1718000000000", title: "Knowledge page", record: "Reading list",
              saved: "knowledgeEditor:1718000000000", recordItem: "headerTitle" },
            { tag: "settings", path: "/settings", title: "Settings" },
            { tag: "statistics", path: "/statistics", view: "statisticsPage", label: "statsTitle",
              text: "Statistics" },
            { tag: "sync settings", path: "/sync-settings", view: "syncSettingsPage", label: "pageTitle",
              text: "Sync" }
        ]
    }

    function test_contentPathsOpenInTheActiveTab(data) {
        const main = mainPage()
        const tab = main.tabs.activeTab
        const navigator = main.activeNavigator()
        const navigations = appShell.router.navigations
        go(data.path)
        tryCompare(tab, "depth", 1)
        tryVerify(() => appShell.router.navigations === navigations + 2 && appShell.router.location === "/",
                  3000, "the router back at the main page")
        compare(mainPage(), main)
        verify(!frame())
        verify(findChild(main, "desktopTabBar").visible)
        verify(findChild(main, "windowControls").visible)
        const page = navigator.currentItem
        if (data.view) {
            compare(page.objectName, data.view)
            tryVerify(() => findChild(page, data.label) && findChild(page, data.label).text === data.text,
                      3000, data.text)
        } else {
            compare(page.title, data.title)
        }
        // Below the strip, in the tab's area, once it has grown in.
        tryCompare(navigator, "busy", false)
        compare(page.mapToItem(window.contentItem, 0, 0).y, 36)
        if (data.record) {
            // A record's path shows the record's own page.
            const record = findChild(page, data.recordItem)
            tryVerify(() => record && record.visible && record.text === data.record, 3000, data.record)
        }
        compare(probe.openRecords(main.sessionStore, main.tabs.activeIndex), data.saved ? [data.saved] : [])
        waitForRendering(window.contentItem)
        shoot("path_" + data.tag.replace(/ /g, "_"))

        const back = findChild(findChild(main, "desktopTabBar"), "backButton")
        verify(back.active)
        mouseClick(back)
        compare(tab.depth, 0)
        tryCompare(navigator, "depth", 1)
        compare(probe.openRecords(main.sessionStore, main.tabs.activeIndex), [])
    }

    // The activities page is given the account's tags and loaded pages for linking.
    function test_activitiesPageHasTheTagsAndPages() {
        const page = findChild(mainPage(), "activitiesPage")
        verify(page)
        tryVerify(() => page.tags.some(t => t.id === "t-home" && t.name === "Home"), 3000, "the tags")
        tryVerify(() => page.knowledgePages.some(p => p.title === "Reading list"), 3000, "the pages")
        verify(typeof page.knowledgeUpdate === "function" && typeof page.knowledgeDelete === "function")
    }

    // The activity form opened in the app links to the account's tags: its tag picker lists them, a
    // linked tag opens the tag's page, and its pages and templates holder come from the account too.
    function test_activityFormPickersListTheAccountsTags() {
        window.width = 1200
        const navigator = mainPage().activeNavigator()
        go("/activities/a-1")
        tryVerify(() => navigator.currentItem && navigator.currentItem.objectName === "activityDetailPage"
                  && findChild(navigator.currentItem, "addTag"), 3000, "the form")
        tryCompare(navigator, "busy", false)
        const page = navigator.currentItem
        verify(page.templates !== null, "the templates holder")
        verify(page.knowledgePages.some(p => p.title === "Reading list"), "the pages")
        const add = findChild(page, "addTag")
        tryVerify(() => add.visible && add.width > 0)
        mouseClick(add)
        // The picker opens over the button that asked for it.
        tryVerify(() => findChild(add, "pickerPopup") && findChild(add, "pickerPopup").opened, 3000, "the picker")
        const picker = findChild(add, "pickerPopup")
        tryVerify(() => findChild(picker.body, "pickerRow_t-home"), 3000, "the tag in the picker")
        mouseClick(findChild(picker.body, "pickerRow_t-home"))
        // A row acts a moment after the tap; the picker gives back what was chosen when it closes.
        tryVerify(() => findChild(picker.body, "pickerRow_t-home").selected, 3000, "the tag ticked")
        keyClick(Qt.Key_Escape)
        tryVerify(() => !picker.opened, 3000, "the picker closed")

        // The linked tag opens its own page in the tab, over the form.
        tryVerify(() => findChild(page, "tagTile_t-home") && findChild(page, "tagTile_t-home").visible, 3000,
                  "the linked tag")
        mouseClick(findChild(page, "tagTile_t-home"))
        tryVerify(() => navigator.currentItem !== page && findChild(navigator.currentItem, "tagDetailTitle")
                  && findChild(navigator.currentItem, "tagDetailTitle").text === "Home", 3000, "the tag's page")
    }

    // A visible item under `item` whose `label` or `text` is `label`.
    function findLabelled(item, label) {
        if (!item)
            return null
        if ((item.label === label || item.text === label) && item.visible)
            return item
        const children = item.children || []
        for (let i = 0; i < children.length; ++i) {
            const found = findLabelled(children[i], label)
            if (found)
                return found
        }
        return null
    }

    // A template saved from an activity's form is offered by the activities page's templates button.
    function test_aTemplateSavedFromTheFormIsOffered() {
        window.width = 1200
        const navigator = mainPage().activeNavigator()
        go("/activities/a-1")
        tryVerify(() => navigator.currentItem && navigator.currentItem.objectName === "activityDetailPage"
                  && findChild(navigator.currentItem, "headerMore"), 3000, "the form")
        tryCompare(navigator, "busy", false)
        const more = findChild(navigator.currentItem, "headerMore")
        tryVerify(() => more.visible && more.width > 0)
        mouseClick(more)
        let entry = null
        tryVerify(() => (entry = findLabelled(window.contentItem.parent, "Save as template")) !== null, 3000,
                  "the menu")
        wait(250)
        mouseClick(entry)
        tryVerify(() => findLabelled(window.contentItem.parent, "Saved as template") !== null, 3000, "the toast")

        goHome()
        let pill = null
        tryVerify(() => (pill = findChild(mainPage(), "templatesPill")) && pill.visible && pill.width > 0, 3000,
                  "the templates button")
        mouseClick(pill)
        // The dropdown belongs to the button the pill is part of.
        const dropdown = findChild(pill.parent, "templatesDropdown")
        verify(dropdown)
        tryCompare(dropdown, "opened", true)
        tryVerify(() => findLabelled(dropdown.contentItem, "Water the plants") !== null, 3000, "the saved template")
        keyClick(Qt.Key_Escape)
        tryCompare(dropdown, "visible", false)
    }

    // A page made from a tag's page starts with that tag, so the tag's page lists it once it is saved.
    function test_aPageMadeOnATagPageCarriesTheTag() {
        const main = mainPage()
        const navigator = main.activeNavigator()
        go("/tags/t-home")
        tryVerify(() => navigator.currentItem && findChild(navigator.currentItem, "addPageTile"), 3000, "the tag page")
        const tagPage = navigator.currentItem
        tryCompare(navigator, "busy", false)
        mouseClick(findChild(tagPage, "addPageTile"))
        tryVerify(() => navigator.currentItem !== tagPage && findChild(navigator.currentItem, "titleField"), 3000,
                  "the new page")
        const editor = navigator.currentItem
        tryCompare(navigator, "busy", false)
        const title = findChild(editor, "titleField")
        mouseClick(title)
        for (const ch of "Seeds")
            keyClick(ch)
        mouseClick(findChild(findChild(main, "desktopTabBar"), "backButton"))
        tryVerify(() => navigator.currentItem === tagPage, 3000, "back on the tag page")
        const detail = findChild(tagPage, "tagDetailPage").detail
        tryVerify(() => {
            const made = detail.pages.filter(p => p.title === "Seeds")
            return made.length === 1 && findChild(tagPage, "pageTile_" + made[0].id) !== null
        }, 5000, "the new page listed under the tag")
        mouseClick(findChild(findChild(main, "desktopTabBar"), "backButton"))
    }

    // The places outside the tabs cover the window but keep it a window: its title bar moves it and
    // holds the caption buttons, and back returns to what was shown before.
    function test_pathsOutsideTheTabsKeepATitleBar_data() {
        return [
            { tag: "login", path: "/login", location: "/login", title: "Sign in" },
            { tag: "register", path: "/register", location: "/register", title: "Registration" },
            { tag: "unknown", path: "/nowhere", location: "/nowhere", title: "Page not found" }
        ]
    }

    function test_pathsOutsideTheTabsKeepATitleBar(data) {
        const main = mainPage()
        go(data.path)
        tryCompare(appShell.router, "location", data.location)
        tryVerify(() => frame() && currentPage() && currentPage().title === data.title, 3000, data.title)
        verify(!main.visible)
        const bar = findChild(frame(), "pageTitleBar")
        compare(bar.height, 36)
        compare(bar.mapToItem(window.contentItem, 0, 0).y, 0)
        for (const name of ["minimizeButton", "maximizeButton", "closeWindowButton", "windowDragArea"])
            verify(findChild(bar, name).visible, name)
        verify(currentPage().mapToItem(window.contentItem, 0, 0).y >= 36)
        waitForRendering(window.contentItem)
        shoot("path_" + data.tag)

        const back = findChild(bar, "pageBackButton")
        verify(back.visible)
        mouseClick(back)
        tryCompare(appShell.router, "location", "/")
        tryVerify(() => !frame() && mainPage() === main && main.visible)
    }

    // A path the router does not know says so and leads home.
    function test_anUnknownPathLeadsHome() {
        const main = mainPage()
        go("/nowhere")
        tryVerify(() => frame() && currentPage() && currentPage().objectName === "notFoundPage", 3000,
                  "the not-found page")
        const home = findChild(currentPage(), "notFoundHome")
        verify(home.visible)
        mouseClick(home)
        tryCompare(appShell.router, "location", "/")
        tryVerify(() => !frame() && mainPage() === main && main.visible)
    }

    function test_backRetracesThePlacesOutsideTheTabs() {
        const main = mainPage()
        main.activeNavigator().openPath("/tab/settings")
        compare(main.tabs.activeTab.depth, 1)
        go("/login")
        tryVerify(() => frame() && currentPage() && currentPage().title === "Sign in")
        go("/register")
        tryVerify(() => currentPage() && currentPage().title === "Registration")
        mouseClick(findChild(frame(), "pageBackButton"))
        tryCompare(appShell.router, "location", "/login")
        tryVerify(() => currentPage() && currentPage().title === "Sign in")
        mouseClick(findChild(frame(), "pageBackButton"))
        tryCompare(appShell.router, "location", "/")
        // The main page underneath was kept, with the page its tab had open.
        tryVerify(() => !frame() && main.visible)
        compare(mainPage(), main)
        compare(main.tabs.activeTab.depth, 1)
    }

    // The sign-in page's guest choice is one click: it switches the account scope, which opens on "/"
    // again with a fresh main page.
    function test_guestChoiceOnTheSignInPageSwitchesTheAccount() {
        const generation = appShell.generation
        go("/login")
        tryVerify(() => frame() && currentPage() && currentPage().title === "Sign in")
        const guest = findChild(currentPage(), "guestButton")
        verify(guest && guest.visible)
        waitForRendering(window.contentItem)
        mouseClick(guest)
        tryVerify(() => appShell.generation > generation, 5000, "the account switched")
        tryCompare(appShell.router, "location", "/", 5000)
        tryVerify(() => mainPage() && mainPage().visible, 5000)
        waitForSplash()
    }

    // The welcome is done, so it leads home.
    function test_welcomeLeadsHomeOnceDone() {
        const navigations = appShell.router.navigations
        go("/welcome")
        tryVerify(() => appShell.router.navigations > navigations)
        compare(appShell.router.location, "/")
        verify(!frame())
    }

    // A compact window's shell has no page stack: its pages cover it with a title bar and a way back.
    function test_compactWindowOpensPagesOverTheShell() {
        window.width = 480
        tryVerify(() => findChild(mainPage(), "compactShellLoader").active)
        go("/settings")
        tryCompare(appShell.router, "location", "/settings")
        tryVerify(() => frame() && currentPage() && currentPage().title === "Settings")
        const bar = findChild(frame(), "pageTitleBar")
        verify(findChild(bar, "closeWindowButton").visible)
        waitForRendering(window.contentItem)
        shoot("path_compact_settings")
        mouseClick(findChild(bar, "pageBackButton"))
        tryCompare(appShell.router, "location", "/")
        tryVerify(() => !frame() && mainPage().visible)
        verify(findChild(mainPage(), "compactShellLoader").active)
    }

    // The compact activities page's header opens the settings, as a page on compact windows.
    function test_compactActivitiesHeaderOpensTheSettings() {
        window.width = 480
        tryVerify(() => findChild(mainPage(), "compactShellLoader").active)
        let button = null
        tryVerify(() => (button = findChild(findChild(mainPage(), "mobileActivitiesHeader"), "settingsButton")) !== null
                  && button.visible && button.width > 0, 3000, "the header's settings button")
        mouseClick(button)
        tryCompare(appShell.router, "location", "/settings")
        tryVerify(() => frame() && currentPage() && currentPage().title === "Settings")
        mouseClick(findChild(findChild(frame(), "pageTitleBar"), "pageBackButton"))
        tryCompare(appShell.router, "location", "/")
        tryVerify(() => !frame() && mainPage().visible)
    }

    function test_aMissingRecordShowsNothingFoundAndGoesHome() {
        const main = mainPage()
        const navigator = main.activeNavigator()
        go("/tags/t-missing")
        tryCompare(main.tabs.activeTab, "depth", 1)
        const notFound = findChild(navigator.currentItem, "resolvedNotFound")
        tryVerify(() => notFound.visible)
        tryCompare(navigator, "busy", false)
        waitForRendering(window.contentItem)
        shoot("nothing_found")
        // "Go home" is the column's button: home in a tab is its section.
        mouseClick(notFound.children[1])
        compare(main.tabs.activeTab.depth, 0)
        tryCompare(navigator, "depth", 1)
    }

    // The pages are made from fixed components: opening and closing them many times leaves no object
    // behind, neither in the routes nor anywhere in the window.
    function test_openingAndClosingPagesLeavesNothingBehind() {
        const main = mainPage()
        const routes = findChild(window, "shellRoutes")
        const navigator = main.activeNavigator()
        const cycle = () => {
            navigator.openPath("/tab/settings")
            navigator.openPath("/tab/knowledge-editor", "1718000000000")
            navigator.pushPage(routes.path("/tab/tag-detail", "t-home"), {}, "tagDetail", "t-home", false)
            go("/knowledge/new")
            tryCompare(main.tabs.activeTab, "depth", 4)
            tryCompare(appShell.router, "location", "/")
            navigator.popToRoot(true)
            tryCompare(navigator, "depth", 1)
        }
        cycle()
        wait(200)
        const inRoutes = probe.descendants(routes)
        const inWindow = probe.descendants(window)
        for (let i = 0; i < 5; ++i)
            cycle()
        tryVerify(() => probe.descendants(window) === inWindow, 3000,
                  "objects in the window: " + probe.descendants(window) + " against " + inWindow)
        compare(probe.descendants(routes), inRoutes)
    }

    function test_anAccountSwitchRebuildsTheContentAndKeepsTheTabs() {
        go("/")
        tryVerify(() => mainPage() && mainPage().visible)
        const oldPage = mainPage()
        // A second tab with a tag open in it, through the pages the shell is given.
        oldPage.tabs.addTab(2)
        compare(oldPage.tabs.count, 2)
        waitForRendering(window.contentItem)
        verify(oldPage.openRecord(oldPage.pages.path("/tab/tag-detail", "t-home"), "tagDetail", "t-home") !== null)
        tryVerify(() => findChild(oldPage, "tagDetailTitle") && findChild(oldPage, "tagDetailTitle").text === "Home")
        // Above it a tag that no longer exists: it is saved with the tab, but not reopened.
        verify(oldPage.openRecord(oldPage.pages.path("/tab/tag-detail", "t-gone"), "tagDetail", "t-gone") !== null)
        tryCompare(oldPage.tabs.activeTab, "depth", 2)
        compare(probe.openRecords(oldPage.sessionStore, 1), ["tagDetail:t-home", "tagDetail:t-gone"])
        const generation = appShell.generation
        appShell.switchAccount()
        tryCompare(appShell, "generation", generation + 1, 10000)
        // A new router for the new services, back at the first path, with a new shell that reads the saved
        // tabs back and reopens the tag in its tab.
        tryCompare(appShell.router, "location", "/")
        tryVerify(() => mainPage() && mainPage() !== oldPage && mainPage().visible)
        compare(mainPage().tabs.count, 2)
        compare(mainPage().tabs.activeIndex, 1)
        tryVerify(() => findChild(mainPage(), "tagDetailTitle")
                  && findChild(mainPage(), "tagDetailTitle").text === "Home", 5000, "the tag reopened")
        wait(300)
        compare(mainPage().tabs.activeTab.depth, 1)
        // The next save leaves the missing tag out.
        tryVerify(() => probe.openRecords(mainPage().sessionStore, 1).length === 1, 3000, "the session saved")
        compare(probe.openRecords(mainPage().sessionStore, 1), ["tagDetail:t-home"])
        waitForSplash()
        grabImage(window.contentItem).save(screenshotDir + "/shell_after_switch.png")
    }

    // The popup of that name, wherever it was put (the window's overlay holds the open ones).
    function popupNamed(name) {
        return findChild(window, name) || findChild(window.overlay, name)
    }

    // The main page's settings, workspace, search and add buttons each open their page or panel.
    function test_mainPageButtonsOpenTheirPagesAndPanels() {
        waitForSplash()
        const main = mainPage()
        const tabBar = findChild(main, "desktopTabBar")
        const actions = findChild(main, "desktopActions")
        const navigator = main.activeNavigator()

        // Settings open as a dialog over the desktop shell; the close button closes it.
        mouseClick(findChild(tabBar, "settingsButton"))
        // The window's root holds the overlay where popups show.
        const root = window.contentItem.parent || window.contentItem
        tryVerify(() => findChild(root, "desktopShell") !== null, 3000, "settings")
        compare(appShell.router.location, "/")
        const closeSettings = findChild(findChild(root, "desktopShell"), "closeButton")
        tryVerify(() => closeSettings.visible)
        waitForRendering(window.contentItem)
        mouseClick(closeSettings)
        tryVerify(() => findChild(root, "desktopShell") === null, 3000, "settings closed")

        mouseClick(findChild(findChild(main, "desktopNavBar"), "navItem0"))
        tryCompare(main.tabs, "activeDestination", 0)
        mouseClick(findChild(actions, "addAction"))
        tryVerify(() => navigator.currentItem && navigator.currentItem.objectName === "activityDetailPage", 3000,
                  "a new activity")
        navigator.popToRoot(true)
        tryCompare(navigator, "depth", 1)

        mouseClick(findChild(actions, "searchAction"))
        tryVerify(() => popupNamed("searchOverlay") && popupNamed("searchOverlay").opened, 3000, "the search")
        waitForRendering(window.contentItem)
        shoot("search")
        keyClick(Qt.Key_Escape)
        tryVerify(() => !popupNamed("searchOverlay") || !popupNamed("searchOverlay").visible, 3000,
                  "the search closed")

        mouseClick(findChild(findChild(main, "desktopNavBar"), "navItem2"))
        tryCompare(main.tabs, "activeDestination", 2)
        mouseClick(findChild(actions, "addAction"))
        tryVerify(() => popupNamed("tagEditorPopup") && popupNamed("tagEditorPopup").opened, 3000,
                  "the tag editor")
        keyClick(Qt.Key_Escape)
        tryVerify(() => !popupNamed("tagEditorPopup") || !popupNamed("tagEditorPopup").visible, 3000,
                  "the tag editor closed")
        mouseClick(findChild(findChild(main, "desktopNavBar"), "navItem0"))

        const workspaceButton = findChild(tabBar, "workspaceButton")
        mouseClick(workspaceButton)
        tryVerify(() => popupNamed("workspaceSwitcherPanel") && popupNamed("workspaceSwitcherPanel").visible,
                  3000, "the workspace switcher")
        const panel = popupNamed("workspaceSwitcherPanel")
        const corner = workspaceButton.mapToItem(window.contentItem, 0, workspaceButton.height)
        const panelTop = panel.mapToItem(window.contentItem, 0, 0)
        verify(panelTop.y >= corner.y - 1 && Math.abs(panelTop.x - corner.x) < 40, "at its button")
        waitForRendering(window.contentItem)
        shoot("workspace_switcher_panel")
        keyClick(Qt.Key_Escape)
        tryVerify(() => !popupNamed("workspaceSwitcherPanel") || !popupNamed("workspaceSwitcherPanel").visible,
                  3000, "the workspace switcher closed")
        mouseClick(findChild(findChild(main, "desktopNavBar"), "navItem0"))
    }

    function test_interIsTheApplicationFont() {
        compare(loadedFontFamily, "Inter")
        compare(Qt.application.font.family, "Inter")
    }
}
