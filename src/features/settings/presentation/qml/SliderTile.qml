import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

// A settings row with a slider: every step of a drag reports its value.
Item {
    id: tile

    property string iconName
    property string title
    property string valueLabel
    property real value: 0
    property real minimum: 0
    property real maximum: 1
    property int divisions: 0
    property bool wide: false
    signal changed(real value)

    width: parent ? parent.width : 0
    implicitHeight: tile.wide ? 52 : 84

    Icon {
        x: tile.wide ? 0 : 16
        y: tile.wide ? (tile.height - height) / 2 : 16
        name: tile.iconName
        iconStyle: Icons.Round
        size: tile.wide ? 16 : 20
        color: Theme.colors.accent
    }

    StyledText {
        lineHeight: 1
        visible: tile.wide
        x: 26
        width: 134
        anchors.verticalCenter: parent.verticalCenter
        text: tile.title
        elide: Text.ElideRight
        style: Theme.text.bodyMedium
        font.weight: Font.Medium
        color: Theme.colors.textSecondary
    }

    Rectangle {
        visible: tile.wide
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 120 + 36 + 8 + 24
        height: 36
        radius: 20
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.faded(Theme.colors.border, Theme.Soft)
    }

    AppSlider {
        id: slider
        objectName: "slider"
        x: tile.wide ? tile.width - 120 - 36 - 8 - 12 : 46
        y: tile.wide ? (tile.height - height) / 2 : 40
        width: tile.wide ? 120 : tile.width - 46 - 8
        from: tile.minimum
        to: tile.maximum
        divisions: tile.divisions
        value: tile.value
        onChanged: v => tile.changed(v)
    }

    StyledText {
        objectName: "valueLabel"
        lineHeight: 1
        x: tile.wide ? tile.width - 36 - 12 : tile.width - 16 - 36
        y: tile.wide ? (tile.height - height) / 2 : 16
        width: 36
        horizontalAlignment: Text.AlignRight
        text: tile.valueLabel
        style: Theme.text.bodyMedium
        font.weight: Font.DemiBold
        color: Theme.colors.accent
    }

    StyledText {
        visible: !tile.wide
        x: 50
        y: 16
        width: tile.width - 50 - 60
        text: tile.title
        elide: Text.ElideRight
        style: Theme.text.titleSmall
    }
}
