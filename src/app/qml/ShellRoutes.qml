import QtQuick
import Quelta.Shared
import Quelta.Navigation
import Quelta.App
import Quelta.Shell
import Quelta.Activities
import Quelta.Tags
import Quelta.Search
import Quelta.SyncSettings
import Quelta.Workspaces
import Quelta.KnowledgeEditor
import Quelta.KnowledgeBase
import Quelta.Settings

// Where the router's paths show up in the shell, and the pages the shell opens inside its tabs.
//
// On the desktop shell a path to a page of the sections (a record, a new entry, the settings, the
// statistics, the sync settings) opens in the active tab's page stack, below the tab strip, like any page
// the tab opens itself; the router then goes back to "/", since the main page with its tabs is what the
// window shows. The sign-in, registration, welcome and unknown paths, and every path on a compact window
// (whose shell has no page stack), cover the main page with a full-window page under a title bar of its
// own, which goes back to the place shown before.
//
// Every page is made from one of two fixed Components with its properties given at creation, so opening
// and closing pages leaves nothing behind.
//
// The main page's buttons lead here too: settings and a new activity or page through their paths, the
// search and the tag editor as their dialogs, and the workspace switcher as a panel at its button.
Item {
    id: routes

    required property AppShell shell
    // The application view whose main page holds the tabs.
    property Item view: null
    readonly property AppRouter router: routes.shell.router
    // What covers the main page for the current path, or null.
    readonly property Component fullWindowPage: routes.covered ? routes.routePages().fullWindow : null
    property bool covered: false
    // The locations the window showed outside the tabs since it was last at "/", oldest first.
    property var history: []
    property string backTarget: ""
    // The page the last path followed opened inside a tab, while it is there; null for other paths.
    property Item openedInTab: null
    readonly property bool canGoBack: routes.history.length > 1
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    // Holds the other pages' Components once made (see routePages()); a plain holder, so that making them
    // from inside a binding notifies nothing.
    readonly property var made: ({ pages: null })
    readonly property var tabRoutes: ["new-activity", "activity-detail", "tag-detail", "new-knowledge",
                                      "knowledge-editor", "settings", "statistics", "sync-settings"]

    // The pages other than the activities section: their files are read when a path first needs one, not
    // with the window's, since the window first shows only the activities.
    function routePages() {
        if (!routes.made.pages) {
            const component = Qt.createComponent(Qt.resolvedUrl("ShellRoutePages.qml"))
            if (component.status !== Component.Ready)
                console.warn("ShellRoutes:", component.errorString())
            routes.made.pages = component.createObject(routes, { routes: routes })
        }
        return routes.made.pages
    }

    // The shell's pages seam: section(index), path(name, argument), record(kind, id).
    // Every section has its page once an account is open; before that the shell shows its empty sections.
    function section(index) {
        if (index === 0)
            return activitiesSection
        if (index === 1 && routes.knowledgePages)
            return routes.routePages().knowledgeSection
        return index === 2 && routes.tagsScreen ? routes.routePages().tagsSection : null
    }

    readonly property var tagsScreen: routes.shell.seams ? routes.shell.seams.tags : null
    readonly property var knowledgePages: routes.shell.seams ? routes.shell.seams.knowledge : null

    // Opens a tag's page: in the active tab on the desktop shell, over the main page otherwise.
    function openTag(id) {
        const main = routes.view ? routes.view.mainPage : null
        if (main && main.isDesktopShell && main.openRecord(routes.path("/tab/tag-detail", id), "tagDetail", id))
            return
        routes.router.go("/tags/" + id)
    }

    // Opens a knowledge page: in the active tab on the desktop shell, over the main page otherwise.
    function openKnowledgePage(id) {
        const main = routes.view ? routes.view.mainPage : null
        const navigator = main && main.isDesktopShell ? main.activeNavigator() : null
        if (navigator)
            navigator.openPath("/tab/knowledge-editor", id)
        else
            routes.router.go("/knowledge/" + id)
    }

    // The main page's search: the section's kind of items, opened through the same paths.
    function search(section) {
        const main = routes.view ? routes.view.mainPage : null
        if (!main || !routes.shell.seams)
            return null
        return SearchRoutes.show(main, routes.shell.seams.search, section, {
            openActivity: id => routes.router.go("/activities/" + id),
            openPage: id => {
                const navigator = main.activeNavigator()
                if (navigator)
                    navigator.openPath("/tab/knowledge-editor", id)
                else
                    routes.router.go("/knowledge/" + id)
            },
            openTag: id => routes.openTag(id),
            locate: id => main.navigateTo(0)
        })
    }

    // The main page's add on the tags section: the editor for a new tag.
    function addTag() {
        const main = routes.view ? routes.view.mainPage : null
        if (main && routes.tagsScreen)
            TagRoutes.showTagEditor(main, routes.tagsScreen, "", null)
    }

    function path(name, argument) {
        if (name === "/tab/knowledge-editor")
            return argument ? routes.resolved("knowledge-editor", "knowledge", argument)
                            : routes.knowledgePages ? { component: routes.routePages().knowledgeEditor, properties: {} }
                                                    : routes.notFound("new-knowledge")
        if (name === "/tab/tag-detail" && argument)
            return routes.resolved("tag-detail", "tag", argument)
        if (name === "/tab/settings")
            return routes.shell.seams ? { component: routes.routePages().tabSettingsPage, properties: {} }
                                      : routes.notFound("settings")
        return null
    }

    // A saved page is reopened only while its record can be read: the promise gives the page, or null
    // when the record is gone or failed to load, so the page drops out of the session at the next save.
    function record(kind, id) {
        const entityKind = kind === "knowledgeEditor" ? "knowledge" : kind === "tagDetail" ? "tag" : ""
        if (entityKind === "" || !id)
            return Promise.resolve(null)
        const page = entityKind === "knowledge" ? routes.path("/tab/knowledge-editor", id)
                                                : routes.path("/tab/tag-detail", id)
        return new Promise(resolve => {
            const probe = recordProbe.createObject(routes, { kind: entityKind, entityId: String(id) })
            const settle = () => {
                if (!probe || probe.status === ResolvedEntity.Loading)
                    return
                const found = probe.status === ResolvedEntity.Found
                probe.resolutionChanged.disconnect(settle)
                probe.destroy()
                resolve(found ? page : null)
            }
            probe.resolutionChanged.connect(settle)
            settle()
        })
    }

    // A page of the tabs whose screen needs an open account while none is open.
    function notFound(routeName, pageArgs) {
        return { component: notFoundPage, properties: { routeName: routeName, pageArgs: pageArgs || {} } }
    }

    function resolved(routeName, kind, id) {
        return { component: resolvedPage, properties: {
            routeName: routeName, kind: kind, entityId: String(id),
            recordPage: kind === "tag" && routes.tagsScreen ? routes.routePages().tagDetail
                        : kind === "knowledge" && routes.knowledgePages ? routes.routePages().knowledgeEditor : null } }
    }

    // Going back from a page: the tab's navigator when the page is above its root, the window's
    // history for a page over the main page; none when there is nowhere to go.
    function backActionFor(item) {
        for (let node = item; node; node = node.parent) {
            if (node.isTabNavigator === true)
                return node.depth > 1 ? () => node.popPage(false) : null
        }
        return routes.canGoBack ? () => routes.back() : null
    }

    function tabNavigator() {
        const main = routes.view ? routes.view.mainPage : null
        return main && main.isDesktopShell ? main.activeNavigator() : null
    }

    // Opens the router's current path in a tab: the page, or null when the path is not one of the tabs' pages.
    function openInTab(navigator) {
        const name = routes.router.routeName
        const id = routes.router.params.id || ""
        if (name === "tag-detail")
            return navigator.pushPage(routes.resolved(name, "tag", id), {}, "tagDetail", id, false)
        if (name === "knowledge-editor")
            return navigator.pushPage(routes.resolved(name, "knowledge", id), {}, "knowledgeEditor", id, false)
        if (name === "activity-detail" || name === "new-activity") {
            const args = routes.router.pageArgs
            return navigator.pushPage(routes.routePages().activityPage,
                                      { activityId: name === "activity-detail" ? String(id) : "",
                                        initialDueDate: args.initialDueDate || null },
                                      "", undefined, false)
        }
        if (name === "settings" && routes.shell.seams)
            return navigator.pushPage(routes.routePages().tabSettingsPage, {}, "", undefined, false)
        if (name === "statistics")
            return navigator.pushPage(routes.routePages().statisticsPage,
                                      { day: routes.router.pageArgs.initialDay || null },
                                      "", undefined, false)
        if (name === "sync-settings" && routes.shell.seams)
            return navigator.pushPage(routes.routePages().syncSettingsPage, {}, "", undefined, false)
        if (name === "new-knowledge" && routes.knowledgePages)
            return navigator.pushPage({ component: routes.routePages().knowledgeEditor, properties: {} }, {}, "",
                                      undefined, false)
        if (routes.tabRoutes.indexOf(name) >= 0)
            return navigator.pushPage(routes.notFound(name, routes.router.pageArgs), {}, "", undefined, false)
        return null
    }

    function follow() {
        const location = routes.router.location
        if (location === "")
            return
        const navigator = routes.tabNavigator()
        const page = navigator ? routes.openInTab(navigator) : null
        if (page) {
            routes.covered = false
            routes.router.go("/")
            routes.openedInTab = page
            return
        }
        routes.openedInTab = null
        if (location === "/")
            routes.history = ["/"]
        else if (location !== routes.backTarget && routes.history[routes.history.length - 1] !== location)
            routes.history = routes.history.concat([location])
        routes.backTarget = ""
        routes.covered = routes.router.routeName !== "main"
    }

    function onAddRequested(section) {
        if (section === 0)
            routes.router.go("/activities/new")
        else if (section === 1)
            routes.router.go("/knowledge/new")
        else
            routes.addTag()
    }

    function onSearchRequested(section) {
        routes.search(section)
    }

    function onWorkspaceSwitcherRequested(anchor) {
        return WorkspaceRoutes.showWorkspaceSwitcher(routes.view || routes,
                                                     routes.shell.seams ? routes.shell.seams.workspaceScreens : null,
                                                     anchor)
    }

    // The settings: a dialog from 600 on, the "/settings" page on compact windows.
    function openSettings() {
        const context = routes.view || routes
        if (!routes.shell.seams)
            return routes.router.go("/settings")
        SettingsRoutes.openSettings(context, context.width, () => routes.router.go("/settings"), {
            makeScreen: owner => routes.shell.seams.makeSettingsScreen(owner),
            actions: settingsActions
        })
    }

    property SettingsActions settingsActions: SettingsActions {
        shell: routes.shell
        context: routes.view || routes
        tabPage: () => routes.openedInTab
    }

    function back() {
        if (!routes.canGoBack)
            return
        const kept = routes.history.slice(0, -1)
        routes.history = kept
        routes.backTarget = kept[kept.length - 1]
        routes.router.go(routes.backTarget)
    }

    Connections {
        target: routes.router
        function onNavigated() { routes.follow() }
    }

    Connections {
        target: routes.view ? routes.view.mainPage : null
        function onSettingsRequested() { routes.openSettings() }
        function onAddRequested(section, desktop) { routes.onAddRequested(section) }
        function onSearchRequested(section) { routes.onSearchRequested(section) }
        function onWorkspaceSwitcherRequested(anchor) { routes.onWorkspaceSwitcherRequested(anchor) }
    }






    Component {
        id: activitiesSection

        ActivitiesPage {
            feed: routes.shell.seams ? routes.shell.seams.activities : null
            settings: routes.shell.seams ? routes.shell.seams.settings : null
            tags: routes.tagsScreen ? routes.tagsScreen.tagList : []
            knowledgePages: routes.tagsScreen ? routes.tagsScreen.pageList : []
            knowledgeUpdate: (id, changes) => routes.tagsScreen ? routes.tagsScreen.updateKnowledgePage(id, changes)
                                                               : false
            knowledgeDelete: id => { if (routes.tagsScreen) routes.tagsScreen.deleteKnowledgePage(id) }
            templates: routes.shell.seams ? routes.shell.seams.activityTemplates : null
            timeFormat: routes.shell.seams ? routes.shell.seams.settings.timeFormat : ""
            openTag: id => routes.openTag(id)
            openPage: id => routes.openKnowledgePage(id)
            openStatisticsPath: day => routes.router.go("/statistics", routes.router.statisticsArgs(day))
            syncCoordinator: routes.shell.seams ? routes.shell.seams.syncCoordinator : null
            settingsRequested: () => routes.openSettings()
        }
    }




    Component {
        id: recordProbe

        ResolvedEntity {
            router: routes.router
        }
    }

    Component {
        id: notFoundPage

        NotFoundPage {
            id: notFoundItem
            router: routes.router
            title: routes.router ? routes.router.titleOf(notFoundItem.routeName, notFoundItem.russian) : ""
        }
    }

    Component {
        id: resolvedPage

        ResolvedEntityPage {
            id: resolvedItem
            router: routes.router
            title: routes.router ? routes.router.titleOf(resolvedItem.routeName, resolvedItem.russian) : ""
        }
    }

}
