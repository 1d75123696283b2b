import QtQuick
import Quelta.Theme
import Quelta.Shared

// A labelled row of the wide side panel: icon, 8 px, label; it does not bounce.
Item {
    id: row

    property string iconName
    property string label
    property bool selected: false
    property bool filled: false
    property bool action: false
    property color accent: Theme.colors.accent

    signal tapped()

    implicitHeight: 38
    Accessible.role: Accessible.Button
    Accessible.name: row.label

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
    }
    Row {
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        AnimatedNavIcon {
            name: row.iconName
            size: 26
            font.weight: row.action ? Font.Bold : Font.Normal
            color: row.selected ? row.accent : Theme.colors.navIconInactive
            fill: row.filled ? 1 : undefined
        }
        StyledText {
            width: row.width - 12 - 34
            anchors.verticalCenter: parent.verticalCenter
            style: Theme.text.labelMedium
            text: row.label
            elide: Text.ElideRight
            maximumLineCount: 1
            font.weight: row.selected ? Font.DemiBold : Font.Medium
            color: row.selected ? row.accent : (row.action ? style.color : Theme.colors.textSecondary)
        }
    }
    TapHandler { onTapped: row.tapped() }
}
