import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline
import Quelta.Activities

// The "days" mode of the desktop activities page and the tag page: the shown days side by side as
// columns of the days grid, each day's timed occurrences as blocks that move, resize, raise, open and
// complete. It keeps its own minute clock, so the grid redraws every minute without the page.
Item {
    id: mode

    property activitiesSnapshot snapshot
    property bool showCompleted: false
    property date firstDay: new Date()
    property int dayCount: 1
    // 0 when absent: the columns take the width their blocks need.
    property int visibleColumns: 0
    property bool ownScrollView: true
    property real bottomSpace: 0
    property appColors colors: Theme.colors
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")
    property var feed: null
    property ActivityReschedulePort reschedulePort: null
    property alias completionFeedback: host.completionFeedback
    property alias openDetail: host.openDetail
    // Gives the current time; tests hand in their own clock.
    property var clock: function () { return new Date() }
    // The minute clock's value: the one notifier the grid redraws from.
    property date now: mode.clock()

    readonly property alias model: host.model
    readonly property alias grid: host.grid
    readonly property alias scrollView: scroll
    // Set once the first scroll to the current time has been made.
    property bool scrolledToNow: false

    signal changeRequested()

    // One step of the minute clock.
    function tick() {
        mode.now = mode.clock()
    }
    // Centres the current time vertically, once, in the mode's own scroll view.
    function scrollToNow() {
        mode.scrolledToNow = true
        if (!mode.ownScrollView)
            return
        const t = mode.now
        const target = host.grid.topInset + (t.getHours() + t.getMinutes() / 60) * 80 - scroll.height / 2
        scroll.contentY = Math.max(0, Math.min(target, scroll.contentHeight - scroll.height))
    }
    function enclosingFlickable() {
        for (let at = mode.parent; at; at = at.parent) {
            if (at instanceof Flickable)
                return at
        }
        return null
    }

    implicitHeight: mode.ownScrollView ? 0 : host.height + mode.bottomSpace
    Component.onCompleted: Qt.callLater(mode.scrollToNow)

    Timer {
        interval: 60000
        repeat: true
        running: true
        onTriggered: mode.tick()
    }

    AppFlickable {
        id: scroll
        objectName: "daysScroll"
        anchors.fill: parent
        visible: mode.ownScrollView
        contentWidth: width
        contentHeight: mode.ownScrollView ? host.height + 120 : 0
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: holder
            width: scroll.width
            height: host.height
        }
    }

    Item {
        id: plain
        visible: !mode.ownScrollView
        width: mode.width
        height: host.height + mode.bottomSpace
    }

    DaysGridHost {
        id: host
        parent: mode.ownScrollView ? holder : plain
        width: mode.width
        snapshot: mode.snapshot
        showCompleted: mode.showCompleted
        firstDay: mode.firstDay
        dayCount: mode.dayCount
        now: mode.now
        visibleColumns: mode.visibleColumns
        minimumColumnWidth: 200
        snap: false
        compactLayout: false
        colors: mode.colors
        timeFormat: mode.timeFormat
        russian: mode.russian
        feed: mode.feed
        reschedulePort: mode.reschedulePort
        dragFlickable: mode.ownScrollView ? scroll : mode.enclosingFlickable()
        onChangeRequested: mode.changeRequested()
    }
}
