import QtQuick
import QtQuick.Window
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline
import Quelta.Activities

// The desktop multi-day timeline: days side by side at 1200 px, each timed occurrence a block in a 38 px
// row. A click opens a block, a long press completes it, dragging moves or resizes it (several selected
// blocks move together), a drag on empty space selects with a rectangle and a double click creates a task.
// Every time change leaves through `port`; completions and creations through `feed`.
Item {
    id: view

    property activitiesSnapshot snapshot
    // The activities feed (addActivity, batchUpdate, setCompleted, undoCompletion).
    property var feed: null
    property ActivityReschedulePort port: null
    property bool showCompleted: false
    property date selectedDay: new Date()
    property bool fillHeight: true
    // Without fillHeight the mode is as tall as all its rows and its host scrolls it: how far the host has
    // scrolled the mode's top out of view.
    property real scrolledPast: 0
    property real bottomSpace: 120
    property string timeFormat: "h24"
    property bool russian: Qt.uiLanguage.startsWith("ru")
    // The day labels and hour axis speak the app's language, whatever the system's locale.
    property string localeName: view.russian ? "ru_RU" : "en_US"
    property var colors: Theme.colors
    // function(activity, day) opening an occurrence; the detail overlay unless set.
    property var openDetail: null
    // The hovered block of the whole timeline: { id, parentId } or null.
    property alias hoveredRecord: blockModel.hoveredRecord
    property date now: new Date()

    readonly property alias strip: strip
    readonly property alias selection: dragSelection
    readonly property alias blocks: blockModel
    readonly property real naturalHeight: Math.max(1, blockModel.rowCountMax) * Timeline.rowHeight + 72.5
    readonly property int daysBefore: strip.daysBefore
    readonly property int daysAfter: strip.daysAfter

    // Told after a creation, after the detail form closed and after a reschedule.
    signal changed()

    function xForTime(dayOffset, hours) {
        return (dayOffset + view.daysBefore) * Timeline.dayWidth + hours * Timeline.hourWidth
    }
    function hoursOf(d) {
        return d.getHours() + d.getMinutes() / 60
    }
    function scrollToNow() {
        if (strip.width <= 0)
            return
        strip.flickable.contentX = strip.flickable.clampX(strip.flickable.originX
                                                          + view.xForTime(0, view.hoursOf(view.now))
                                                          - strip.width / 2)
    }
    function scrollToSelectedDay() {
        if (strip.width <= 0)
            return
        const today = new Date()
        const isToday = view.selectedDay.getFullYear() === today.getFullYear()
                        && view.selectedDay.getMonth() === today.getMonth()
                        && view.selectedDay.getDate() === today.getDate()
        const hours = isToday ? view.hoursOf(today) : 9
        anchorScroll.stop()
        anchorScroll.to = strip.flickable.clampX(strip.flickable.originX + view.xForTime(0, hours) - strip.width / 2)
        anchorScroll.start()
    }
    function createActivityAt(at) {
        if (!view.feed)
            return
        view.feed.addActivity(blockModel.newActivityAt(at, view.russian))
        view.changed()
    }
    function open(activity, day) {
        if (view.openDetail) {
            view.openDetail(activity, day)
            return
        }
        ActivityOverlays.showActivityDetailOverlay(view, { activity: activity, day: day, initialDueDate: day,
                                                         feed: view.feed }, function() {
            if (view && view.alive)
                view.changed()
        })
    }
    // A long press completes the occurrence of that day, with confetti at the press and an undo plate. An
    // occurrence already done is left alone: completing it again would write nothing, and the plate's
    // undo would then reopen it.
    function completeActivity(activity, day, globalPoint) {
        if (!view.feed || blockModel.isCompletedOn(activity, day))
            return
        const win = view.Window.window
        if (win && win.contentItem) {
            const p = win.contentItem.mapFromGlobal(globalPoint.x, globalPoint.y)
            Confetti.show(view, Qt.point(p.x / Math.max(1, win.width), p.y / Math.max(1, win.height)))
        }
        const feed = view.feed
        const token = feed.setCompleted(activity, day, true)
        SnackbarUtils.showUndoSnackbar(view, activity.title, function() { feed.undoCompletion(token) },
                                       view.colors.taskAccent)
    }
    function toggleParent(parentId, dayOffset) {
        blockModel.toggleParentExpand(parentId, dayOffset)
        Qt.callLater(view.clampVerticalOffset)
    }
    // A collapse can leave the vertical offset past the new end of the content.
    function clampVerticalOffset() {
        if (!view || !view.alive || !view.fillHeight)
            return
        const f = strip.flickable
        const limit = Math.max(Math.max(view.naturalHeight, f.height) + view.bottomSpace - f.height, 0)
        if (f.contentY - f.originY > limit)
            f.contentY = f.originY + limit
    }
    function startBlockDrag(activity, left, width, mode, dayOffset) {
        dragSelection.startDrag(activity, left, width, mode, dayOffset)
    }
    function updateBlockDrag(dx, globalX) {
        dragSelection.updateDrag(dx)
        const local = strip.mapFromGlobal(globalX, 0).x
        autoScroller.update(local, strip.width)
    }
    function endBlockDrag(activityId, dayOffset) {
        autoScroller.stop()
        dragSelection.endDrag(activityId, dayOffset)
    }
    function cancelBlockDrag() {
        autoScroller.stop()
        dragSelection.cancelDrag()
    }

    property bool alive: true
    property bool started: false
    property string anchorKey: ""
    function dayKey(d) {
        return d.getFullYear() + "-" + d.getMonth() + "-" + d.getDate()
    }
    // Steps queued for later (callLater, a closed form) find the id gone once the view is destroyed,
    // and the flag while it is being destroyed.
    Component.onDestruction: view.alive = false

    implicitHeight: view.fillHeight ? view.naturalHeight + view.bottomSpace : view.naturalHeight + view.bottomSpace

    // Only a change of the calendar day moves the strip, and only after the first scroll.
    onSelectedDayChanged: {
        const key = view.dayKey(view.selectedDay)
        if (!view.started || key === view.anchorKey)
            return
        view.anchorKey = key
        Qt.callLater(function() {
            if (view && view.alive)
                view.scrollToSelectedDay()
        })
    }
    Component.onCompleted: {
        view.anchorKey = view.dayKey(view.selectedDay)
        view.started = true
        Qt.callLater(function() {
            if (view && view.alive)
                view.scrollToNow()
        })
    }

    Timer {
        interval: 60000
        repeat: true
        running: true
        onTriggered: {
            if (view.alive)
                view.now = new Date()
        }
    }

    NumberAnimation {
        id: anchorScroll
        target: strip.flickable
        property: "contentX"
        duration: 400
        easing.type: Easing.OutCubic
    }

    TimelineDragSelection {
        id: dragSelection
        port: view.port
        baseDay: view.selectedDay
        daysBefore: strip.daysBefore
        daysAfter: strip.daysAfter
        scrollOffset: strip.h
        escapeClears: true
        onBatchUpdateRequested: activities => {
            if (view.feed)
                view.feed.batchUpdate(activities)
        }
        onRescheduled: view.changed()
    }
    Connections {
        target: view.port
        function onRescheduled() { view.changed() }
    }

    DesktopTimelineModel {
        id: blockModel
        snapshot: view.snapshot
        anchorDay: view.selectedDay
        showCompleted: view.showCompleted
        daysBefore: strip.daysBefore
        daysAfter: strip.daysAfter
        now: view.now
        selection: dragSelection
        windowX: strip.h
        windowWidth: strip.width
        // A mode as tall as all its rows shows at most a window's height of them at once: the rows below
        // make no items until the host scrolls them up.
        windowY: strip.v - Timeline.rowsTop + (view.fillHeight ? 0 : Math.max(0, view.scrolledPast))
        windowHeight: view.fillHeight ? strip.height : Math.min(strip.height, view.Window.height)
        margin: 400
    }

    DragAutoScroller {
        id: autoScroller
        flickable: strip.flickable
        onScrolled: dragSelection.reapply()
    }

    TimelineStrip {
        id: strip
        objectName: "timelineStrip"
        anchors.fill: parent
        anchorDay: view.selectedDay
        now: view.now
        highlightedDay: 0
        nowAt: 0.5
        colors: view.colors
        nowLineColor: view.colors.taskAccent
        localeName: view.localeName
        hourLabels: blockModel.hourLabels(view.timeFormat, view.localeName)
        contentHeight: view.naturalHeight
        bottomSpace: view.bottomSpace
        dragging: dragSelection.dragInProgress
        onCreateRequested: at => view.createActivityAt(at)

        TimelineMarqueeLayer {
            id: marquee
            objectName: "marqueeLayer"
            y: Timeline.rowsTop
            width: strip.stripWidth
            height: Math.max(0, parent.height - Timeline.rowsTop)
            onMarqueeStarted: at => dragSelection.startMarquee(at.x, at.y)
            onMarqueeUpdated: at => dragSelection.updateMarquee(at.x, at.y)
            onMarqueeEnded: dragSelection.endMarquee()
            onTapped: dragSelection.clearSelection()
        }

        Item {
            id: rowsArea
            objectName: "rowsArea"
            y: Timeline.rowsTop
            width: strip.stripWidth
            height: view.naturalHeight - 72.5
            clip: true

            // One watcher of the pointer for every block: the model tells which block it is over, and a
            // press enables only what lies under it (the others stay disabled, so a pointer move looking
            // for the items under it passes them by).
            TimelineBlockPointer {
                objectName: "blockPointer"
                anchors.fill: parent
                model: blockModel
                dragging: dragSelection.dragInProgress
            }

            // Blocks and the click areas over their spilled titles. The items of blocks that leave the window
            // are given to the blocks that come: a scroll step sets their values instead of making them.
            ReusingRepeater {
                objectName: "blockItems"
                model: blockModel
                pooledValues: ({ key: "", pointerOver: false })
                // Only the block a press went to (or the dragged one) takes presses: the others are
                // disabled, so a pointer move looking for the items under it passes them by.
                enabledRole: "takesPointer"
                delegate: Item {
                    id: lower

                    // Waiting for a block, or taking one's values: nothing animates to them.
                    property bool pooled: false
                    required property string key
                    required property activityValue activity
                    required property string activityId
                    required property int dayOffset
                    required property date day
                    required property int row
                    required property real blockLeft
                    required property real blockWidth
                    required property bool alignEnd
                    required property var maxContentWidth
                    required property bool cut
                    required property bool selected
                    required property bool followsGroup
                    required property bool dragged
                    required property var overflowX
                    required property real overflowWidth
                    required property string icon
                    required property var progress
                    required property bool highlighted
                    // The pointer is over the block and its title is cut (its tooltip shows): written
                    // straight into its block.
                    property alias pointerOver: activityBlock.hovered
                    required property bool outerGrips

                    // Under its block: a narrow block's outer grip may lie over the start of its spilled title.
                    Item {
                        objectName: "tl-overflow-" + lower.key
                        visible: lower.overflowX !== undefined && lower.overflowX !== null
                        // Without a spilled title there is nothing to enable with the block.
                        enabled: visible
                        x: visible ? lower.overflowX : 0
                        y: lower.row * Timeline.rowHeight
                        width: lower.overflowWidth
                        height: Timeline.rowHeight

                        TapHandler {
                            acceptedButtons: Qt.LeftButton
                            onTapped: view.open(lower.activity, lower.day)
                            onLongPressed: {
                                const g = parent.mapToGlobal(point.position.x, point.position.y)
                                view.completeActivity(lower.activity, lower.day, g)
                            }
                        }
                    }
                    DraggableActivityBlock {
                        id: activityBlock
                        objectName: "tl-block-" + lower.key
                        y: lower.row * Timeline.rowHeight
                        z: lower.dragged ? 2 : 0
                        restLeft: lower.blockLeft
                        blockWidth: lower.blockWidth
                        colors: view.colors
                        isDragging: lower.dragged
                        followsGroup: lower.followsGroup
                        selection: dragSelection
                        activity: lower.activity
                        iconName: lower.icon
                        progress: lower.progress
                        maxContentWidth: lower.maxContentWidth
                        alignEnd: lower.alignEnd
                        showTooltip: lower.cut
                        selected: lower.selected
                        highlighted: lower.highlighted
                        outerGrips: lower.outerGrips
                        dragModes: blockModel
                        animated: !lower.pooled
                        onDragStarted: mode => view.startBlockDrag(lower.activity, lower.blockLeft, lower.blockWidth, mode,
                                                                   lower.dayOffset)
                        onDragUpdated: (dx, globalX) => view.updateBlockDrag(dx, globalX)
                        onDragEnded: view.endBlockDrag(lower.activityId, lower.dayOffset)
                        onDragCancelled: view.cancelBlockDrag()
                        onTapped: view.open(lower.activity, lower.day)
                        onLongPressed: p => view.completeActivity(lower.activity, lower.day, p)
                    }
                }
            }

            // Parent toggles and overdue hints: few blocks have either, so only those rows make items, and
            // the items of marks that leave the window go to the marks that come. Only the toggle a press
            // went to takes presses: a pointer move passes the others (and every hint) by.
            ReusingRepeater {
                model: DesktopTimelineMarks {
                    source: blockModel
                }
                enabledRole: "toggleTakesPointer"
                delegate: Item {
                    id: upper

                    // Waiting for a block: no toggle or hint of the last one stays made.
                    property bool pooled: false

                    required property string key
                    required property string activityId
                    required property int dayOffset
                    required property int row
                    required property int childCount
                    required property bool expanded
                    required property var toggleX
                    required property var hintX

                    // An item waiting in the pool has neither: a pointer move passes it by.
                    visible: toggleLoader.active || hintLoader.active

                    // A row may have a toggle and no hint, or a hint and no toggle: the missing one is not made.
                    // An idle Loader is hidden, so a pointer move looking for the items under it passes it by.
                    Loader {
                        id: toggleLoader
                        active: !upper.pooled && upper.toggleX !== undefined && upper.toggleX !== null
                        visible: active
                        x: active ? upper.toggleX : 0
                        y: upper.row * Timeline.rowHeight + 7
                        sourceComponent: TimelineParentToggle {
                            objectName: "tl-toggle-" + upper.key
                            // A narrow block's outer grip lies over the toggles of its own and earlier rows.
                            enabled: !blockModel.pointerOnGrip
                            expanded: upper.expanded
                            childCount: upper.childCount
                            colors: view.colors
                            onToggled: view.toggleParent(upper.activityId, upper.dayOffset)
                        }
                    }
                    Loader {
                        id: hintLoader
                        active: !upper.pooled && upper.hintX !== undefined && upper.hintX !== null
                        visible: active
                        // The hint lets the pointer through.
                        enabled: false
                        x: active ? upper.hintX : 0
                        y: upper.row * Timeline.rowHeight
                        sourceComponent: Item {
                            objectName: "tl-hint-" + upper.key
                            width: 24
                            height: Timeline.rowHeight
                            PulsingHintIcon {
                                anchors.centerIn: parent
                                iconName: "touch_app"
                                size: 16
                                color: view.colors.textTertiary
                            }
                        }
                    }
                }
            }

            // The grips' looks, over every block: where the model says grips show (the inside grips of the
            // block under the pointer, the outer grips of the hovered record's narrow blocks). The blocks
            // take the presses on them.
            TimelineGripLooks {
                objectName: "gripLooks"
                anchors.fill: parent
                model: blockModel
                colors: view.colors
            }
        }

        Rectangle {
            objectName: "marqueeRect"
            readonly property var r: dragSelection.marqueeRect
            visible: r !== undefined && r !== null
            x: visible ? r.x : 0
            y: Timeline.rowsTop + (visible ? r.y : 0)
            width: visible ? r.width : 0
            height: visible ? r.height : 0
            radius: 2
            color: Theme.faded(view.colors.taskAccent, Theme.Faint)
        }
    }
}
