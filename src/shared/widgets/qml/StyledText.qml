import QtQuick
import Quelta.Theme

// Text in one of the theme's text styles.
Text {
    id: root

    property textStyle style: Theme.text.bodyMedium

    color: root.style.color
    font.family: root.style.family
    font.pixelSize: root.style.size * root.ThemeScope.effectiveTextScale
    font.weight: root.style.weight
    font.letterSpacing: root.style.letterSpacing
    lineHeightMode: Text.ProportionalHeight
    lineHeight: root.style.height > 0 ? root.style.height : 1
}
