import QtQuick
import QtQuick.Controls
import Quelta.Theme
import Quelta.App
import Quelta.Shell

ApplicationWindow {
    id: window

    // The account scope: what to show comes from its phase.
    required property AppShell shell
    // What the window shows while an account is open: the desktop shell, made anew for every account.
    property Component content: shellContent

    // Shows the window where the start did not: the desktop window step frames, places and shows it
    // once the account's theme is read, so its first frame is already frameless, in place and in the
    // theme's colours. A start that ends before that step (or without a window service) shows it here,
    // with the system's frame, since no tab strip then carries the caption buttons.
    function showIfHidden() {
        if (!window.visible && window.shell.phase !== AppShell.Starting)
            window.visible = true
    }

    objectName: "appWindow"
    width: 1200
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: false
    title: "Quelta"
    Component.onCompleted: window.showIfHidden()
    color: Theme.colors.background
    font.family: Theme.fontFamily
    // Views draw with the kit's styled controls; the palette only keeps anything the toolkit draws by
    // itself (scroll bars, a stray control) in the theme's colours.
    palette.window: Theme.colors.background
    palette.windowText: Theme.colors.textPrimary
    palette.base: Theme.colors.surface
    palette.alternateBase: Theme.colors.surfaceVariant
    palette.text: Theme.colors.textPrimary
    palette.placeholderText: Theme.colors.textTertiary
    palette.button: Theme.colors.surfaceVariant
    palette.buttonText: Theme.colors.textPrimary
    palette.highlight: Theme.scheme.primary
    palette.highlightedText: Theme.scheme.onPrimary
    palette.mid: Theme.colors.border
    palette.dark: Theme.colors.textTertiary
    palette.light: Theme.colors.surface
    palette.midlight: Theme.colors.surfaceVariant
    palette.shadow: Theme.colors.shadow

    Connections {
        target: window.shell
        function onPhaseChanged() { window.showIfHidden() }
    }

    Component {
        id: shellContent

        ApplicationView {
            id: view
            readonly property var seams: window.shell.seams

            settings: seams ? seams.settings : null
            workspaces: seams ? seams.workspaces : null
            sessionStore: seams ? seams.sessionStore : null
            windowService: seams ? seams.windowService : null
            syncCoordinator: seams ? seams.syncCoordinator : null
            // The router's paths open in the tabs or over the main page; the tabs' own pages come from the
            // same place.
            pages: routes
            content: routes.fullWindowPage
            Component.onCompleted: window.shell.openInitialPath()

            ShellRoutes {
                id: routes
                objectName: "shellRoutes"
                shell: window.shell
                view: view
            }
        }
    }

    Loader {
        id: contentLoader
        objectName: "accountContent"
        anchors.fill: parent
        // A new account gets new views: the loader is emptied while the account switches.
        active: window.shell.phase === AppShell.Ready
        sourceComponent: window.content
    }

    Loader {
        anchors.fill: parent
        active: window.shell.phase === AppShell.StorageUnavailable
        sourceComponent: StorageUnavailableScreen {
            shell: window.shell
        }
    }

    Loader {
        anchors.fill: parent
        active: window.shell.phase === AppShell.Switching || window.shell.phase === AppShell.Starting
        sourceComponent: SwitchingFrame {}
    }

    Loader {
        anchors.fill: parent
        active: window.shell.phase === AppShell.SwitchFailed
        sourceComponent: SwitchFailedFrame {
            shell: window.shell
        }
    }

    Loader {
        anchors.fill: parent
        active: window.shell.phase === AppShell.StartFailed
        sourceComponent: StartFailedFrame {}
    }
}
