import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Workspaces
import Quelta.App

// Where the settings screen's account rows lead: paths through the router, and the workspace switcher.
QtObject {
    id: actions

    required property AppShell shell
    // Where the workspace switcher opens.
    property Item context: null

    // The page the last path opened inside a tab, or null when it opened over the window.
    property var tabPage: () => null
    // Navigations go through the probes first: the settings learn from it where a path ended.
    readonly property var router: actions.shell.router

    // Goes to `path`; gives the page when it opened inside a tab, where the router is back at "/" at once.
    function goTo(path) {
        actions.shell.router.go(path)
        return actions.tabPage()
    }

    // The switcher as a sheet: the settings row has no anchor of its own.
    function openWorkspaceSwitcher() {
        return WorkspaceRoutes.showWorkspaceSwitcher(actions.context,
                                                     actions.shell.seams ? actions.shell.seams.workspaceScreens : null)
    }
}
