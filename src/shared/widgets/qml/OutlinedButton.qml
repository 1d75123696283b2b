import QtQuick
import Quelta.Theme
import Quelta.Shared

// An action with an outline, in the theme's outlined button style.
StyledButton {
    buttonStyle: Theme.theme.outlinedButton
    disabledBackground: "transparent"
    disabledForeground: Theme.colors.textTertiary
}
