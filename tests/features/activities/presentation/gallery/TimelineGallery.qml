import QtQuick
import Quelta.Theme
import Quelta.Timeline
import Quelta.Activities
import Quelta.ActivitiesTest

// The desktop timeline over a fixed week: narrow blocks spilling their titles both ways, a selection, the
// family highlight of a hovered child, a folded parent's badge, the overdue hint and, in the "drag"
// scene, a block half way through a move.
Rectangle {
    id: root

    // "week", "drag", or the week with the pointer resting on a block ("hover-inside", "hover-outside").
    property string scene: "week"
    readonly property date day: new Date(2026, 5, 10)
    function on(offset, h, m) { return new Date(2026, 5, 10 + offset, h, m || 0) }

    width: 1400
    height: 420
    color: Theme.colors.background

    TimelineFixture { id: fixture }

    DesktopTimelineMode {
        id: mode
        anchors.fill: parent
        selectedDay: root.day
        now: root.on(0, 12, 20)
        bottomSpace: 0
        localeName: "en_US"
        russian: false
        timeFormat: "h24"
        snapshot: fixture.snapshot([
            // The evening before: a narrow block close to the next day's first one spills its title left,
            // the one below spills right.
            { id: "call", title: "Call mum", time: root.on(-1, 22, 45), minutes: 15 },
            { id: "pills", title: "Vitamins", time: root.on(-1, 23, 15), minutes: 15, type: 0 },
            { id: "night", title: "Night shift", time: root.on(0, 0), minutes: 120, type: 2 },
            { id: "plan", title: "Plan the week", time: root.on(0, 7), minutes: 90 },
            { id: "report", title: "Quarterly report", time: root.on(0, 8), minutes: 120 },
            { id: "draft", title: "Review draft", time: root.on(0, 8, 30), minutes: 45, parent: "report" },
            { id: "sources", title: "Collect sources", time: root.on(0, 9, 30), minutes: 30, parent: "report" },
            { id: "late", title: "Late reply", time: root.on(0, 10, 30), minutes: 15 },
            { id: "trip", title: "Trip to the coast", time: root.on(0, 11), minutes: 240, type: 2 },
            { id: "pack", title: "Pack", time: root.on(0, 12), minutes: 30, parent: "trip" },
            { id: "gym", title: "Gym", time: root.on(0, 18), minutes: 60, type: 0, icon: "fitness_center" }
        ])
    }

    // After the timeline's own first scroll to the current time.
    Timer {
        running: true
        interval: 150
        onTriggered: root.arrange()
    }
    function arrange() {
        mode.strip.scrollToX(mode.xForTime(-1, 20), 0)
        mode.toggleParent("report", 0)
        mode.selection.startMarquee(mode.xForTime(0, 7.5), 38 + 2)
        mode.selection.updateMarquee(mode.xForTime(0, 7.75), 38 + 30)
        mode.selection.endMarquee()
        mode.hoveredRecord = { id: "draft", parentId: "report" }
        if (root.scene === "drag") {
            const a = mode.snapshot.find("report")
            mode.selection.startDrag(a, mode.xForTime(0, 8), 100, TimelineDragSelection.Move, 0)
            mode.selection.updateDrag(80)
        }
    }
}
