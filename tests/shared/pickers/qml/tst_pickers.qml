import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

Item {
    id: scene
    width: 1024
    height: 760

    property var results: []
    function record(value) { scene.results = scene.results.concat([value]) }

    readonly property var items: [
        { id: "a", title: "Work Plan", iconName: "work", iconColor: "#3D7FC4", subtitle: "" },
        { id: "b", title: "Home", iconName: "home", iconColor: "#00C853", subtitle: "Chores" },
        { id: "c", title: "plan B", iconName: "flag", iconColor: "#E53935", subtitle: "" }]


    Component { id: toggle; CompactToggle { } }
    Component { id: appSwitch; AppSwitch { } }
    Component { id: chip; SelectionChip { label: "Work" } }
    Component { id: slider; AppSlider { width: 200; from: 0; to: 10; divisions: 10 } }
    Component {
        id: calendar
        MonthCalendar {
            selectedDate: new Date(2026, 2, 18)
            now: new Date(2026, 2, 20)
            russian: false
        }
    }
    Component {
        id: gridCard
        ReorderableGridCard {
            width: 120
            height: 120
            Rectangle { anchors.fill: parent; color: "teal" }
        }
    }

    Component {
        id: statsPanel
        DayStatsPanel {
            width: 320
            russian: false
        }
    }

    SignalSpy { id: changedSpy; signalName: "changed" }
    SignalSpy { id: tappedSpy; signalName: "tapped" }
    SignalSpy { id: removedSpy; signalName: "removed" }
    SignalSpy { id: selectedSpy; signalName: "selected" }
    SignalSpy { id: reorderSpy; signalName: "reordered" }

    TestCase {
        name: "SmallControls"
        when: windowShown

        function init() {
            changedSpy.clear()
            tappedSpy.clear()
            removedSpy.clear()
        }

        function test_compactToggleReportsTheNegationOnly_data() {
            return [
                { tag: "off, left end", value: false, x: 2 },
                { tag: "off, right end", value: false, x: 32 },
                { tag: "on, middle", value: true, x: 17 },
            ]
        }
        function test_compactToggleReportsTheNegationOnly(data) {
            const t = createTemporaryObject(toggle, scene, { value: data.value })
            compare(t.width, 34)
            compare(t.height, 20)
            changedSpy.target = t
            mouseClick(t, data.x, 10)
            compare(changedSpy.count, 1)
            compare(changedSpy.signalArguments[0][0], !data.value)
            // Nothing moves until the owner passes the new value.
            compare(t.value, data.value)
            const knob = findChild(t, "knob")
            compare(knob.x, data.value ? 16 : 2)
        }

        function test_switchReportsAndWaitsForTheOwner() {
            const s = createTemporaryObject(appSwitch, scene, { value: false, color: "#E8922A" })
            changedSpy.target = s
            mouseClick(s)
            compare(changedSpy.count, 1)
            compare(changedSpy.signalArguments[0][0], true)
            compare(s.checked, false)
            s.value = true
            compare(s.checked, true)
            compare(findChild(s, "thumb").color, Qt.color("#E8922A"))
        }

        function test_chipLabelAndCloseAreSeparate() {
            const c = createTemporaryObject(chip, scene)
            tappedSpy.target = c
            removedSpy.target = c
            const label = findChild(c, "chipLabel")
            mouseClick(label)
            compare(tappedSpy.count, 1)
            compare(removedSpy.count, 0)
            const close = findChild(c, "chipRemove")
            mouseClick(close)
            tryCompare(removedSpy, "count", 1)
            compare(tappedSpy.count, 1)
        }

        function test_sliderSizes_data() {
            return [
                { tag: "regular", compact: false, track: 4, thumb: 20, overlay: 36 },
                { tag: "compact", compact: true, track: 3, thumb: 16, overlay: 28 },
            ]
        }
        function test_sliderSizes(data) {
            const s = createTemporaryObject(slider, scene, { compact: data.compact, value: 5 })
            compare(findChild(s, "inactiveTrack").height, data.track)
            compare(findChild(s, "thumb").width, data.thumb)
            compare(findChild(s, "overlay").width, data.overlay)
        }

        function test_sliderDragReportsSteps() {
            const s = createTemporaryObject(slider, scene, { value: 0 })
            changedSpy.target = s
            const ends = [];
            s.changeEnd.connect(v => ends.push(v))
            const halo = 2 * s.overlayRadius
            const at = halo / 2 + (s.width - halo) * 0.62
            mousePress(s, halo / 2, s.height / 2)
            mouseMove(s, at, s.height / 2)
            mouseRelease(s, at, s.height / 2)
            verify(changedSpy.count > 0)
            // Ten divisions: the value rests on a whole step.
            compare(changedSpy.signalArguments[changedSpy.count - 1][0], 6)
            compare(ends, [6])
        }
    }

    TestCase {
        name: "MonthCalendar"
        when: windowShown

        function init() { selectedSpy.clear() }

        function test_tapSelectsAnEnabledDay() {
            const c = createTemporaryObject(calendar, scene, { minDate: new Date(2026, 2, 15, 18, 0) })
            selectedSpy.target = c
            mouseClick(findChild(c, "day14"))
            compare(selectedSpy.count, 0)
            mouseClick(findChild(c, "day15"))
            compare(selectedSpy.count, 1)
            const day = selectedSpy.signalArguments[0][0]
            compare([day.getFullYear(), day.getMonth(), day.getDate(), day.getHours()], [2026, 2, 15, 0])
            // The owner has not passed it back: the selection stays.
            compare(findChild(c, "day18").children[0].color, Theme.colors.accent)
        }

        function test_arrowsStepAndSelectionFollows() {
            const c = createTemporaryObject(calendar, scene)
            compare(findChild(c, "monthTitle").text, "March 2026")
            mouseClick(findChild(c, "nextMonth"))
            mouseClick(findChild(c, "nextMonth"))
            compare(findChild(c, "monthTitle").text, "May 2026")
            compare(selectedSpy.count, 0)
            // A new day of the same month keeps the browsed month, another month shows it.
            c.selectedDate = new Date(2026, 2, 3)
            compare(findChild(c, "monthTitle").text, "May 2026")
            c.selectedDate = new Date(2027, 0, 9)
            compare(findChild(c, "monthTitle").text, "January 2027")
            mouseClick(findChild(c, "previousMonth"))
            compare(findChild(c, "monthTitle").text, "December 2026")
        }

        function test_todayLinkOnlyWhenAsked() {
            const plain = createTemporaryObject(calendar, scene)
            const withToday = createTemporaryObject(calendar, scene, { showToday: true })
            verify(withToday.height > plain.height)
            compare(findChild(plain, "todayLink").visible, false)
            let asked = 0
            withToday.todayRequested.connect(() => ++asked)
            mouseClick(findChild(withToday, "todayLink"))
            compare(asked, 1)
        }
    }

    TestCase {
        name: "LinkPickers"
        when: windowShown
        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function popupOf() {
            return findChild(scene, "pickerPopup")
        }

        // A popup answers when its closing ends: wait for it to be gone so its answer never reaches the
        // next test.
        function cleanup() {
            const popup = popupOf()
            if (popup)
                popup.close()
            tryVerify(() => popupOf() === null, 10000, "the popup is gone")
            scene.results = []
        }

        function rowsOf(popup) {
            const list = findChild(popup.body, "pickerList")
            return list.visible ? list.count : 0
        }

        function test_typeToFilterChooseAndCloseReturnsTheSet_data() {
            return [
                { tag: "done", close: "done" },
                { tag: "escape", close: "escape" },
                { tag: "click outside", close: "outside" },
            ]
        }
        function test_typeToFilterChooseAndCloseReturnsTheSet(data) {
            const callers = ["c", "ghost"]
            PickerRoutes.showLinkMultiSelectPicker(scene, {
                title: "Pages", searchHint: "Search...", emptyText: "None", noMatchText: "No match",
                items: scene.items, selectedIds: callers }, scene.record)
            const popup = popupOf()
            verify(popup)
            tryCompare(popup, "opened", true)
            compare(popup.form, "dialog")
            compare(rowsOf(popup), 3)
            const field = findChild(popup.body, "searchField")
            mouseClick(field)
            typeText("PLAN")
            tryCompare(popup.body, "query", "PLAN")
            compare(rowsOf(popup), 2)
            const rowA = findChild(popup.body, "pickerRow_a")
            mouseClick(rowA)
            tryCompare(rowA, "selected", true)
            const rowC = findChild(popup.body, "pickerRow_c")
            mouseClick(rowC)
            tryCompare(rowC, "selected", false)
            mouseClick(rowC)
            tryCompare(rowC, "selected", true)
            if (data.close === "done")
                mouseClick(findChild(popup.body, "pickerDone"))
            else if (data.close === "escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(scene, 5, 5)
            tryVerify(() => scene.results.length === 1)
            compare(scene.results[0].slice().sort(), ["a", "c", "ghost"])
            compare(callers, ["c", "ghost"])
        }

        function test_emptyStates() {
            PickerRoutes.showTagPicker(scene, [], [], scene.record, false)
            const popup = popupOf()
            tryCompare(popup, "opened", true)
            compare(findChild(popup.body, "pickerTitle").text, "Tags")
            const empty = findChild(popup.body, "pickerEmpty")
            verify(empty.visible)
            compare(findChild(empty, "emptyText").text, "No tags")
            compare(findChild(empty, "emptyIcon").name, "sell")
            mouseClick(findChild(popup.body, "searchField"))
            typeText("x")
            tryCompare(findChild(empty, "emptyText"), "text", "No tags found")
            compare(findChild(empty, "emptyIcon").name, "search_off")
        }

        function test_narrowWindowGetsTheSheet() {
            scene.Window.window.width = 1023
            PickerRoutes.showLinkMultiSelectPicker(scene, {
                title: "Pages", searchHint: "", emptyText: "", noMatchText: "", items: scene.items,
                selectedIds: [] }, scene.record)
            const popup = popupOf()
            tryCompare(popup, "opened", true)
            compare(popup.form, "bottomSheet")
            compare(popup.y + popup.height, scene.Window.window.height)
            compare(findChild(popup.body, "pickerClose").visible, false)
            scene.Window.window.width = 1024
        }
    }

    TestCase {
        name: "IconSheet"
        when: windowShown
        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function popupOf() {
            return findChild(scene, "pickerPopup")
        }

        // A popup answers when its closing ends: wait for it to be gone so its answer never reaches the
        // next test.
        function cleanup() {
            const popup = popupOf()
            if (popup)
                popup.close()
            tryVerify(() => popupOf() === null, 10000, "the popup is gone")
            scene.results = []
        }

        function test_searchAndChoose() {
            PickerRoutes.showIconMenuSheet(scene, "check_circle", undefined, scene.record)
            const popup = popupOf()
            tryCompare(popup, "opened", true)
            compare(popup.form, "dialog")
            const sheet = popup.body
            compare(findChild(sheet, "colorButton").visible, false)
            compare(findChild(sheet, "iconGrid").count, 70)
            mouseClick(findChild(sheet, "searchField"))
            typeText("zzz")
            tryCompare(findChild(sheet, "nothingFound"), "visible", true)
            compare(findChild(sheet, "iconGrid").visible, false)
            for (let i = 0; i < 3; ++i)
                keyClick(Qt.Key_Backspace)
            typeText("sports soccer")
            tryCompare(findChild(sheet, "iconGrid"), "count", 1)
            const tile = findChild(sheet, "iconTile_sports_soccer")
            verify(tile)
            mouseClick(tile, 10, 10)
            tryCompare(scene, "results", ["sports_soccer"])
        }

        function test_colourPicksReportAtOnce() {
            const colours = []
            PickerRoutes.showIconMenuSheet(scene, "work", undefined, scene.record, c => colours.push(c))
            const popup = popupOf()
            tryCompare(popup, "opened", true)
            const button = findChild(popup.body, "colorButton")
            verify(button.visible)
            mouseClick(button)
            tryVerify(() => popup.body.colorMenu !== null && popup.body.colorMenu.opened)
            mouseClick(findChild(popup.body.colorMenu.content, "paletteColor3"))
            tryCompare(colours, "length", 1)
            verify(Qt.colorEqual(colours[0], "#00C853"))
            // The sheet stays open, showing the colour instead of the palette glyph.
            verify(popup.opened)
            tryCompare(findChild(popup.body, "paletteGlyph"), "visible", false)
            mouseClick(button)
            tryVerify(() => popup.body.colorMenu !== null && popup.body.colorMenu.opened)
            mouseClick(findChild(popup.body.colorMenu.content, "noColor"))
            tryCompare(colours, "length", 2)
            compare(colours[1], undefined)
            tryCompare(findChild(popup.body, "paletteGlyph"), "visible", true)
            compare(scene.results, [])
        }
    }

    TestCase {
        name: "ReorderableGridCard"
        when: windowShown

        function init() { reorderSpy.clear() }

        function test_longPressDragDropsOnAnother() {
            const a = createTemporaryObject(gridCard, scene, { cardId: "a", x: 0, y: 0 })
            const b = createTemporaryObject(gridCard, scene, { cardId: "b", x: 300, y: 0 })
            reorderSpy.target = b
            const aSpy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'reordered' }", scene)
            aSpy.target = a
            mousePress(a, 60, 60)
            wait(650)
            verify(a.dragging)
            // Over itself: nothing.
            mouseMove(a, 70, 60)
            compare(a.highlighted, false)
            for (let x = 80; x <= 360; x += 40)
                mouseMove(a, x, 60)
            tryCompare(b, "highlighted", true)
            mouseRelease(a, 360, 60)
            compare(reorderSpy.count, 1)
            compare(reorderSpy.signalArguments[0][0], "a")
            compare(reorderSpy.signalArguments[0][1], "b")
            compare(aSpy.count, 0)
            verify(!a.dragging)
        }

        function test_dropOnItselfReportsNothing() {
            const a = createTemporaryObject(gridCard, scene, { cardId: "a" })
            reorderSpy.target = a
            mousePress(a, 60, 60)
            wait(650)
            mouseMove(a, 70, 70)
            mouseRelease(a, 70, 70)
            compare(reorderSpy.count, 0)
            compare(a.highlighted, false)
        }

        function test_shortPressIsATap() {
            const a = createTemporaryObject(gridCard, scene, { cardId: "a" })
            let taps = 0
            a.tapped.connect(() => ++taps)
            mousePress(a, 60, 60)
            wait(200)
            mouseRelease(a, 60, 60)
            compare(taps, 1)
            verify(!a.dragging)
        }
    }

    TestCase {
        name: "DayStatsPanel"
        when: windowShown

        readonly property var fiveOfFive: ({
            nothingPlanned: false, completed: 5, planned: 5, fraction: 1, complete: true, centre: "5/5",
            sentence: "5 of 5 done", breakdown: [{ type: "task", text: "Tasks 5/5" }],
            completedList: { titles: ["a", "b", "c", "d"], more: "+1" }, remainingList: { titles: [], more: "" } })

        function test_nothingPlannedShowsOnlyTheLine() {
            const panel = createTemporaryObject(statsPanel, scene, { summary: { nothingPlanned: true } })
            verify(findChild(panel, "nothingPlanned").visible)
            compare(findChild(panel, "completionRing").visible, false)
            compare(findChild(panel, "fullStatsButton").visible, false)
            panel.showFullStats = true
            let asked = 0
            panel.fullStatsRequested.connect(() => ++asked)
            mouseClick(findChild(panel, "fullStatsButton"))
            tryVerify(() => asked === 1)
        }

        function test_ringWaitsForPlayThenEases() {
            const panel = createTemporaryObject(statsPanel, scene, { summary: fiveOfFive, play: false })
            const ring = findChild(panel, "completionRing")
            compare(ring.target, 0)
            compare(ring.color, Theme.colors.success)
            panel.play = true
            compare(ring.target, 1)
            wait(200)
            verify(ring.drawn > 0 && ring.drawn < 1, ring.drawn)
            tryCompare(ring, "drawn", 1, 1000)
            compare(findChild(panel, "ringCentre").text, "5/5")
            compare(findChild(panel, "sentence").text, "5 of 5 done")
            compare(findChild(panel, "moreLine").text, "+1")
            compare(findChild(panel, "nothingCompleted").visible, false)
        }

        function test_fractionAboveOneIsAFullRing() {
            const ring = createTemporaryQmlObject("import Quelta.Pickers; CompletionRing { fraction: 1.7 }", scene)
            compare(ring.target, 1)
        }
    }
}
