import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Workspace
import Quelta.Settings

// Who is signed in, and the ways to the workspaces, the sync settings and the log-in page.
SettingsSection {
    id: section

    required property SettingsScreen screen
    // The active workspace ({ name, personal } or null) and the pending invitations, or null.
    property var workspaces: null
    property var openWorkspaceSwitcher: null
    property var openSyncSettings: null
    property var logIn: null
    readonly property bool ru: section.screen.russian
    readonly property var active: section.workspaces ? section.workspaces.active : null
    readonly property int invites: section.workspaces && section.workspaces.pendingInvites
                                   ? section.workspaces.pendingInvites.length : 0

    SettingsTile {
        objectName: "userRow"
        visible: section.screen.hasAccount
        height: visible ? implicitHeight : 0
        wide: section.wide
        title: section.screen.userTitle
        value: section.screen.userEmail
        showChevron: false
        implicitHeight: section.wide ? 52 : 72
        leading: Component {
            Rectangle {
                objectName: "avatar"
                width: section.wide ? 28 : 44
                height: width
                radius: width / 2
                color: Theme.faded(Theme.colors.accent, Theme.Wash)
                StyledText {
                    lineHeight: 1
                    anchors.centerIn: parent
                    text: section.screen.avatarInitial
                    style: section.wide ? Theme.text.labelMedium : Theme.text.titleMedium
                    font.weight: Font.Bold
                    color: Theme.colors.accent
                }
            }
        }
    }
    SettingsTile {
        objectName: "workspacesRow"
        wide: section.wide
        iconName: "workspaces"
        title: section.ru ? "Рабочие пространства" : "Workspaces"
        value: !section.active ? "" : section.active.personal ? (section.ru ? "Личное" : "Personal")
                                                              : section.active.name
        trailing: section.invites > 0 ? badge : null
        tapAction: () => { if (section.openWorkspaceSwitcher) section.openWorkspaceSwitcher() }
        Component {
            id: badge
            InviteCountBadge { objectName: "inviteBadge"; count: section.invites }
        }
    }
    SettingsTile {
        objectName: "syncRow"
        wide: section.wide
        iconName: "sync"
        title: section.ru ? "Синхронизация" : "Sync"
        value: section.screen.hasAccount ? (section.ru ? "Управление синхронизацией устройств" : "Manage device sync")
                                         : (section.ru ? "Управление синхронизацией" : "Manage sync")
        tapAction: () => { if (section.openSyncSettings) section.openSyncSettings() }
    }
    SettingsTile {
        objectName: "loginRow"
        visible: !section.screen.hasAccount
        height: visible ? implicitHeight : 0
        wide: section.wide
        iconName: "login"
        title: section.ru ? "Войти" : "Log in"
        value: section.ru ? "Синхронизация между устройствами" : "Sync between devices"
        tapAction: () => { if (section.logIn) section.logIn() }
    }
}
