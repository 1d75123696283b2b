import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Tags
import QueltaTest

Item {
    id: window
    width: 900
    height: 700

    Component {
        id: pageComponent
        TagsPage {
            anchors.fill: parent
            screen: Harness.screen
        }
    }

    TestCase {
        name: "TagEditor"
        when: windowShown

        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        property var page: null

        function init() {
            Harness.reset(false)
            window.width = 900
            page = createTemporaryObject(pageComponent, window)
            waitForRendering(page)
        }

        function cleanup() {
            const popup = editorPopup()
            if (popup)
                popup.close()
            wait(200)
        }

        function editorPopup() {
            return findChild(page, "tagEditorPopup")
        }

        function openedEditor() {
            tryVerify(() => editorPopup() !== null)
            const popup = editorPopup()
            tryCompare(popup, "opened", true)
            return popup.editor
        }

        function test_createWithPaletteAndIconMenu() {
            mouseClick(findChild(page, "addTagTile"))
            const editor = openedEditor()
            compare(editorPopup().sheet, false)
            // A new tag's name takes the focus at once; no delete row.
            tryVerify(() => editor.nameField.field.activeFocus)
            verify(!findChild(editor, "deleteRow").visible)
            typeText("  Garden  ")
            mouseClick(findChild(editor, "swatch_6"))
            verify(Qt.colorEqual(editor.selectedColor, "#22C55E"))
            // Tapping the selected circle keeps it.
            mouseClick(findChild(editor, "swatch_6"))
            verify(Qt.colorEqual(editor.selectedColor, "#22C55E"))
            mouseClick(findChild(editor, "iconRow"))
            tryVerify(() => findChild(editor, "pickerPopup"))
            const menu = findChild(editor, "pickerPopup")
            verify(menu)
            tryCompare(menu, "opened", true)
            const iconTile = findChild(menu.body, "iconTile_work")
            verify(iconTile)
            mouseClick(iconTile, 10, 10)
            tryCompare(editor, "selectedIcon", "work")
            // A second menu dismissed without a choice keeps the first icon.
            mouseClick(findChild(editor, "iconRow"))
            tryVerify(() => findChild(editor, "pickerPopup"))
            const second = findChild(editor, "pickerPopup")
            tryCompare(second, "opened", true)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !findChild(editor, "pickerPopup"))
            compare(editor.selectedIcon, "work")
            mouseClick(findChild(editor, "saveTagButton"))
            tryCompare(Harness.events, "length", 1)
            const event = Harness.events[0]
            compare(event.kind, "added")
            compare(event.name, "Garden")
            compare(event.color, 0xFF22C55E)
            compare(event.iconName, "work")
            tryVerify(() => !editorPopup())
            verify(findChild(page, "tagTile_" + event.id))
        }

        function test_blankNameKeepsTheEditorOpen() {
            mouseClick(findChild(page, "addTagTile"))
            const editor = openedEditor()
            typeText("   ")
            mouseClick(findChild(editor, "saveTagButton"))
            wait(200)
            compare(Harness.events.length, 0)
            verify(editorPopup() && editorPopup().opened)
        }

        function test_editClearsTheColour() {
            TagRoutes.showTagEditor(page, Harness.screen, "work", null)
            const editor = openedEditor()
            wait(50)
            verify(!editor.nameField.field.activeFocus)
            compare(editor.nameField.field.text, "Work")
            verify(!findChild(editor, "deleteRow").visible)
            mouseClick(findChild(editor, "clearColor"))
            compare(editor.selectedColor, undefined)
            mouseClick(findChild(editor, "saveTagButton"))
            tryCompare(Harness.events, "length", 1)
            compare(Harness.events[0].kind, "updated")
            compare(Harness.events[0].color, undefined)
            compare(Harness.events[0].iconName, "work")
        }

        function test_clearIconAndBarrierDiscards() {
            TagRoutes.showTagEditor(page, Harness.screen, "work", null)
            const editor = openedEditor()
            mouseClick(findChild(editor, "clearIcon"))
            compare(editor.selectedIcon, "")
            // A press outside the panel closes the editor and keeps nothing.
            mouseClick(page, 5, 5)
            tryVerify(() => !editorPopup())
            compare(Harness.events.length, 0)
        }

        function test_sheetOnCompactWindows() {
            window.width = 400
            waitForRendering(page)
            mouseClick(findChild(page, "addTagTile"))
            const editor = openedEditor()
            compare(editorPopup().sheet, true)
            typeText("Errands")
            mouseClick(findChild(editor, "saveTagButton"))
            tryCompare(Harness.events, "length", 1)
            compare(Harness.events[0].name, "Errands")
            compare(Harness.events[0].color, undefined)
        }
    }
}
