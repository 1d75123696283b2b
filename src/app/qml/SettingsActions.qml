import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.App

// Where the settings screen's account rows lead: paths through the router, and the workspace switcher.
QtObject {
    id: actions

    required property AppShell shell
    // Where the workspace switcher opens.
    property Item context: null
    readonly property var router: actions.shell.router
    readonly property var workspaces: actions.shell.seams ? actions.shell.seams.workspaces : null

    function goTo(path) { actions.shell.router.go(path) }

    // Stands for the workspace switcher sheet until it exists.
    function openWorkspaceSwitcher() { const d = actions.comingSoon.createObject(actions.context); if (d) d.open() }

    property Component comingSoon: Component {
        StyledDialog {
            id: dialog
            objectName: "workspaceSwitcherDialog"
            parent: Overlay.overlay
            width: 360
            title: Qt.uiLanguage.startsWith("ru") ? "Рабочие пространства" : "Workspaces"
            onClosed: dialog.destroy()
            StyledText {
                width: 312
                wrapMode: Text.Wrap
                style: Theme.text.bodyMedium
                color: Theme.colors.textSecondary
                text: Qt.uiLanguage.startsWith("ru") ? "Этот экран скоро появится." : "This screen is coming soon."
            }
        }
    }
}
