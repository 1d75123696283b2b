import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline
import Quelta.Activities

// The list mode on desktop-width windows: the day's title, then a table of "Overdue", the day's own
// section and "No date", children folded under their parents. The host's scroll view moves it
// vertically; the table scrolls sideways when the panel is narrower than 1734.
Item {
    id: panel

    property var feed: null
    property activitiesSnapshot snapshot
    property date day: new Date()
    property date today: new Date()
    property bool showCompleted: false
    // [{ id, name }] and [{ id, title }].
    property var allTags: []
    property var allKnowledgeItems: []
    // The host's edits of the pages linked to the rows: function(id, changes) -> bool and function(id).
    property var knowledgeUpdate: null
    property var knowledgeDelete: null
    property real bottomInset: 110
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property alias model: rows
    readonly property bool isToday: ActivityViewRules.sameDay(panel.day, panel.today)

    // Off in tests: the row's open then only reports.
    property bool opensDetail: true

    signal openRequested(activityValue activity, date day)
    signal knowledgePageRequested(string pageId)

    implicitHeight: column.implicitHeight

    function dayStart() {
        return new Date(panel.day.getFullYear(), panel.day.getMonth(), panel.day.getDate())
    }
    function toggleComplete(activity) {
        if (!panel.feed)
            return
        const result = ActivityViewActions.toggleComplete(panel.feed, activity, panel.dayStart())
        if (!result.token)
            return
        if (result.completing)
            Confetti.show(panel)
        const feed = panel.feed
        SnackbarUtils.showUndoSnackbar(panel, activity.title, () => feed.undoCompletion(result.token),
                                       Theme.colors.accent)
    }

    // Lifts the undated row `from`: the gap learns every undated row's key and height, in list order.
    function liftNoDate(from) {
        const found = []
        for (let i = 0; i < content.children.length; ++i) {
            const child = content.children[i]
            if (child.kind === "row" && child.section === "noDate")
                found.push(child)
        }
        found.sort((a, b) => a.noDateIndex - b.noDateIndex)
        gap.begin(from, found.map(e => e.key), found.map(e => e.height))
    }

    ListReorderGap { id: gap }
    // Near the edge of the scroll view around the panel, a held row scrolls it; the row stays under the
    // pointer, so the content's movement counts as drag.
    NestedReorderAutoScroll { id: edgeScroll; item: panel }
    property real heldDragY: 0
    property real liftContentY: 0
    readonly property real scrolledSinceLift: edgeScroll.dragging && edgeScroll.outerFlickable
                                              ? edgeScroll.outerFlickable.contentY - panel.liftContentY : 0
    Binding {
        target: gap
        property: "dragY"
        value: panel.heldDragY + panel.scrolledSinceLift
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
        snapshot: panel.snapshot
        day: panel.day
        today: panel.today
        showCompleted: panel.showCompleted
        compact: false
        russian: panel.russian
    }

    Column {
        id: column
        width: panel.width

        StyledText {
            objectName: "panelTitle"
            x: 8
            text: panel.isToday ? (panel.russian ? "Сегодня" : "Today")
                                : ActivityViewRules.formatDay(panel.day, "d MMMM", panel.russian)
            style: Theme.text.headlineMedium
            font.bold: true
            color: Theme.colors.textPrimary
            bottomPadding: 12
        }

        Flickable {
            id: table
            objectName: "listTable"
            width: panel.width
            height: content.implicitHeight
            contentWidth: Math.max(1734, panel.width)
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            clip: true

            Column {
                id: content
                width: table.contentWidth

                DesktopListHeaderRow { russian: panel.russian }

                Repeater {
                    model: rows
                    delegate: Item {
                        id: entry
                        required property int index
                        required property string kind
                        required property string key
                        required property string section
                        required property var activity
                        required property int depth
                        required property int childCount
                        required property bool expanded
                        required property string parentTitle
                        required property string text
                        required property bool band
                        required property bool first
                        required property int noDateIndex

                        objectName: entry.kind === "row" ? "listRow-" + entry.key : entry.key
                        width: content.width
                        height: entry.kind === "title" ? (entry.first ? 36 : 52)
                                : entry.kind === "empty" ? 80 : 40
                        z: hold.lifted ? 10 : 0

                        Rectangle {
                            anchors.fill: parent
                            visible: entry.band
                            color: Theme.colors.subtleFill
                        }
                        StyledText {
                            visible: entry.kind === "title"
                            x: 8
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 8
                            text: entry.text
                            style: Theme.text.titleSmall
                            font.bold: true
                            color: entry.section === "overdue" ? Theme.colors.error : Theme.colors.textPrimary
                        }
                        StyledText {
                            objectName: "emptyText"
                            visible: entry.kind === "empty"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(parent.width, panel.width)
                            x: 0
                            y: 40
                            horizontalAlignment: Text.AlignHCenter
                            text: entry.text
                            style: Theme.text.bodyMedium
                            color: Theme.colors.textTertiary
                        }
                        HoldDragArea {
                            id: hold
                            objectName: "rowHold"
                            anchors.fill: parent
                            active: entry.section === "noDate" && entry.kind === "row"
                            opacity: hold.lifted ? 0.9 : 1
                            scale: hold.lifted ? 1.05 : 1
                            Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
                            // The held row follows the pointer; the rows it passes step aside, and after the
                            // drop it glides into their gap.
                            transform: Translate {
                                objectName: "rowShift"
                                y: hold.lifted ? hold.dragY + panel.scrolledSinceLift
                                   : gap.settling && gap.key === entry.key ? gap.gapOffset
                                   : (gap.shifts[entry.key] || 0)
                                Behavior on y {
                                    enabled: gap.animated && !hold.lifted
                                    NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
                                }
                            }
                            onLiftedChanged: {
                                if (!hold.lifted)
                                    return
                                panel.heldDragY = 0
                                edgeScroll.reorderStarted()
                                panel.liftContentY = edgeScroll.outerFlickable ? edgeScroll.outerFlickable.contentY : 0
                                panel.liftNoDate(entry.noDateIndex)
                            }
                            onDragYChanged: {
                                if (!hold.lifted)
                                    return
                                panel.heldDragY = hold.dragY
                                edgeScroll.pointerMoved(hold.scenePosition.x, hold.scenePosition.y)
                            }
                            onCanceled: {
                                edgeScroll.reorderEnded()
                                gap.finish(false)
                            }
                            onDropped: {
                                const from = entry.noDateIndex
                                // The gap's place counts the scrolling, so it is taken before the scroll stops.
                                const target = gap.drop()
                                edgeScroll.reorderEnded()
                                const slot = target > from ? target + 1 : target
                                const list = rows.noDateReorder(from, slot)
                                const writes = list.length > 0 && !!panel.feed
                                if (writes && target !== from)
                                    settleTimer.restart()
                                else
                                    gap.finish(false)
                                if (writes)
                                    panel.feed.reorder(list)
                            }

                            Loader {
                                active: entry.kind === "row"
                                width: parent.width
                                sourceComponent: DesktopListRow {
                                    activity: entry.activity
                                    day: panel.dayStart()
                                    timeFormat: panel.timeFormat
                                    russian: panel.russian
                                    allTags: panel.allTags
                                    allKnowledgeItems: panel.allKnowledgeItems
                                    relatedTitles: ActivityViewRules.relatedTitles(entry.activity, panel.snapshot)
                                    depth: entry.depth
                                    parentTitle: entry.parentTitle
                                    childCount: entry.childCount
                                    expanded: entry.expanded
                                    onOpened: {
                                        panel.openRequested(entry.activity, panel.dayStart())
                                        if (panel.opensDetail)
                                            ActivityOverlays.showActivityDetailOverlay(panel, {
                                                activity: entry.activity, day: panel.dayStart(),
                                                initialDueDate: panel.dayStart(), feed: panel.feed })
                                    }
                                    onToggleCompleteRequested: panel.toggleComplete(entry.activity)
                                    onToggleInProgressRequested: ActivityViewActions.toggleInProgress(panel.feed, entry.activity,
                                                                                                      panel.dayStart())
                                    onToggleExpandRequested: rows.toggleExpand(entry.key)
                                    onTimeEdited: (choice, hour, minute) => ActivityViewActions.editTime(
                                                      panel.feed, entry.activity, panel.dayStart(), choice, hour, minute)
                                    onTagToggled: id => ActivityViewActions.toggleTag(panel.feed, entry.activity, id)
                                    onKnowledgeItemToggled: id => ActivityViewActions.toggleKnowledgeItem(panel.feed,
                                                                                                          entry.activity, id)
                                    onKnowledgePageOpened: id => panel.knowledgePageRequested(id)
                                }
                            }
                        }
                    }
                }
            }
        }
        Item {
            width: 1
            height: panel.bottomInset
        }
    }
}
