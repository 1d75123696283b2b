import QtQuick
import Quelta.Theme
import Quelta.Shared

// The round settings button of the compact headers, with the count of pending workspace invitations.
Item {
    id: root

    property color color: Theme.colors.accent
    property var tapAction: null
    property real size: 38
    // Pending invitations of the open account's workspaces.
    property int inviteCount: PendingInvites.count

    width: root.size
    height: root.size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.faded(root.color, Theme.Faint)
    }

    Icon {
        anchors.centerIn: parent
        name: "tune"
        size: 20
        color: root.color
    }

    InviteCountBadge {
        objectName: "inviteBadge"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: -2
        anchors.rightMargin: -2
        count: root.inviteCount
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (root.tapAction)
                root.tapAction()
        }
    }
    Accessible.role: Accessible.Button
}
