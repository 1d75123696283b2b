import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Database

// An option's label on its colour at the theme's chip opacity.
Rectangle {
    id: root

    property string label
    property int colorIndex: 0

    implicitWidth: text.implicitWidth + 12
    implicitHeight: text.implicitHeight + 4
    radius: 8
    color: Theme.withAlpha(DbRules.optionColor(root.colorIndex), Theme.colors.chipOpacity)

    DbText {
        id: text
        x: 6
        y: 2
        width: Math.min(implicitWidth, Math.max(0, root.width - 12))
        style: Theme.text.labelMedium
        font.weight: Font.Medium
        color: Theme.colors.textPrimary
        text: root.label
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
