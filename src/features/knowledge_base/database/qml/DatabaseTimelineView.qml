import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline
import Quelta.Database

// The timeline: the records with a start as pills on the days of the first date column, a tray of the
// records without one, and "New page". Pills move and resize by dragging (the edges only when the column
// has ends), a double click on the grid makes a record there, a tap opens one.
Item {
    id: timeline

    property DatabaseBlockModel model: null
    property bool russian: Qt.uiLanguage.startsWith("ru")
    // The settings' time format ("system", "h24", "h12"); empty until the settings are loaded.
    property string timeFormat: ""
    // Every day offset counts from the local midnight of the day the view was made.
    readonly property date baseDay: {
        const d = new Date()
        return new Date(d.getFullYear(), d.getMonth(), d.getDate())
    }
    property date now: new Date()
    property var layout: timeline.model ? timeline.model.timelineLayout(timeline.baseDay, strip.daysBefore)
                                        : ({ pills: [], noDate: [], gridHeight: 110, lanes: 1 })
    property bool scrolledToToday: false

    // The pill being dragged: its row, mode (0 move, 1 left edge, 2 right edge), travel and the scroll
    // position when it started, which the travel adds to when the view scrolls under a still pointer.
    property string dragRowId: ""
    property int dragMode: 0
    property real dragTravel: 0
    property real dragScrollStart: 0
    readonly property real dragDistance: timeline.dragTravel + strip.flickable.contentX - timeline.dragScrollStart
    readonly property Item strip: strip

    implicitHeight: content.implicitHeight

    function refresh() {
        if (timeline.model)
            timeline.layout = timeline.model.timelineLayout(timeline.baseDay, strip.daysBefore)
    }
    // The window reaches every dated record's day (each side capped), growing only.
    function widenWindow() {
        const l = timeline.layout
        strip.infiniteScroll.includeDayOffsets(Math.min(366, -l.minOffset), Math.min(366, l.maxOffset))
    }
    function scrollToNine() {
        if (timeline.scrolledToToday || strip.width <= 0)
            return
        strip.scrollToX(strip.daysBefore * Timeline.dayWidth + 9 * Timeline.hourWidth, 0.5)
        timeline.scrolledToToday = true
    }
    function startDrag(rowId, mode) {
        timeline.dragScrollStart = strip.flickable.contentX
        timeline.dragTravel = 0
        timeline.dragMode = mode
        timeline.dragRowId = rowId
    }
    function updateDrag(dx, globalX) {
        timeline.dragTravel = dx
        autoScroller.update(strip.mapFromGlobal(globalX, 0).x, strip.width)
    }
    function endDrag(pill, commit) {
        autoScroller.stop()
        const rowId = timeline.dragRowId
        const distance = timeline.dragDistance
        timeline.dragRowId = ""
        timeline.dragTravel = 0
        const mode = timeline.dragMode
        const daysBefore = strip.daysBefore
        timeline.updateRange()
        if (!commit || rowId === "" || !pill)
            return
        // The commit rebuilds the pills, the one whose drag ends here among them: not from its own handler.
        Qt.callLater(() => {
            if (!timeline.model)
                return
            timeline.model.commitPillDrag(rowId, mode, timeline.baseDay, daysBefore, pill.x, pill.width, distance)
            timeline.refresh()
            timeline.widenWindow()
        })
    }
    // The days around the visible part whose pills are made; kept while a pill is dragged so its delegate
    // stays.
    property int firstDay: 0
    property int lastDay: 0
    function updateRange() {
        if (timeline.dragRowId !== "")
            return
        timeline.firstDay = Math.floor(strip.h / Timeline.dayWidth) - 1
        timeline.lastDay = Math.floor((strip.h + strip.width) / Timeline.dayWidth) + 1
    }

    Connections {
        target: timeline.model
        function onBlockChanged() {
            timeline.refresh()
            if (timeline.dragRowId === "")
                timeline.widenWindow()
        }
        function onPagesChanged() { timeline.refresh() }
    }
    Connections {
        target: strip
        function onDaysBeforeChanged() { timeline.refresh() }
    }
    Component.onCompleted: {
        timeline.widenWindow()
        Qt.callLater(timeline.scrollToNine)
    }
    onWidthChanged: Qt.callLater(timeline.scrollToNine)
    Component.onDestruction: autoScroller.stop()

    Timer {
        interval: 60000
        repeat: true
        running: true
        onTriggered: timeline.now = new Date()
    }

    DragAutoScroller {
        id: autoScroller
        flickable: strip.flickable
    }

    Column {
        id: content
        width: timeline.width
        spacing: 10

        TimelineStrip {
            id: strip
            objectName: "timelineStrip"
            width: timeline.width
            height: timeline.layout.gridHeight
            contentHeight: timeline.layout.gridHeight
            anchorDay: timeline.baseDay
            now: timeline.now
            nowAt: 0.5
            nowLineColor: Theme.colors.accent
            localeName: timeline.russian ? "ru_RU" : "en_US"
            hourLabels: DbRules.hourAxisLabels(timeline.timeFormat, timeline.russian)
            // No day is highlighted here, so no day label stands in the middle of a day: the date of the
            // day in view stays at the left edge.
            pinDayLabels: true
            dragging: timeline.dragRowId !== ""
            onCreateRequested: at => timeline.model.addRowAt(at)

            onHChanged: timeline.updateRange()
            onWidthChanged: timeline.updateRange()
            Repeater {
                model: timeline.layout.pills.filter(p => {
                    const day = Math.floor(p.x / Timeline.dayWidth)
                    return day >= timeline.firstDay && day <= timeline.lastDay
                })
                Item {
                    id: pill
                    required property var modelData
                    readonly property bool dragged: timeline.dragRowId === pill.modelData.rowId
                    readonly property real d: pill.dragged ? timeline.dragDistance : 0
                    readonly property real drawnWidth: {
                        const w = pill.modelData.width
                        if (!pill.dragged || timeline.dragMode === 0)
                            return w
                        return Math.max(Timeline.minBlockWidth, timeline.dragMode === 2 ? w + pill.d : w - pill.d)
                    }
                    readonly property real drawnLeft: !pill.dragged ? pill.modelData.x
                                                    : timeline.dragMode === 0 ? pill.modelData.x + pill.d
                                                    : timeline.dragMode === 1 ? pill.modelData.x + pill.modelData.width - pill.drawnWidth
                                                    : pill.modelData.x
                    readonly property real inset: pill.modelData.resizable && pill.modelData.width < 36 ? 10 : 0
                    objectName: "timelinePill_" + pill.modelData.rowId
                    x: pill.drawnLeft - pill.inset
                    y: pill.modelData.top
                    width: pill.drawnWidth + 2 * pill.inset
                    height: Timeline.rowHeight
                    z: pill.dragged ? 2 : 1

                    HoverHandler {
                        id: pillHover
                        cursorShape: pill.dragged ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                    }
                    TimelinePillCard {
                        x: pill.inset
                        width: pill.drawnWidth
                        height: parent.height
                        title: pill.modelData.title
                        icon: pill.modelData.iconName
                        color: Theme.colors.accent
                        maxContentWidth: 300
                    }
                    TimelineDragSurface {
                        id: surface
                        objectName: "pillSurface"
                        property bool sawDrag: false
                        x: pill.inset
                        width: pill.drawnWidth
                        height: parent.height
                        mode: TimelineDragSurface.Move
                        onStarted: mode => { surface.sawDrag = true; timeline.startDrag(pill.modelData.rowId, 0) }
                        onUpdated: (dx, globalX) => timeline.updateDrag(dx, globalX)
                        onEnded: timeline.endDrag({ x: pill.modelData.x, width: pill.modelData.width }, true)
                        onCancelled: timeline.endDrag(null, false)
                        onPressedChanged: {
                            if (surface.pressed)
                                surface.sawDrag = false
                            else if (!surface.sawDrag)
                                timeline.model.openRow(pill.modelData.rowId)
                        }
                    }
                    Repeater {
                        model: pill.modelData.resizable ? [1, 2] : []
                        TimelineResizeGrip {
                            required property int modelData
                            objectName: modelData === 1 ? "gripLeft" : "gripRight"
                            mode: modelData === 1 ? TimelineDragSurface.ResizeLeft : TimelineDragSurface.ResizeRight
                            x: modelData === 1 ? 0 : pill.width - width
                            width: 10
                            height: pill.height
                            shown: pillHover.hovered && timeline.dragRowId === ""
                            onStarted: timeline.startDrag(pill.modelData.rowId, modelData)
                            onUpdated: (dx, globalX) => timeline.updateDrag(dx, globalX)
                            onEnded: timeline.endDrag({ x: pill.modelData.x, width: pill.modelData.width }, true)
                            onCancelled: timeline.endDrag(null, false)
                        }
                    }
                }
            }
        }

        // The records without a start.
        Column {
            objectName: "noDateTray"
            visible: timeline.layout.noDate.length > 0
            width: parent.width
            spacing: 6
            DbText {
                style: Theme.text.labelMedium
                color: Theme.colors.textSecondary
                text: timeline.russian ? "Без даты" : "No date"
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: timeline.layout.noDate
                    TimelinePillCard {
                        required property var modelData
                        objectName: "noDatePill_" + modelData.rowId
                        width: 120
                        height: Timeline.rowHeight
                        title: modelData.title
                        icon: modelData.iconName
                        color: Theme.colors.accent
                        maxContentWidth: 120
                        TapHandler {
                            onTapped: timeline.model.openRow(modelData.rowId)
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "timelineNewPage"
            width: newPageRow.implicitWidth + 16
            height: 34
            radius: 8
            color: newPageArea.containsMouse ? Theme.colors.hoverFill : "transparent"
            Row {
                id: newPageRow
                x: 6
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                DbIcon { name: "add"; size: 16; color: Theme.colors.textTertiary; anchors.verticalCenter: parent.verticalCenter }
                DbText {
                    anchors.verticalCenter: parent.verticalCenter
                    style: Theme.text.bodyMedium
                    color: Theme.colors.textTertiary
                    text: timeline.russian ? "Новая страница" : "New page"
                }
            }
            MouseArea {
                id: newPageArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: timeline.model.addRowAt(new Date())
            }
        }
    }
}
