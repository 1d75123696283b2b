import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Activities
import Quelta.ActivitiesTest

Item {
    id: scene
    width: 1100
    height: 760

    property var closedWith: []

    FakeActivitiesFeed { id: fakeFeed }

    // Recording stand-ins with the shells' inputs and calls.
    Component {
        id: recordingMobile
        Rectangle {
            objectName: "recordingMobile"
            property activitiesSnapshot snapshot
            property var feed
            property var settingsRequested
            property bool showHeader
            property bool showModeBar
            property bool embedded: true
            property bool initialViewIsList
            property string initialDisplayMode
            property var scrolled: []
            function getInitialDueDateForNewActivity() { return new Date(2026, 4, 3) }
            function scrollToActivity(activity) { scrolled = scrolled.concat([activity.id]) }
        }
    }
    Component {
        id: recordingDesktop
        Rectangle {
            objectName: "recordingDesktop"
            property activitiesSnapshot snapshot
            property var feed
            property var tags
            property var knowledgePages
            property var knowledgeUpdate
            property var knowledgeDelete
            function getInitialDueDateForNewActivity() { return new Date(2026, 4, 4) }
        }
    }
    Component {
        id: pageComponent
        ActivitiesPage {
            anchors.fill: parent
            feed: fakeFeed
            mobileShell: recordingMobile
            desktopShell: recordingDesktop
        }
    }
    // The page with its own shells, on a page stack as in the app, opening in the list view.
    Component {
        id: realPageStack
        FadeScaleStackView {
            anchors.fill: parent
            initialItem: ActivitiesPage {
                objectName: "realActivitiesPage"
                feed: fakeFeed
                settings: ({ loaded: true, activityModeOrder: ["list", "timeline", "days", "calendar"] })
            }
        }
    }
    Component {
        id: stackComponent
        FadeScaleStackView {
            anchors.fill: parent
            initialItem: Rectangle { objectName: "stackRoot" }
        }
    }

    TestCase {
        name: "ActivitiesPage"
        when: windowShown

        function setWindowWidth(width) {
            scene.Window.window.width = width
            wait(0)
        }

        function cleanup() {
            setWindowWidth(1100)
        }

        function test_shellFollowsTheWidthAndTheStateStays() {
            setWindowWidth(500)
            const page = createTemporaryObject(pageComponent, scene,
                                               { settings: { loaded: true, activityModeOrder: ["list", "timeline", "days", "calendar"] } })
            fakeFeed.load([{ id: "a", title: "Walk" }])
            const mobile = page.mountedShell
            compare(mobile.objectName, "recordingMobile")
            compare(mobile.initialViewIsList, true)
            compare(mobile.initialDisplayMode, "timeline")
            compare(mobile.showHeader, true)
            compare(mobile.showModeBar, true)
            compare(mobile.embedded, false)
            compare(mobile.snapshot.count, 1)
            // Asking the shell that is not shown gives nothing.
            compare(page.getInitialDueDateForNewActivity(true), null)
            compare(page.getInitialDueDateForNewActivity(false).getDate(), 3)
            page.scrollToActivity(fakeFeed.snapshot.at(0))
            compare(mobile.scrolled, ["a"])

            setWindowWidth(800)
            const desktop = page.mountedShell
            compare(desktop.objectName, "recordingDesktop")
            compare(desktop.snapshot.count, 1)
            compare(page.getInitialDueDateForNewActivity(false), null)
            compare(page.getInitialDueDateForNewActivity(true).getDate(), 4)
            page.scrollToActivity(fakeFeed.snapshot.at(0))  // nothing to scroll on the desktop

            // Back below 600: a fresh compact shell with the page's first opening mode, while the
            // setting has moved on meanwhile.
            page.settings = { loaded: true, activityModeOrder: ["days"] }
            setWindowWidth(599)
            const again = page.mountedShell
            compare(again.objectName, "recordingMobile")
            verify(again !== mobile)
            compare(again.scrolled, [])
            compare(again.initialViewIsList, true)
            fakeFeed.load([{ id: "a" }, { id: "b" }])
            compare(again.snapshot.count, 2)
        }

        function toastsIn(overlay) {
            const found = []
            for (let i = 0; i < overlay.children.length; ++i) {
                const child = overlay.children[i]
                if (child.message !== undefined && child.accentColor !== undefined)
                    found.push(child)
            }
            return found
        }

        function test_errorToastsFromTheFeedShowWhileThePageLives() {
            const page = createTemporaryObject(pageComponent, scene)
            const overlay = ViewUtils.overlayFor(page)
            const before = toastsIn(overlay).length
            fakeFeed.toast("Could not load the activities")
            const shown = toastsIn(overlay)
            compare(shown.length, before + 1)
            const toast = shown[shown.length - 1]
            compare(toast.message, "Could not load the activities")
            compare(toast.accentColor, Theme.colors.error)
            toast.dismiss()
            tryVerify(() => toastsIn(overlay).length === before, 2000)

            // A page that has gone shows nothing more.
            page.destroy()
            wait(0)
            fakeFeed.toast("Late failure")
            compare(toastsIn(overlay).length, before)
        }

        // An activity's display colour: its own, else its type's.
        function test_typeColour_data() {
            return [
                { tag: "habit", fields: { type: 0 }, role: "success" },
                { tag: "task", fields: { type: 1 }, role: "taskAccent" },
                { tag: "event", fields: { type: 2 }, role: "info" },
                { tag: "own colour", fields: { type: 1, color: 0xFF112233 }, colour: "#112233" }
            ]
        }
        function test_typeColour(data) {
            const colour = ActivityRules.typeColor(fakeFeed.make(data.fields), Theme.colors)
            compare(colour, data.role ? Theme.colors[data.role] : Qt.color(data.colour))
        }

        function test_initialMode_data() {
            return [
                { tag: "not loaded", settings: null, list: false, mode: "timeline" },
                { tag: "loading", settings: { loaded: false, activityModeOrder: ["calendar"] }, list: false, mode: "timeline" },
                { tag: "days", settings: { loaded: true, activityModeOrder: ["days", "list"] }, list: false, mode: "days" },
                { tag: "calendar", settings: { loaded: true, activityModeOrder: ["calendar"] }, list: false, mode: "calendar" }
            ]
        }
        function test_initialMode(data) {
            setWindowWidth(400)
            const page = createTemporaryObject(pageComponent, scene, { settings: data.settings })
            compare(page.mountedShell.initialViewIsList, data.list)
            compare(page.mountedShell.initialDisplayMode, data.mode)
        }

        function test_detailOpensAsPanelWhenWide() {
            setWindowWidth(1024)
            fakeFeed.load([{ id: "a", title: "Dentist" }])
            const stack = createTemporaryObject(stackComponent, scene)
            scene.closedWith = []
            const route = ActivityOverlays.showActivityDetailOverlay(stack.currentItem, {
                activity: fakeFeed.snapshot.at(0), day: new Date(2026, 4, 3), feed: fakeFeed
            }, (result) => { scene.closedWith = scene.closedWith.concat(["closed"]) })
            verify(route)
            compare(route.objectName, "desktopPageRoute")
            compare(route.maxWidth, 1060)
            compare(route.barrierLabel, "Dismiss")
            tryCompare(route, "opened", true)
            compare(route.pageItem.objectName, "activityDetailPanel")
            compare(route.pageItem.activity.title, "Dentist")
            compare(route.pageItem.feed, fakeFeed)
            compare(route.pageItem.day, new Date(2026, 4, 3))
            verify(route.pageItem.autoSave)
            // The panel's texts are drawn smaller and its controls denser than on the narrow page.
            const scaffold = findChild(route.pageItem, "detailScaffold")
            compare(scaffold.ThemeScope.effectiveTextScale, 0.94)
            verify(scaffold.ThemeScope.effectiveCompact)
            compare(stack.depth, 1)
            keyClick(Qt.Key_Escape)
            tryCompare(scene, "closedWith", ["closed"])
        }

        function test_detailOpensAsPageBelowWide() {
            setWindowWidth(800)
            const stack = createTemporaryObject(stackComponent, scene)
            scene.closedWith = []
            const page = ActivityOverlays.showActivityDetailOverlay(stack.currentItem, {
                initialDueDate: new Date(2026, 4, 5)
            }, (result) => { scene.closedWith = scene.closedWith.concat(["closed"]) })
            verify(page)
            compare(page.objectName, "activityDetailPage")
            compare(stack.depth, 2)
            tryCompare(stack, "busy", false)
            compare(findChild(page, "detailTitle").text, "New activity")
            compare(findChild(page, "detailScaffold").ThemeScope.effectiveTextScale, 1)
            compare(page.initialDueDate, new Date(2026, 4, 5))
            compare(scene.closedWith, [])
            mouseClick(findChild(findChild(page, "mobileHeader"), "headerClose"))
            tryCompare(stack, "depth", 1)
            tryCompare(scene, "closedWith", ["closed"])
        }

        function findNamed(item, name) {
            if (!item)
                return null
            if (item.objectName === name && item.visible)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findNamed(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        // The list mode of either shell is the real list over the feed: rows open the detail form, the
        // mode toggle leaves the list and comes back, the arrows step the day.
        function test_listModeShowsTheRealLists() {
            const today = new Date()
            fakeFeed.load([{ id: "a", title: "Dentist", day: today }, { id: "u", title: "Someday", sortOrder: 0 }])
            setWindowWidth(1100)
            const stack = createTemporaryObject(realPageStack, scene)
            const page = stack.currentItem
            const shell = page.mountedShell
            compare(shell.objectName, "desktopActivitiesShell")
            compare(shell.navigation.mode, "list")
            let panel = findNamed(shell, "desktopListPanel")
            verify(panel)
            compare(panel.feed, fakeFeed)
            tryVerify(() => findChild(panel, "listRow-a") !== null)
            verify(findChild(panel, "listRow-u"))
            compare(findChild(panel, "panelTitle").text, "Today")
            mouseClick(findChild(panel, "listRow-a"), 300, 20)
            let detail = null
            tryVerify(() => (detail = findNamed(scene.Window.window.contentItem, "activityDetailPanel")) !== null)
            compare(detail.activity.title, "Dentist")
            keyClick(Qt.Key_Escape)
            tryVerify(() => findNamed(scene.Window.window.contentItem, "activityDetailPanel") === null)

            mouseClick(findChild(shell, "modeTab_timeline"))
            tryVerify(() => findNamed(shell, "desktopListPanel") === null)
            mouseClick(findChild(shell, "modeTab_list"))
            tryVerify(() => (panel = findNamed(shell, "desktopListPanel")) !== null)
            // On the next day today's open task is overdue.
            tryVerify(() => findChild(panel, "listRow-a") !== null)
            verify(!findChild(panel, "header-overdue"))
            mouseClick(findChild(shell.modeBar, "nextButton"))
            tryVerify(() => findChild(panel, "header-overdue") !== null)
            verify(findChild(panel, "panelTitle").text !== "Today")
            verify(findChild(panel, "listRow-a"))
            verify(findChild(panel, "listRow-u"))

            setWindowWidth(500)
            const mobile = page.mountedShell
            compare(mobile.objectName, "mobileActivitiesShell")
            tryVerify(() => mobile.navigation.started)
            compare(mobile.activeModeKey(), "list")
            const list = findNamed(mobile, "mobileTimelineList")
            verify(list)
            tryVerify(() => findChild(list, "mobileRow-a") !== null)
            verify(Frames.drawn(list))
            mouseClick(findChild(list, "mobileRow-a"), 150, 20)
            tryCompare(stack, "depth", 2)
            compare(stack.currentItem.objectName, "activityDetailPage")
            compare(stack.currentItem.activity.title, "Dentist")
        }
    }
}
