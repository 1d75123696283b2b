import QtQuick
import Quelta.Activities

// The day column of compact windows as one section of the shell's scroll view: a 32 px header band, then
// the column.
Column {
    id: view

    property alias snapshot: dayColumn.snapshot
    property alias day: dayColumn.day
    property alias now: dayColumn.now
    property alias showCompleted: dayColumn.showCompleted
    property alias timeFormat: dayColumn.timeFormat
    property alias russian: dayColumn.russian
    property alias timelineState: dayColumn.timelineState
    readonly property alias column: dayColumn

    signal openRequested(activityValue activity, date day)
    signal completeRequested(activityValue activity)
    signal rescheduleRequested(activityValue activity)

    // A positioner skips an item without width.
    SingleDayHeader { width: view.width; implicitHeight: 32 }
    TimelineColumn {
        id: dayColumn
        width: view.width
        onOpenRequested: (activity, day) => view.openRequested(activity, day)
        onCompleteRequested: activity => view.completeRequested(activity)
        onRescheduleRequested: activity => view.rescheduleRequested(activity)
    }
}
