import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline
import Quelta.Activities

// Holds the compact shell's place with its inputs and calls until the shell itself is built. Its list
// mode is the real compact list, its timeline the day column, its calendar the month list with the agenda;
// the other modes are a count.
Rectangle {
    id: shell

    property activitiesSnapshot snapshot
    property var feed: null
    property var settingsRequested: null
    property bool showHeader: true
    property bool showModeBar: true
    property bool embedded: false
    property bool initialViewIsList: false
    property string initialDisplayMode: "timeline"
    property var scrolledTo: null
    // The list follows the opening view until the user switches.
    property bool listView: shell.initialViewIsList
    property date day: ActivityRules.calendarDay(new Date())
    property date now: new Date()

    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property alias listMode: listMode

    function getInitialDueDateForNewActivity() {
        return ActivityRules.calendarDay(new Date())
    }

    function scrollToActivity(activity) {
        shell.scrolledTo = activity
    }
    function stepDay(delta) {
        shell.day = new Date(shell.day.getFullYear(), shell.day.getMonth(), shell.day.getDate() + delta)
    }

    objectName: "mobileShellStandIn"
    color: Theme.colors.background

    Row {
        id: bar
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: 12
        spacing: 8
        z: 1
        CircleIconButton {
            objectName: "standInPreviousDay"
            visible: shell.listView
            size: 38
            iconName: "chevron_left"
            tapAction: () => shell.stepDay(-1)
        }
        CircleIconButton {
            objectName: "standInNextDay"
            visible: shell.listView
            size: 38
            iconName: "chevron_right"
            tapAction: () => shell.stepDay(1)
        }
        PillButton {
            objectName: "standInModeToggle"
            implicitHeight: 38
            label: shell.listView ? (shell.russian ? "Таймлайн" : "Timeline") : (shell.russian ? "Список" : "List")
            tapAction: () => { shell.listView = !shell.listView }
        }
    }

    AppFlickable {
        id: listScroll
        objectName: "standInListScroll"
        visible: shell.listView
        anchors.fill: parent
        anchors.topMargin: bar.y + bar.height + 12
        contentWidth: width
        contentHeight: listMode.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        MobileListMode {
            id: listMode
            objectName: "mobileListMode"
            width: listScroll.width
            snapshot: shell.snapshot
            feed: shell.feed
            day: shell.day
            now: shell.now
            russian: shell.russian
            onOpenRequested: (activity, day) => ActivityOverlays.showActivityDetailOverlay(shell, {
                activity: activity, day: day, initialDueDate: day, feed: shell.feed })
            onCompleteRequested: activity => ActivityCompletionFeedback.toggleCompletion(shell.feed, activity, shell,
                                                                                          shell.day)
        }
    }

    // The day column and the calendar the compact shell will host, shown outside the list view.
    readonly property string hostedMode: shell.initialDisplayMode === "timeline"
                                         ? "day" : (shell.initialDisplayMode === "calendar" ? "calendar" : "")

    Timer {
        interval: 60000
        repeat: true
        running: true
        onTriggered: shell.now = new Date()
    }
    Flickable {
        objectName: "standInDayScroll"
        visible: !shell.listView && shell.hostedMode === "day"
        anchors.fill: parent
        anchors.topMargin: bar.y + bar.height + 12
        contentHeight: dayMode.implicitHeight
        clip: true
        MobileTimelineMode {
            id: dayMode
            width: parent.width
            snapshot: shell.snapshot
            feed: shell.feed
            day: shell.day
            now: shell.now
            embedded: shell.embedded
            availableHeight: shell.height - bar.y - bar.height - 12
        }
    }
    Loader {
        anchors.fill: parent
        anchors.topMargin: bar.y + bar.height + 12
        active: !shell.listView && shell.hostedMode === "calendar"
        sourceComponent: MobileCalendarMode {
            snapshot: shell.snapshot
            feed: shell.feed
            startDay: shell.day
            now: shell.now
            onDaySelected: day => shell.day = day
        }
    }

    StyledText {
        visible: !shell.listView && shell.hostedMode === ""
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        style: Theme.text.bodyLarge
        color: Theme.colors.textSecondary
        text: (shell.russian ? "Активности: " : "Activities: ") + shell.snapshot.count
    }
}
