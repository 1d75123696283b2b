import QtQuick
import Quelta.Theme
import Quelta.Shared

// One option of an anchored menu: optional leading icon, label, check mark when selected.
Item {
    id: row

    property string label
    property string iconName
    property bool selected: false
    property bool destructive: false
    readonly property bool hovered: hover.hovered

    signal tapped()

    // Width that shows the whole label, independent of the width the row is given.
    readonly property real naturalWidth: labelText.implicitWidth + 16 + (row.iconName.length > 0 ? 24 : 0)
                                         + (row.selected ? 24 : 0)

    implicitWidth: content.implicitWidth + 16
    implicitHeight: content.implicitHeight + 12

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: row.hovered ? Theme.colors.subtleFill : "transparent"
        Behavior on color { ColorAnimation { duration: 90 } }
    }

    Row {
        id: content
        x: 8
        y: 6
        width: row.width - 16
        spacing: 8
        Icon {
            visible: row.iconName.length > 0
            name: row.iconName
            size: 16
            color: Theme.colors.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
        StyledText {
            id: labelText
            style: Theme.text.bodySmall
            text: row.label
            elide: Text.ElideRight
            maximumLineCount: 1
            // One line's own height: the style's taller line would leave its room below the glyphs and
            // lift the label above the icons' centres.
            lineHeight: 1
            color: row.destructive ? Theme.colors.error : Theme.colors.textPrimary
            width: content.width - (row.iconName.length > 0 ? 24 : 0) - (row.selected ? 24 : 0)
            anchors.verticalCenter: parent.verticalCenter
        }
        Icon {
            visible: row.selected
            name: "check"
            size: 16
            color: Theme.colors.textPrimary
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: row.tapped()
    }
}
