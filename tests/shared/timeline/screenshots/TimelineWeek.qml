import QtQuick
import Quelta.Theme
import Quelta.Timeline

// A timeline opened on a Wednesday at 10:20 with a few items, for the screenshots.
Rectangle {
    id: root
    width: 1200
    height: 420
    color: Theme.colors.background

    property alias strip: strip
    readonly property date anchor: new Date(2026, 5, 10)

    function at(hours, dayOffset) {
        return Timeline.xForTime(root.anchor, strip.daysBefore,
                                 new Date(2026, 5, 10 + (dayOffset || 0), Math.floor(hours), (hours % 1) * 60))
    }

    TimelineStrip {
        id: strip
        objectName: "strip"
        anchors.fill: parent
        anchorDay: root.anchor
        now: new Date(2026, 5, 10, 10, 20)
        highlightedDay: 0
        localeName: "en_US"
        contentHeight: Timeline.rowsTop + 4 * Timeline.rowHeight + 1.25
        bottomSpace: 60
        hourLabels: Array.from({ length: 24 }, (_, i) => (i < 10 ? "0" : "") + i + ":00")

        TimelinePillCard {
            x: root.at(8.5)
            y: Timeline.rowsTop
            width: Timeline.hourWidth * 1.5
            height: Timeline.rowHeight
            title: "Morning run"
            icon: "check_circle"
            color: Theme.colors.success
            progress: 1
        }
        TimelinePillCard {
            x: root.at(9.75)
            y: Timeline.rowsTop + Timeline.rowHeight
            width: Timeline.hourWidth * 3
            height: Timeline.rowHeight
            // A title that fits the block: the grip on its right edge sits clear of the label.
            title: "Review the plan"
            icon: "check_circle"
            progress: 0.3
            selected: true
            maxContentWidth: 360
            TimelineResizeGrip {
                x: parent.width - 5
                y: (parent.height - height) / 2
            }
        }
        TimelinePillCard {
            x: root.at(14)
            y: Timeline.rowsTop
            width: 20
            height: Timeline.rowHeight
            title: "Call"
            icon: "event"
            color: Theme.colors.info
            highlighted: true
            maxContentWidth: 200
        }
        TimelinePillCard {
            x: root.at(17) - 20
            y: Timeline.rowsTop + 2 * Timeline.rowHeight
            width: 20
            height: Timeline.rowHeight
            title: "Spills to the left"
            icon: "event"
            color: Theme.colors.info
            alignEnd: true
            maxContentWidth: 200
        }
    }
}
