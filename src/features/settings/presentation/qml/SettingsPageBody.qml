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
    // { goTo(path), tabPage(), openWorkspaceSwitcher(), workspaces, router } from the shell; null in
    // isolation. `goTo` gives the page when the path opened inside a tab at once; `tabPage` gives the page
    // the router's last path opened inside a tab.
    property var actions: null
    // Where sheets, dialogs and toasts of the data section open.
    property Item popupHost: body
    property Flickable scroller: null
    // The page a row opened ("/login", "/sync-settings") while it is shown; the host comes back after it.
    property string awayAt: ""
    // That page is shown: over the window (the router is at its path) or inside a tab (the router is back
    // at "/" at once, and the page ends when it goes).
    property bool awayShown: false
    property bool awayInTab: false
    property bool opening: false
    // A row opened a page the host has to step aside for, and that page has closed.
    signal awayStarted()
    signal awayFinished()

    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    function ensureAuthState() {
        if (body.destination === 0)
            body.screen.ensureSignInState()
    }

    function openAway(path) {
        if (!body.actions || body.awayAt !== "")
            return
        body.awayAt = path
        body.awayShown = false
        body.awayStarted()
        body.opening = true
        const tabPage = body.actions.goTo(path)
        body.opening = false
        if (tabPage)
            body.watchTabPage(tabPage)
        else if (!body.actions.router)
            body.comeBack()
        else if (body.actions.router.location === path)
            body.awayShown = true
        // Otherwise the router is still asking where the path leads; its navigation tells.
    }

    function watchTabPage(page) {
        body.awayShown = true
        body.awayInTab = true
        pageWatch.createObject(page).gone.connect(body.comeBack)
    }

    function comeBack() {
        if (body.awayAt === "")
            return
        const fromLogin = body.awayAt === SettingsRoutes.loginPath
        body.awayAt = ""
        body.awayShown = false
        body.awayInTab = false
        body.awayFinished()
        if (fromLogin)
            body.screen.refreshSignIn()
    }

    onDestinationChanged: body.ensureAuthState()
    Component.onCompleted: body.ensureAuthState()

    Connections {
        target: body.actions && body.actions.router ? body.actions.router : null
        ignoreUnknownSignals: true
        function onNavigated() {
            if (body.opening || body.awayAt === "" || body.awayInTab)
                return
            const location = body.actions.router.location
            if (body.awayShown) {
                if (location !== body.awayAt)
                    body.comeBack()
                return
            }
            // The first navigation after the row: the shell has already put a tab's path in a tab.
            const tabPage = body.actions.tabPage ? body.actions.tabPage() : null
            if (tabPage)
                body.watchTabPage(tabPage)
            else if (location === body.awayAt)
                body.awayShown = true
            else
                body.comeBack()
        }
    }

    // Lives as a child of a page opened inside a tab and says when that page is gone.
    Component {
        id: pageWatch
        QtObject {
            id: watch
            signal gone()
            Component.onDestruction: watch.gone()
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
            openSyncSettings: () => body.openAway(SettingsRoutes.syncSettingsPath)
            logIn: () => body.openAway(SettingsRoutes.loginPath)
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
