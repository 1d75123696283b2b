import QtQuick
import QtQuick.Templates as T
import QtTest
import Quelta.Theme
import Quelta.Shared

Item {
    id: scene
    width: 600
    height: 400

    Component { id: filled; FilledButton { text: "Save" } }
    Component { id: textButton; TextButton { text: "Cancel" } }
    Component { id: outlined; OutlinedButton { text: "Export" } }
    Component { id: toggle; StyledSwitch { text: "Reminders" } }
    Component {
        id: dialog
        StyledDialog {
            title: "Delete this page?"
            standardButtons: T.Dialog.Ok | T.Dialog.Cancel
            StyledText { text: "It moves to the bin." }
        }
    }
    Component {
        id: menu
        StyledMenu {
            property int renames: 0
            T.Action { text: "Rename"; onTriggered: renames++ }
            StyledMenuItem { text: "Delete" }
        }
    }

    TestCase {
        name: "StyledControls"
        when: windowShown

        function cleanup() {
            Theme.setTheme(Theme.Light)
        }

        function test_buttonsTakeTheirThemeStyle_data() {
            return [
                { tag: "filled", component: filled, style: "filledButton" },
                { tag: "text", component: textButton, style: "textButton" },
                { tag: "outlined", component: outlined, style: "outlinedButton" },
            ]
        }

        function test_buttonsTakeTheirThemeStyle(data) {
            const button = createTemporaryObject(data.component, scene, { x: 20, y: 20 })
            let clicks = 0
            button.clicked.connect(() => clicks++)
            const style = Theme.theme[data.style]
            compare(button.background.radius, style.radius)
            compare(button.leftPadding, style.paddingH)
            compare(button.topPadding, style.paddingV)
            compare(button.font.pixelSize, style.text.size)
            compare(button.background.color, style.background)
            mouseClick(button)
            compare(clicks, 1)
            button.enabled = false
            mouseClick(button)
            compare(clicks, 1, "a disabled button takes no click")
            // The label follows the theme.
            const label = button.contentItem.children[1]
            Theme.setTheme(Theme.Dark)
            compare(label.color, button.disabledForeground)
            button.enabled = true
            compare(label.color, Theme.theme[data.style].foreground)
            compare(button.background.color, Theme.theme[data.style].background)
        }

        // A button laid out wider than its content, like the full-width buttons of the sheets and pickers,
        // keeps its icon and label together in its middle.
        function test_wideButtonCentresItsContent_data() {
            return [
                { tag: "filled", component: filled, icon: "" },
                { tag: "outlined with icon", component: outlined, icon: "clear" },
            ]
        }

        function test_wideButtonCentresItsContent(data) {
            const button = createTemporaryObject(data.component, scene, { x: 20, y: 20, width: 320,
                                                                          iconName: data.icon })
            const icon = button.contentItem.children[0]
            const label = button.contentItem.children[1]
            compare(icon.visible, data.icon.length > 0)
            const first = icon.visible ? icon : label
            const left = first.mapToItem(button, 0, 0).x
            const right = label.mapToItem(button, label.width, 0).x
            verify(Math.abs((left + right) / 2 - button.width / 2) <= 1,
                   "content " + left + ".." + right + " in a button " + button.width + " wide")
            compare(label.width, label.implicitWidth)
            // Narrower than its content, the label is cut at the button's padding.
            button.width = button.leftPadding + button.rightPadding + (icon.visible ? icon.width + button.spacing : 0) + 10
            verify(label.width < label.implicitWidth)
            verify(label.mapToItem(button, label.width, 0).x <= button.width - button.rightPadding + 0.5)
        }

        function test_filledButtonDrawsItsStyleAndDisabledFill() {
            const button = createTemporaryObject(filled, scene, { x: 20, y: 20 })
            waitForRendering(button)
            let image = grabImage(button)
            compare(image.pixel(6, button.height / 2), Theme.theme.filledButton.background)
            button.enabled = false
            waitForRendering(button)
            image = grabImage(button)
            compare(image.pixel(6, button.height / 2), Theme.theme.filledButton.disabledBackground)
        }

        function test_switchTogglesOnClickInTheThemeColours() {
            const control = createTemporaryObject(toggle, scene, { x: 20, y: 20 })
            const track = control.indicator
            compare(track.color, Theme.theme.switchControl.edge)
            mouseClick(control)
            verify(control.checked)
            compare(track.color, Theme.theme.switchControl.background)
            keyClick(Qt.Key_Space)
            verify(!control.checked, "the keyboard toggles it too")
        }

        function test_dialogButtonsAreThemedTextButtons() {
            const box = createTemporaryObject(dialog, scene)
            let accepted = 0
            box.accepted.connect(() => accepted++)
            box.open()
            tryCompare(box, "opened", true)
            const buttons = box.footer
            compare(buttons.count, 2)
            let ok = null
            for (let i = 0; i < buttons.count; ++i) {
                const button = buttons.itemAt(i)
                verify(button.buttonStyle !== undefined, "a kit button, not the stock one")
                compare(button.contentItem.children[1].color, Theme.theme.textButton.foreground)
                if (button.text === "OK")
                    ok = button
            }
            verify(ok !== null)
            verify(ok.width > 0 && ok.height > 0, "laid out")
            mouseClick(ok)
            compare(accepted, 1)
            tryCompare(box, "visible", false)
        }

        function test_menuEntriesOfActionsAreThemed() {
            const popup = createTemporaryObject(menu, scene)
            popup.popup(20, 20)
            tryCompare(popup, "opened", true)
            const rename = popup.itemAt(0)
            verify(rename.look !== undefined, "an action becomes a kit menu item")
            compare(rename.font.pixelSize, Theme.theme.popupMenu.text.size)
            compare(popup.background.children[1].color, Theme.theme.popupMenu.background)
            mouseClick(rename)
            compare(popup.renames, 1)
            tryCompare(popup, "visible", false)
        }
    }
}
