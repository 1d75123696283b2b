import QtQuick
import QtQuick.Controls as QQC
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.ActivityDetail
import Quelta.Activities
import Quelta.Testing

// The real form host, opened the way the activity views open it: a desktop panel in a tab at 1200 px,
// a pushed page at 500 px, over the real activities state holder; real mouse and keys.
Item {
    id: scene
    width: 1200
    height: 860

    property var closedWith: []

    // A tab's page stack as the shell gives it: pages pushed and popped, and the tab's title.
    Component {
        id: tabComponent
        FadeScaleStackView {
            id: navigator
            readonly property bool isTabNavigator: true
            property QtObject tab: QtObject { property var title: "Activities" }
            function pushPage(page, properties, kind, id, modal) {
                return navigator.push(page, properties || {})
            }
            function popPage(immediate) {
                if (navigator.depth > 1)
                    navigator.pop(immediate ? QQC.StackView.Immediate : QQC.StackView.PopTransition)
            }
            anchors.fill: parent
            initialItem: Rectangle { objectName: "tabRoot" }
        }
    }

    TestCase {
        id: test
        name: "ActivityDetailHost"
        when: windowShown

        property var fixture: null
        property var tab: null

        function setWindowWidth(width) {
            scene.Window.window.width = width
            tryCompare(scene.Window.window, "width", width)
        }

        function init() {
            scene.closedWith = []
            test.fixture = HostFixtures.make()
            test.fixture.load([
                { id: "a", title: "Garden", day: new Date(2026, 4, 4) },
                { id: "b", title: "Water plants", day: new Date(2026, 4, 4), parent: "a", tags: ["A", "B"] },
                { id: "c", title: "Buy seeds", day: new Date(2026, 4, 4) },
                { id: "run", title: "Run", day: new Date(2026, 0, 1), periodicity: 1 }
            ])
            tryVerify(() => test.fixture.feed.loaded && test.fixture.activity("a").valid, 2000)
            test.tab = createTemporaryObject(tabComponent, scene)
        }

        // An object made anywhere under the scene: popups belong to the items that opened them.
        function findInWindow(name) {
            return findChild(scene, name) || findChild(scene.Window.window.contentItem, name)
                   || findChild(scene.Window.window, name)
        }

        function cleanup() {
            setWindowWidth(1200)
            scene.height = 860
            scene.Window.window.height = 860
            Theme.setTheme(Theme.Light)
        }

        function open(options) {
            const opts = Object.assign({ feed: test.fixture.feed }, options)
            const shown = ActivityOverlays.showActivityDetailOverlay(test.tab.currentItem, opts, result => {
                scene.closedWith = scene.closedWith.concat(["closed"])
            })
            verify(shown)
            const host = shown.pageItem !== undefined ? shown.pageItem : shown
            tryVerify(() => host && (host.formHost ? host.formHost.started : findChild(host, "activityDetailFormHost")
                                                                          .formHost.started), 4000)
            if (shown.opened !== undefined)
                tryCompare(shown, "opened", true)
            else
                tryCompare(test.tab, "busy", false)
            wait(100)  // laid out
            host.templates = test.fixture.templates
            return shown
        }

        function hostOf(shown) {
            return shown.pageItem !== undefined ? shown.pageItem : findChild(shown, "activityDetailFormHost")
        }

        function typeTitle(host, text) {
            const field = findChild(findChild(host, "formContent"), "titleField")
            mouseClick(field)
            keyClick(Qt.Key_End)
            for (let i = 0; i < text.length; ++i) {
                if (text[i] === " ")
                    keyClick(Qt.Key_Space)
                else
                    keyClick(text[i])
            }
        }

        function toastTexts() {
            const texts = []
            const items = scene.Window.window.contentItem.children
            for (let i = 0; i < items.length; ++i) {
                const overlay = items[i]
                if (overlay.message !== undefined)
                    texts.push(overlay.message)
                for (let j = 0; j < overlay.children.length; ++j)
                    if (overlay.children[j].message !== undefined)
                        texts.push(overlay.children[j].message)
            }
            return texts
        }

        function findByLabel(item, label) {
            if (!item)
                return null
            if (item.label === label && item.visible)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = findByLabel(children[i], label)
                if (found)
                    return found
            }
            return null
        }

        // Opens the header's more menu and picks an entry by its label.
        function chooseFromMenu(host, label) {
            mouseClick(findChild(findChild(host, "desktopHeader"), "headerMore"))
            let entry = null
            tryVerify(() => (entry = findByLabel(scene.Window.window.contentItem.parent, label)) !== null, 2000)
            wait(250)
            mouseClick(entry)
        }

        function adds() {
            return test.fixture.calls.filter(call => call.startsWith("add:"))
        }

        // Escape leaves the panel and saves what was typed; the tab shows the title while it is open and
        // gets its own back as the panel closes.
        function test_wideEscapeSavesAndTheTabTitleFollows() {
            const route = open({ initialDueDate: new Date(2026, 4, 4) })
            const host = hostOf(route)
            tryCompare(test.tab.tab, "title", "New activity")
            typeTitle(host, "plant tulips")
            tryCompare(test.tab.tab, "title", "plant tulips")
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_Escape)
            tryCompare(scene, "closedWith", ["closed"])
            compare(test.tab.tab.title, "Activities")
            tryVerify(() => adds().length === 1, 2000)
            compare(test.fixture.written("").title, "plant tulips")
        }

        // The close button leaves without saving, on both layouts; so does the narrow page's back.
        function test_closeSavesNothing_data() {
            return [{ tag: "wide close", width: 1200, button: "close" },
                    { tag: "narrow close", width: 500, button: "close" },
                    { tag: "narrow back", width: 500, button: "back" }]
        }
        function test_closeSavesNothing(data) {
            setWindowWidth(data.width)
            const shown = open({ initialDueDate: new Date(2026, 4, 4) })
            const host = hostOf(shown)
            typeTitle(host, "never saved")
            if (data.button === "close") {
                const header = findChild(host, data.width >= 1024 ? "desktopHeader" : "mobileHeader")
                mouseClick(findChild(header, "headerClose"))
            } else {
                test.tab.popPage(false)
            }
            tryCompare(scene, "closedWith", ["closed"])
            wait(50)
            compare(adds(), [])
        }

        function test_doneOnAnEmptyTitleShowsItsMessage() {
            const route = open({ initialDueDate: new Date(2026, 4, 4) })
            const host = hostOf(route)
            mouseClick(findChild(findChild(host, "desktopHeader"), "headerDone"))
            tryCompare(findChild(host, "titleError"), "text", "Enter title")
            verify(route.opened)
            compare(adds(), [])
        }

        // A changed occurrence of a series asks how to apply it; Cancel keeps the form open with its edits.
        function test_doneCancelledInTheSeriesDialogKeepsTheForm() {
            const route = open({ activity: test.fixture.activity("run"), day: new Date(2026, 4, 4),
                                 initialDueDate: new Date(2026, 4, 4) })
            const host = hostOf(route)
            typeTitle(host, " fast")
            mouseClick(findChild(findChild(host, "desktopHeader"), "headerDone"))
            let dialog = null
            tryVerify(() => (dialog = findInWindow("cancelButton")) !== null, 2000)
            wait(300)
            mouseClick(dialog)
            wait(300)
            verify(route.opened)
            compare(host.formHost.titleController.text, "Run fast")
            compare(test.fixture.calls.filter(c => !c.startsWith("add:")).length, 0)
        }

        // Making an activity the parent of its own parent shows the loop message and changes nothing.
        function test_parentLoopShowsTheToast() {
            const route = open({ activity: test.fixture.activity("a"), initialDueDate: new Date(2026, 4, 4),
                                 day: new Date(2026, 4, 4) })
            const host = hostOf(route)
            mouseClick(findChild(host, "addActivityLink"))
            let row = null
            tryVerify(() => (row = findInWindow("linkRow_b")) !== null, 2000)
            wait(250)
            mouseClick(row)
            let parentButton = null
            tryVerify(() => (parentButton = findInWindow("linkParent")) !== null, 2000)
            wait(300)
            mouseClick(parentButton)
            tryVerify(() => toastTexts().indexOf("Can't set that as a parent — it would create a loop.") >= 0, 2000)
            compare(host.formHost.form.parentId, undefined)
        }

        // In the panel a linked tag's tap leaves the form (saved) and opens the tag's page.
        function test_linkedTagOpensItsPageFromThePanel() {
            const opened = []
            const route = open({ activity: test.fixture.activity("b"), openTag: id => opened.push(id),
                                 tags: [{ id: "A", name: "Alpha" }, { id: "B", name: "Beta" }] })
            const host = hostOf(route)
            tryVerify(() => findChild(host, "tagTile_A") && findChild(host, "tagTile_A").visible, 3000, "the tag")
            mouseClick(findChild(host, "tagTile_A"))
            tryCompare(scene, "closedWith", ["closed"])
            compare(opened, ["A"])
        }

        // While creating, a child link does nothing; editing, it is written at once with the tags merged.
        function test_childLinks() {
            let route = open({ initialDueDate: new Date(2026, 4, 4) })
            compare(hostOf(route).formHost.linkChild("c", false), "")
            wait(20)
            compare(test.fixture.calls, [])
            mouseClick(findChild(findChild(hostOf(route), "desktopHeader"), "headerClose"))
            tryCompare(scene, "closedWith", ["closed"])

            route = open({ activity: test.fixture.activity("c"), initialDueDate: new Date(2026, 4, 4) })
            const host = hostOf(route)
            host.formHost.form.setSelectedTagIds(["B", "C"])
            compare(host.formHost.linkChild("b", false), "")
            tryVerify(() => test.fixture.calls.indexOf("update:b") >= 0, 2000)
            compare(test.fixture.written("b").parent, "c")
            compare(test.fixture.written("b").tags, ["A", "B", "C"])
        }

        // A linked row's check square is there only under the pointer: a click on the still hidden square
        // does nothing, under the pointer it completes the child for the form's day.
        function test_linkedRowCompletesOnlyWhileHovered() {
            const route = open({ activity: test.fixture.activity("a"), day: new Date(2026, 4, 4),
                                 initialDueDate: new Date(2026, 4, 4) })
            const host = hostOf(route)
            let row = null
            tryVerify(() => (row = findChild(findChild(host, "wideLayout"), "linkedActivity_b")) !== null, 2000)
            const square = findChild(row, "checkSquare")
            mouseMove(host, 1, 1)
            tryCompare(square, "opacity", 0)
            mouseClick(square)
            wait(50)
            compare(test.fixture.calls, [])
            mouseMove(row, row.width / 2, row.height / 2)
            tryCompare(square, "opacity", 1)
            mouseClick(square)
            tryVerify(() => test.fixture.calls.length > 0, 2000)
            compare(test.fixture.calls, ["update:b"])
        }

        function test_saveAsTemplate() {
            const route = open({ initialDueDate: new Date(2026, 4, 4) })
            const host = hostOf(route)
            typeTitle(host, "   ")
            host.saveAsTemplate()
            tryVerify(() => toastTexts().indexOf("Please enter a title") >= 0, 2000)
            compare(test.fixture.templateNames, [])
            typeTitle(host, "tulips")
            host.saveAsTemplate()
            tryVerify(() => toastTexts().indexOf("Saved as template") >= 0, 2000)
            compare(test.fixture.templateNames, ["tulips"])
            verify(route.opened)
        }

        // Crossing 1024 swaps the layouts and moves the template and delete actions between the form and
        // the header's menu.
        function test_resizeSwapsTheLayouts() {
            const route = open({ activity: test.fixture.activity("a"), initialDueDate: new Date(2026, 4, 4) })
            const host = hostOf(route)
            verify(findChild(host, "wideLayout"))
            verify(findChild(host, "desktopHeader").visible)
            verify(!findChild(host, "groupTemplates"))
            setWindowWidth(900)
            tryVerify(() => findChild(host, "narrowLayout") !== null)
            verify(findChild(host, "mobileHeader").visible)
            verify(!findChild(host, "desktopHeader").visible)
            verify(findChild(host, "groupTemplates").visible)
            verify(findChild(host, "groupDanger").visible)
            setWindowWidth(1200)
            tryVerify(() => findChild(host, "wideLayout") !== null)
            verify(!findChild(host, "groupDanger"))
        }

        // The wide form's side pane scrolled by the wheel: nothing of it shows in the header's band, which
        // keeps the pane's own colour in either theme.
        function test_wideHeaderHidesWhatScrollsUnderIt_data() {
            return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
        }
        function test_wideHeaderHidesWhatScrollsUnderIt(data) {
            Theme.setTheme(data.dark ? Theme.Dark : Theme.Light)
            const window = scene.Window.window
            window.height = 420
            scene.height = 420
            tryCompare(window, "height", 420)
            const host = hostOf(open({ activity: test.fixture.activity("a"), initialDueDate: new Date(2026, 4, 4) }))
            const side = findChild(host, "rightPane")
            const pane = findChild(side, "rightPaneScroller")
            verify(pane.contentHeight > pane.height + 120, "the pane scrolls: " + pane.contentHeight + " in " + pane.height)
            for (let i = 0; i < 6 && pane.contentY < 120; ++i) {
                mouseWheel(side, side.width / 2, side.height / 2, 0, -120)
                wait(20)
            }
            verify(pane.contentY >= 120, "scrolled by the wheel")
            waitForRendering(window.contentItem)
            const image = grabImage(window.contentItem)
            image.save("detail_header_scrolled_" + data.tag + ".png")
            const header = findChild(host, "desktopHeader")
            const origin = side.mapToItem(window.contentItem, 0, 0)
            const band = header.mapToItem(window.contentItem, 0, 0)
            // Left of the header's buttons, clear of the pane's divider.
            let differing = 0
            for (let y = band.y + 4; y < band.y + header.height - 2; y += 2)
                for (let x = origin.x + 6; x < origin.x + side.width - 110; x += 3)
                    if (!Qt.colorEqual(image.pixel(x, y), Theme.colors.backgroundDeep))
                        ++differing
            compare(differing, 0)
            // The pane's outer corners are the panel's rounded ones: the very corner is the backdrop's.
            const panel = findChild(scene, "desktopPagePanel")
            for (const y of [1, panel.height - 2]) {
                const corner = panel.mapToItem(window.contentItem, panel.width - 2, y)
                verify(!Qt.colorEqual(image.pixel(corner.x, corner.y), Theme.colors.backgroundDeep), "a rounded corner")
            }
            const edge = panel.mapToItem(window.contentItem, panel.width - 3, panel.height / 2)
            verify(Qt.colorEqual(image.pixel(edge.x, edge.y), Theme.colors.backgroundDeep), "the pane along the edge")
        }

        // The host goes while the autosave's series prompt is open: the prompt stays over the window,
        // and "Only this" still writes the occurrence's exception, and nothing else.
        function test_hostDestroyedWhileTheAutosavePromptIsOpen() {
            const route = open({ activity: test.fixture.activity("run"), day: new Date(2026, 4, 4),
                                 initialDueDate: new Date(2026, 4, 4) })
            const host = hostOf(route)
            typeTitle(host, " far")
            // One Escape leaves the panel; a second would answer the prompt.
            keyClick(Qt.Key_Escape)
            // The prompt opens as the panel starts to close.
            tryVerify(() => findInWindow("thisOnlyButton") !== null, 10000)
            tryCompare(scene, "closedWith", ["closed"])
            tryVerify(() => !findInWindow("activityDetailFormHost"), 10000)
            wait(300)
            const button = findInWindow("thisOnlyButton")
            verify(button, "the prompt outlives the form")
            mouseClick(button)
            tryVerify(() => test.fixture.calls.length > 0, 2000)
            compare(test.fixture.calls.map(c => c.split(":")[0]), ["saveException"])
        }
    }
}
