import QtQuick
import Quelta.Theme
import Quelta.Shared

// The main action of a screen or dialog, in the theme's filled button style.
StyledButton {
    buttonStyle: Theme.theme.filledButton
}
