import QtQuick
import Quelta.Timeline

// A 30-day strip; with `cards` set it holds 2,000 pills spread over the days, made only near the viewport.
TimelineStrip {
    id: strip
    width: 1200
    height: 600
    anchorDay: new Date(2026, 5, 10)
    now: new Date(2026, 5, 10, 10, 20)
    contentHeight: Timeline.rowsTop + 12 * Timeline.rowHeight + 1.25

    property int cards: 0
    readonly property alias windowModel: window
    property int made: 0

    Component.onCompleted: {
        strip.infiniteScroll.includeDayOffsets(15, 14)
        const xs = []
        const widths = []
        for (let i = 0; i < strip.cards; ++i) {
            xs.push((i * 7919 % strip.cards) * (30 * Timeline.dayWidth / strip.cards))
            widths.push(25 + (i % 7) * 25)
        }
        window.setSpans(xs, widths)
    }

    TimelineSpanWindowModel {
        id: window
        windowX: strip.h
        windowWidth: strip.width
    }
    Repeater {
        model: window
        delegate: TimelinePillCard {
            required property int sourceIndex
            required property real spanX
            required property real spanWidth
            x: spanX
            y: Timeline.rowsTop + (sourceIndex % 12) * Timeline.rowHeight
            width: spanWidth
            height: Timeline.rowHeight
            title: "Item " + sourceIndex
            icon: "check_circle"
            progress: (sourceIndex % 10) / 10
            Component.onCompleted: strip.made++
        }
    }
}
