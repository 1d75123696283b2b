import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail
import Quelta.Testing

// The recurrence editor and the display toggles over a real form, with real mouse and keys, narrow.
Item {
    id: scene
    width: 500
    height: 900

    property ActivityDetailFormModel form: null

    Component {
        id: editorComponent
        Column {
            width: scene.width - 32
            x: 16
            spacing: 16
            property alias section: sectionLoader.item
            property alias display: displaySection
            Loader {
                id: sectionLoader
                width: parent.width
                height: item ? item.implicitHeight : 0
                active: scene.form && scene.form.periodicity !== 0
                sourceComponent: ActivityDetailRecurrenceSection { form: scene.form }
            }
            ActivityDetailDisplaySection { id: displaySection; width: parent.width; form: scene.form }
        }
    }

    TestCase {
        id: test
        name: "ActivityDetailRecurrence"
        when: windowShown

        property var view: null

        function init() {
            scene.form = FormFixture.newForm()
            test.view = createTemporaryObject(editorComponent, scene)
        }

        function shown(name) {
            const item = findChild(test.view, name)
            return item !== null && item.visible
        }

        function test_controlsPerPeriodicity_data() {
            return [
                { tag: "daily", periodicity: 1, unit: "d.", weekdays: false, pattern: false },
                { tag: "weekdays", periodicity: 2, unit: "", weekdays: false, pattern: false },
                { tag: "weekly", periodicity: 4, unit: "wk.", weekdays: true, pattern: false },
                { tag: "monthly", periodicity: 5, unit: "mo.", weekdays: false, pattern: true },
                { tag: "custom days", periodicity: 7, customUnit: 0, unit: "d.", weekdays: false, pattern: false },
                { tag: "custom weeks", periodicity: 7, customUnit: 1, unit: "wk.", weekdays: true, pattern: false }
            ]
        }
        function test_controlsPerPeriodicity(data) {
            scene.form.selectPeriodicity(data.periodicity)
            if (data.customUnit !== undefined)
                scene.form.setCustomUnit(data.customUnit)
            tryVerify(() => test.view.section !== null)
            wait(100)  // laid out
            compare(findChild(test.view, "stepperUnit").text, data.unit)
            compare(shown("weekdayPicker"), data.weekdays)
            compare(shown("monthlyPatternRow"), data.pattern)
            compare(shown("dayOfMonthPicker"), data.pattern)
            compare(shown("unitChip_0"), data.periodicity === 7)
            if (data.pattern) {
                // No pattern reads as "Day of month"; the week of month replaces the day circles.
                compare(findChild(test.view, "monthlyPatternRow").selectedIndex, 0)
                mouseClick(findChild(findChild(test.view, "monthlyPatternRow"), "segment_1"))
                tryVerify(() => shown("weekOfMonthPicker") && !shown("dayOfMonthPicker"))
                compare(findChild(test.view, "weekOfMonthPicker").selectedIndex, 0)
            }
        }

        // The steps clamp and rewrite the field; a typed value goes in as typed, one report per edit.
        function test_intervalStepper() {
            scene.form.selectPeriodicity(1)
            tryVerify(() => test.view.section !== null)
            wait(100)  // laid out
            const row = findChild(test.view, "intervalRow")
            const field = findChild(row, "stepperField")
            mouseClick(findChild(row, "stepMinus"))
            wait(200)
            compare(scene.form.repeatInterval, 1)
            compare(field.activeController.text, "1")
            mouseClick(field)
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_1)
            compare(scene.form.repeatInterval, 1)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_5)
            compare(scene.form.repeatInterval, 15)
            keyClick(Qt.Key_Minus)
            keyClick(Qt.Key_0)
            compare(field.activeController.text, "150")
            compare(scene.form.repeatInterval, 150)
            mouseClick(findChild(row, "stepPlus"))
            tryCompare(scene.form, "repeatInterval", 99)
            compare(field.activeController.text, "99")
            mouseClick(findChild(row, "stepPlus"))
            wait(200)
            compare(scene.form.repeatInterval, 99)
            // "9" is an edit of its own; clearing the field and typing 0 report nothing after it.
            mouseClick(field)
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_Backspace)
            compare(scene.form.repeatInterval, 9)
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_0)
            compare(field.activeController.text, "0")
            compare(scene.form.repeatInterval, 9)
        }

        // The first "After N times" shows and holds 10; plus gives 11. By date: its clear mark only clears.
        function test_endBlock() {
            scene.form.selectPeriodicity(1)
            tryVerify(() => test.view.section !== null)
            wait(100)  // laid out
            const pill = findChild(test.view, "endModePill")
            mouseClick(findChild(pill, "segment_2"))
            tryCompare(scene.form, "repeatCount", 10)
            const count = findChild(test.view, "endCountRow")
            tryCompare(findChild(count, "stepperField").activeController, "text", "10")
            mouseClick(findChild(count, "stepPlus"))
            tryCompare(scene.form, "repeatCount", 11)
            compare(findChild(count, "stepperField").activeController.text, "11")

            mouseClick(findChild(pill, "segment_1"))
            tryCompare(scene.form, "endMode", 1)
            scene.form.setRepeatEndDate(new Date(2031, 2, 5))
            const row = findChild(test.view, "endDateRow")
            tryCompare(findChild(row, "endDateText"), "text", "Until 5 Mar 2031")
            mouseClick(findChild(row, "endDateClear"))
            tryCompare(scene.form, "repeatEndDate", undefined)
            wait(200)
            compare(findChild(scene.Window.window.contentItem, "endDatePickerDialog"), null)
            // A tap on the row opens the date dialog; Cancel changes nothing.
            mouseClick(findChild(row, "endDatePick"))
            let dialog = null
            tryVerify(() => (dialog = findChild(scene.Window.window.contentItem, "endDatePickerDialog")) !== null
                             || findDialog() !== null, 2000)
            wait(250)
            const cancel = findChild(findDialog(), "endDateCancel")
            mouseClick(cancel)
            wait(250)
            compare(scene.form.repeatEndDate, undefined)
        }

        function findDialog() {
            const items = scene.Window.window.contentItem.children
            for (let i = 0; i < items.length; ++i) {
                const found = findChild(items[i], "endDatePickerDialog")
                if (found)
                    return found
            }
            return findChild(test.view, "endDatePickerDialog")
        }

        // Each switch flips only its own flag; all three may be off.
        function test_displayToggles() {
            const names = ["toggleTimeline", "toggleList", "toggleCategories"]
            const flags = ["showOnTimeline", "showInList", "showInCategories"]
            for (let i = 0; i < 3; ++i) {
                mouseClick(findChild(test.view.display, names[i]))
                tryCompare(scene.form, flags[i], false)
                for (let j = 0; j < 3; ++j)
                    compare(scene.form[flags[j]], j > i, flags[j])
            }
            mouseClick(findChild(findChild(test.view.display, "toggleList"), "displaySwitch"))
            tryCompare(scene.form, "showInList", true)
            wait(200)
            compare(scene.form.showOnTimeline, false)
        }
    }
}
