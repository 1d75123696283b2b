import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Timeline
import Quelta.Activities

// The activities page on windows of 600 px and wider: the title, the mode bar and the current mode. The
// timeline fills the height under the title and bar; the other modes scroll as one page with them. The
// navigation lives in `navigation` (memory only: a new shell starts in its opening mode on today).
Rectangle {
    id: shell

    property activitiesSnapshot snapshot
    property var feed: null
    property var tags: []
    property var knowledgePages: []
    property var knowledgeUpdate: null
    property var knowledgeDelete: null
    // The stored mode order as the settings give it now (uncleaned), and the key the shell opens on.
    property var modeOrder: []
    property string initialModeKey: ""
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property alias navigation: nav
    readonly property Item modeBar: bar
    readonly property Item content: modeLoader.item
    readonly property bool fillsHeight: nav.mode === "timeline"
    property bool openingApplied: false

    // The selected date at the current time of day in the timeline and days modes; null otherwise.
    function getInitialDueDateForNewActivity() {
        return nav.initialDueDate()
    }
    function applyOpeningMode() {
        if (shell.openingApplied || shell.initialModeKey === "")
            return
        shell.openingApplied = true
        nav.applyInitialMode(shell.initialModeKey)
    }
    function openOccurrence(activity, day) {
        ActivityOverlays.showActivityDetailOverlay(shell, { activity: activity, initialDueDate: day, day: day,
                                                           feed: shell.feed })
    }

    objectName: "desktopActivitiesShell"
    color: Theme.colors.background
    onInitialModeKeyChanged: shell.applyOpeningMode()
    Component.onCompleted: shell.applyOpeningMode()

    DesktopShellNavigation {
        id: nav
        snapshot: shell.snapshot
    }
    ActivityRescheduler {
        id: rescheduler
        feed: shell.feed
        dialogContext: shell
    }

    ViewSwitchScale {
        anchors.fill: parent
        value: [nav.mode, nav.calendarZoom, nav.daysCount]

        AppFlickable {
            id: page
            objectName: "desktopShellScroll"
            width: shell.width
            height: shell.height
            contentWidth: width
            contentHeight: shell.fillsHeight ? height : body.height
            interactive: !shell.fillsHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: body
                width: page.width

                Item {
                    id: chrome
                    width: body.width
                    height: 40 + title.height + 16 + bar.height + 20

                    DesktopActivitiesHeader {
                        id: title
                        x: 45
                        y: 40
                    }
                    DesktopModeBar {
                        id: bar
                        x: 45
                        y: title.y + title.height + 16
                        width: chrome.width - 90
                        mode: nav.mode
                        modeOrder: shell.modeOrder
                        daysCount: nav.daysCount
                        lastDaysCount: nav.lastDaysCount
                        visibleColumns: nav.visibleColumns
                        selectedDay: nav.selectedDay
                        calendarYear: nav.calendarYear
                        calendarZoom: nav.calendarZoom
                        calendarMonth: nav.calendarMonth
                        showCompleted: nav.showCompleted
                        snapshot: shell.snapshot
                        progress: nav.progress
                        templatesButton: TemplatesButtonDesktop {
                            initialDueDateOf: () => shell.getInitialDueDateForNewActivity()
                            feed: shell.feed
                        }
                        onModePicked: mode => nav.changeMode(mode)
                        onDaysCountPicked: count => nav.setDaysCount(count)
                        onVisibleColumnsPicked: columns => nav.setVisibleColumns(columns)
                        onCalendarZoomPicked: zoom => nav.setCalendarZoom(zoom)
                        onPrev: nav.prev()
                        onNext: nav.next()
                        onToday: nav.today()
                        onDaySelected: day => nav.selectDay(day)
                        onShowCompletedPicked: show => nav.setShowCompleted(show)
                    }
                }
                Loader {
                    id: modeLoader
                    width: body.width
                    height: shell.fillsHeight ? Math.max(0, page.height - chrome.height)
                                              : (item ? item.implicitHeight : 0)
                    sourceComponent: {
                        switch (nav.mode) {
                        case "days": return daysMode
                        case "calendar": return nav.calendarZoom === "month" ? monthMode : yearMode
                        case "list": return listMode
                        default: return timelineMode
                        }
                    }
                }
            }
        }
    }

    Component {
        id: timelineMode
        DesktopTimelineMode {
            objectName: "shellTimeline"
            snapshot: shell.snapshot
            feed: shell.feed
            port: rescheduler
            showCompleted: nav.showCompleted
            selectedDay: nav.selectedDay
            fillHeight: true
            bottomSpace: 120
            timeFormat: shell.timeFormat
            russian: shell.russian
        }
    }
    Component {
        id: daysMode
        DesktopDaysMode {
            objectName: "shellDays"
            snapshot: shell.snapshot
            feed: shell.feed
            reschedulePort: rescheduler
            showCompleted: nav.showCompleted
            firstDay: nav.selectedDay
            dayCount: nav.daysCount
            visibleColumns: nav.visibleColumns
            ownScrollView: false
            bottomSpace: 120
            timeFormat: shell.timeFormat
            russian: shell.russian
        }
    }
    Component {
        id: yearMode
        DesktopCalendarMode {
            objectName: "shellYear"
            year: nav.calendarYear
            snapshot: shell.snapshot
            scrollable: false
            bottomPadding: 110
            russian: shell.russian
            onDaySelected: day => nav.selectYearDay(day)
        }
    }
    Component {
        id: monthMode
        DesktopMonthView {
            objectName: "shellMonth"
            month: nav.calendarMonth
            snapshot: shell.snapshot
            bottomPadding: 110
            timeFormat: shell.timeFormat
            russian: shell.russian
            onActivityTapped: (activity, day) => shell.openOccurrence(activity, day)
        }
    }
    Component {
        id: listMode
        Item {
            implicitHeight: listPanel.implicitHeight
            DesktopListPanel {
                id: listPanel
                objectName: "desktopListPanel"
                x: 45
                width: parent.width - 90
                feed: shell.feed
                snapshot: shell.snapshot
                day: nav.selectedDay
                today: new Date()
                showCompleted: nav.showCompleted
                allTags: shell.tags
                allKnowledgeItems: shell.knowledgePages
                knowledgeUpdate: shell.knowledgeUpdate
                knowledgeDelete: shell.knowledgeDelete
                bottomInset: 110
                timeFormat: shell.timeFormat
                russian: shell.russian
            }
        }
    }
}
