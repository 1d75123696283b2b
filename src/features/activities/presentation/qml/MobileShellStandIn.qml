import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// Holds the compact shell's place with its inputs and calls until the shell itself is built.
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

    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    function getInitialDueDateForNewActivity() {
        return ActivityRules.calendarDay(new Date())
    }

    function scrollToActivity(activity) {
        shell.scrolledTo = activity
    }

    objectName: "mobileShellStandIn"
    color: Theme.colors.background

    // The day views and the calendar the compact shell will host: the day column (or, in list view, the
    // list) of the start day, and the month list with its agenda.
    property date startDay: new Date()
    property date now: new Date()
    readonly property string hostedMode: shell.initialViewIsList || shell.initialDisplayMode === "timeline"
                                         ? "day" : (shell.initialDisplayMode === "calendar" ? "calendar" : "")

    Timer {
        interval: 60000
        repeat: true
        running: shell.hostedMode !== ""
        onTriggered: shell.now = new Date()
    }
    Flickable {
        objectName: "standInDayScroll"
        visible: shell.hostedMode === "day"
        anchors.fill: parent
        contentHeight: dayMode.implicitHeight
        clip: true
        MobileTimelineMode {
            id: dayMode
            width: parent.width
            snapshot: shell.snapshot
            feed: shell.feed
            day: shell.startDay
            now: shell.now
            viewIsList: shell.initialViewIsList
            embedded: shell.embedded
            availableHeight: shell.height
        }
    }
    Loader {
        anchors.fill: parent
        active: shell.hostedMode === "calendar"
        sourceComponent: MobileCalendarMode {
            snapshot: shell.snapshot
            feed: shell.feed
            startDay: shell.startDay
            now: shell.now
            onDaySelected: day => shell.startDay = day
        }
    }

    StyledText {
        visible: shell.hostedMode === ""
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        style: Theme.text.bodyLarge
        color: Theme.colors.textSecondary
        text: (shell.russian ? "Активности: " : "Activities: ") + shell.snapshot.count
    }
}
