import QtQuick
import QtQuick.Templates as T
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail
import Quelta.Testing

// The form's fields on their own and together in a small form, with real mouse and keyboard input, on a
// narrow (500) and a wide (1200) window.
Item {
    id: scene
    width: 500
    height: 900

    property ActivityDetailFormModel form: null

    Component {
        id: formComponent
        Flickable {
            anchors.fill: parent
            contentHeight: column.height
            property alias title: titleField
            property alias description: descriptionField
            property alias schedule: section
            property alias status: statusField
            property alias type: typeField
            property alias priority: priorityField
            property alias icon: iconField
            property alias glyph: iconGlyph
            property alias notification: notificationField
            property alias details: detailsGroup
            Column {
                id: column
                x: 16
                width: parent.width - 32
                spacing: ActivityDetailFields.sectionSpacing(ViewUtils.isDesktopOverlay(scene.width))
                Row {
                    width: parent.width
                    spacing: 8
                    ActivityIconGlyph { id: iconGlyph; form: scene.form; visible: ViewUtils.isDesktopOverlay(scene.width) }
                    ActivityTitleField { id: titleField; width: parent.width - (iconGlyph.visible ? iconGlyph.width + 8 : 0) }
                }
                ActivityDescriptionField { id: descriptionField; width: parent.width }
                ActivityDetailDateSection { id: section; width: parent.width; form: scene.form; timeFormat: "h24" }
                ActivityDetailFormGroup {
                    id: detailsGroup
                    width: parent.width
                    title: "Details"
                    ActivityStatusField { id: statusField; form: scene.form }
                    ActivityTypeField { id: typeField; form: scene.form }
                    ActivityPriorityField { id: priorityField; form: scene.form }
                }
                ActivityDetailFormGroup {
                    width: parent.width
                    title: "Appearance"
                    visible: !ViewUtils.isDesktopOverlay(scene.width)
                    ActivityIconField { id: iconField; form: scene.form }
                }
                ActivityDetailFormGroup {
                    width: parent.width
                    title: "Notification"
                    ActivityNotificationField { id: notificationField; form: scene.form }
                }
            }
        }
    }

    // Puts text on the clipboard through a text input, as a user's copy would.
    TextEdit {
        id: clipboardSource
        visible: false
    }

    property var results: []
    function record(value) { scene.results = scene.results.concat([value]) }

    TestCase {
        id: test
        name: "ActivityDetailFields"
        when: windowShown

        property var view: null

        function overlay() {
            return scene.T.Overlay.overlay
        }

        function show(width) {
            scene.width = width
            scene.form = FormFixture.newForm()
            test.view = createTemporaryObject(formComponent, scene)
            verify(test.view)
            tryCompare(scene.Window.window, "width", width)
            waitForRendering(test.view)
            return test.view
        }

        function cleanup() {
            // Closes whatever a test left open.
            for (let i = 0; i < 3; ++i)
                keyClick(Qt.Key_Escape)
            wait(250)
            scene.results = []
        }

        // The shown item of that name over the window; closed popups may linger until they are deleted.
        function popupItem(name) {
            const search = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (!child.visible)
                        continue
                    if (child.objectName === name)
                        return child
                    const found = search(child)
                    if (found)
                        return found
                }
                return null
            }
            return search(test.overlay())
        }

        function waitForPopup(name) {
            tryVerify(() => test.popupItem(name) !== null && test.popupItem(name).visible, 2000, name)
            const item = test.popupItem(name)
            waitForRendering(item)
            wait(200)
            return item
        }

        function waitClosed(name) {
            tryVerify(() => test.popupItem(name) === null || !test.popupItem(name).visible, 2000, name + " closed")
        }

        function typeText(text) {
            for (const c of text)
                keyClick(c)
        }

        function dayOf(value) {
            return value === undefined ? undefined : Qt.formatDate(value, "dd.MM.yyyy")
        }

        // The one breakpoint, tested at each size class: wide from 1024 on, every block switching at once.
        function test_breakpoint_data() {
            return [{ tag: "compact", width: 500, wide: false }, { tag: "medium", width: 700, wide: false },
                    { tag: "expanded", width: 900, wide: false }, { tag: "just narrow", width: 1023, wide: false },
                    { tag: "wide", width: 1024, wide: true }, { tag: "wider", width: 1200, wide: true }]
        }
        function test_breakpoint(data) {
            const view = show(data.width)
            compare(view.title.wide, data.wide)
            compare(view.schedule.wide, data.wide)
            compare(view.status.wide, data.wide)
            compare(findChild(view.details, "sectionLabelText").text, data.wide ? "Details" : "DETAILS")
            compare(ActivityDetailFields.sectionSpacing(data.wide), data.wide ? 18 : 20)
            // Resizing across the breakpoint switches at once.
            scene.width = data.wide ? 800 : 1100
            tryCompare(view.status, "wide", !data.wide)
            compare(findChild(view.details, "sectionLabelText").text, data.wide ? "DETAILS" : "Details")
        }

        function test_groupDividers() {
            const view = show(500)
            const dividers = []
            const collect = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === "groupDivider" && child.visible)
                        dividers.push(child)
                    collect(child)
                }
            }
            collect(view.details)
            compare(dividers.length, 2)
            compare(dividers[0].x, 16)
            // A group with one child draws none.
            dividers.length = 0
            collect(view.notification.parent.parent.parent)
            compare(dividers.length, 0)
        }

        function test_startDateTypedLive_data() {
            return [{ tag: "narrow", width: 500, sheet: "sheetContentSlot" }, { tag: "wide", width: 1200, sheet: "pickerDialogFrame" }]
        }
        // Typing a complete date changes the card behind the sheet at once, and dismissing keeps it.
        function test_startDateTypedLive(data) {
            const view = show(data.width)
            compare(findChild(view.schedule.startCard, "dateSegment").text, "Date")
            compare(findChild(view.schedule.startCard, "timeSegment").text, "Time")
            verify(!findChild(view.schedule, "clearScheduleButton").visible)
            mouseClick(findChild(view.schedule.startCard, "dateSegment"))
            const frame = waitForPopup(data.sheet)
            verify(frame.height > 400, "sheet height " + frame.height)
            compare(findChild(frame, "sheetTitle").text, "Start date")
            verify(findChild(frame, "sheetCalendar").showToday)
            mouseClick(findChild(frame, "dateField").input)
            typeText("0503202")
            compare(scene.form.dueDate, undefined)
            compare(findChild(frame, "dateField").text, "05.03.202")
            keyClick("5")
            tryCompare(findChild(view.schedule.startCard, "dateSegment"), "text", "05.03.2025")
            compare(dayOf(scene.form.dueDate), "05.03.2025")
            keyClick(Qt.Key_Escape)
            waitClosed(data.sheet)
            compare(dayOf(scene.form.dueDate), "05.03.2025")
            verify(findChild(view.schedule, "clearScheduleButton").visible)
        }

        // The end-date sheet refuses a day before the start; "Done" then names the fault until the next key.
        function test_endDateRefusesDayBeforeStart() {
            const view = show(500)
            scene.form.selectDueDate(new Date(2025, 2, 10))
            mouseClick(findChild(view.schedule.endCard, "dateSegment"))
            const frame = waitForPopup("sheetContentSlot")
            compare(findChild(frame, "sheetTitle").text, "End date")
            verify(!findChild(frame, "sheetCalendar").showToday)
            mouseClick(findChild(frame, "dateField").input)
            typeText("09032025")
            wait(50)
            compare(scene.form.endDate, undefined)
            mouseClick(findChild(frame, "doneButton"))
            compare(findChild(frame, "sheetError").text, "Invalid date")
            verify(findChild(frame, "sheetError").visible)
            keyClick(Qt.Key_Backspace)
            verify(!findChild(frame, "sheetError").visible)
            for (let i = 0; i < 9; ++i)
                keyClick(Qt.Key_Backspace)
            compare(findChild(frame, "dateField").text, "")
            typeText("15032025")
            tryCompare(scene.form, "endDate", new Date(2025, 2, 15))
            mouseClick(findChild(frame, "doneButton"))
            waitClosed("sheetContentSlot")
            compare(dayOf(scene.form.endDate), "15.03.2025")
            compare(dayOf(scene.form.dueDate), "10.03.2025")
        }

        function test_emptyDoneAndTimeSheet() {
            const view = show(1200)
            mouseClick(findChild(view.schedule.startCard, "timeSegment"))
            const frame = waitForPopup("pickerDialogFrame")
            compare(findChild(frame, "sheetTitle").text, "Start time")
            mouseClick(findChild(frame, "doneButton"))
            compare(findChild(frame, "sheetError").text, "Enter time")
            mouseClick(findChild(frame, "timeField").input)
            typeText("2400")
            verify(!findChild(frame, "sheetError").visible)
            compare(scene.form.dueTime, undefined)
            mouseClick(findChild(frame, "doneButton"))
            compare(findChild(frame, "sheetError").text, "Invalid time")
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Backspace)
            typeText("1530")
            tryCompare(scene.form, "dueTime", 15 * 60 + 30)
            mouseClick(findChild(frame, "doneButton"))
            waitClosed("pickerDialogFrame")
            compare(findChild(view.schedule.startCard, "timeSegment").text, "15:30")
            // The barrier closes the dialog with no answer.
            mouseClick(findChild(view.schedule.endCard, "timeSegment"))
            waitForPopup("pickerDialogFrame")
            mouseClick(scene, 10, 10)
            waitClosed("pickerDialogFrame")
            compare(scene.form.endTime, undefined)
        }

        // The section's "Clear" clears all four; a sheet's "Clear" only its own value.
        function test_clear() {
            const view = show(500)
            scene.form.selectDueTime(9 * 60)
            const clear = findChild(view.schedule, "clearScheduleButton")
            verify(clear.visible)
            compare(findChild(view.schedule.startCard, "dateSegment").text, "Date")
            compare(findChild(view.schedule.startCard, "timeSegment").text, "09:00")
            mouseClick(clear)
            tryCompare(clear, "visible", false)
            compare(scene.form.dueTime, undefined)

            scene.form.selectDueDate(new Date(2025, 2, 5))
            scene.form.selectDueTime(10 * 60)
            scene.form.selectEndDate(new Date(2025, 2, 6))
            mouseClick(findChild(view.schedule.startCard, "dateSegment"))
            const frame = waitForPopup("sheetContentSlot")
            compare(findChild(frame, "dateField").text, "05.03.2025")
            mouseClick(findChild(frame, "clearButton"))
            waitClosed("sheetContentSlot")
            compare(scene.form.dueDate, undefined)
            compare(scene.form.dueTime, 10 * 60)
            compare(dayOf(scene.form.endDate), "06.03.2025")
            mouseClick(clear)
            tryCompare(clear, "visible", false)
            compare(scene.form.endDate, undefined)
        }

        // A recurring activity's dates read "Today" and do nothing; its times still open the sheet.
        function test_recurringDates() {
            const view = show(500)
            scene.form.selectPeriodicity(1)
            const dateSegment = findChild(view.schedule.startCard, "dateSegment")
            compare(dateSegment.text, "Today")
            compare(findChild(view.schedule.endCard, "dateSegment").text, "Today")
            mouseClick(dateSegment)
            mouseClick(findChild(view.schedule.endCard, "dateSegment"))
            wait(150)
            compare(test.popupItem("sheetContentSlot"), null)
            mouseClick(findChild(view.schedule.startCard, "timeSegment"))
            const frame = waitForPopup("sheetContentSlot")
            compare(findChild(frame, "sheetTitle").text, "Start time")
        }

        // Wide: the status menu opens at the press, a choice sets it, Escape keeps it, and an opening without
        // a tap-down shows nothing.
        function test_statusMenuWide() {
            const view = show(1200)
            scene.form.selectStatus(3)
            const field = view.status
            compare(findChild(field, "pillLabel").text, "Cancelled")
            const press = Qt.point(field.width - 40, field.height / 2)
            mouseClick(field, press.x, press.y)
            const option = waitForPopup("menuOption0")
            const menu = option.parent
            const at = field.mapToItem(null, press.x, press.y)
            const menuAt = menu.mapToItem(null, 0, 0)
            verify(Math.abs(menuAt.y - at.y) < 60, "menu at " + menuAt.y + ", press at " + at.y)
            verify(Math.abs(menuAt.x - at.x) < 300)
            // Cancelled is neither offered nor checked.
            compare(findChild(menu, "menuOption3"), null)
            for (let i = 0; i < 3; ++i)
                verify(!findChild(findChild(menu, "menuOption" + i), "menuCheck").visible)
            mouseClick(findChild(menu, "menuOption2"))
            tryCompare(scene.form, "status", 2)
            waitClosed("menuOption0")
            compare(findChild(field, "pillLabel").text, "Completed")

            mouseClick(field, press.x, press.y)
            const again = waitForPopup("menuOption0")
            verify(findChild(findChild(again.parent, "menuOption2"), "menuCheck").visible)
            keyClick(Qt.Key_Escape)
            waitClosed("menuOption0")
            compare(scene.form.status, 2)

            // No tap-down: nothing opens, nothing changes.
            field.open()
            wait(200)
            compare(test.popupItem("menuOption0"), null)
            compare(scene.form.status, 2)
        }

        // Narrow: the type sheet offers Task, Event, Habit and checks the current one; a tap sets it.
        function test_typeAndPrioritySheets() {
            const view = show(500)
            mouseClick(view.type)
            const first = waitForPopup("sheetOption0")
            const sheet = first.parent.parent
            compare(findChild(sheet, "sheetTitle").text, "Type")
            const labels = []
            for (let i = 0; i < 3; ++i)
                labels.push(findChild(sheet, "sheetOption" + i))
            verify(findChild(labels[0], "sheetCheck").visible)
            verify(!findChild(labels[2], "sheetCheck").visible)
            mouseClick(labels[2])
            waitClosed("sheetOption0")
            compare(scene.form.type, 0)
            compare(findChild(view.type, "valueLabel").text, "Habit")

            mouseClick(view.priority)
            const priority = waitForPopup("sheetOption0")
            mouseClick(priority)
            waitClosed("sheetOption0")
            compare(scene.form.priority, 0)
            compare(findChild(view.priority, "valueLabel").text, "Basic")
        }

        // Pasting two lines into the title gives one line; Enter adds nothing and ends editing.
        function test_titlePaste() {
            const view = show(500)
            clipboardSource.text = "Buy milk\nand bread"
            clipboardSource.selectAll()
            clipboardSource.copy()
            mouseClick(view.title.input)
            keySequence(StandardKey.Paste)
            tryCompare(view.title, "text", "Buy milk and bread")
            keyClick(Qt.Key_Return)
            compare(view.title.text, "Buy milk and bread")
            verify(!view.title.input.activeFocus)
            verify(!view.title.validate() === false)
        }

        // The title is one line: Tab types no tab there (nor in the tab's title) but moves on to the
        // description, and a pasted tab becomes a space.
        function test_titleTab() {
            const view = show(1200)
            mouseClick(view.title.input)
            typeText("Call")
            keyClick(Qt.Key_Tab)
            compare(view.title.text, "Call")
            verify(view.description.input.activeFocus)
            typeText("x")
            compare(view.description.input.text, "x")
            clipboardSource.text = "Call\tAnna"
            clipboardSource.selectAll()
            clipboardSource.copy()
            mouseClick(view.title.input)
            keySequence(StandardKey.SelectAll)
            keySequence(StandardKey.Paste)
            tryCompare(view.title, "text", "Call Anna")
        }

        function test_titleValidation() {
            const view = show(1200)
            verify(!view.title.validate())
            compare(findChild(view.title, "titleError").text, "Enter title")
            mouseClick(view.title.input)
            typeText("   ")
            verify(view.title.validate())
            verify(!findChild(view.title, "titleError").visible)
        }

        // Twelve lines show ten and scroll on a narrow window, all twelve on a wide one.
        function test_descriptionLines() {
            const view = show(500)
            const field = view.description
            compare(field.height, 3 * field.lineHeight)
            mouseClick(field.input)
            for (let i = 1; i <= 12; ++i) {
                typeText("l" + i)
                if (i < 12)
                    keyClick(Qt.Key_Return)
            }
            compare(field.input.lineCount, 12)
            compare(field.height, 10 * field.lineHeight)
            verify(field.viewport.contentY > 0)
            scene.width = 1200
            tryCompare(field, "height", 12 * field.lineHeight)
        }

        function iconName() {
            return Icons.categoryIconNames(Icons.categoryIds()[0])[0]
        }

        // The clear button removes the icon, keeps the colour and opens nothing.
        function test_iconClear() {
            const view = show(500)
            const field = view.icon
            compare(findChild(field, "iconFieldLabel").text, "Choose an icon")
            verify(!findChild(field, "clearIconButton").visible)
            scene.form.selectIcon(iconName())
            scene.form.selectColor("#ff336699")
            compare(findChild(field, "iconFieldLabel").text, "Icon selected")
            waitForRendering(field)
            mouseClick(findChild(field, "clearIconButton"))
            tryCompare(scene.form, "iconName", "")
            wait(150)
            compare(test.popupItem("iconGrid"), null)
            compare(findChild(field, "iconFieldLabel").text, "Choose an icon")
            verify(Qt.colorEqual(scene.form.color, "#ff336699"))
        }

        // A colour chosen in the sheet applies at once and stays when the sheet closes without an icon.
        function test_colourWithoutIcon_data() {
            return [{ tag: "row, narrow", width: 500 }, { tag: "glyph, wide", width: 1200 }]
        }
        function test_colourWithoutIcon(data) {
            const view = show(data.width)
            const opener = data.width > 1000 ? view.glyph : view.icon
            mouseClick(opener)
            const grid = waitForPopup("iconGrid")
            const sheet = grid.parent
            mouseClick(findChild(sheet, "colorButton"))
            const swatch = waitForPopup("paletteColor2")
            mouseClick(swatch)
            tryVerify(() => scene.form.color !== undefined)
            keyClick(Qt.Key_Escape)
            waitClosed("iconGrid")
            verify(scene.form.color !== undefined)
            compare(scene.form.iconName, "")
            // Picking an icon applies it.
            mouseClick(opener)
            const again = waitForPopup("iconGrid")
            const tile = again.itemAtIndex(1)
            verify(tile)
            const name = tile.objectName
            mouseClick(tile)
            waitClosed("iconGrid")
            compare("iconTile_" + scene.form.iconName, name)
        }

        // The reminder row: shown only with a start time, its own labels, the picker's answer as a result.
        function test_notification_data() {
            return [{ tag: "narrow", width: 500, option: "sheetOption" }, { tag: "wide", width: 1200, option: "menuOption" }]
        }
        function test_notification(data) {
            const view = show(data.width)
            const row = view.notification
            verify(!row.visible)
            scene.form.selectDueTime(8 * 60)
            verify(row.visible)
            scene.form.setNotificationMinutes(90)
            compare(row.label, "1 h 30 min before")
            waitForRendering(row)
            mouseClick(row, row.width - 60, row.height / 2)
            const first = waitForPopup(data.option + "0")
            const list = data.option === "sheetOption" ? first.parent.parent : first.parent
            for (let i = 0; i < 9; ++i) {
                const option = findChild(list, data.option + i)
                verify(option, "option " + i)
                verify(!findChild(option, data.option === "menuOption" ? "menuCheck" : "sheetCheck").visible)
            }
            mouseClick(findChild(list, data.option + "8"))
            waitClosed(data.option + "0")
            compare(scene.form.notificationMinutes, 1440)
            compare(row.label, "24 h before")
            mouseClick(row, row.width - 60, row.height / 2)
            const none = waitForPopup(data.option + "0")
            mouseClick(none)
            waitClosed(data.option + "0")
            compare(scene.form.notificationMinutes, undefined)
            compare(row.label, "No notification")
            // Without the time the row goes and the value stays.
            scene.form.setNotificationMinutes(0)
            compare(row.label, "At start time")
            scene.form.selectDueTime(undefined)
            verify(!row.visible)
            scene.form.selectDueTime(9 * 60)
            compare(row.label, "At start time")
            // Wide, opened without a tap-down: nothing.
            if (data.width > 1000) {
                row.open()
                wait(150)
                compare(test.popupItem("menuOption0"), null)
            }
        }

        // The plain time dialog answers the picked time, or nothing when cancelled.
        function test_selectTime() {
            show(1200)
            ActivityDateTimePickers.selectTime(scene, { hour: 9, minute: 5 }, scene.record)
            const hours = waitForPopup("hourWheel")
            tryCompare(hours, "currentIndex", 9)
            tryVerify(() => hours.activeFocus)
            keyClick(Qt.Key_Down)
            mouseClick(test.popupItem("okButton"))
            waitClosed("hourWheel")
            compare(scene.results.length, 1)
            compare(scene.results[0].hour, 10)
            compare(scene.results[0].minute, 5)
            ActivityDateTimePickers.selectTime(scene, { hour: 9, minute: 5 }, scene.record)
            waitForPopup("hourWheel")
            mouseClick(test.popupItem("cancelButton"))
            waitClosed("hourWheel")
            compare(scene.results.length, 2)
            compare(scene.results[1], undefined)
        }

        // A picker whose field goes while it is open goes with it, and nothing reaches the form.
        function test_fieldGoneWhilePickerOpen() {
            const view = show(500)
            mouseClick(view.priority)
            waitForPopup("sheetOption3")
            mouseClick(view.schedule.startCard)
            view.destroy()
            waitClosed("sheetOption0")
            wait(100)
            compare(scene.form.priority, 1)
        }
    }
}
