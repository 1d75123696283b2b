import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The activities section: the compact shell below 600 px of window width, the desktop shell otherwise,
// both fed from the activities feed. Each shell has its own loader for the page's whole life, so a
// resize across 600 px builds the other shell afresh while this page and its opening mode stay.
Item {
    id: page
    objectName: "activitiesPage"

    // The account's ActivitiesFeed.
    property var feed: null
    // { loaded, activityModeOrder } of the shell's settings, read once when the page is made.
    property var settings: null
    property var tags: []
    property var knowledgePages: []
    property var knowledgeUpdate: null
    property var knowledgeDelete: null
    // Where a detail form opened from this page saves templates, and the account's time format.
    property var templates: null
    property string timeFormat: ""
    // Open a tag's or a knowledge page's own page: (id) → nothing.
    property var openTag: null
    property var openPage: null
    // Opens the "/statistics" path on a day: (day) → nothing; the day pill's "Full statistics" on compact
    // windows.
    property var openStatisticsPath: null
    // What a detail form opened from inside this page links to and saves into.
    readonly property var activityDetailInputs: ({ tags: page.tags, knowledgePages: page.knowledgePages,
                                                   templates: page.templates, timeFormat: page.timeFormat,
                                                   openTag: page.openTag, openPage: page.openPage,
                                                   openStatisticsPath: page.openStatisticsPath })
    // Run when the compact header asks for the settings.
    property var settingsRequested: null
    // The sync coordinator of the compact shell's pull-to-sync; none: no pull area.
    property var syncCoordinator: null
    property Component mobileShell: mobileShellComponent
    property Component desktopShell: desktopShellComponent
    // The stored mode order as the settings give it now, uncleaned; the switchers clean it.
    readonly property var modeOrder: !!page.settings && page.settings.loaded === true && page.settings.activityModeOrder
                                     ? page.settings.activityModeOrder : []

    readonly property real windowWidth: page.Window.window ? page.Window.window.width : page.width
    readonly property bool compact: ViewUtils.isCompact(page.windowWidth)
    // A page not yet in its window has no width, which would read as compact: the compact shell built
    // then is thrown away as soon as the window's width arrives.
    readonly property bool sized: page.windowWidth > 0
    readonly property var snapshot: page.feed ? page.feed.snapshot : emptySnapshot.value
    readonly property Item mountedShell: page.compact ? mobileLoader.item : desktopLoader.item
    // Fixed once: a later change of the setting does not move an open page.
    property bool initialViewIsList: false
    property string initialDisplayMode: "timeline"
    property bool initialModeResolved: false

    // The due date the mounted shell proposes for a new activity; null when the asked shell is not shown.
    function getInitialDueDateForNewActivity(isDesktop) {
        const shell = isDesktop ? desktopLoader.item : mobileLoader.item
        return shell ? shell.getInitialDueDateForNewActivity() : null
    }

    // Only the compact shell can scroll to an activity.
    function scrollToActivity(activity) {
        if (mobileLoader.item)
            mobileLoader.item.scrollToActivity(activity)
    }

    // Once, from the settings as they are when the page is made (or first builds a shell).
    function resolveInitialMode() {
        if (page.initialModeResolved)
            return
        page.initialModeResolved = true
        const loaded = !!page.settings && page.settings.loaded === true
        const mode = ActivityRules.initialMode(loaded, loaded && page.settings.activityModeOrder
                                                       ? page.settings.activityModeOrder : [])
        page.initialViewIsList = mode.viewIsList
        page.initialDisplayMode = mode.displayMode
    }

    Component.onCompleted: page.resolveInitialMode()

    QtObject {
        id: emptySnapshot
        property activitiesSnapshot value
    }

    Connections {
        target: page.feed
        function onErrorToast(message) { SnackbarUtils.showError(page, message) }
    }

    Loader {
        id: mobileLoader
        objectName: "mobileShellLoader"
        anchors.fill: parent
        active: page.compact && page.sized
        sourceComponent: page.mobileShell
        onLoaded: {
            const shell = mobileLoader.item
            shell.snapshot = Qt.binding(() => page.snapshot)
            shell.feed = Qt.binding(() => page.feed)
            shell.settingsRequested = Qt.binding(() => page.settingsRequested)
            shell.showHeader = true
            shell.showModeBar = true
            shell.embedded = false
            page.resolveInitialMode()
            shell.initialViewIsList = page.initialViewIsList
            shell.initialDisplayMode = page.initialDisplayMode
            if ("settingsModeOrder" in shell)
                shell.settingsModeOrder = Qt.binding(() => page.modeOrder)
            if ("syncCoordinator" in shell)
                shell.syncCoordinator = Qt.binding(() => page.syncCoordinator)
            if ("timeFormat" in shell)
                shell.timeFormat = Qt.binding(() => page.timeFormat)
            if (shell.start)
                shell.start()
        }
    }

    Loader {
        id: desktopLoader
        objectName: "desktopShellLoader"
        anchors.fill: parent
        active: !page.compact
        sourceComponent: page.desktopShell
        onLoaded: {
            const shell = desktopLoader.item
            shell.snapshot = Qt.binding(() => page.snapshot)
            shell.feed = Qt.binding(() => page.feed)
            shell.tags = Qt.binding(() => page.tags)
            shell.knowledgePages = Qt.binding(() => page.knowledgePages)
            shell.knowledgeUpdate = Qt.binding(() => page.knowledgeUpdate)
            shell.knowledgeDelete = Qt.binding(() => page.knowledgeDelete)
            if ("modeOrder" in shell)
                shell.modeOrder = Qt.binding(() => page.modeOrder)
            if ("timeFormat" in shell)
                shell.timeFormat = Qt.binding(() => page.timeFormat)
            // The opening mode is the first key of the cleaned order, as the page read it once.
            if ("initialModeKey" in shell) {
                page.resolveInitialMode()
                shell.initialModeKey = page.initialViewIsList ? "list" : page.initialDisplayMode
            }
        }
    }

    Component { id: mobileShellComponent; MobileShell {} }
    Component { id: desktopShellComponent; DesktopShell {} }
}
