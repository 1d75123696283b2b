import QtQuick
import Quelta.Theme
import Quelta.Shared

// A sync mode to choose: the chosen one shows its icon and bold title in the primary colour and a filled
// check circle, the others a plain title and an empty circle.
SyncSettingsRow {
    id: tile

    property bool selected: false

    iconColor: tile.selected ? Theme.scheme.primary : Theme.colors.textSecondary
    titleBold: tile.selected
    titleColor: tile.selected ? Theme.scheme.primary : Theme.colors.textPrimary
    Accessible.checkable: true
    Accessible.checked: tile.selected

    Icon {
        objectName: "modeMark"
        name: tile.selected ? "check_circle" : "radio_button_unchecked"
        size: 24
        color: tile.selected ? Theme.scheme.primary : Theme.colors.textTertiary
    }
}
