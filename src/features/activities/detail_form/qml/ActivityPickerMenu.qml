import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// The options of a picker's anchored menu: each a leading mark (an 18 px icon or a small dot), the
// label and a check on the current value. A tap closes the menu with the option's value.
Item {
    id: body

    // Set by the anchored panel that shows the menu.
    property var panel: null
    // Entries of ActivityPickerFrame.pickerMenuItem.
    property var entries: []

    implicitHeight: column.implicitHeight + 12
    implicitWidth: {
        let widest = 0
        for (let i = 0; i < repeater.count; ++i) {
            const row = repeater.itemAt(i)
            if (row)
                widest = Math.max(widest, row.naturalWidth)
        }
        return widest + 12
    }

    Column {
    id: column
    x: 6
    y: 6
    width: body.width - 12
    Repeater {
        id: repeater
        model: body.entries
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            readonly property bool hasMark: row.modelData.mark === "icon" || row.modelData.mark === "dot"
            readonly property real naturalWidth: 16 + (row.hasMark ? 28 : 0) + label.implicitWidth
                                                 + (row.modelData.selected ? 26 : 0)
            objectName: "menuOption" + row.index
            width: column.width
            implicitHeight: 36

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: hover.hovered ? Theme.colors.subtleFill : "transparent"
            }
            Item {
                id: mark
                x: 8
                width: row.hasMark ? 18 : 0
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                ActivityFieldIcon {
                    visible: row.modelData.mark === "icon"
                    iconName: row.modelData.icon || ""
                    size: 18
                    color: row.modelData.color !== undefined ? row.modelData.color : Theme.colors.textSecondary
                }
                Rectangle {
                    visible: row.modelData.mark === "dot"
                    anchors.centerIn: parent
                    width: row.modelData.dotSize || 10
                    height: width
                    radius: width / 2
                    color: row.modelData.color !== undefined ? row.modelData.color : Theme.colors.textSecondary
                }
            }
            StyledText {
                id: label
                x: mark.x + mark.width + (row.hasMark ? 10 : 0)
                width: row.width - x - (row.modelData.selected ? 34 : 8)
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.bodyMedium
                color: Theme.colors.textPrimary
                lineHeight: 1
                elide: Text.ElideRight
                maximumLineCount: 1
                text: row.modelData.label
            }
            Icon {
                objectName: "menuCheck"
                visible: !!row.modelData.selected
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 18
                color: Theme.colors.textPrimary
            }
            HoverHandler {
                id: hover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: {
                    if (body.panel)
                        body.panel.finish(row.modelData.value)
                }
            }
        }
    }
    }
}
