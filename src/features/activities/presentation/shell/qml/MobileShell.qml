import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Activities

// The activities page on compact windows, and the tag page's activities (`embedded`): one vertical scroll
// with the pull-to-sync area, the header, the mode bar and the current mode. Once the header has scrolled
// away the floating bar slides in with the day navigation and the mode picker. The navigation lives in
// `navigation` (memory only); its clock is renewed every minute and handed to the content.
Rectangle {
    id: shell

    property activitiesSnapshot snapshot
    property var feed: null
    // () → nothing, or null: no settings button in the header.
    property var settingsRequested: null
    // (isList) → nothing, or null: told when the list view is entered or left.
    property var viewModeChange: null
    property bool showHeader: true
    property bool showModeBar: true
    property bool embedded: false
    // The order the creator gives (the tag page's), else the settings' order now; both uncleaned.
    property var modeOrder: null
    property var settingsModeOrder: []
    property bool initialViewIsList: false
    property string initialDisplayMode: "timeline"
    property var syncCoordinator: null
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property alias navigation: nav
    readonly property alias scroll: scroll
    readonly property alias floatingBar: floating
    readonly property Item content: contentLoader.item
    readonly property var effectiveModeOrder: shell.modeOrder ? shell.modeOrder : shell.settingsModeOrder
    readonly property bool calendarDisplay: nav.displayMode === "calendar"
    readonly property bool headerShown: shell.showHeader && (!shell.calendarDisplay || nav.isListMode)
    readonly property bool modeBarShown: shell.showModeBar && !shell.calendarDisplay
    readonly property bool floatingBarPlaced: !shell.embedded || shell.calendarDisplay
    readonly property bool floatingBarShown: shell.calendarDisplay || nav.headerCollapsed
    readonly property string floatingKey: nav.viewMode + "/" + nav.displayMode

    // Changes made by the modes (a time, a completion); the page rebuilds from its data anyway.
    signal activitiesChanged()

    function start() {
        nav.initialIsList = shell.initialViewIsList
        nav.initialDisplayMode = shell.initialDisplayMode
        nav.start()
    }
    function getInitialDueDateForNewActivity() {
        return nav.initialDueDate()
    }
    function isListMode() {
        return nav.isListMode
    }
    function activeModeKey() {
        return nav.activeModeKey
    }
    function selectMode(key) {
        nav.selectMode(key)
    }
    function shiftDaysByPage(pages) {
        nav.shiftDaysByPage(pages)
    }
    function toggleViewMode() {
        nav.toggleViewMode()
    }
    function openTemplates() {
        return TemplatesOverlays.showActivityTemplatesSheet(shell, nav.initialDueDate())
    }
    // Moves to the activity's day and scrolls its time into view.
    function scrollToActivity(activity) {
        const day = nav.dayToShowFor(activity)
        if (day)
            nav.setStartDay(day)
        Qt.callLater(() => {
            if (!shell || !shell.alive)
                return
            const shownOn = day ? day : nav.startDay
            const timeline = shell.content && shell.content.resolveActivity ? shell.content : null
            const resolved = timeline ? timeline.resolveActivity(activity, shownOn) : null
            const target = nav.scrollTargetFor(resolved && resolved.valid ? resolved : activity,
                                               Math.max(0, scroll.contentHeight - scroll.height))
            scrollAnimation.stop()
            scrollAnimation.to = target
            scrollAnimation.start()
        })
    }

    property bool alive: true
    objectName: "mobileActivitiesShell"
    color: Theme.colors.background
    implicitHeight: shell.embedded ? column.height : 0
    Component.onCompleted: Qt.callLater(() => { if (shell && shell.alive) shell.start() })
    Component.onDestruction: shell.alive = false

    MobileShellNavigation {
        id: nav
        snapshot: shell.snapshot
        russian: shell.russian
        onScrollJump: when => {
            if (when === "now")
                scroll.contentY = scroll.originY
            else
                Qt.callLater(() => { if (shell && shell.alive) scroll.contentY = scroll.originY })
        }
        onListViewToggled: isList => { if (shell.viewModeChange) shell.viewModeChange(isList) }
    }

    MobileTimelineState {
        id: timelineRules
    }
    NumberAnimation {
        id: scrollAnimation
        target: scroll
        property: "contentY"
        duration: 300
        easing.type: Easing.InOutCubic
    }

    Flickable {
        id: scroll
        objectName: "mobileShellScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        interactive: !shell.embedded
        flickDeceleration: 3000
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: !shell.embedded
        onContentYChanged: nav.scrolled(scroll.contentY - scroll.originY)

        ViewSwitchScale {
            width: scroll.width
            height: column.height
            alignment: shell.embedded ? Item.Top : Item.Center
            value: [nav.daysCount, nav.viewMode, nav.displayMode]

            Column {
                id: column
                width: scroll.width
                visible: nav.started

                // Loaded only while shown: a hidden header takes its open menus with it.
                Loader {
                    id: headerLoader
                    width: column.width
                    active: shell.headerShown
                    height: item ? item.implicitHeight + 16 : 0
                    sourceComponent: Item {
                        implicitHeight: header.implicitHeight
                        MobileActivitiesHeader {
                            id: header
                            x: 20
                            y: 12
                            width: parent.width - 40
                            openSettings: shell.settingsRequested
                            modePicker: CollapsedModePicker {
                                objectName: "headerModePicker"
                                size: 38
                                glass: false
                                viewMode: nav.viewMode
                                displayMode: nav.displayMode
                                modeOrder: shell.effectiveModeOrder
                                onSelectList: nav.toggleViewModeFromBar()
                                onSelectDisplayMode: mode => nav.changeDisplayModeFromBar(mode)
                            }
                            templatesButton: TemplatesButtonMobile {
                                size: 38
                                onTap: shell.openTemplates()
                            }
                        }
                    }
                }
                Loader {
                    id: modeBarLoader
                    width: column.width
                    active: shell.modeBarShown
                    height: item ? item.implicitHeight + 12 : 0
                    sourceComponent: Item {
                        implicitHeight: modeBar.height
                        MobileModeBar {
                            id: modeBar
                            x: 20
                            width: parent.width - 40
                            startDay: nav.startDay
                            daysCount: nav.shownDaysCount
                            now: nav.now
                            displayMode: nav.displayMode
                            snapshot: shell.snapshot
                            daysCountChange: nav.modeBarHasDaysSlider ? (count => nav.setDaysCount(count)) : null
                            progress: nav.progress
                            showCompleted: nav.showCompleted
                            showCompletedChange: show => nav.setShowCompleted(show)
                            onPrev: nav.modeBarPrev()
                            onNext: nav.modeBarNext()
                            onToday: nav.goToToday()
                            onDaySelected: day => nav.setStartDay(day)
                        }
                    }
                }
                Item {
                    width: column.width
                    readonly property bool shown: !shell.modeBarShown && nav.modeBarHasDaysSlider
                    height: shown ? loneSlider.height + 4 : 0
                    visible: shown
                    DaysCountSlider {
                        id: loneSlider
                        objectName: "loneDaysSlider"
                        x: 20
                        width: parent.width - 40
                        value: nav.daysCount
                        onChanged: value => nav.setDaysCount(value)
                    }
                }
                Loader {
                    id: contentLoader
                    width: column.width
                    readonly property real above: contentLoader.y
                    height: nav.displayMode === "calendar" && !nav.isListMode
                            ? (shell.embedded ? 400 : Math.max(0, scroll.height - contentLoader.above))
                            : (item ? item.implicitHeight : 0)
                    sourceComponent: nav.isListMode || nav.displayMode === "timeline"
                                     ? timelineMode : (nav.displayMode === "days" ? daysMode : calendarMode)
                }
                Item {
                    width: column.width
                    readonly property bool shown: !shell.embedded && !nav.isListMode
                                                  && (nav.displayMode === "days"
                                                      || (nav.displayMode === "timeline"
                                                          && timelineRules.hasVisibleTimeline(
                                                              shell.snapshot, nav.startDay, nav.showCompleted)))
                    height: shown ? 120 : 0
                }
            }
        }
    }

    PullToSync {
        visible: !shell.embedded && !!shell.syncCoordinator
        flickable: scroll
        coordinator: shell.syncCoordinator
        color: Theme.colors.accent
    }

    MobileFloatingNavBar {
        id: floating
        property bool animated: true
        readonly property real restY: shell.calendarDisplay ? 45 : 20
        visible: shell.floatingBarPlaced && nav.started
        x: 16
        width: shell.width - 32
        y: shell.floatingBarShown ? floating.restY : floating.restY - floating.height
        opacity: shell.floatingBarShown ? 1 : 0
        enabled: shell.floatingBarShown || shell.calendarDisplay
        viewMode: nav.viewMode
        displayMode: nav.displayMode
        modeOrder: shell.effectiveModeOrder
        label: nav.rangeLabel
        startDay: nav.startDay
        now: nav.now
        snapshot: shell.snapshot
        actions: ({
            list: { prev: () => nav.floatingPrev(), next: () => nav.floatingNext(), today: () => nav.floatingToday(),
                    selectList: () => nav.floatingSelectList(),
                    selectDisplayMode: mode => nav.floatingSelectDisplayMode(mode) },
            calendar: { selectList: () => nav.floatingSelectList(),
                        selectDisplayMode: mode => nav.floatingSelectDisplayMode(mode) },
            timelineOrDays: { prev: () => nav.floatingPrev(), next: () => nav.floatingNext(),
                              today: () => nav.floatingToday(), selectList: () => nav.floatingSelectList(),
                              selectDisplayMode: mode => nav.floatingSelectDisplayMode(mode) }
        })
        onDaySelected: day => nav.setStartDay(day)
        Behavior on y {
            enabled: floating.animated
            NumberAnimation { duration: 350; easing.type: Easing.OutCubic }
        }
        Behavior on opacity {
            enabled: floating.animated
            NumberAnimation { duration: 350; easing.type: Easing.OutCubic }
        }
    }
    // A change of mode replaces the bar at once, without the slide.
    onFloatingKeyChanged: {
        floating.animated = false
        Qt.callLater(() => { if (shell && shell.alive) floating.animated = true })
    }

    Component {
        id: timelineMode
        MobileTimelineMode {
            objectName: "shellDayMode"
            snapshot: shell.snapshot
            feed: shell.feed
            showCompleted: nav.showCompleted
            day: nav.startDay
            now: nav.now
            viewIsList: nav.isListMode
            embedded: shell.embedded
            timeFormat: shell.timeFormat
            russian: shell.russian
            availableHeight: scroll.height
            onChanged: shell.activitiesChanged()
        }
    }
    Component {
        id: daysMode
        MobileDaysMode {
            objectName: "shellDaysMode"
            snapshot: shell.snapshot
            feed: shell.feed
            showCompleted: nav.showCompleted
            firstDay: nav.startDay
            dayCount: nav.daysCount
            now: nav.now
            timeFormat: shell.timeFormat
            russian: shell.russian
            onChangeRequested: shell.activitiesChanged()
        }
    }
    Component {
        id: calendarMode
        MobileCalendarMode {
            objectName: "shellCalendarMode"
            snapshot: shell.snapshot
            feed: shell.feed
            startDay: nav.startDay
            now: nav.now
            timeFormat: shell.timeFormat
            russian: shell.russian
            onDaySelected: day => nav.setStartDay(day)
            onChanged: shell.activitiesChanged()
        }
    }
}
