import QtQuick
import QtQuick.Controls
import Quelta.Theme

ApplicationWindow {
    id: window

    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "Quelta"
    color: Theme.colors.background
    font.family: Theme.fontFamily
    // Views draw with the kit's styled controls; the palette only keeps anything the toolkit draws by
    // itself (scroll bars, a stray control) in the theme's colours.
    palette.window: Theme.colors.background
    palette.windowText: Theme.colors.textPrimary
    palette.base: Theme.colors.surface
    palette.alternateBase: Theme.colors.surfaceVariant
    palette.text: Theme.colors.textPrimary
    palette.placeholderText: Theme.colors.textTertiary
    palette.button: Theme.colors.surfaceVariant
    palette.buttonText: Theme.colors.textPrimary
    palette.highlight: Theme.scheme.primary
    palette.highlightedText: Theme.scheme.onPrimary
    palette.mid: Theme.colors.border
    palette.dark: Theme.colors.textTertiary
    palette.light: Theme.colors.surface
    palette.midlight: Theme.colors.surfaceVariant
    palette.shadow: Theme.colors.shadow
}
