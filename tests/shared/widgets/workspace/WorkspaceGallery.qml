import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Workspace

Rectangle {
    width: 420
    height: 120
    color: Theme.colors.background

    Row {
        x: 16
        y: 16
        spacing: 12
        WorkspaceAvatar { objectName: "plain"; name: "garden"; size: 32 }
        WorkspaceAvatar { objectName: "coloured"; name: "Études"; tint: "#34C759"; size: 32 }
        WorkspaceAvatar { objectName: "empty"; name: ""; size: 24 }
        WorkspaceAvatar { objectName: "emoji"; name: "👍🏽 team"; tint: "#007AFF"; size: 40 }
        InviteCountBadge { objectName: "none"; count: 0 }
        InviteCountBadge { objectName: "one"; count: 1 }
        InviteCountBadge { objectName: "twelve"; count: 12 }
    }
}
