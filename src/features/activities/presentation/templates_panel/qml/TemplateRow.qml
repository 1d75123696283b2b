import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// One row of the templates panel: the optional drag handle, the icon in the activity's colour, the title
// on one line, the repeat badge of a recurring blueprint and the row's menu button.
Item {
    id: row

    property string title
    property string iconName
    property color color: Theme.colors.textSecondary
    property bool recurring: false
    property bool showHandle: false
    property bool hoverEnabled: true
    // The handle's own area, for the panel's drag; null without a handle.
    readonly property Item handle: showHandle ? handleArea : null
    readonly property Item menuButton: menuArea

    signal tapped()
    signal menuRequested(point windowPosition)

    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: tapArea.containsMouse || menuArea.containsMouse ? Theme.colors.subtleFill : "transparent"
    }
    MouseArea {
        id: tapArea
        objectName: "templateRowTap"
        anchors.fill: parent
        hoverEnabled: row.hoverEnabled
        cursorShape: Qt.PointingHandCursor
        onClicked: row.tapped()
    }

    Row {
        id: line
        anchors.left: parent.left
        anchors.leftMargin: row.showHandle ? 4 : 10
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Item {
            visible: row.showHandle
            width: row.showHandle ? 24 : 0
            height: 34
            Icon {
                anchors.centerIn: parent
                name: "drag_indicator"
                size: 18
                color: Theme.colors.textTertiary
            }
            MouseArea {
                id: handleArea
                objectName: "templateDragHandle"
                anchors.fill: parent
                cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                preventStealing: true
            }
        }
        Item { width: row.showHandle ? 6 : 0; height: 1 }
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: row.iconName && Icons.glyph(row.iconName, Icons.Regular).length > 0 ? row.iconName : "alarm"
            size: 20
            color: row.color
        }
        Item { width: 8; height: 1 }
        StyledText {
            id: titleText
            objectName: "templateRowTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: line.width - x - (row.recurring ? 22 : 0) - 4 - menuBox.width
            text: row.title
            style: Theme.text.bodyLarge
            font.weight: Font.Medium
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
            maximumLineCount: 1
            // One line's own height, so the text centres on the icons beside it.
            lineHeight: 1
        }
        Item { width: row.recurring ? 6 : 0; height: 1 }
        Icon {
            objectName: "recurringBadge"
            visible: row.recurring
            width: row.recurring ? 16 : 0
            anchors.verticalCenter: parent.verticalCenter
            name: "repeat"
            size: 16
            color: Theme.colors.recurring
        }
        Item { width: 4; height: 1 }
        Item {
            id: menuBox
            width: 34
            height: 34
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: menuArea.containsMouse ? Theme.faded(Theme.colors.textPrimary, Theme.Faint) : "transparent"
            }
            Icon {
                anchors.centerIn: parent
                name: "more_horiz"
                size: 18
                color: Theme.colors.textSecondary
            }
            MouseArea {
                id: menuArea
                objectName: "templateRowMenu"
                anchors.fill: parent
                hoverEnabled: row.hoverEnabled
                onClicked: mouse => row.menuRequested(menuArea.mapToItem(null, mouse.x, mouse.y))
            }
        }
    }
}
