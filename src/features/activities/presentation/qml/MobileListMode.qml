import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Timeline
import Quelta.Activities

// The list view on compact windows: the day's section first (on today's plate), then "Overdue", then
// "No date". A row leaving by a swipe collapses in place (280 ms); undated rows are picked up by a long
// press and reported with the undated list through `reorder`.
Item {
    id: list

    property activitiesSnapshot snapshot
    property bool showCompleted: false
    property date day: new Date()
    property date now: new Date()
    property real bottomInset: 120
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property alias model: rows

    signal openRequested(activityValue activity, date day)
    signal completeRequested(activityValue activity)
    // With a feed, a dropped undated row is written at once (the undated rows alone, renumbered).
    property var feed: null

    // The undated row at `oldIndex` dropped at slot `newIndex` (the slot before the row left).
    signal reorderRequested(int oldIndex, int newIndex)

    implicitHeight: column.implicitHeight + list.bottomInset

    function dayStart() {
        return new Date(list.day.getFullYear(), list.day.getMonth(), list.day.getDate())
    }

    // Lifts the undated row `from`: the gap learns every undated row's key and height, in list order.
    function liftNoDate(from) {
        const found = []
        for (let i = 0; i < column.children.length; ++i) {
            const slot = column.children[i]
            if (slot.value && slot.value.kind === "row" && slot.value.section === "noDate" && !slot.collapsing)
                found.push(slot)
        }
        found.sort((a, b) => a.value.noDateIndex - b.value.noDateIndex)
        gap.begin(from, found.map(s => s.key), found.map(s => s.height))
    }

    ListReorderGap { id: gap }
    // Near the edge of the scroll view around the list, a held row scrolls it; the row stays under the
    // pointer, so the content's movement counts as drag.
    NestedReorderAutoScroll { id: edgeScroll; item: list }
    property real heldDragY: 0
    property real liftContentY: 0
    readonly property real scrolledSinceLift: edgeScroll.dragging && edgeScroll.outerFlickable
                                              ? edgeScroll.outerFlickable.contentY - list.liftContentY : 0
    Binding {
        target: gap
        property: "dragY"
        value: list.heldDragY + list.scrolledSinceLift
        when: gap.active && !gap.settling
        restoreMode: Binding.RestoreNone
    }
    // A dropped row that the data never moves glides back.
    Timer {
        id: settleTimer
        interval: 1500
        onTriggered: gap.finish(false)
    }
    Connections {
        target: rows
        function onRowsChanged() {
            if (gap.settling) {
                settleTimer.stop()
                gap.finish(true)
            }
        }
    }

    ActivityListModel {
        id: rows
        snapshot: list.snapshot
        day: list.day
        today: list.now
        showCompleted: list.showCompleted
        compact: true
        russian: list.russian
    }

    AnimatedRemovalColumn {
        id: column
        width: list.width
        rows: rows.rowList
        delegate: Item {
            id: entry
            property var rowValue: ({})
            readonly property bool isTitle: entry.rowValue.kind === "title"
            readonly property real inset: entry.rowValue.band ? 20 : 20

            objectName: entry.rowValue.kind === "row" ? "mobileRow-" + entry.rowValue.key : (entry.rowValue.key || "")
            width: column.width
            height: entry.isTitle ? titleText.implicitHeight + 8 + (entry.rowValue.first ? 0 : 20) + (entry.rowValue.band ? 8 : 0)
                                  : rowItem.implicitHeight
            z: hold.lifted ? 10 : 0
            // The column stacks the row's slot, not the row: the held row rises above the rows below it.
            Binding {
                when: !!entry.parent && !!entry.parent.parent
                target: entry.parent ? entry.parent.parent : null
                property: "z"
                value: hold.lifted ? 10 : 0
            }

            Rectangle {
                objectName: "todayPlate"
                visible: entry.rowValue.band === true
                x: 12
                width: parent.width - 24
                y: entry.isTitle && !entry.rowValue.first ? 20 : 0
                height: parent.height - y
                radius: entry.isTitle || entry.rowValue.lastInBand ? 12 : 0
                // Opaque, so the square patch over the rounded corners does not show as a darker band.
                color: Qt.tint(Theme.colors.background, Theme.colors.subtleFill)
                Rectangle {
                    visible: parent.radius > 0 && !(entry.isTitle && entry.rowValue.lastInBand)
                    width: parent.width
                    height: 12
                    y: entry.isTitle ? parent.height - 12 : 0
                    color: parent.color
                }
            }
            StyledText {
                id: titleText
                visible: entry.isTitle
                x: entry.rowValue.band ? 20 : 20
                y: (entry.rowValue.first ? 0 : 20) + (entry.rowValue.band ? 8 : 0)
                text: entry.rowValue.text || ""
                style: Theme.text.titleMedium
                font.bold: true
                color: entry.rowValue.section === "overdue" ? Theme.colors.error
                       : entry.rowValue.section === "day" ? Theme.colors.accent : Theme.colors.textPrimary
            }
            HoldDragArea {
                id: hold
                objectName: "rowHold"
                visible: !entry.isTitle
                anchors.fill: parent
                active: entry.rowValue.section === "noDate" && entry.rowValue.kind === "row"
                scale: hold.lifted ? 1.05 : 1
                Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
                // The held row follows the pointer; the rows it passes step aside, and after the drop it
                // glides into their gap.
                transform: Translate {
                    objectName: "rowShift"
                    y: hold.lifted ? hold.dragY + list.scrolledSinceLift
                       : gap.settling && gap.key === entry.rowValue.key ? gap.gapOffset
                       : (gap.shifts[entry.rowValue.key] || 0)
                    Behavior on y {
                        enabled: gap.animated && !hold.lifted
                        NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
                    }
                }
                onLiftedChanged: {
                    if (!hold.lifted)
                        return
                    list.heldDragY = 0
                    edgeScroll.reorderStarted()
                    list.liftContentY = edgeScroll.outerFlickable ? edgeScroll.outerFlickable.contentY : 0
                    list.liftNoDate(entry.rowValue.noDateIndex)
                }
                onDragYChanged: {
                    if (!hold.lifted)
                        return
                    list.heldDragY = hold.dragY
                    edgeScroll.pointerMoved(hold.scenePosition.x, hold.scenePosition.y)
                }
                onCanceled: {
                    edgeScroll.reorderEnded()
                    gap.finish(false)
                }
                onDropped: {
                    const from = entry.rowValue.noDateIndex
                    // The gap's place counts the scrolling, so it is taken before the scroll stops.
                    const target = gap.drop()
                    edgeScroll.reorderEnded()
                    const slot = target > from ? target + 1 : target
                    if (target !== from)
                        settleTimer.restart()
                    else
                        gap.finish(false)
                    list.reorderRequested(from, slot)
                    if (list.feed)
                        list.feed.reorder(rows.noDateOnlyReorder(from, slot))
                }

                Rectangle {
                    anchors.fill: parent
                    visible: hold.lifted
                    radius: 8
                    color: Theme.colors.surface
                }
                MobileListRow {
                    id: rowItem
                    x: entry.rowValue.band ? 12 : 0
                    width: parent.width - 2 * x
                    visible: entry.rowValue.kind === "row"
                    day: list.dayStart()
                    depth: entry.rowValue.depth || 0
                    parentTitle: entry.rowValue.parentTitle || ""
                    childCount: entry.rowValue.childCount || 0
                    expanded: entry.rowValue.expanded === true
                    timeFormat: list.timeFormat
                    russian: list.russian
                    onOpened: list.openRequested(rowItem.activity, list.dayStart())
                    onCompleted: list.completeRequested(rowItem.activity)
                    onToggleExpandRequested: rows.toggleExpand(entry.rowValue.key)
                }
                Binding {
                    when: entry.rowValue.activity !== undefined
                    target: rowItem
                    property: "activity"
                    value: entry.rowValue.activity
                }
            }
        }
    }
}
