import QtQuick
import Quelta.Theme
import Quelta.Shared

// A secondary action drawn as text only, in the theme's text button style.
StyledButton {
    buttonStyle: Theme.theme.textButton
    disabledBackground: "transparent"
    disabledForeground: Theme.colors.textTertiary
}
