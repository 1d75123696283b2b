import QtQuick
import Quelta.Theme
import Quelta.Shared

// A settings row with a single-choice segmented button; choosing the marked segment does nothing.
Item {
    id: tile

    property string iconName
    property string title
    property var segments: []
    property int selectedIndex: 0
    property bool wide: false
    signal changed(int index)

    width: parent ? parent.width : 0
    implicitHeight: tile.wide ? 52 : stackedColumn.implicitHeight + 28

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

    Component {
        id: segmentedButton
        Rectangle {
            implicitWidth: segRow.implicitWidth + 6
            implicitHeight: tile.wide ? 30 : 36
            radius: height / 2
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.faded(Theme.colors.border, Theme.Soft)
            Row {
                id: segRow
                x: 3
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: tile.segments
                    Rectangle {
                        id: segment
                        required property int index
                        required property string modelData
                        objectName: "segment" + index
                        readonly property bool marked: index === tile.selectedIndex
                        width: segLabel.implicitWidth + (tile.wide ? 22 : 28)
                        height: (tile.wide ? 30 : 36) - 6
                        radius: height / 2
                        color: segment.marked ? Theme.faded(Theme.colors.accent, Theme.Soft) : "transparent"
                        StyledText {
                            lineHeight: 1
                            id: segLabel
                            anchors.centerIn: parent
                            text: segment.modelData
                            style: Theme.text.labelMedium
                            font.pixelSize: tile.wide ? 12 : 13
                            font.weight: Font.Medium
                            color: segment.marked ? Theme.colors.textPrimary : Theme.colors.textSecondary
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                if (!segment.marked)
                                    tile.changed(segment.index)
                            }
                        }
                    }
                }
            }
        }
    }

    Loader {
        visible: tile.wide
        active: tile.wide
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: segmentedButton
    }

    Column {
        id: stackedColumn
        visible: !tile.wide
        x: 50
        y: 14
        width: tile.width - x - 16
        spacing: 10
        StyledText {
            width: parent.width
            text: tile.title
            wrapMode: Text.Wrap
            style: Theme.text.titleSmall
        }
        Loader {
            active: !tile.wide
            sourceComponent: segmentedButton
        }
    }
}
