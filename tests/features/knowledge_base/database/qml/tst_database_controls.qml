import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Database
import QueltaTest

Item {
    id: window
    width: 800
    height: 700

    Component {
        id: editableComponent
        DbEditableText {
            id: editable
            width: 200
            property var published: []
            onChanged: text => editable.published.push(text)
        }
    }
    Component {
        id: cellComponent
        DbCell {
            id: cell
            width: 220
            property string columnId
            // The host's answers change whenever its block does.
            column: Host.log, Host.column(cell.columnId)
            value: Host.log, Host.value(cell.columnId)
            onChanged: v => Host.setCell(cell.columnId, v)
            onOptionChanged: (c, v) => Host.setOptionCell(c, v)
        }
    }
    Component {
        id: titleComponent
        DbTitleCell {
            property int opens: 0
            width: 240
            height: 32
            title: Host.log, Host.title()
            onChanged: text => Host.setTitle(text)
            onOpen: opens += 1
        }
    }
    Component {
        id: barComponent
        Column {
            property alias bar: bar
            property alias toolbar: toolbar
            width: 600
            DatabaseViewBar {
                id: bar
                width: 600
                views: Host.views
                activeViewId: Host.activeViewId
                onSelectView: id => Host.selectView(id)
                onAddView: DbDialogs.showAddViewMenu(bar, type => Host.addView(type))
            }
            DatabaseToolbar {
                id: toolbar
                onOpenViewMenu: {
                    const view = Host.view(Host.activeViewId)
                    DbDialogs.showViewMenu(toolbar, view, Host.views.length > 1, 0, true, {
                        rename: t => Host.renameView(view.id, t),
                        changeType: t => Host.changeViewType(view.id, t),
                        setCardPreview: on => Host.setCardPreview(view.id, on),
                        duplicate: () => Host.duplicateView(view.id),
                        remove: () => Host.deleteView(view.id)
                    })
                }
                onOpenTemplates: DbDialogs.showTemplatesMenu(toolbar, Host.templates(), {
                    listChanged: t => Host.setTemplates(t),
                    duplicatePage: t => Host.duplicateTemplate(t),
                    deletePage: t => Host.note("delete page " + t.id),
                    open: t => Host.note("open " + t.id),
                    makeRecord: t => Host.note("record " + t.id),
                    create: () => Host.note("create")
                })
            }
        }
    }

    Component {
        id: pageComponent
        Rectangle {
            property alias statusCell: statusCell
            width: window.width
            height: window.height
            color: Theme.colors.background
            Column {
                x: 24
                y: 24
                spacing: 14
                DatabaseViewBar { width: 600; views: Host.views; activeViewId: Host.activeViewId }
                DatabaseToolbar {}
                DbTitleCell { width: 260; title: Host.title() }
                Repeater {
                    model: ["notes", "amount", "tags", "due", "done"]
                    DbCell {
                        required property string modelData
                        width: 360
                        column: Host.column(modelData)
                        value: Host.value(modelData)
                    }
                }
                DbCell { id: statusCell; width: 360; column: Host.column("status"); value: Host.value("status") }
                Row {
                    spacing: 8
                    Repeater {
                        model: 10
                        DbColorDot { required property int index; colorIndex: index }
                    }
                }
                Row {
                    spacing: 6
                    Repeater {
                        model: 10
                        DbOptionChip { required property int index; label: "Option " + index; colorIndex: index }
                    }
                }
            }
        }
    }

    TestCase {
        name: "DatabaseControls"
        when: windowShown

        function init() {
            Host.reset()
        }

        // A closed dialog is destroyed: its properties read undefined.
        function gone(popup) {
            tryVerify(() => popup.visible !== true, 3000)
        }

        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function dialog(name) {
            let found = null
            tryVerify(() => {
                found = findChild(window.Window.window.contentItem.parent, name)
                    || findChild(window, name)
                return found !== null && found.opened
            }, 3000, name + " opens")
            return found
        }

        // Rows of a list are remade when it changes: wait for the row (and its part) to be there.
        function rowPart(list, row, part) {
            let found = null
            tryVerify(() => {
                const r = findChild(list, row)
                found = r && part ? findChild(r, part) : r
                return found !== null && found.visible && found.width > 0
            }, 3000, row + (part ? "/" + part : ""))
            return found
        }

        function openDialog(context, name) {
            let found = null
            tryVerify(() => { found = findChild(context, name); return found !== null && found.opened }, 3000)
            return found
        }

        function test_tapPutsTheCaretAtTheCharacter() {
            const e = createTemporaryObject(editableComponent, window, { text: "hello world" })
            waitForRendering(e)
            mouseClick(e.display, 3, e.display.height / 2)
            tryVerify(() => e.field && e.field.field.activeFocus)
            compare(e.field.field.cursorPosition, 0)
            keyClick(Qt.Key_Escape)
            verify(e.editing, "Escape has no meaning of its own")
        }

        function test_tapPastTheEndOfAWrappedLine() {
            const e = createTemporaryObject(editableComponent, window,
                                            { text: "alpha beta gamma delta epsilon zeta", width: 120 })
            waitForRendering(e)
            verify(e.display.lineCount > 1)
            mouseClick(e.display, 118, 5)
            tryVerify(() => e.field && e.field.field.activeFocus)
            const caret = e.field.field.cursorPosition
            const firstLineEnd = e.field.field.positionAt(1000, 5)
            verify(Math.abs(caret - firstLineEnd) <= 1, caret + " vs " + firstLineEnd)
            verify(caret < e.text.length)
        }

        function test_emptyTextTakesATapAtZero() {
            const e = createTemporaryObject(editableComponent, window, { text: "", height: 30, expand: true })
            waitForRendering(e)
            mouseClick(e, 150, 20)
            tryVerify(() => e.field && e.field.field.activeFocus)
            compare(e.field.field.cursorPosition, 0)
            typeText("ab")
            compare(e.published, ["a", "ab"])
        }

        function test_enterAndShiftEnter() {
            const e = createTemporaryObject(editableComponent, window, { text: "one", submitOnEnter: true })
            waitForRendering(e)
            mouseClick(e.display, 60, 5)
            tryVerify(() => e.field && e.field.field.activeFocus)
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            compare(e.published[e.published.length - 1], "one\n")
            verify(e.editing)
            verify(e.implicitHeight > 25, "the editor grows with a trailing empty line")
            keyClick(Qt.Key_Enter)
            tryCompare(e, "editing", false)
            // Without submitOnEnter, Enter is a line break.
            const f = createTemporaryObject(editableComponent, window, { text: "x", y: 100 })
            mouseClick(f.display, 60, 5)
            tryVerify(() => f.field && f.field.field.activeFocus)
            keyClick(Qt.Key_Return)
            compare(f.published, ["x\n"])
        }

        function test_pasteIsCutAtMaxLength() {
            const e = createTemporaryObject(editableComponent, window, { text: "", maxLength: 2000 })
            waitForRendering(e)
            mouseClick(e, 10, 5)
            tryVerify(() => e.field && e.field.field.activeFocus)
            e.field.field.insert(0, "y".repeat(2500))
            compare(e.controller.text.length, 2000)
            compare(e.published[e.published.length - 1].length, 2000)
        }

        function test_ownerEchoAndTakeOver() {
            const e = createTemporaryObject(editableComponent, window, { text: "ab" })
            mouseClick(e.display, 60, 5)
            tryVerify(() => e.field && e.field.field.activeFocus)
            typeText("c")
            compare(e.controller.text, "abc")
            e.text = "abc"   // the owner stores what was published: left alone
            compare(e.field.field.cursorPosition, 3)
            e.text = "ABC"   // the owner stores something else: taken over
            compare(e.controller.text, "ABC")
            e.field.field.focus = false
            tryCompare(e, "editing", false)
            e.text = "later"
            compare(e.display.text, "later")
        }

        function test_numberCellKeepsTheTypedText() {
            const c = createTemporaryObject(cellComponent, window, { columnId: "amount" })
            waitForRendering(c)
            compare(c.item.editor.display.text, "3.0")
            mouseClick(c.item.editor.display, c.width - 2, 5)
            const field = c.item.editor.field
            tryVerify(() => field && field.field.activeFocus)
            field.field.selectAll()
            keyClick(Qt.Key_Backspace)
            compare(Host.stored("amount"), "none")
            keyClick("1")
            compare(Host.stored("amount"), "1")
            typeText(".")
            compare(Host.stored("amount"), "1.0")
            typeText("2")
            compare(Host.stored("amount"), "1.2")
            typeText("5")
            compare(Host.stored("amount"), "1.25")
            compare(field.field.text, "1.25")
            typeText("x")
            compare(Host.stored("amount"), "1.25")
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Return)
            tryCompare(c.item.editor, "editing", false)
            compare(c.item.editor.display.text, "1.25")
        }

        function test_textTitleAndCheckboxCells() {
            const c = createTemporaryObject(cellComponent, window, { columnId: "notes" })
            mouseClick(c.item, 10, 5)
            tryVerify(() => c.item.editor.field && c.item.editor.field.field.activeFocus)
            typeText("  ")
            compare(Host.stored("notes"), "\"  \"")
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Backspace)
            compare(Host.stored("notes"), "none")
            const box = createTemporaryObject(cellComponent, window, { columnId: "done", y: 100 })
            verify(box.item.checked)
            mouseClick(box.item)
            compare(Host.stored("done"), "none")
            mouseClick(box.item)
            compare(Host.stored("done"), "true")
        }

        function test_pickAnOption() {
            const c = createTemporaryObject(cellComponent, window, { columnId: "status" })
            waitForRendering(c)
            compare(findChild(c.item, "chip").label, "Red")
            mouseClick(c.item, 100, 5)
            const editor = openDialog(c.item, "optionsEditor")
            const green = findChild(editor.contentItem, "option_Green")
            verify(green)
            mouseClick(green, 60, 10)
            gone(editor)
            compare(Host.stored("status"), "\"green\"")
            compare(findChild(c.item, "chip").label, "Green")
        }

        function test_optionsEditorEdits() {
            const c = createTemporaryObject(cellComponent, window, { columnId: "tags" })
            waitForRendering(c)
            mouseClick(c.item, 150, 5)
            const editor = openDialog(c.item, "optionsEditor")
            tryVerify(() => findChild(editor.contentItem, "optionSearch").focused)
            typeText("re")
            compare(editor.model.rowCount(), 2)
            verify(findChild(editor.contentItem, "createRow").visible)
            keyClick(Qt.Key_Backspace); keyClick(Qt.Key_Backspace)
            typeText(" Blue ")
            keyClick(Qt.Key_Return)
            compare(editor.model.query, "")
            compare(Host.column("tags").options.length, 3)
            compare(Host.column("tags").options[2].colorIndex, 2)
            // The hidden id stays in the list handed back.
            verify(Host.stored("tags").indexOf("missing") > 0)
            // Recolour Red, untick Green, delete Blue; the dialog stays open.
            mouseClick(rowPart(editor.contentItem, "option_Red", "colorDot"))
            tryVerify(() => Host.column("tags").options[0].colorIndex === 1)
            mouseClick(rowPart(editor.contentItem, "option_Green"), 60, 10)
            tryVerify(() => Host.stored("tags").indexOf("green") < 0)
            mouseClick(rowPart(editor.contentItem, "option_Blue", "deleteOption"))
            tryVerify(() => Host.column("tags").options.length === 2)
            verify(editor.visible)
            mouseClick(findChild(editor.contentItem, "doneButton"))
            gone(editor)
        }

        function test_columnMenuAndOptionsAbove() {
            const c = createTemporaryObject(cellComponent, window, { columnId: "status" })
            let changes = []
            const menu = DbDialogs.showColumnMenu(c, Host.column("notes"), false, col => {
                changes.push(col.name); Host.updateColumn(col) }, () => Host.deleteColumn("notes"))
            tryCompare(menu, "opened", true)
            const name = findChild(menu.contentItem, "nameField")
            tryVerify(() => name.focused)
            keyClick(Qt.Key_End)
            keyClick("A")
            keyClick("b")
            compare(changes, ["NotesA", "NotesAb"])
            compare(Host.column("notes").name, "NotesAb")
            // Select shows "Options"; the editor opens on top and its edits reach the column.
            verify(!findChild(menu.contentItem, "optionsAction").visible)
            mouseClick(findChild(menu.contentItem, "type_2"))
            compare(Host.column("notes").type, 2)
            verify(findChild(menu.contentItem, "optionsAction").visible)
            waitForRendering(menu.contentItem)
            mouseClick(findChild(menu.contentItem, "optionsAction"))
            const editor = openDialog(menu.contentItem, "optionsEditor")
            verify(editor.z >= menu.z)
            typeText("Low")
            keyClick(Qt.Key_Return)
            compare(Host.column("notes").options.length, 1)
            verify(editor.visible && menu.visible)
            mouseClick(findChild(editor.contentItem, "doneButton"))
            gone(editor)
            // Date shows its switches; delete closes first.
            mouseClick(findChild(menu.contentItem, "type_4"))
            waitForRendering(menu.contentItem)
            const time = findChild(menu.contentItem, "includeTime")
            verify(time.visible)
            mouseClick(time, 40, 10)
            verify(Host.column("notes").includeTime)
            mouseClick(findChild(menu.contentItem, "deleteProperty"))
            gone(menu)
            compare(Host.columnCount, 6)
        }

        function test_titleColumnMenu() {
            const menu = DbDialogs.showColumnMenu(window, Host.column("title"), true, col => {}, () => {})
            tryCompare(menu, "opened", true)
            verify(!findChild(menu.contentItem, "type_0"))
            verify(!findChild(menu.contentItem, "deleteProperty").visible)
            mouseClick(findChild(menu.contentItem, "doneButton"))
            gone(menu)
        }

        function test_viewBarSwitchAddAndViewMenu() {
            const host = createTemporaryObject(barComponent, window)
            waitForRendering(host)
            const boardTab = findChild(host.bar, "viewTab_v2")
            mouseClick(boardTab)
            compare(Host.activeViewId, "v2")
            mouseClick(findChild(host.bar, "addViewButton"))
            const add = openDialog(host.bar, "addViewMenu")
            mouseClick(findChild(add.contentItem, "addLayout_2"))
            gone(add)
            compare(Host.views.length, 3)
            compare(Host.view(Host.activeViewId).type, 2)
            // The view menu of the new gallery view: card content shows only while Gallery is chosen.
            mouseClick(findChild(host.toolbar, "viewMenuButton"))
            const menu = openDialog(host.toolbar, "viewMenu")
            verify(findChild(menu.contentItem, "showCardContent").visible)
            mouseClick(findChild(menu.contentItem, "layout_0"))
            verify(!findChild(menu.contentItem, "showCardContent").visible)
            mouseClick(findChild(menu.contentItem, "layout_2"))
            verify(findChild(menu.contentItem, "showCardContent").visible)
            tryVerify(() => findChild(menu.contentItem, "viewNameField").focused)
            typeText("Pics")
            compare(Host.view(Host.activeViewId).name, "Pics")
            verify(findChild(menu.contentItem, "deleteView").visible)
            mouseClick(findChild(menu.contentItem, "deleteView"))
            gone(menu)
            compare(Host.views.length, 2)
            compare(Host.activeViewId, "v1")
        }

        function test_templatesMenu() {
            const host = createTemporaryObject(barComponent, window)
            waitForRendering(host)
            mouseClick(findChild(host.toolbar, "templatesButton"))
            const menu = openDialog(host.toolbar, "templatesMenu")
            verify(findChild(menu.contentItem, "templateRow_0"))
            verify(findChild(findChild(menu.contentItem, "templateRow_0"), "defaultBadge").visible)
            menu.act("setDefault", 1)
            compare(Host.templateNames(), ["Bug", "Idea*"])
            menu.act("duplicate", 0)
            compare(Host.templateNames(), ["Bug", "Bug (copy)", "Idea*"])
            menu.act("delete", 2)
            compare(Host.templateNames(), ["Bug", "Bug (copy)"])
            verify(Host.log.indexOf("delete page ti") >= 0)
            menu.act("rename", 0)
            const prompt = openDialog(menu.contentItem, "templateNamePrompt")
            const field = findChild(prompt.contentItem, "templateNameField")
            tryVerify(() => field.focused)
            field.input.field.selectAll()
            typeText("  Task  ")
            keyClick(Qt.Key_Return)
            gone(prompt)
            compare(Host.templateNames(), ["Task", "Bug (copy)"])
            mouseClick(findChild(menu.contentItem, "templateRow_1"), 40, 10)
            gone(menu)
            compare(Host.log[Host.log.length - 1].indexOf("record "), 0)
        }

        function test_pickStartMovesTheRangeAndDismissedTimeKeepsIt() {
            const c = createTemporaryObject(cellComponent, window, { columnId: "due", width: 400 })
            waitForRendering(c)
            mouseClick(findChild(c.item, "startLabel"), 10, 5)
            const picker = openDialog(c.item, "datePicker")
            mouseClick(findChild(picker.contentItem, "day31"))
            const time = openDialog(c.item, "timePicker")
            compare(time.hour, 10)
            mouseClick(findChild(time.contentItem, "timeCancel"))
            gone(time)
            compare(Host.stored("due"), "\"2025-03-31T10:00:00.000/2025-03-31T12:30:00.000\"")
            // Picking the end on the start's day at an earlier time gives start + 15 minutes.
            mouseClick(findChild(c.item, "endLabel"), 10, 5)
            const endPicker = openDialog(c.item, "datePicker")
            mouseClick(findChild(endPicker.contentItem, "day31"))
            const endTime = openDialog(c.item, "timePicker")
            compare(endTime.hour, 12)
            for (let i = 0; i < 3; ++i)
                mouseClick(findChild(endTime.contentItem, "hourDown"))
            compare(endTime.hour, 9)
            mouseClick(findChild(endTime.contentItem, "timeOk"))
            gone(endTime)
            compare(Host.stored("due"), "\"2025-03-31T10:00:00.000/2025-03-31T10:15:00.000\"")
        }

        function test_pickerClosingAfterItsCellWentAwayWritesNothing() {
            const c = createTemporaryObject(cellComponent, window, { columnId: "due", width: 400 })
            waitForRendering(c)
            mouseClick(findChild(c.item, "startLabel"), 10, 5)
            const picker = openDialog(c.item, "datePicker")
            const before = Host.stored("due")
            c.destroy()
            wait(50)
            verify(picker.visible !== true)
            compare(Host.stored("due"), before)
        }

        function findByLabel(item, label) {
            if (!item)
                return null
            if (item.label === label && item.visible)
                return item
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) {
                const found = findByLabel(kids[i], label)
                if (found)
                    return found
            }
            return null
        }

        function test_templatePopupWithTheMouse() {
            const host = createTemporaryObject(barComponent, window)
            waitForRendering(host)
            mouseClick(findChild(host.toolbar, "templatesButton"))
            const menu = openDialog(host.toolbar, "templatesMenu")
            // The second (last) template offers "Move up" but no "Move down"; "Set as default" makes it the default.
            mouseClick(findChild(findChild(menu.contentItem, "templateRow_1"), "moreButton"))
            let item = null
            tryVerify(() => { item = findByLabel(window.Window.window.contentItem, "Set as default"); return item !== null })
            verify(findByLabel(window.Window.window.contentItem, "Move up"))
            verify(!findByLabel(window.Window.window.contentItem, "Move down"))
            mouseClick(item)
            tryCompare(Host, "log", ["templates"])
            compare(Host.templateNames(), ["Bug", "Idea*"])
            verify(menu.visible)
            verify(findChild(findChild(menu.contentItem, "templateRow_1"), "defaultBadge").visible)
            verify(!findChild(findChild(menu.contentItem, "templateRow_0"), "defaultBadge").visible)
        }

        function test_titleCellOpensOnHover() {
            const title = createTemporaryObject(titleComponent, window)
            waitForRendering(title)
            const icon = findChild(title, "openAsPage")
            verify(!icon.visible)
            mouseMove(title, 10, 8)
            tryVerify(() => icon.visible)
            mouseMove(icon, 8, 8)
            tryVerify(() => findChild(title, "openTooltip").visible)
            mouseClick(icon, 8, 8)
            compare(title.opens, 1)
            mouseClick(title.editor.display, 1, 8)
            tryVerify(() => title.editor.field && title.editor.field.field.activeFocus)
            keyClick("X")
            compare(Host.title(), "XFirst")
        }

        function test_singleViewOffersNoDelete() {
            const menu = DbDialogs.showViewMenu(window, { id: "v1", type: 0, name: "" }, false, 0, true, {})
            tryCompare(menu, "opened", true)
            verify(!findChild(menu.contentItem, "deleteView").visible)
            verify(!findChild(menu.contentItem, "showCardContent").visible)
            menu.close()
            gone(menu)
        }

        function test_datePickEndWithoutTime() {
            const c = createTemporaryObject(cellComponent, window, { columnId: "due", width: 400 })
            waitForRendering(c)
            verify(findChild(c.item, "endLabel").visible)
            c.timeFormat = "h24"
            compare(findChild(c.item, "startLabel").text, "28 Mar 2025 10:00")
            compare(findChild(c.item, "endLabel").text, "28 Mar 2025 12:30")
            mouseClick(findChild(c.item, "clearDate"))
            compare(Host.stored("due"), "none")
        }

        // The date cell's times follow the user's clock, as the block hands it to its table and page
        // properties.
        function test_dateCellFollowsTheClockFormat_data() {
            return [{ tag: "24-hour", format: "h24", start: "28 Mar 2025 10:00", end: "28 Mar 2025 12:30" },
                    { tag: "12-hour", format: "h12", start: "28 Mar 2025 10:00 AM", end: "28 Mar 2025 12:30 PM" }]
        }
        function test_dateCellFollowsTheClockFormat(data) {
            const c = createTemporaryObject(cellComponent, window, { columnId: "due", width: 400 })
            waitForRendering(c)
            c.timeFormat = data.format
            compare(findChild(c.item, "startLabel").text, data.start)
            compare(findChild(c.item, "endLabel").text, data.end)
        }

        function shoot(name) {
            wait(300)
            const image = grabImage(window.Window.window.contentItem)
            image.save("db-" + name + "-" + (Theme.dark ? "dark" : "light") + ".png")
        }

        function test_zz_screenshots_data() {
            return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
        }

        function test_zz_screenshots(data) {
            Theme.setTheme(data.dark ? Theme.Dark : Theme.Light)
            const page = createTemporaryObject(pageComponent, window)
            waitForRendering(page)
            shoot("cells")
            const status = page.statusCell
            mouseClick(status.item, 100, 5)
            const editor = openDialog(status.item, "optionsEditor")
            shoot("options-editor")
            editor.close()
            gone(editor)
            const menu = DbDialogs.showColumnMenu(page, Host.column("due"), false, col => {}, () => {})
            tryCompare(menu, "opened", true)
            shoot("column-menu")
            menu.close()
            gone(menu)
            const view = DbDialogs.showViewMenu(page, { id: "v3", type: 2, name: "", showCardPreview: true }, true, 0,
                                                true, {})
            tryCompare(view, "opened", true)
            shoot("view-menu")
            view.close()
            gone(view)
            const add = DbDialogs.showAddViewMenu(page, t => {})
            tryCompare(add, "opened", true)
            shoot("add-view")
            add.close()
            gone(add)
            const templates = DbDialogs.showTemplatesMenu(page, Host.templates(), {})
            tryCompare(templates, "opened", true)
            shoot("templates")
            templates.close()
            gone(templates)
            const date = DbDialogs.showDatePicker(page, new Date(2025, 2, 28), new Date(1900, 0, 1),
                                                  new Date(2200, 0, 1), d => {})
            tryCompare(date, "opened", true)
            shoot("date-picker")
            date.close()
            gone(date)
            const time = DbDialogs.showTimePicker(page, 9, 30, t => {})
            tryCompare(time, "opened", true)
            shoot("time-picker")
            time.close()
            gone(time)
            Theme.setTheme(Theme.Light)
        }
    }
}
