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

    // "week" or "drag".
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
        now: root.on(0, 13, 20)
        bottomSpace: 0
        localeName: "en_US"
        russian: false
        timeFormat: "h24"
        snapshot: fixture.snapshot([
            { id: "plan", title: "Plan the week", time: root.on(0, 9), minutes: 90 },
            { id: "call", title: "Call the bank", time: root.on(0, 10, 45), minutes: 15, type: 2 },
            { id: "pills", title: "Vitamins", time: root.on(0, 12, 15), minutes: 15, type: 0 },
            { id: "standup", title: "Standup", time: root.on(0, 11), minutes: 15, type: 2 },
            { id: "report", title: "Quarterly report", time: root.on(0, 14), minutes: 120 },
            { id: "draft", title: "Review draft", time: root.on(0, 14, 30), minutes: 45, parent: "report" },
            { id: "sources", title: "Collect sources", time: root.on(0, 15, 30), minutes: 30, parent: "report" },
            { id: "trip", title: "Trip to the coast", time: root.on(1, 8), minutes: 240 },
            { id: "pack", title: "Pack", time: root.on(1, 7), minutes: 30, parent: "trip" },
            { id: "gym", title: "Gym", time: root.on(-1, 18), minutes: 60, type: 0, icon: "fitness_center" },
            { id: "late", title: "Late reply", time: root.on(0, 16, 45), minutes: 15 }
        ])
    }

    Component.onCompleted: Qt.callLater(function() {
        mode.strip.scrollToX(mode.xForTime(0, 12), 0.5)
        mode.toggleParent("report", 0)
        mode.selection.startMarquee(mode.xForTime(0, 8.5), 2)
        mode.selection.updateMarquee(mode.xForTime(0, 9.5), 40)
        mode.selection.endMarquee()
        mode.hoveredRecord = { id: "draft", parentId: "report" }
        if (root.scene === "drag") {
            const a = mode.snapshot.find("report")
            mode.selection.startDrag(a, mode.xForTime(0, 14), 100, TimelineDragSelection.Move, 0)
            mode.selection.updateDrag(80)
        }
    })
}
