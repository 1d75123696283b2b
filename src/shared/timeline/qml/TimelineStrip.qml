import QtQuick
import QtQuick.Window
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline

// A horizontal timeline: whole days side by side on a strip that grows while it is scrolled toward either
// end, with the time axis, the day and hour lines, the day labels, the axis that stays pinned when the
// content scrolls down, the current-time line and the double-click create layer. The host puts its items
// into the strip (strip coordinates, rows from Timeline.rowsTop) as children of this view.
//
// Everything that draws per day lies over the viewport and draws only the days in view, so the cost of a
// frame follows the viewport, not the length of the strip.
Item {
    id: root

    property date anchorDay: new Date()
    property date now: new Date()
    property var highlightedDay: undefined
    // 24 hour labels in the user's time format; empty gives two-digit hours.
    property var hourLabels: []
    property color nowLineColor: Theme.colors.taskAccent
    property var colors: Theme.colors
    property real contentHeight: height
    property real bottomSpace: 0
    // The app's language (Qt.uiLanguage), not the system's: the labels are in the language of the rest.
    property string localeName: Qt.uiLanguage.startsWith("ru") ? "ru_RU" : "en_US"
    property bool dragging: false
    // A host without a highlighted day keeps the date of the day in view at the left edge.
    property bool pinDayLabels: false
    // Where the first scroll puts the current time, as a fraction of the viewport's width.
    property real nowAt: 1 / 3

    readonly property alias flickable: flick
    readonly property alias infiniteScroll: growth
    readonly property alias strip: strip
    readonly property int daysBefore: growth.daysBefore
    readonly property int daysAfter: growth.daysAfter
    readonly property real stripWidth: (root.daysBefore + root.daysAfter + 1) * Timeline.dayWidth
    readonly property real nowX: Timeline.xForTime(root.anchorDay, root.daysBefore, root.now)
    readonly property real h: flick.contentX - flick.originX
    readonly property real v: flick.contentY - flick.originY
    // The user's interface scale is read here so hairlines follow a change of it.
    readonly property real uiScale: ViewUtils.uiScale
    readonly property real pr: root.uiScale > 0 ? ViewUtils.effectiveDpr(Screen.devicePixelRatio) : Screen.devicePixelRatio
    readonly property color lineColor: Theme.withAlpha(root.colors.border, Timeline.lineAlpha)
    readonly property var frame: Timeline.gridFrame(root.h, root.v, root.contentHeight,
                                                    root.contentHeight + root.bottomSpace, root.height, root.pr,
                                                    root.daysBefore, root.highlightedDay)
    // The hour band and the day and hour lines repeat every day, so they are painted a day wider than the
    // viewport and moved by how far the view lies into its first day (in whole device pixels): a scroll
    // only moves them; crossing into another day repaints them only near the strip's ends, where a day is
    // missing from the picture.
    readonly property real dayShift: {
        const into = root.h - Math.floor(root.h / Timeline.dayWidth) * Timeline.dayWidth
        return Math.floor(into * root.pr + 1e-6) / root.pr
    }
    readonly property real pulse: pulser.value
    default property alias content: items.data

    signal createRequested(date at)

    // Shows the given strip x at the given fraction of the viewport.
    function scrollToX(x, fraction) {
        flick.contentX = flick.clampX(flick.originX + x - root.width * fraction)
    }
    function scrollToNow() {
        root.scrollToX(root.nowX, root.nowAt)
    }
    function initialScroll() {
        if (growth.ready || root.width <= 0)
            return
        root.scrollToNow()
        growth.ready = true
    }

    clip: true
    Component.onCompleted: root.initialScroll()
    onWidthChanged: root.initialScroll()

    TimelineInfiniteScroll {
        id: growth
        flickable: flick
        dragging: root.dragging
    }

    // The now dot pulses only while a now line shows, and lies in view of whatever holds the strip (a page
    // that scrolls the whole strip away): otherwise each pulse step would still redraw the window.
    NowPulse {
        id: pulser
        objectName: "pulse"
        active: root.visible && (scrollingNowLine.visible || pinnedNowLine.inView)
        item: scrollingNowLine.visible ? scrollingNowLine : pinnedNowLine
    }

    // Behind the content: the highlighted day, the day and hour lines and the end of the content.
    Rectangle {
        objectName: "dayHighlight"
        visible: root.frame.highlightShown
        x: root.frame.highlightX
        y: root.frame.top
        width: Timeline.dayWidth
        height: root.frame.lineHeight
        color: root.colors.gridFill
    }
    TimelineGridLines {
        objectName: "gridLines"
        x: -root.dayShift
        y: root.frame.top
        width: root.width + Timeline.dayWidth
        height: root.frame.lineHeight
        visible: height > 0
        contentX: root.h - root.dayShift
        daysBefore: root.daysBefore
        daysAfter: root.daysAfter
        dpr: root.pr
        dayLineColor: root.lineColor
        dotColor: root.lineColor
    }
    HairlineFill {
        visible: root.frame.bottomShown
        y: root.frame.bottomY
        width: root.width
        height: 1 / root.pr
        color: root.lineColor
    }
    TimelineHourLabels {
        objectName: "hourBand"
        x: -root.dayShift
        y: Timeline.bandTop - root.v
        width: root.width + Timeline.dayWidth
        height: Timeline.bandHeight
        contentX: root.h - root.dayShift
        daysBefore: root.daysBefore
        daysAfter: root.daysAfter
        dpr: root.pr
        labels: root.hourLabels
        background: root.colors.background
        majorColor: root.colors.textSecondary
        minorColor: root.colors.textTertiary
        fontFamily: Theme.fontFamily
    }
    TimelineDayHeaderRow {
        objectName: "dayHeaders"
        y: -root.v
        width: root.width
        anchorDay: root.anchorDay
        now: root.now
        daysBefore: root.daysBefore
        daysAfter: root.daysAfter
        contentX: root.h
        highlightedDay: root.highlightedDay
        colors: root.colors
        todayColor: root.nowLineColor
        localeName: root.localeName
        pinned: root.pinDayLabels
    }

    AppFlickable {
        id: flick
        anchors.fill: parent
        contentWidth: root.stripWidth
        contentHeight: Math.max(root.contentHeight + root.bottomSpace, height)

        Item {
            id: strip
            width: root.stripWidth
            height: flick.contentHeight

            TimelineCreateLayer {
                objectName: "createLayer"
                y: Timeline.rowsTop
                width: parent.width
                height: Math.max(0, parent.height - Timeline.rowsTop)
                originDay: root.anchorDay
                daysBefore: root.daysBefore
                onCreateRequested: at => root.createRequested(at)
            }
            // The host's content; under the software renderer the pills in it are drawn as one node, below
            // the rest of the content.
            TimelinePillLayer {
                id: items
                objectName: "pillLayer"
                anchors.fill: parent
            }
        }
    }

    // Above the content: the axis separator, the now lines and the pinned axis.
    HairlineFill {
        objectName: "axisSeparator"
        y: Timeline.separatorY(root.v, root.pr)
        width: root.width
        height: 1 / root.pr
        color: root.lineColor
    }
    NowLineVertical {
        id: scrollingNowLine
        readonly property var place: Timeline.scrollingNowLine(root.nowX, root.h, root.v, root.contentHeight, root.width)
        objectName: "scrollingNowLine"
        visible: place.shown
        x: place.x
        y: place.y
        height: place.height
        color: root.nowLineColor
        pulse: root.pulse
    }
    Item {
        id: pinnedAxis
        // Its content is made the first time the content scrolls under it: most views never scroll down.
        property bool made: false
        objectName: "pinnedAxis"
        width: root.width
        height: Timeline.bandHeight
        opacity: Timeline.pinnedAxisOpacity(root.v)
        visible: opacity > 0
        onVisibleChanged: if (pinnedAxis.visible) pinnedAxis.made = true

        Loader {
            anchors.fill: parent
            active: pinnedAxis.made
            sourceComponent: Item {
                BoxShadow {
                    anchors.fill: parent
                    offsetY: 2
                    blur: 6
                    color: Qt.rgba(0, 0, 0, 0.12)
                }
                TimelineHourLabels {
                    x: -root.dayShift
                    width: parent.width + Timeline.dayWidth
                    height: parent.height
                    contentX: root.h - root.dayShift
                    daysBefore: root.daysBefore
                    daysAfter: root.daysAfter
                    dpr: root.pr
                    background: root.colors.background
                    hairlineColor: root.lineColor
                    majorColor: root.colors.textSecondary
                    minorColor: root.colors.textTertiary
                    fontFamily: Theme.fontFamily
                }
            }
        }
    }
    NowLineVertical {
        id: pinnedNowLine
        readonly property var place: Timeline.pinnedNowLine(root.nowX, root.h, root.v, root.contentHeight)
        // Placed whatever the horizontal scroll, and clipped by the strip.
        readonly property bool inView: visible && x + width > 0 && x < root.width
        objectName: "pinnedNowLine"
        visible: place.shown
        x: place.x
        y: place.y
        height: place.height
        color: root.nowLineColor
        pulse: root.pulse
    }
}
