import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Settings

// The section host: the section of the destination, and for the account section the sign-in state,
// asked once per host when the account destination first shows and again after the log-in page closed.
Item {
    id: body

    required property SettingsScreen screen
    property int destination: 0
    property bool wide: false
    property bool compactWindow: false
    // { goTo(path), openWorkspaceSwitcher(), workspaces, router } from the shell; null in isolation.
    property var actions: null
    // Where sheets, dialogs and toasts of the data section open.
    property Item popupHost: body
    property Flickable scroller: null
    property bool waitingForLogin: false
    signal loginStarted()
    signal loginFinished()

    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    function ensureAuthState() {
        if (body.destination === 0)
            body.screen.ensureSignInState()
    }

    function logIn() {
        if (!body.actions)
            return
        body.waitingForLogin = true
        body.loginStarted()
        body.actions.goTo(SettingsRoutes.loginPath)
    }

    onDestinationChanged: body.ensureAuthState()
    Component.onCompleted: body.ensureAuthState()

    Connections {
        target: body.actions && body.actions.router ? body.actions.router : null
        ignoreUnknownSignals: true
        function onNavigated() {
            if (!body.waitingForLogin || body.actions.router.location === SettingsRoutes.loginPath)
                return
            body.waitingForLogin = false
            body.loginFinished()
            body.screen.refreshSignIn()
        }
    }

    Loader {
        id: loader
        width: body.width
        sourceComponent: [account, appearance, language, views, data][body.destination] || null
    }

    Component {
        id: account
        AccountSettingsSection {
            screen: body.screen
            wide: body.wide
            workspaces: body.actions ? body.actions.workspaces : null
            openWorkspaceSwitcher: () => { if (body.actions) body.actions.openWorkspaceSwitcher() }
            openSyncSettings: () => { if (body.actions) body.actions.goTo(SettingsRoutes.syncSettingsPath) }
            logIn: () => body.logIn()
        }
    }
    Component {
        id: appearance
        AppearanceSettingsSection { screen: body.screen; wide: body.wide; compactWindow: body.compactWindow }
    }
    Component {
        id: language
        LanguageSettingsSection { screen: body.screen; wide: body.wide }
    }
    Component {
        id: views
        ViewsSettingsSection { screen: body.screen; wide: body.wide; scroller: body.scroller }
    }
    Component {
        id: data
        DataSettingsSection { screen: body.screen; wide: body.wide; host: body.popupHost }
    }
}
