import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Workspace

// One workspace of the switcher: its avatar and label, the member count when shared, a check mark on the
// active one, and the menu button. A tap (or Enter) switches to it.
Rectangle {
    id: row

    property string workspaceId
    property string label
    property var tint: undefined
    property bool active: false
    property int memberCount: 1
    property bool compact: false
    readonly property color rowColor: row.tint !== undefined && row.tint !== null ? row.tint : Theme.colors.warning
    signal tapped()
    signal menuRequested(point anchor)

    implicitHeight: row.compact ? 40 : 52
    radius: 10
    color: hover.hovered || row.activeFocus ? Theme.faded(Theme.colors.textPrimary, Theme.Faint) : "transparent"
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: row.label

    WorkspaceAvatar {
        id: avatar
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        size: row.compact ? 24 : 32
        name: row.label
        tint: row.tint
    }
    StyledText {
        objectName: "rowLabel"
        anchors.left: avatar.right
        anchors.leftMargin: 8
        anchors.right: trailing.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        lineHeight: 1
        style: row.compact ? Theme.text.bodyMedium : Theme.text.bodyLarge
        font.weight: row.active ? Font.DemiBold : Font.Normal
        text: row.label
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Icon {
            visible: row.memberCount > 1
            anchors.verticalCenter: parent.verticalCenter
            name: "people"
            size: 16
            color: Theme.colors.textTertiary
        }
        StyledText {
            objectName: "memberCount"
            visible: row.memberCount > 1
            anchors.verticalCenter: parent.verticalCenter
            lineHeight: 1
            style: Theme.text.bodySmall
            color: Theme.colors.textTertiary
            text: String(row.memberCount)
        }
        Icon {
            objectName: "activeMark"
            visible: row.active
            anchors.verticalCenter: parent.verticalCenter
            name: "check"
            size: 20
            color: row.rowColor
        }
        IconActionButton {
            id: menuButton
            objectName: "rowMenuButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "more_horiz"
            iconSize: 20
            iconColor: Theme.colors.textTertiary
            onClicked: row.menuRequested(menuButton.mapToItem(null, menuButton.width, menuButton.height))
        }
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: row.tapped() }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            row.tapped()
        }
    }
}
