import QtQuick
import QtQuick.Controls as QQC
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Pickers
import Quelta.Activities

// How the activities were planned and done: the selected day, the seven days up to it, its month, the
// streaks and the last year. Figures are worked out in the background; bars and rings grow only once
// the page has finished coming in.
Rectangle {
    id: page

    // The account's ActivitiesFeed.
    property var feed: null
    // The day to open on; today when not given.
    property var day: null
    // The day the screen counts as today; the current one unless a test sets it.
    property var today: null
    property bool russian: Qt.uiLanguage.startsWith("ru")
    property bool play: false
    readonly property alias model: stats
    readonly property real windowWidth: page.Window.window ? page.Window.window.width : page.width
    readonly property bool compact: ViewUtils.isCompact(page.windowWidth)
    readonly property bool loaded: !!page.feed && page.feed.loaded
    readonly property var todayDate: page.today ? page.today : ActivityRules.calendarDay(new Date())
    readonly property bool hasStreaks: stats.streaks.length > 0
    readonly property bool twoColumns: page.hasStreaks && page.windowWidth >= 840
    readonly property bool entered: !page.QQC.StackView.view || page.QQC.StackView.status === QQC.StackView.Active

    function back() {
        const stack = page.QQC.StackView.view
        if (stack && stack.isTabNavigator && stack.popPage)
            stack.popPage(false)
        else if (stack && stack.depth > 1)
            stack.pop()
    }

    function startPlaying() {
        if (!page.play && stats.ready && page.entered)
            page.play = true
    }

    objectName: "statisticsPage"
    color: Theme.colors.background
    onEnteredChanged: page.startPlaying()

    StatisticsModel {
        id: stats
        snapshot: page.feed ? page.feed.snapshot : emptySnapshot.value
        today: page.todayDate
        Component.onCompleted: stats.openOn(page.day ? page.day : new Date(NaN))
        onComputed: page.startPlaying()
    }
    QtObject {
        id: emptySnapshot
        property activitiesSnapshot value
    }

    Item {
        id: bar
        width: parent.width
        height: 56
        CircleIconButton {
            objectName: "statsBackButton"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            size: page.compact ? 40 : 36
            iconSize: page.compact ? 24 : 20
            iconName: "chevron_left"
            iconStyle: Icons.Round
            tapAction: page.back
        }
        StyledText {
            objectName: "statsTitle"
            anchors.centerIn: parent
            style: Theme.text.titleLarge
            font.weight: Font.DemiBold
            text: page.russian ? "Статистика" : "Statistics"
        }
    }

    SyncSpinner {
        objectName: "statsProgress"
        visible: !page.loaded
        anchors.centerIn: parent
        width: 36
        height: 36
        presence: 1
        spinning: !page.loaded
    }

    Flickable {
        id: scroller
        objectName: "statsScroll"
        visible: page.loaded && stats.ready
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentWidth: width
        contentHeight: body.height + 32
        boundsBehavior: page.compact ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
        clip: true

        Row {
            id: body
            x: 16
            y: 8
            width: scroller.width - 32
            spacing: 16

            Column {
                id: mainColumn
                width: page.twoColumns ? (body.width - body.spacing) / 2 : body.width
                spacing: 20

                StatsSection {
                    objectName: "daySection"
                    width: mainColumn.width
                    title: page.russian ? "День" : "Day"
                    DaySummaryCard {
                        objectName: "daySummary"
                        width: parent.width
                        selectedDay: stats.selectedDay
                        today: page.todayDate
                        summary: stats.appliedGeneration >= 0 ? stats.daySummary(stats.selectedDay, page.russian)
                                                             : ({ nothingPlanned: true })
                        play: page.play
                        russian: page.russian
                        onDaySelected: (day) => stats.selectDay(day)
                    }
                }
                StatsSection {
                    objectName: "weekSection"
                    width: mainColumn.width
                    title: page.russian ? "Последние 7 дней" : "Last 7 days"
                    WeeklyBarChart {
                        objectName: "weekBars"
                        width: parent.width
                        days: stats.appliedGeneration >= 0 ? stats.week(stats.selectedDay, page.russian) : []
                        selectedKey: ActivityRules.dayKey(stats.selectedDay)
                        keyOf: (d) => ActivityRules.dayKey(d)
                        play: page.play
                        onDaySelected: (day) => stats.selectDay(day)
                    }
                }
                StatsSection {
                    objectName: "monthSection"
                    width: mainColumn.width
                    title: page.russian ? "Этот месяц" : "This month"
                    MonthCalendar {
                        objectName: "statsCalendar"
                        x: page.compact ? (parent.width - width) / 2 : 0
                        width: page.compact ? implicitWidth : parent.width
                        expand: !page.compact
                        cellSize: page.compact ? 40 : 48
                        circleSize: page.compact ? 30 : 36
                        showToday: true
                        selectedDate: stats.selectedDay
                        now: page.todayDate
                        russian: page.russian
                        dayColor: (d) => {
                            const c = stats.appliedGeneration >= 0 ? stats.dayColor(d, Theme.colors) : undefined
                            return c !== undefined ? Theme.faded(c, Theme.Tint) : undefined
                        }
                        onSelected: (d) => stats.selectDay(d)
                        onTodayRequested: stats.selectDay(page.todayDate)
                    }
                }
                StatsSection {
                    objectName: "streaksSectionInline"
                    visible: page.hasStreaks && !page.twoColumns
                    width: mainColumn.width
                    title: page.russian ? "Серии" : "Streaks"
                    StreaksList {
                        width: parent.width
                        streaks: stats.streaks
                        russian: page.russian
                    }
                }
                StatsSection {
                    objectName: "yearSection"
                    width: mainColumn.width
                    title: page.russian ? "Этот год" : "This year"
                    YearHeatmap {
                        width: parent.width
                        colors: stats.appliedGeneration >= 0 ? stats.heatmapColors(Theme.colors) : []
                    }
                }
            }
            Column {
                visible: page.twoColumns
                width: page.twoColumns ? (body.width - body.spacing) / 2 : 0
                StatsSection {
                    objectName: "streaksSectionRight"
                    width: parent.width
                    title: page.russian ? "Серии" : "Streaks"
                    StreaksList {
                        width: parent.width
                        streaks: stats.streaks
                        russian: page.russian
                    }
                }
            }
        }
    }
}
