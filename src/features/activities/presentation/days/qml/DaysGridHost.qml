import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline
import Quelta.Activities

// What the desktop and the compact days modes share: the model of the shown days, the grid, and the
// wiring of the blocks' gestures to the model, the reschedule port, the completion feedback and the
// detail form. Each mode sets the few inputs in which they differ.
Item {
    id: host

    property activitiesSnapshot snapshot
    property bool showCompleted: false
    property date firstDay: new Date()
    property int dayCount: 1
    property date now: new Date()
    property int visibleColumns: 0
    property real minimumColumnWidth: 200
    property bool snap: false
    property bool compactLayout: false
    property appColors colors: Theme.colors
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")
    property var feed: null
    property ActivityReschedulePort reschedulePort: null
    // { toggleCompletion(activity, context, day) }
    property var completionFeedback: defaultFeedback
    // (options, onClosed): opens the detail form; the default is the activities overlay.
    property var openDetail: function (options, onClosed) {
        return ActivityOverlays.showActivityDetailOverlay(host, options, onClosed)
    }
    // The vertical scroll view that auto-scrolls while a block is moved near its edges.
    property Flickable dragFlickable: null

    readonly property alias model: daysModel
    readonly property alias grid: grid
    readonly property real contentHeight: grid.height
    // A plain object outlives this view, so a form closing after the view went can tell.
    readonly property var liveness: ({ alive: true })
    property point lastPointer

    // The page rebuilds from new data after a form closed or a time changed.
    signal changeRequested()

    implicitHeight: grid.height
    Component.onDestruction: {
        host.liveness.alive = false
        autoScroller.stop()
    }

    // Completion through the shared feedback (confetti, the write, the undo toast) unless a host gives its own.
    QtObject {
        id: defaultFeedback
        function toggleCompletion(activity, context, day) {
            ActivityCompletionFeedback.toggleCompletion(host.feed, activity, context, day)
        }
    }

    DaysGridModel {
        id: daysModel
        snapshot: host.snapshot
        showCompleted: host.showCompleted
        firstDay: host.firstDay
        dayCount: host.dayCount
        now: host.now
        gridWidth: host.width
        minimumColumnWidth: host.minimumColumnWidth
        visibleColumns: host.visibleColumns
        reschedulePort: host.reschedulePort
    }

    Connections {
        target: host.reschedulePort
        function onRescheduled() {
            host.changeRequested()
        }
    }

    DragAutoScroller {
        id: autoScroller
        flickable: host.dragFlickable
        vertical: true
        onScrolled: daysModel.updateMove(daysModel.movingKey, host.lastPointer.x, host.lastPointer.y,
                                         host.scrollOffset())
    }

    function scrollOffset() {
        return host.dragFlickable ? host.dragFlickable.contentY : 0
    }
    function autoScroll(sceneX, sceneY) {
        if (!host.dragFlickable)
            return
        const local = host.dragFlickable.mapFromItem(null, sceneX, sceneY)
        autoScroller.update(local.y, host.dragFlickable.height)
    }
    function openForm(options) {
        const live = host.liveness
        host.openDetail(Object.assign({ feed: host.feed }, options), function () {
            if (live.alive)
                host.changeRequested()
        })
    }
    function openBlock(key, activity, day) {
        if (daysModel.tapBlock(key))
            return
        host.openForm({ activity: activity, day: day, initialDueDate: day })
    }
    function createAt(day, dueDate) {
        host.openForm({ initialType: 1, initialDueDate: dueDate })
    }

    DaysTimeGrid {
        id: grid
        width: host.width
        colors: host.colors
        model: daysModel
        snap: host.snap
        timeFormat: host.timeFormat
        russian: host.russian
        onEmptyTapped: (day, dueDate) => host.createAt(day, dueDate)
        blockDelegate: host.compactLayout ? compactBlock : desktopBlock
    }

    Component {
        id: desktopBlock
        DesktopDayGridBlock {
            id: block
            // Only the dragged block follows the drag rectangle, so a step re-evaluates no other block.
            dragRect: block.moving || block.resizing ? daysModel.dragRect : Qt.rect(0, 0, 0, 0)
            compact: daysModel.compact
            colors: host.colors
            onTappedDown: localY => daysModel.tapDown(block.key, localY)
            onTapped: host.openBlock(block.key, block.activity, block.day)
            onCompleteRequested: host.completionFeedback.toggleCompletion(block.activity, host, block.day)
            onLongPressStarted: (sx, sy) => {
                host.lastPointer = Qt.point(sx, sy)
                daysModel.beginMove(block.key, sx, sy, host.scrollOffset())
            }
            onLongPressMoved: (sx, sy) => {
                host.lastPointer = Qt.point(sx, sy)
                host.autoScroll(sx, sy)
                daysModel.updateMove(block.key, sx, sy, host.scrollOffset())
            }
            onLongPressEnded: {
                autoScroller.stop()
                daysModel.endMove(block.key)
            }
            onLongPressCanceled: {
                autoScroller.stop()
                daysModel.cancelMove()
            }
            onResizeStarted: sy => daysModel.beginResize(block.key, sy)
            onResizeUpdated: sy => daysModel.updateResize(block.key, sy)
            onResizeEnded: daysModel.endResize(block.key)
            onResizeCanceled: daysModel.cancelResize()
            onShowsHandleCursorChanged: {
                if (block.showsHandleCursor)
                    grid.handleCursorBlock = block
                else if (grid.handleCursorBlock === block)
                    grid.handleCursorBlock = null
            }
        }
    }
    Component {
        id: compactBlock
        DayGridBlocks {
            id: block
            // Only the dragged block follows the drag rectangle, so a step re-evaluates no other block.
            dragRect: block.moving || block.resizing ? daysModel.dragRect : Qt.rect(0, 0, 0, 0)
            compact: daysModel.compact
            colors: host.colors
            onTappedDown: localY => daysModel.tapDown(block.key, localY)
            onTapped: host.openBlock(block.key, block.activity, block.day)
            onLongPressStarted: (sx, sy) => {
                host.lastPointer = Qt.point(sx, sy)
                daysModel.beginMove(block.key, sx, sy, host.scrollOffset())
            }
            onLongPressMoved: (sx, sy) => {
                host.lastPointer = Qt.point(sx, sy)
                host.autoScroll(sx, sy)
                daysModel.updateMove(block.key, sx, sy, host.scrollOffset())
            }
            onLongPressEnded: {
                autoScroller.stop()
                daysModel.endMove(block.key)
            }
            onLongPressCanceled: {
                autoScroller.stop()
                daysModel.cancelMove()
            }
            onResizeStarted: sy => daysModel.beginResize(block.key, sy)
            onResizeUpdated: sy => daysModel.updateResize(block.key, sy)
            onResizeEnded: daysModel.endResize(block.key)
            onResizeCanceled: daysModel.cancelResize()
        }
    }
}
