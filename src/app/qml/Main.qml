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

    objectName: "appWindow"
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "Quelta"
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

    // The pages the shell opens inside its tabs, made from the router's pages for the same places.
    QtObject {
        id: routePages

        function page(type, routeName, properties) {
            const russian = Qt.uiLanguage.startsWith("ru")
            let fields = "router: window.shell.router; routeName: " + JSON.stringify(routeName)
                + "; title: " + JSON.stringify(window.shell.router ? window.shell.router.titleOf(routeName, russian) : "")
            for (const key in properties)
                fields += "; " + key + ": " + JSON.stringify(String(properties[key]))
            return Qt.createQmlObject("import QtQuick\nimport Quelta.App\nComponent { " + type + " { " + fields + " } }",
                                      routePages, "routePage")
        }

        // The sections stay the shell's own until their views exist.
        function section(index) {
            return null
        }

        function path(name, argument) {
            if (name === "/tab/knowledge-editor")
                return argument ? page("ResolvedEntityPage", "knowledge-editor", { kind: "knowledge", entityId: argument })
                                : page("PlaceholderPage", "new-knowledge", {})
            if (name === "/tab/tag-detail" && argument)
                return page("ResolvedEntityPage", "tag-detail", { kind: "tag", entityId: argument })
            if (name === "/tab/settings")
                return page("PlaceholderPage", "settings", {})
            return null
        }

        function record(kind, id) {
            if (kind === "knowledgeEditor")
                return path("/tab/knowledge-editor", id)
            if (kind === "tagDetail")
                return path("/tab/tag-detail", id)
            return null
        }
    }

    // The router's page for any place but the main page, over the shell.
    Component {
        id: routerPage

        RouterView {
            shell: window.shell
            opensInitialPath: false
        }
    }

    Component {
        id: shellContent

        ApplicationView {
            readonly property var seams: window.shell.seams
            readonly property AppRouter router: window.shell.router

            settings: seams ? seams.settings : null
            workspaces: seams ? seams.workspaces : null
            sessionStore: seams ? seams.sessionStore : null
            windowService: seams ? seams.windowService : null
            syncCoordinator: seams ? seams.syncCoordinator : null
            pages: routePages
            content: router && router.routeName !== "" && router.routeName !== "main" ? routerPage : null
            Component.onCompleted: window.shell.openInitialPath()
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
