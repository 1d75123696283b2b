import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Activities
import Quelta.ActivitiesTest

Item {
    id: scene
    width: 1200
    height: 800

    // What the containers asked of the detail form: { context, options }.
    property var opened: []
    property var dueAtPick: null

    function record(context, options) {
        scene.opened = scene.opened.concat([{ context: context, options: options }])
    }

    Component { id: fixtureComponent; TemplatesFixture {} }

    Component {
        id: desktopComponent
        Item {
            property alias button: templatesButton
            property var fixture
            anchors.fill: parent
            TemplatesButtonDesktop {
                id: templatesButton
                x: 700
                y: 40
                templates: parent.fixture.templates
                feed: parent.fixture.feed
                russian: false
                initialDueDateOf: () => scene.dueAtPick
                openDetail: (context, options) => scene.record(context, options)
            }
        }
    }
    Component {
        id: callerComponent
        Item { objectName: "caller"; anchors.fill: parent }
    }

    TestCase {
        name: "TemplatesPanel"
        when: windowShown

        // Three saved templates (the second weekly, with an icon and a colour) and, among the activities,
        // a weekly series, one of its copies (root set), a daily series and a one-off.
        function makeFixture() {
            const fixture = createTemporaryObject(fixtureComponent, scene)
            fixture.storeTemplates([
                { id: "t1", name: "Morning run", title: "Run", type: 0 },
                { id: "t2", name: "Weekly review", title: "Review", periodicity: 4, icon: "star", color: "#ff00aa00" },
                { id: "t3", name: "Read a book", title: "Book" }
            ])
            fixture.loadActivities([
                { id: "s1", title: "Gym", periodicity: 4 },
                { id: "s1copy", title: "Gym moved", periodicity: 4, root: "s1" },
                { id: "s2", title: "Water plants", periodicity: 1 },
                { id: "once", title: "Dentist" }
            ])
            return fixture
        }
        function openDesktop(fixture) {
            const holder = createTemporaryObject(desktopComponent, scene, { fixture: fixture })
            mouseClick(holder.button)
            tryCompare(holder.button, "open", true)
            tryVerify(() => holder.button.panel && holder.button.panel.model && holder.button.panel.model.rowCount() === 5)
            return holder
        }
        function byName(item, name) {
            if (!item)
                return null
            if (item.objectName === name && item.visible)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = byName(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }
        function byText(item, text) {
            if (!item)
                return null
            if (item.text === text && item.visible)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = byText(item.children[i], text)
                if (found)
                    return found
            }
            return null
        }
        function root() { return scene.Window.window.contentItem }
        function rowTitles(panel) {
            const titles = []
            for (let i = 0; i < panel.model.rowCount(); ++i)
                titles.push(panel.model.data(panel.model.index(i, 0), Qt.DisplayRole))
            return titles
        }
        function rowItem(panel, key) { return byName(panel, "templateRow_" + key) }
        function chooseFromMenu(panel, key, label) {
            // A menu still fading out takes the next click.
            tryVerify(() => byText(root(), label) === null)
            mouseClick(byName(rowItem(panel, key), "templateRowMenu"))
            tryVerify(() => byText(root(), label) !== null)
            // An item where the last menu's was would take the click as a double click.
            wait(Qt.styleHints.mouseDoubleClickInterval + 50)
            mouseClick(byText(root(), label))
        }
        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function init() {
            scene.opened = []
            scene.dueAtPick = null
            // Two clicks at one place across tests would make a double click.
            wait(Qt.styleHints.mouseDoubleClickInterval + 50)
        }

        function test_dropdownPlacementAndRows() {
            const fixture = makeFixture()
            const holder = openDesktop(fixture)
            const button = holder.button
            const dropdown = findChild(button, "templatesDropdown")
            const panel = button.panel
            // The dropdown's top-right corner is 6 px under the pill's bottom-right; it is 360 wide and
            // at most 480 high.
            tryCompare(dropdown, "opened", true)
            compare(dropdown.scale, 1)
            const corner = panel.mapToItem(scene, panel.width, 0)
            const pill = button.mapToItem(scene, button.width, button.height)
            fuzzyCompare(corner.x, pill.x, 0.5)
            fuzzyCompare(corner.y, pill.y + 6, 0.5)
            compare(panel.width, 360)
            verify(panel.height <= 480)
            // Saved templates in their order, then the series without a root.
            compare(rowTitles(panel), ["Morning run", "Weekly review", "Read a book", "Gym", "Water plants"])
            // The weekly blueprint and the series carry the badge; a one-off blueprint does not.
            verify(!byName(rowItem(panel, "t1"), "recurringBadge"))
            verify(byName(rowItem(panel, "t2"), "recurringBadge") !== null)
            verify(byName(rowItem(panel, "s1"), "recurringBadge") !== null)
            // Saved rows have handles, series rows do not.
            verify(byName(rowItem(panel, "t1"), "templateDragHandle") !== null)
            verify(!byName(rowItem(panel, "s1"), "templateDragHandle"))
        }

        function test_filterNarrowsBothListsAndHidesHandles() {
            const fixture = makeFixture()
            const panel = openDesktop(fixture).button.panel
            mouseClick(byName(panel, "templatesFilter"))
            typeText("R")
            typeText("E")
            // "re" is in "Weekly review" and "Read a book".
            tryCompare(panel.model, "query", "RE")
            compare(rowTitles(panel), ["Weekly review", "Read a book"])
            verify(!byName(rowItem(panel, "t2"), "templateDragHandle"))
            // A space counts: "re " matches nothing.
            keyClick(Qt.Key_Space)
            compare(rowTitles(panel), [])
            verify(byName(panel, "templatesEmpty") !== null)
            // Cleared: everything back, with the handles.
            for (let i = 0; i < 3; ++i)
                keyClick(Qt.Key_Backspace)
            compare(panel.model.rowCount(), 5)
            verify(byName(rowItem(panel, "t2"), "templateDragHandle") !== null)
            // Series are filtered the same way.
            typeText("PLANT")
            compare(rowTitles(panel), ["Water plants"])
        }

        function test_emptyPanelSaysSo() {
            const fixture = createTemporaryObject(fixtureComponent, scene)
            fixture.loadActivities([{ id: "once", title: "Dentist" }])
            const holder = createTemporaryObject(desktopComponent, scene, { fixture: fixture })
            mouseClick(holder.button)
            tryVerify(() => holder.button.panel && byName(holder.button.panel, "templatesEmpty") !== null)
            compare(byName(holder.button.panel, "templatesEmpty").text, "No templates yet")
        }

        function test_renameTrimsAndIgnoresBlank() {
            const fixture = makeFixture()
            const panel = openDesktop(fixture).button.panel
            chooseFromMenu(panel, "t1", "Rename")
            tryVerify(() => byName(root(), "templateNameField") !== null)
            const field = byName(root(), "templateNameField")
            tryVerify(() => field.activeFocus)
            compare(field.text, "Morning run")
            keySequence(StandardKey.SelectAll)
            typeText("  Evening run  ")
            mouseClick(byName(root(), "saveButton"))
            tryVerify(() => fixture.storedNames().join("|") === ["Evening run", "Weekly review", "Read a book"].join("|"))
            tryVerify(() => rowTitles(panel)[0] === "Evening run")

            // Spaces only: nothing is sent. Enter answers like Save.
            chooseFromMenu(panel, "t2", "Rename")
            tryVerify(() => byName(root(), "templateNameField") !== null && byName(root(), "templateNameField").activeFocus)
            keySequence(StandardKey.SelectAll)
            typeText("   ")
            keyClick(Qt.Key_Return)
            tryVerify(() => byName(root(), "templateNameField") === null)
            fixture.settle()
            compare(fixture.storedNames(), ["Evening run", "Weekly review", "Read a book"])
        }

        function test_renameAfterThePanelClosedSendsNothing() {
            const fixture = makeFixture()
            const holder = openDesktop(fixture)
            chooseFromMenu(holder.button.panel, "t1", "Rename")
            tryVerify(() => byName(root(), "templateNameField") !== null)
            keySequence(StandardKey.SelectAll)
            typeText("Gone")
            // The button (and with it the dropdown and its panel) leaves the screen.
            holder.destroy()
            tryVerify(() => byName(root(), "templateNameField") === null)
            fixture.settle()
            compare(fixture.storedNames(), ["Morning run", "Weekly review", "Read a book"])
        }

        function test_duplicateAndDelete() {
            const fixture = makeFixture()
            const panel = openDesktop(fixture).button.panel
            chooseFromMenu(panel, "t2", "Duplicate")
            tryVerify(() => fixture.storedNames().length === 4)
            const stored = fixture.stored()
            compare(stored[3].name, "Weekly review (copy)")
            compare(stored[3].title, "Review")
            verify(stored[3].id !== "t2")
            tryVerify(() => rowTitles(panel)[3] === "Weekly review (copy)")

            // Deleting asks nothing.
            chooseFromMenu(panel, "t1", "Delete")
            tryVerify(() => fixture.storedNames().join("|") === ["Weekly review", "Read a book", "Weekly review (copy)"].join("|"))
            tryVerify(() => rowItem(panel, "t1") === null)
            compare(scene.opened.length, 0)
        }

        function test_reorderByTheHandle() {
            const fixture = makeFixture()
            const panel = openDesktop(fixture).button.panel
            const handle = byName(rowItem(panel, "t1"), "templateDragHandle")
            // Moves are given in the panel's coordinates: the held row itself follows the pointer.
            const start = handle.mapToItem(panel, handle.width / 2, handle.height / 2)
            // Dragging the row itself (not its handle) moves nothing.
            const title = byName(rowItem(panel, "t1"), "templateRowTitle")
            mouseDrag(title, 5, 5, 0, 120)
            fixture.settle()
            compare(fixture.storedNames(), ["Morning run", "Weekly review", "Read a book"])
            compare(scene.opened.length, 0)

            // The first of three below the third: second, third, first.
            mousePress(handle, handle.width / 2, handle.height / 2)
            for (let dy = 10; dy <= 100; dy += 10)
                mouseMove(panel, start.x, start.y + dy)
            mouseRelease(panel, start.x, start.y + 100)
            tryVerify(() => fixture.storedNames().join("|") === ["Weekly review", "Read a book", "Morning run"].join("|"))
            tryVerify(() => rowTitles(panel).slice(0, 3).join() === "Weekly review,Read a book,Morning run")

            // And the last back to the top, once the dropped row has settled and a press there is no
            // double click.
            wait(Qt.styleHints.mouseDoubleClickInterval + 50)
            const last = byName(rowItem(panel, "t1"), "templateDragHandle")
            const from = last.mapToItem(panel, last.width / 2, last.height / 2)
            mousePress(last, last.width / 2, last.height / 2)
            for (let dy = -10; dy >= -100; dy -= 10)
                mouseMove(panel, from.x, from.y + dy)
            mouseRelease(panel, from.x, from.y - 100)
            tryVerify(() => fixture.storedNames().join("|") === ["Morning run", "Weekly review", "Read a book"].join("|"))
        }

        function test_pickOpensTheFormWithTheSeedAndTheDueDateAtThePick() {
            const fixture = makeFixture()
            const holder = openDesktop(fixture)
            const panel = holder.button.panel
            // The date is asked at the pick, not when the dropdown opened.
            scene.dueAtPick = new Date(2026, 2, 14, 14, 5, 9)
            mouseClick(byName(rowItem(panel, "t2"), "templateRowTitle"))
            compare(scene.opened.length, 1)
            const call = scene.opened[0]
            compare(Object.keys(call.options).sort(), ["initialDueDate", "seed"])
            compare(call.options.seed.title, "Review")
            compare(call.options.initialDueDate.getTime(), new Date(2026, 2, 14, 14, 5, 9).getTime())
            compare(call.context, holder.button)
            tryCompare(holder.button, "open", false)

            // Calendar or list mode: no due date.
            scene.dueAtPick = null
            mouseClick(holder.button)
            tryVerify(() => holder.button.panel && rowItem(holder.button.panel, "s1") !== null)
            mouseClick(byName(rowItem(holder.button.panel, "s1"), "templateRowTitle"))
            compare(scene.opened.length, 2)
            const series = scene.opened[1].options
            // A series starts from its blueprint: no id, no dates.
            compare(series.seed.title, "Gym")
            compare(series.seed.id, "")
            compare(series.initialDueDate, null)
        }

        function test_openOriginalOpensTheSeriesItself() {
            const fixture = makeFixture()
            const holder = openDesktop(fixture)
            chooseFromMenu(holder.button.panel, "s2", "Open original")
            tryVerify(() => scene.opened.length === 1)
            compare(Object.keys(scene.opened[0].options), ["activity"])
            compare(scene.opened[0].options.activity.id, "s2")
            tryCompare(holder.button, "open", false)
        }

        function test_tapOutsideClosesWithoutOpening() {
            const fixture = makeFixture()
            const holder = openDesktop(fixture)
            mouseClick(scene, 100, 700)
            tryCompare(holder.button, "open", false)
            compare(scene.opened.length, 0)
            // Reopened, the filter starts empty.
            mouseClick(holder.button)
            tryVerify(() => holder.button.panel && holder.button.panel.model.rowCount() === 5)
            compare(byName(holder.button.panel, "templatesFilter").text, "")
        }

        function test_sheetIs72PercentAndUsesTheDateGivenAtOpening() {
            const fixture = makeFixture()
            const caller = createTemporaryObject(callerComponent, scene)
            let due = new Date(2026, 2, 14, 10, 41, 7)
            let closed = 0
            const sheet = TemplatesOverlays.showActivityTemplatesSheet(caller, due, {
                templates: fixture.templates, feed: fixture.feed,
                openDetail: (context, options) => scene.record(context, options),
                onClosed: () => { closed += 1 } })
            verify(sheet !== null)
            tryCompare(sheet, "opened", true)
            fuzzyCompare(sheet.height, scene.Window.window.height * 0.72, 1)
            const panel = byName(root(), "templatesList").parent
            tryVerify(() => panel.model.rowCount() === 5)
            // The date was taken when the sheet opened.
            due = new Date(2030, 0, 1)
            mouseClick(byName(rowItem(panel, "t1"), "templateRowTitle"))
            compare(scene.opened.length, 1)
            compare(Object.keys(scene.opened[0].options).sort(), ["initialDueDate", "seed"])
            compare(scene.opened[0].options.seed.title, "Run")
            compare(scene.opened[0].options.initialDueDate.getTime(), new Date(2026, 2, 14, 10, 41, 7).getTime())
            compare(scene.opened[0].context, caller)
            tryVerify(() => closed === 1)
            tryVerify(() => byName(root(), "templatesList") === null)
        }

        function test_sheetWithoutDateAndOpenOriginal() {
            const fixture = makeFixture()
            const caller = createTemporaryObject(callerComponent, scene)
            const sheet = TemplatesOverlays.showActivityTemplatesSheet(caller, null, {
                templates: fixture.templates, feed: fixture.feed,
                openDetail: (context, options) => scene.record(context, options) })
            tryCompare(sheet, "opened", true)
            const panel = byName(root(), "templatesList").parent
            tryVerify(() => panel.model.rowCount() === 5)
            chooseFromMenu(panel, "s1", "Open original")
            tryVerify(() => scene.opened.length === 1)
            compare(scene.opened[0].options.activity.id, "s1")
            tryVerify(() => byName(root(), "templatesList") === null)

            const second = TemplatesOverlays.showActivityTemplatesSheet(caller, null, {
                templates: fixture.templates, feed: fixture.feed,
                openDetail: (context, options) => scene.record(context, options) })
            tryCompare(second, "opened", true)
            const again = byName(root(), "templatesList").parent
            tryVerify(() => again.model.rowCount() === 5)
            mouseClick(byName(rowItem(again, "t3"), "templateRowTitle"))
            compare(scene.opened.length, 2)
            compare(scene.opened[1].options.initialDueDate, null)
        }

        function test_popoverIs360WideAndPicks() {
            const fixture = makeFixture()
            const caller = createTemporaryObject(callerComponent, scene)
            const due = new Date(2026, 2, 14, 9, 0, 0)
            const popover = TemplatesOverlays.showActivityTemplatesPopover(caller, due, Qt.point(400, 120), {
                templates: fixture.templates, feed: fixture.feed,
                openDetail: (context, options) => scene.record(context, options) })
            verify(popover !== null)
            tryCompare(popover, "opened", true)
            const panel = byName(root(), "templatesList").parent
            tryVerify(() => panel.model.rowCount() === 5)
            compare(panel.width, 360)
            verify(panel.height <= 480)
            // Filtering and duplicating work there as well.
            mouseClick(byName(panel, "templatesFilter"))
            typeText("gym")
            compare(rowTitles(panel), ["Gym"])
            mouseClick(byName(rowItem(panel, "s1"), "templateRowTitle"))
            compare(scene.opened.length, 1)
            compare(scene.opened[0].options.seed.title, "Gym")
            compare(scene.opened[0].options.initialDueDate.getTime(), due.getTime())
            tryVerify(() => byName(root(), "templatesList") === null)
        }

        function test_mobileButtonTaps() {
            const button = createTemporaryObject(mobileComponent, scene)
            compare(button.width, 38)
            mouseClick(button)
            compare(button.taps, 1)
        }
    }

    Component {
        id: mobileComponent
        TemplatesButtonMobile {
            property int taps: 0
            x: 20
            y: 20
            size: 38
            onTap: taps += 1
        }
    }
}
