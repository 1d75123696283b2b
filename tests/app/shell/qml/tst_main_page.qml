import QtQuick
import QtTest
import QtQuick.Window
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Shell

// The real main page at a desktop and a compact width, driven with the mouse and the keyboard.
Item {
    id: scene
    width: 1100
    height: 720

    QtObject {
        id: coordinatorStub
        property bool syncAvailable: true
        property int calls: 0
        property var answer: "synced"
        function refreshNow() {
            coordinatorStub.calls++
            return coordinatorStub.answer
        }
    }
    QtObject {
        id: settingsStub
        property bool loaded: true
        property real uiScale: 1
        property string desktopNavPlacement: "bottom"
        property string desktopLeftNavStyle: "wide"
        property var written: []
        function setDesktopLeftNavStyle(style) {
            settingsStub.written = settingsStub.written.concat([style])
            settingsStub.desktopLeftNavStyle = style
        }
    }
    QtObject {
        id: pagesStub
        function section(index) { return null }
        function path(name, argument) { return detailPage }
        function record(kind, id) {
            return id === "gone" ? null : new Promise(resolve => Qt.callLater(() => resolve(detailPage)))
        }
    }
    Component {
        id: detailPage
        Rectangle { objectName: "detailPage"; color: Theme.colors.surface }
    }
    QtObject {
        id: workspacesStub
        property var active: null
        property var pendingInvites: []
    }
    Component {
        id: titledPage
        TabTitleSetter {
            title: "Groceries"
            Rectangle { anchors.fill: parent; color: Theme.colors.surface }
        }
    }
    Component {
        id: mainPage
        MainPage {
            width: scene.width
            height: scene.height
            settings: settingsStub
            pages: pagesStub
            syncCoordinator: coordinatorStub
            workspaces: workspacesStub
        }
    }
    Component {
        id: appView
        ApplicationView {
            width: scene.width
            height: scene.height
            settings: settingsStub
            pages: pagesStub
            syncCoordinator: coordinatorStub
        }
    }
    Component {
        id: titleBar
        WindowTitleBar {
            width: scene.width
            property int backs: 0
            onBackRequested: backs++
        }
    }
    Component {
        id: coveringPage
        Rectangle { objectName: "coveringPage"; color: Theme.colors.surface }
    }
    Component { id: spyComponent; SignalSpy {} }
    Item {
        id: focusTarget
        property int keys: 0
        focus: true
        Keys.onPressed: event => {
            if (event.key === Qt.Key_R)
                focusTarget.keys++
        }
    }

    TestCase {
        id: test
        name: "MainPage"
        when: windowShown

        function init() {
            coordinatorStub.calls = 0
            coordinatorStub.answer = "synced"
            coordinatorStub.syncAvailable = true
            settingsStub.loaded = true
            settingsStub.uiScale = 1
            settingsStub.desktopNavPlacement = "bottom"
            settingsStub.desktopLeftNavStyle = "wide"
            settingsStub.written = []
            focusTarget.keys = 0
            workspacesStub.pendingInvites = []
            scene.width = 1100
            clearToasts()
        }

        function make(component, properties) {
            const page = createTemporaryObject(component || mainPage, scene, properties || {})
            verify(page)
            waitForRendering(page)
            return page
        }

        function toasts() {
            const found = []
            const items = scene.Window.window.contentItem.children
            for (let i = 0; i < items.length; ++i) {
                if (items[i].message !== undefined)
                    found.push(items[i].message)
            }
            return found
        }

        function clearToasts() {
            const items = scene.Window.window.contentItem.children
            for (let i = items.length - 1; i >= 0; --i) {
                if (items[i].message !== undefined)
                    items[i].destroy()
            }
        }

        function bar(page) { return findChild(page, "desktopTabBar") }
        function tabAt(page, index) { return findChild(bar(page), "tab" + index) }

        function test_tabsOpenAndCloseWithTheMouse() {
            const page = make()
            compare(page.tabs.count, 1)
            compare(findChild(tabAt(page, 0), "closeTabButton").visible, false)  // the last tab never closes
            mouseClick(findChild(bar(page), "newTabButton"))
            mouseClick(findChild(bar(page), "newTabButton"))
            compare(page.tabs.count, 3)
            compare(page.tabs.activeIndex, 2)
            waitForRendering(page)  // the strip lays the new tabs out on the next frame
            mouseClick(tabAt(page, 0))
            compare(page.tabs.activeIndex, 0)

            // An idle tab shows its close button only under the pointer.
            const idle = tabAt(page, 1)
            const close = findChild(idle, "closeTabButton")
            mouseMove(idle, 10, 10)
            tryCompare(close, "opacity", 1)
            mouseClick(close)
            compare(page.tabs.count, 2)
            compare(page.tabs.activeIndex, 0)
        }

        function test_sectionsSwitchInTheActiveTab() {
            const page = make()
            const navBar = findChild(page, "desktopNavBar")
            mouseClick(findChild(navBar, "navItem1"))
            compare(page.tabs.activeDestination, 1)
            compare(findChild(tabAt(page, 0), "tabTitle").text, "Knowledge Base")
            const back = findChild(bar(page), "backButton")
            const forward = findChild(bar(page), "forwardButton")
            verify(back.active)
            verify(!forward.active)
            mouseClick(back)
            compare(page.tabs.activeDestination, 0)
            verify(forward.active)
            mouseClick(forward)
            compare(page.tabs.activeDestination, 1)
        }

        function test_pageInTabClosesWithBack() {
            const page = make()
            const navigator = page.activeNavigator()
            navigator.openPath("/tab/settings")
            compare(page.tabs.activeTab.depth, 1)
            const back = findChild(bar(page), "backButton")
            verify(back.active)
            mouseClick(back)
            compare(page.tabs.activeTab.depth, 0)
            tryCompare(navigator, "depth", 1)
            verify(!navigator.openPath("/elsewhere"))
        }

        function test_draggingATabReordersIt() {
            const page = make()
            mouseClick(findChild(bar(page), "newTabButton"))
            mouseClick(findChild(bar(page), "newTabButton"))
            waitForRendering(page)
            const firstId = page.tabs.handleAt(0).tabId
            const first = tabAt(page, 0)
            const target = findChild(bar(page), "newTabButton")
            const end = target.mapToItem(first, target.width / 2, target.height / 2)
            mousePress(first, 10, 18)
            for (let step = 1; step <= 10; ++step)
                mouseMove(first, 10 + (end.x - 10) * step / 10, 18)
            mouseRelease(first, end.x, 18)
            compare(page.tabs.handleAt(2).tabId, firstId)  // dropped after the new-tab button: last
            compare(page.tabs.count, 3)
            waitForRendering(page)

            // A small move is a tap, not a drag.
            mouseClick(tabAt(page, 0))
            compare(page.tabs.activeIndex, 0)
        }

        // The dragged tab stays under the pointer all the way and lands where it is let go: the last of
        // three tabs dragged across the other two becomes the first.
        function test_draggedTabFollowsThePointerAndLandsWhereReleased() {
            const page = make()
            mouseClick(findChild(bar(page), "newTabButton"))
            mouseClick(findChild(bar(page), "newTabButton"))
            waitForRendering(page)
            const ids = [0, 1, 2].map(i => page.tabs.handleAt(i).tabId)
            const dragged = tabAt(page, 2)
            const start = dragged.mapToItem(page, 20, 18)
            const end = tabAt(page, 0).mapToItem(page, 10, 18)
            mousePress(page, start.x, start.y)
            for (let step = 1; step <= 12; ++step) {
                const x = start.x + (end.x - start.x) * step / 12
                mouseMove(page, x, start.y)
                if (step > 1)
                    fuzzyCompare(dragged.mapToItem(page, 20, 18).x, x, 1.5)
            }
            mouseRelease(page, end.x, start.y)
            compare([0, 1, 2].map(i => page.tabs.handleAt(i).tabId), [ids[2], ids[0], ids[1]])
        }

        // However many tabs, the strip keeps its new-tab button and some room to move the window by, and
        // scrolls the active tab into view.
        function test_overflowingTabsKeepTheNewTabButtonAndADragArea_data() {
            return [
                { tag: "seven tabs, 1200 px", width: 1200, scale: 1, tabs: 7 },
                { tag: "two tabs, 720 px at 1.25", width: 720, scale: 1.25, tabs: 2 }
            ]
        }

        function test_overflowingTabsKeepTheNewTabButtonAndADragArea(data) {
            scene.width = data.width
            settingsStub.uiScale = data.scale
            const page = make()
            const strip = findChild(bar(page), "tabStrip")
            const scroller = findChild(bar(page), "tabScroller")
            const newTab = findChild(bar(page), "newTabButton")
            for (let i = 1; i < data.tabs; ++i)
                mouseClick(newTab)
            compare(page.tabs.count, data.tabs)
            waitForRendering(page)
            const revealed = index => {
                const tab = tabAt(page, index)
                const left = tab.mapToItem(scroller, 0, 0).x
                return left >= -0.5 && left + tab.width <= scroller.width + 0.5
            }
            verify(scroller.contentWidth > scroller.width, "the tabs overflow")
            tryVerify(() => revealed(data.tabs - 1), 1000, "the new active tab in view")
            const newTabRight = newTab.mapToItem(strip, newTab.width, 0).x
            verify(newTabRight <= strip.width - bar(page).minimumDragWidth + 0.5, "new-tab button in the strip")
            compare(strip.childAt(strip.width - 4, 18).objectName, "windowDragArea")

            page.tabs.switchTab(page.tabs.handleAt(0).tabId)
            tryVerify(() => revealed(0), 1000, "the first tab in view once active")
            mouseClick(newTab)
            compare(page.tabs.count, data.tabs + 1)
            tryVerify(() => revealed(data.tabs), 1000, "the added tab in view")
            grabImage(page).save(screenshotDir + "/tab_overflow_" + data.tabs + ".png")
        }

        // The tooltip is placed beside its button when it shows, wherever the panel has moved since.
        function test_sidePanelTooltipSitsBesideItsButton() {
            settingsStub.desktopNavPlacement = "left"
            const page = make()
            const toggle = findChild(findChild(page, "sideNavBar"), "widthToggle")
            waitForRendering(page)
            mouseMove(toggle, toggle.width / 2, toggle.height / 2)
            const window = scene.Window.window.contentItem
            const shownTooltip = () => {
                for (let i = 0; i < window.children.length; ++i) {
                    if (window.children[i].visibleNow)
                        return findChild(window.children[i], "navTooltip")
                }
                return null
            }
            tryVerify(() => shownTooltip() !== null, 2000, "the tooltip shows")
            const tooltip = shownTooltip()
            const buttonCentre = toggle.mapToItem(window, 0, toggle.height / 2).y
            const tipCentre = tooltip.mapToItem(window, 0, tooltip.height / 2).y
            fuzzyCompare(tipCentre, buttonCentre, 1)
            verify(tooltip.mapToItem(window, 0, 0).x >= toggle.mapToItem(window, toggle.width, 0).x)
            mouseMove(page, page.width - 5, page.height - 5)
        }

        // A section without a page of its own shows the stand-in with its add, which does the section's add.
        function test_sectionPlaceholderAddsLikeTheSection() {
            const page = make()
            const spy = createTemporaryObject(spyComponent, test, { target: page, signalName: "addRequested" })
            const stand = findChild(page.activeNavigator(), "sectionPage0")
            const button = findChild(stand, "emptyStateButton")
            verify(button.width > 60, "a labelled button")
            mouseClick(button)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 0)
        }

        function test_sidePanelAndItsToggles() {
            settingsStub.desktopNavPlacement = "left"
            settingsStub.desktopLeftNavStyle = "floatingCompact"
            const page = make()
            const side = findChild(page, "sideNavBar")
            verify(side.visible)
            verify(!side.wide)
            compare(findChild(page, "desktopBottomBar").visible, false)
            side.widthToggled()
            compare(settingsStub.written, ["wide"])
            const area = findChild(page, "tabPageArea")
            side.hideToggled()
            tryCompare(area.anchors, "leftMargin", 0)
            tryCompare(side, "x", -(155 + 20))
        }

        function test_chromeHidesUnderAPagePanel() {
            const page = make()
            const navigator = page.activeNavigator()
            navigator.pushPage(detailPage, {}, "", undefined, true)
            verify(page.tabs.activeTab.modalOnTop)
            const bottom = findChild(page, "desktopBottomBar")
            compare(bottom.opacity, 0)
            compare(bottom.enabled, false)
            navigator.popPage(true)
            compare(bottom.opacity, 1)
        }

        function test_compactWidth() {
            scene.width = 420
            const page = make()
            verify(findChild(page, "compactShellLoader").active)
            verify(!findChild(page, "desktopShellLoader").active)
            const nav = findChild(page, "compactNavBar")
            mouseClick(findChild(nav, "navItem2"))
            compare(page.currentIndex, 2)
            verify(findChild(page, "switcherPage2").visible)
            verify(!findChild(page, "switcherPage0").visible)
            // The tabs survive a trip through the compact layout.
            scene.width = 1100
            tryVerify(() => findChild(page, "desktopShellLoader").active)
            compare(page.tabs.count, 1)
            compare(page.currentIndex, 2)
        }

        function test_compactBarRow_data() {
            return [{ tag: "322 px", width: 362, oneRow: false }, { tag: "323 px", width: 363, oneRow: true }]
        }
        function test_compactBarRow(data) {
            scene.width = data.width
            const page = make()
            const row = findChild(page, "compactBarRow")
            const nav = findChild(page, "compactNavBar")
            const pill = findChild(page, "compactActions")
            verify(row.scale <= 1)
            if (data.oneRow) {
                compare(row.scale, 1)
                compare(pill.x + pill.width, row.width)  // the pill at the right edge
            } else {
                compare(pill.x, nav.width + 10)
                verify(row.width * row.scale <= 322)
            }
        }

        // The progress turns only while it shows: hidden, it would still redraw the window on every step.
        function test_settingsNotLoadedShowsOnlyProgress() {
            settingsStub.loaded = false
            const page = make()
            const progress = findChild(page, "settingsProgress")
            verify(progress.visible)
            verify(findChild(progress, "spin").running)
            verify(!findChild(page, "desktopShellLoader").active)
            settingsStub.loaded = true
            tryVerify(() => findChild(page, "desktopShellLoader").active)
            verify(!progress.visible)
            verify(!findChild(progress, "spin").running)
        }

        function test_ctrlRSyncs_data() {
            return [
                { tag: "synced", answer: "synced", toast: "Sync completed" },
                { tag: "busy", answer: "busy", toast: "Sync started..." },
                { tag: "offline", answer: "offline", toast: "No internet connection" },
                { tag: "failed", answer: "failed", toast: "Sync failed" },
                { tag: "skipped", answer: "skipped", toast: "" },
                { tag: "noAccount", answer: "noAccount", toast: "" }
            ]
        }
        function test_ctrlRSyncs(data) {
            const page = make()
            coordinatorStub.answer = data.answer
            focusTarget.forceActiveFocus()
            keyClick(Qt.Key_R, Qt.ControlModifier)
            compare(coordinatorStub.calls, 1)
            compare(focusTarget.keys, 0)
            if (data.toast.length > 0) {
                tryVerify(() => toasts().join("|") === data.toast)
            } else {
                wait(50)
                compare(toasts().join("|"), "")
            }
        }
        function test_ctrlRWhileUnavailableGoesToTheFocusedItem() {
            const page = make()
            coordinatorStub.syncAvailable = false
            focusTarget.keys = 0
            workspacesStub.pendingInvites = []
            focusTarget.forceActiveFocus()
            keyClick(Qt.Key_R, Qt.ControlModifier)
            compare(coordinatorStub.calls, 0)
            compare(focusTarget.keys, 1)
        }

        function test_ctrlRDuringARefreshStartsNothing() {
            const page = make()
            let finish = null
            coordinatorStub.answer = new Promise(resolve => finish = resolve)
            focusTarget.forceActiveFocus()
            keyClick(Qt.Key_R, Qt.ControlModifier)
            keyClick(Qt.Key_R, Qt.ControlModifier)
            compare(coordinatorStub.calls, 1)
            compare(focusTarget.keys, 0)  // taken, though it starts nothing
            finish("skipped")
            tryCompare(findChild(page, "syncShortcut"), "refreshing", false)
            keyClick(Qt.Key_R, Qt.ControlModifier)
            compare(coordinatorStub.calls, 2)
        }

        function test_interfaceScale() {
            settingsStub.uiScale = 1.25
            const page = make()
            const box = findChild(page, "syncShortcut")
            compare(box.width, scene.width / 1.25)
            compare(box.scale, 1.25)
            settingsStub.uiScale = 1
            compare(box.width, scene.width)
        }

        function test_splashBlocksInputUntilPastPointEight() {
            const view = make(appView)
            const page = view.mainPage
            verify(page)
            const newTab = findChild(bar(page), "newTabButton")
            mouseClick(newTab)
            compare(page.tabs.count, 1)
            tryVerify(() => view.splash.progress > 0.8, 4000)
            mouseClick(newTab)
            compare(page.tabs.count, 2)
            tryCompare(view.splash, "showing", false, 4000)
            compare(findChild(view, "splashLayer").active, false)
        }

        function test_newInvitationsShowOneToastEach() {
            const page = make()
            workspacesStub.pendingInvites = [
                { id: "i1", workspaceName: "Garden club", inviterName: "Mira" },
                { id: "i2", workspaceName: "Book club", inviterName: "" }
            ]
            tryVerify(() => toasts().length === 1)
            compare(toasts()[0], "Mira invited you to \"Garden club\"")
            clearToasts()
            workspacesStub.pendingInvites = workspacesStub.pendingInvites.concat(
                [{ id: "i3", workspaceName: "Choir", inviterName: "" }])
            tryVerify(() => toasts().length === 1)
            compare(toasts()[0], "You've been invited to \"Choir\"")
        }

        function test_pageTitlesItsTabWhileOpen() {
            const page = make()
            const navigator = page.activeNavigator()
            const title = findChild(tabAt(page, 0), "tabTitle")
            compare(title.text, "Activities")
            navigator.pushPage(titledPage, {}, "", undefined, false)
            tryCompare(title, "text", "Groceries")
            mouseClick(findChild(bar(page), "backButton"))
            tryCompare(title, "text", "Activities")
        }

        // The tab strip and the title bar of a full-window page both move the window and carry its
        // caption buttons.
        function test_doubleClickOnAnEmptyTitleBarTogglesMaximised_data() {
            return [{ tag: "tab strip", strip: true }, { tag: "page title bar", strip: false }]
        }
        function test_doubleClickOnAnEmptyTitleBarTogglesMaximised(data) {
            const item = data.strip ? make() : make(titleBar)
            const window = item.Window.window
            const area = findChild(data.strip ? bar(item) : item, "windowDragArea")
            verify(findChild(item, "closeWindowButton").visible)
            mouseDoubleClickSequence(area, area.width - 20, 18)
            tryCompare(window, "visibility", Window.Maximized)
            compare(findChild(item, "maximizeButton").iconName, "filter_none")
            mouseDoubleClickSequence(area, area.width - 20, 18)
            tryVerify(() => window.visibility !== Window.Maximized)
            compare(findChild(item, "maximizeButton").iconName, "crop_square")
        }

        function test_titleBarGoesBackOnlyWhereThereIsSomewhere() {
            const item = make(titleBar)
            const back = findChild(item, "pageBackButton")
            const area = findChild(item, "windowDragArea")
            verify(!back.visible)
            compare(area.x, 0)
            item.canGoBack = true
            verify(back.visible)
            verify(area.x >= back.x + back.width)
            mouseClick(back)
            compare(item.backs, 1)
        }

        // A full-window page lies over the main page, which keeps its tabs and their pages beneath it.
        function test_contentCoversTheMainPageAndKeepsIt() {
            const view = make(appView)
            const page = view.mainPage
            page.activeNavigator().openPath("/tab/settings")
            compare(page.tabs.activeTab.depth, 1)
            view.content = coveringPage
            verify(findChild(view, "coveringPage").visible)
            verify(!page.visible)
            view.content = null
            compare(view.mainPage, page)
            verify(page.visible)
            compare(page.tabs.activeTab.depth, 1)
            tryVerify(() => !findChild(view, "coveringPage"))
        }

        // A page may come with the properties it is made with, so one component serves every page of a kind.
        function test_pageWithItsPropertiesOpensInATab() {
            const page = make()
            const navigator = page.activeNavigator()
            const opened = navigator.pushPage({ component: detailPage, properties: { color: "red" } }, {},
                                              "tagDetail", "t1", false)
            compare(opened.objectName, "detailPage")
            compare(String(opened.color), "#ff0000")
            compare(page.tabs.activeTab.depth, 1)
        }

        function test_tabsAndOpenPagesSurviveARestart() {
            verify(testStore)
            let page = make(mainPage, { sessionStore: testStore })
            mouseClick(findChild(bar(page), "newTabButton"))
            mouseClick(findChild(findChild(page, "desktopNavBar"), "navItem2"))
            const navigator = page.activeNavigator()
            navigator.pushPage(detailPage, {}, "tagDetail", "t1", false)
            navigator.pushPage(detailPage, {}, "tagDetail", "gone", false)
            navigator.openPath("/tab/knowledge-editor")  // a new page: not restorable
            page.destroy()
            wait(0)

            page = make(mainPage, { sessionStore: testStore })
            compare(page.tabs.count, 2)
            compare(page.tabs.activeIndex, 1)
            compare(page.tabs.activeDestination, 2)
            // The page that still exists comes back on top of its section; the one that is gone does not.
            tryCompare(page.tabs.handleAt(1), "depth", 1)
            compare(page.tabs.handleAt(0).depth, 0)
        }
    }
}
