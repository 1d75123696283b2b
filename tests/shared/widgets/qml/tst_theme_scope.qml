import QtQuick
import QtQuick.Templates as T
import QtTest
import Quelta.Theme
import Quelta.Shared

// A scale or density set on a subtree reaches every text inside it, through nested scopes, reparenting
// and popups opened from inside it, and nothing outside it.
Item {
    id: root
    width: 600
    height: 400

    Item {
        id: outside
        StyledText { id: plain; text: "Outside"; style: Theme.text.bodyMedium }
    }

    Item {
        id: panel
        ThemeScope.textScale: 0.94
        ThemeScope.compactDensity: true

        StyledText { id: scaled; text: "Inside"; style: Theme.text.bodyMedium }
        Item {
            id: nested
            ThemeScope.textScale: 0.5
            StyledText { id: nestedText; text: "Nested"; style: Theme.text.bodyMedium }
        }
        Item {
            id: loose
            ThemeScope.compactDensity: false
            StyledText { id: looseText; text: "Loose" }
        }
        FilledButton { id: button; text: "Done" }
    }
    FilledButton { id: plainButton; text: "Done" }

    Component {
        id: popupComponent
        T.Popup {
            parent: T.Overlay.overlay
            contentItem: Item {
                StyledText { objectName: "popupText"; text: "In a popup" }
            }
        }
    }
    Component {
        id: movingText
        StyledText { text: "Moved" }
    }

    TestCase {
        name: "ThemeScope"
        when: windowShown

        function test_scopes_multiply_down_the_tree() {
            const size = Theme.text.bodyMedium.size
            compare(plain.font.pixelSize, Math.round(size))
            compare(scaled.ThemeScope.effectiveTextScale, 0.94)
            fuzzyCompare(nestedText.ThemeScope.effectiveTextScale, 0.47, 1e-9)
            verify(scaled.font.pixelSize < plain.font.pixelSize)
            compare(outside.ThemeScope.effectiveTextScale, 1)
        }

        function test_the_nearest_density_decides() {
            verify(scaled.ThemeScope.effectiveCompact)
            verify(!looseText.ThemeScope.effectiveCompact)
            verify(!plain.ThemeScope.effectiveCompact)
            verify(button.implicitHeight < plainButton.implicitHeight)
        }

        function test_a_text_follows_its_new_parent() {
            const text = createTemporaryObject(movingText, outside)
            compare(text.ThemeScope.effectiveTextScale, 1)
            text.parent = panel
            compare(text.ThemeScope.effectiveTextScale, 0.94)
            text.parent = outside
            compare(text.ThemeScope.effectiveTextScale, 1)
        }

        function test_a_scope_set_later_reaches_what_exists() {
            compare(plain.ThemeScope.effectiveTextScale, 1)
            outside.ThemeScope.textScale = 1.25
            compare(plain.ThemeScope.effectiveTextScale, 1.25)
            outside.ThemeScope.textScale = 1
            compare(plain.ThemeScope.effectiveTextScale, 1)
        }

        function test_a_popup_opened_inside_takes_the_scope() {
            const popup = createTemporaryObject(popupComponent, nested)
            popup.open()
            tryCompare(popup, "opened", true)
            const text = findChild(popup.contentItem, "popupText")
            fuzzyCompare(text.ThemeScope.effectiveTextScale, 0.47, 1e-9)
            const outer = createTemporaryObject(popupComponent, outside)
            outer.open()
            tryCompare(outer, "opened", true)
            compare(findChild(outer.contentItem, "popupText").ThemeScope.effectiveTextScale, 1)
        }
    }
}
