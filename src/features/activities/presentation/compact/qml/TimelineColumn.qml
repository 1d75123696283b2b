import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Activities

// The day's timed activities as a column of cards on a time axis, with the free time between them, the
// day's markers above and below, and on today the now line placed from the rows' measured label centres.
Item {
    id: column

    property alias snapshot: rows.snapshot
    property alias day: rows.day
    property alias now: rows.now
    property alias showCompleted: rows.showCompleted
    property alias timeFormat: rows.timeFormat
    property alias russian: rows.russian
    property alias timelineState: rows.state
    readonly property alias model: rows
    property bool alive: true

    signal openRequested(activityValue activity, date day)
    signal completeRequested(activityValue activity)
    signal rescheduleRequested(activityValue activity)

    // The label of each shown row, by activity id, for the measurement after layout.
    property var labels: ({})

    implicitHeight: rows.empty ? emptyText.implicitHeight + 80 : stack.y + stack.height + 32

    Component.onDestruction: column.alive = false

    TimelineColumnModel {
        id: rows
        onRowListChanged: column.scheduleMeasurement()
        onInputsChanged: column.scheduleMeasurement()
    }

    function scheduleMeasurement() {
        Qt.callLater(column.measure)
    }

    // Runs after the frame's layout; a change over the tolerance moves the now line, whose next
    // measurement then finds nothing to change.
    function measure() {
        if (!column.alive || rows.empty || stack.height <= 0)
            return
        const centres = {}
        for (const value of rows.rowList) {
            if (value.kind !== "row")
                continue
            const label = column.labels[value.id]
            if (!label || label.height <= 0)
                continue
            centres[value.id] = label.mapToItem(stack, 0, 0).y + label.height / 2
        }
        if (rows.reportLabelCenters(centres))
            Qt.callLater(column.measure)
    }

    StyledText {
        id: emptyText
        objectName: "noTimedActivities"
        visible: rows.empty
        x: 40
        y: 40
        width: column.width - 80
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: column.russian ? "Нет активностей с временем" : "No activities with time"
        style: Theme.text.bodyLarge
        color: Theme.colors.textTertiary
    }

    Item {
        objectName: "dayStartMarker"
        visible: !rows.empty
        Rectangle {
            x: 30
            y: stack.y - 11
            width: 1
            height: 11
            color: Theme.withAlpha(Theme.colors.border, 0.325)
        }
        Rectangle {
            x: 18.5
            y: stack.y - 35
            width: 24
            height: 24
            radius: 12
            color: Theme.colors.subtleFill
            border.width: 1
            border.color: Theme.faded(Theme.colors.border, Theme.Half)
            Text {
                anchors.centerIn: parent
                text: String.fromCodePoint(0xF157)
                font.family: Icons.family(Icons.Regular)
                font.pixelSize: 14
                color: Theme.colors.warning
            }
        }
    }
    Item {
        objectName: "dayEndMarker"
        visible: !rows.empty
        Rectangle {
            x: 30
            y: stack.y + stack.height
            width: 1
            height: 11
            color: Theme.withAlpha(Theme.colors.border, 0.325)
        }
        Rectangle {
            x: 19
            y: stack.y + stack.height + 35 - 24
            width: 24
            height: 24
            radius: 12
            color: Theme.colors.subtleFill
            border.width: 1
            border.color: Theme.faded(Theme.colors.border, Theme.Half)
            Text {
                anchors.centerIn: parent
                text: String.fromCodePoint(0xF159)
                font.family: Icons.family(Icons.Regular)
                font.pixelSize: 14
                color: Theme.colors.accent
            }
        }
    }

    AnimatedRemovalColumn {
        id: stack
        objectName: "timelineRows"
        x: 8
        y: 28
        width: column.width - 28
        visible: !rows.empty
        rows: rows.rowList
        horizontalAlignment: Qt.AlignHCenter
        onHeightChanged: column.scheduleMeasurement()
        delegate: Item {
            id: entry
            property var rowValue: ({})
            readonly property bool isRow: entry.rowValue.kind === "row"

            objectName: entry.rowValue.key || ""
            width: stack.width
            height: entry.isRow ? rowItem.height : (entry.rowValue.height || 12)

            TimelineActivityRow {
                id: rowItem
                visible: entry.isRow
                width: entry.width
                day: rows.day
                now: rows.now
                childCount: entry.rowValue.childCount || 0
                expanded: entry.rowValue.expanded === true
                parentTitle: entry.rowValue.parentTitle || ""
                timeLabel: entry.rowValue.timeLabel || ""
                isLastEnded: entry.rowValue.lastEnded === true
                timeFormat: column.timeFormat
                russian: column.russian
                onToggleExpand: rows.toggleExpand(entry.rowValue.id)
                onOpenRequested: (activity, day) => column.openRequested(activity, day)
                onCompleteRequested: activity => column.completeRequested(activity)
                onRescheduleRequested: activity => column.rescheduleRequested(activity)
                onHeightChanged: column.scheduleMeasurement()
            }
            Binding {
                when: entry.rowValue.activity !== undefined
                target: rowItem
                property: "activity"
                value: entry.rowValue.activity
            }
            // The gap row: the axis goes on through it.
            Rectangle {
                visible: !entry.isRow
                x: 30
                width: 1
                height: entry.height
                color: Theme.withAlpha(Theme.colors.border, 0.325)
            }
            Loader {
                active: !entry.isRow && entry.rowValue.labelled === true
                x: 64
                width: entry.width - 64
                sourceComponent: TimeGapIndicator {
                    objectName: "gap-" + (entry.rowValue.minutes || 0)
                    text: entry.rowValue.text || ""
                    columnModel: rows
                }
            }
            // Read the row's kind itself: `isRow` may not have followed the new value yet.
            onRowValueChanged: {
                if (entry.rowValue.kind === "row") {
                    column.labels[entry.rowValue.id] = rowItem.label
                    column.scheduleMeasurement()
                }
            }
        }
    }

    NowLineHorizontal {
        objectName: "nowLine"
        visible: rows.hasNowLine
        x: stack.x + 24.5
        width: column.width - x
        y: stack.y + rows.nowLineTop
        z: 5
    }
}
