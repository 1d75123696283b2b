import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Shell

// The frame around the three sections: the compact shell below 600 px of width, the desktop shell with tabs
// otherwise, the sync shortcut around both and the interface scale applied to the whole.
//
// Seams it reads: `settings` { loaded, uiScale, desktopNavPlacement, desktopLeftNavStyle,
// setDesktopLeftNavStyle(style) }, `pages` (see DesktopTabNavigator; record(kind, id) may also give a
// promise of a page), `workspaces` { active: { name, personal, color } or null,
// pendingInvites: [{ id, workspaceName, inviterName }] }, `syncCoordinator` (see SyncRefreshShortcut),
// `sessionStore` and `windowService`.
Item {
    id: page

    property var settings: null
    property var pages: null
    property var workspaces: null
    property var syncCoordinator: null
    property DesktopSessionStore sessionStore: null
    property var windowService: null
    property real bottomInset: 0

    property int currentIndex: 0
    property bool sideNavHidden: false
    property bool sideNavPeek: false
    property var seenInviteIds: ({})
    property bool alive: true

    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool settingsLoaded: !page.settings || page.settings.loaded !== false
    readonly property real uiScale: NavigationRules.clampUiScale(page.settings && page.settings.uiScale !== undefined
                                                                 ? page.settings.uiScale : 1)
    readonly property bool isDesktopShell: !ViewUtils.isCompact(page.width)
    // A page not yet laid out in its window has no width, which would read as compact: a compact shell
    // built then (every section's page with it) is thrown away as soon as the window's width arrives.
    readonly property bool sized: page.width > 0
    readonly property string leftNavStyle: page.settings && page.settings.desktopLeftNavStyle
                                           ? page.settings.desktopLeftNavStyle : "wide"
    readonly property bool sidePanelWide: ["narrow", "fullHeightCompact", "floatingCompact"].indexOf(page.leftNavStyle) < 0
    readonly property bool sidePanel: !!page.settings && page.settings.desktopNavPlacement === "left"
    readonly property alias tabs: tabsModel
    readonly property int desktopIndex: tabsModel.activeDestination
    // What the desktop shell's floating bottom bar covers at the bottom of a tab's page.
    readonly property real pageBottomCover: page.isDesktopShell && desktopLoader.item ? desktopLoader.item.pageBottomCover : 0
    readonly property var compactSections: [
        { icon: "alarm", label: page.russian ? "Активности" : "Activities", filled: true },
        { icon: "school", label: page.russian ? "Знания" : "Knowledge", filled: false },
        { icon: "stacks", label: page.russian ? "Теги" : "Tags", filled: true }
    ]
    readonly property var sideSections: [
        { icon: "alarm", label: page.russian ? "Активности" : "Activities", filled: true },
        { icon: "school", label: page.russian ? "База знаний" : "Knowledge Base", filled: false },
        { icon: "stacks", label: page.russian ? "Теги" : "Tags", filled: true }
    ]

    // The section's add: the shell's owner creates the entry; a new knowledge page opens inside the tab.
    signal addRequested(int section, bool desktop)
    signal searchRequested(int section)
    signal settingsRequested()
    signal workspaceSwitcherRequested(point anchor)

    function navigateTo(index) {
        if (index >= 0 && index < 3 && index !== page.currentIndex)
            page.currentIndex = index
    }

    function desktopShell() {
        return desktopLoader.item
    }

    function activeNavigator() {
        return page.isDesktopShell && desktopLoader.item ? desktopLoader.item.activeNavigator() : null
    }

    function onDesktopAdd() {
        if (page.desktopIndex === 1) {
            const navigator = page.activeNavigator()
            if (navigator)
                navigator.openPath("/tab/knowledge-editor", undefined)
            return
        }
        page.addRequested(page.desktopIndex, true)
    }

    function openSearch() {
        page.searchRequested(page.isDesktopShell ? page.desktopIndex : page.currentIndex)
    }

    // Opens a restorable page ("knowledgeEditor" or "tagDetail") in the active tab.
    function openRecord(component, kind, id) {
        const navigator = page.activeNavigator()
        return navigator ? navigator.pushPage(component, {}, kind, id, false) : null
    }

    function toggleSideNavWidth() {
        if (page.settings && page.settings.setDesktopLeftNavStyle)
            page.settings.setDesktopLeftNavStyle(page.sidePanelWide ? "narrow" : "wide")
    }

    function onInvitesChanged() {
        const invites = page.workspaces && page.workspaces.pendingInvites ? page.workspaces.pendingInvites : []
        let first = null
        const seen = page.seenInviteIds
        for (let i = 0; i < invites.length; ++i) {
            if (!seen[invites[i].id] && first === null)
                first = invites[i]
            seen[invites[i].id] = true
        }
        if (first === null)
            return
        const name = first.workspaceName || ""
        const message = first.inviterName
            ? (page.russian ? first.inviterName + " приглашает вас в «" + name + "»"
                            : first.inviterName + " invited you to \"" + name + "\"")
            : (page.russian ? "Вас пригласили в «" + name + "»" : "You've been invited to \"" + name + "\"")
        SnackbarUtils.showInfo(page, message, "mail")
    }

    // Reopens the pages the tabs had open when the app last ran, bottom page first, in their own tabs.
    function restoreOpenRecords() {
        const session = tabsModel.takePendingSession()
        const shell = desktopLoader.item
        if (!shell)
            return
        for (let i = 0; i < session.length && i < tabsModel.count; ++i) {
            const records = session[i].openStack
            const navigator = shell.navigatorAt(i)
            if (records.length === 0 || !navigator)
                continue
            let chain = Promise.resolve()
            for (const record of records) {
                chain = chain.then(() => page.buildRecordPage(record)).then(component => {
                    if (page.alive && component && navigator)
                        navigator.pushPage(component, {}, record.kind, record.id, false)
                })
            }
        }
    }

    function buildRecordPage(record) {
        if (!page.pages || !page.pages.record)
            return Promise.resolve(null)
        try {
            return Promise.resolve(page.pages.record(record.kind, record.id)).catch(() => null)
        } catch (error) {
            return Promise.resolve(null)
        }
    }

    // Invitations are announced from the first change after the page was built.
    Component.onDestruction: page.alive = false

    Connections {
        target: page.workspaces
        ignoreUnknownSignals: true
        function onPendingInvitesChanged() { page.onInvitesChanged() }
    }

    TabsModel {
        id: tabsModel
        store: page.sessionStore
    }

    Binding {
        target: ViewUtils
        property: "uiScale"
        value: page.uiScale
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    SyncSpinner {
        objectName: "settingsProgress"
        visible: !page.settingsLoaded
        anchors.centerIn: parent
        width: 32
        height: 32
        presence: 1
        spinning: true
    }

    SyncRefreshShortcut {
        id: shortcut
        objectName: "syncShortcut"
        coordinator: page.syncCoordinator
        visible: page.settingsLoaded
        // Laid out in the window's size divided by the scale, then stretched to fill the window.
        width: page.width / page.uiScale
        height: page.height / page.uiScale
        scale: page.uiScale
        transformOrigin: Item.TopLeft

        Loader {
            id: desktopLoader
            objectName: "desktopShellLoader"
            anchors.fill: parent
            active: page.settingsLoaded && page.isDesktopShell
            // The saved pages reopen once the tabs exist: an account's settings may still be loading when
            // the page is made.
            onLoaded: Qt.callLater(page.restoreOpenRecords)
            sourceComponent: DesktopShell {
                tabs: tabsModel
                pages: page.pages
                workspace: page.workspaces ? page.workspaces.active : null
                windowService: page.windowService
                sections: page.sideSections
                sidePanel: page.sidePanel
                sidePanelWide: page.sidePanelWide
                sideNavHidden: page.sideNavHidden
                sideNavPeek: page.sideNavPeek
                onSideNavHiddenChanged: page.sideNavHidden = sideNavHidden
                onSideNavPeekChanged: page.sideNavPeek = sideNavPeek
                onAddRequested: page.onDesktopAdd()
                onSearchRequested: page.openSearch()
                onSettingsRequested: page.settingsRequested()
                onWorkspaceSwitcherRequested: anchor => page.workspaceSwitcherRequested(anchor)
                onSideNavWidthToggled: page.toggleSideNavWidth()
            }
        }
        Loader {
            id: compactLoader
            objectName: "compactShellLoader"
            anchors.fill: parent
            active: page.settingsLoaded && page.sized && !page.isDesktopShell
            sourceComponent: CompactShell {
                currentIndex: page.currentIndex
                pages: page.pages
                sections: page.compactSections
                bottomInset: page.bottomInset
                onSelected: index => page.navigateTo(index)
                onAddRequested: page.addRequested(page.currentIndex, false)
                onSearchRequested: page.openSearch()
            }
        }
    }
}
