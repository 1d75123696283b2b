import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// One day on compact windows: the list in list view, the day column in timeline view, or the empty state.
// It opens, creates, completes, reschedules and reorders for both; nothing after a form, a sheet or a
// question is done once the mode is gone.
Item {
    id: mode

    property activitiesSnapshot snapshot
    property var feed: null
    // Where time changes go; the mode's own rescheduler when not given.
    property ActivityReschedulePort port: null
    readonly property ActivityReschedulePort reschedulePort: mode.port ? mode.port : rescheduler
    // The reschedule sheet while it is open.
    property var rescheduleSheet: null
    property bool showCompleted: false
    property date day: new Date()
    property date now: new Date()
    property bool viewIsList: false
    property bool embedded: false
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")
    // The height left in the shell's scroll view, which the empty state fills.
    property real availableHeight: 600
    property bool alive: true
    readonly property alias timelineState: resolver
    readonly property string content: mode.viewIsList
        ? (resolver.hasVisibleList(mode.snapshot, mode.day, mode.showCompleted) ? "list" : "empty")
        : (resolver.hasVisibleTimeline(mode.snapshot, mode.day, mode.showCompleted) ? "timeline" : "empty")
    readonly property var emptyTexts: resolver.emptyTexts(mode.showCompleted, mode.snapshot.count > 0,
                                                                       mode.russian)

    // The page rebuilds after a change made here.
    signal changed()

    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    Component.onDestruction: mode.alive = false

    MobileTimelineState {
        id: resolver
        snapshot: mode.snapshot
    }
    ActivityRescheduler {
        id: rescheduler
        feed: mode.port ? null : mode.feed
        dialogContext: mode
    }
    Connections {
        target: mode.reschedulePort
        function onRescheduled() {
            if (mode && mode.alive)
                mode.changed()
        }
    }

    function dayStart() {
        return new Date(mode.day.getFullYear(), mode.day.getMonth(), mode.day.getDate())
    }
    function resolveActivity(activity, day) {
        return resolver.resolveActivity(activity, day)
    }
    function openDetail(activity, day) {
        ActivityOverlays.showActivityDetailOverlay(mode, { activity: activity, day: day, initialDueDate: day,
                                                         feed: mode.feed }, function() {
            if (mode && mode.alive)
                mode.changed()
        })
    }
    function createActivity() {
        ActivityOverlays.showActivityDetailOverlay(mode, { initialDueDate: mode.dayStart(), feed: mode.feed },
                                                   function() {
            if (mode && mode.alive)
                mode.changed()
        })
    }
    // An occurrence already done that day is left alone (no confetti, no write, no plate).
    function completeActivity(activity) {
        return ActivityCompletionFeedback.toggleCompletion(mode.feed, activity, mode, mode.dayStart())
    }
    function rescheduleActivity(activity) {
        if (!mode || !mode.alive)
            return null
        mode.rescheduleSheet = ActivitySheets.showTimelineRescheduleSheet(mode, activity, mode.dayStart(),
                                                                          function(answer) {
            if (!mode || !mode.alive)
                return
            mode.rescheduleSheet = null
            if (answer)
                resolver.reschedule(mode.reschedulePort, activity, answer, mode.dayStart())
        }, mode.timeFormat)
        return mode.rescheduleSheet
    }
    // `list` is the undated rows in their order.
    function reorderUntimed(oldIndex, newIndex, list) {
        const ordered = resolver.reorderUntimed(list, oldIndex, newIndex)
        if (mode.feed)
            mode.feed.reorder(ordered)
        return ordered
    }

    Loader {
        id: loader
        width: mode.width
        sourceComponent: mode.content === "list" ? listContent
                         : mode.content === "timeline" ? timelineContent : emptyContent
    }

    Component {
        id: listContent
        Column {
            width: mode.width
            SingleDayHeader { width: mode.width; implicitHeight: 20 }
            MobileListMode {
                id: list
                objectName: "mobileTimelineList"
                width: mode.width
                snapshot: mode.snapshot
                showCompleted: mode.showCompleted
                day: mode.day
                now: mode.now
                bottomInset: mode.embedded ? 0 : 120
                timeFormat: mode.timeFormat
                russian: mode.russian
                onOpenRequested: (activity, day) => mode.openDetail(activity, day)
                onCompleteRequested: activity => mode.completeActivity(activity)
                onReorderRequested: (oldIndex, newIndex) =>
                    mode.reorderUntimed(oldIndex, newIndex, list.model.noDateOnlyReorder(0, 0))
            }
        }
    }
    Component {
        id: timelineContent
        TimelineDayView {
            objectName: "timelineDayView"
            width: mode.width
            snapshot: mode.snapshot
            day: mode.day
            now: mode.now
            showCompleted: mode.showCompleted
            timeFormat: mode.timeFormat
            russian: mode.russian
            timelineState: resolver
            onOpenRequested: (activity, day) => mode.openDetail(activity, day)
            onCompleteRequested: activity => mode.completeActivity(activity)
            onRescheduleRequested: activity => mode.rescheduleActivity(activity)
        }
    }
    Component {
        id: emptyContent
        Item {
            objectName: "timelineEmptyState"
            width: mode.width
            implicitHeight: mode.embedded ? empty.implicitHeight + 80 : Math.max(empty.implicitHeight, mode.availableHeight)
            EmptyState {
                id: empty
                anchors.horizontalCenter: parent.horizontalCenter
                y: mode.embedded ? 40 : (parent.height - height) / 2 - 21
                iconName: "alarm"
                fill: 1.0
                iconColor: Theme.colors.accent
                title: mode.emptyTexts.title
                message: mode.emptyTexts.message
                label: mode.emptyTexts.button
                pressAction: () => mode.createActivity()
            }
        }
    }
}
