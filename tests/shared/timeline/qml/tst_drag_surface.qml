import QtQuick
import QtTest
import Quelta.Timeline

Item {
    id: scene
    width: 600
    height: 300

    Component {
        id: surfaceComponent
        TimelineDragSurface {
            property var log: []
            x: 100
            y: 100
            width: 200
            height: 40
            mode: TimelineDragSurface.ResizeLeft
            onStarted: m => log.push("S" + m)
            onUpdated: (dx, globalX) => log.push("U" + dx)
            onEnded: log.push("E")
            onCancelled: log.push("C")
        }
    }

    Component {
        id: flickComponent
        AppFlickable {
            property alias surface: inner
            width: 300
            height: 100
            contentWidth: 3000
            contentHeight: 100
            TimelineDragSurface {
                id: inner
                property var log: []
                x: 40
                width: 200
                height: 40
                onStarted: m => log.push("S" + m)
                onUpdated: (dx, globalX) => log.push("U" + dx)
                onEnded: log.push("E")
                onCancelled: log.push("C")
            }
        }
    }

    Component {
        id: gripComponent
        TimelineResizeGrip {
            property var hovers: []
            x: 300
            y: 20
            onHoverReported: h => hovers.push(h)
        }
    }

    TestCase {
        name: "TimelineDragSurface"
        when: windowShown

        function test_dragsWithThePrimaryButton_data() {
            return [
                { tag: "steep move stays a press", moves: [[10, 8]], log: "" },
                { tag: "13 by 8 starts", moves: [[13, 8], [40, 8]], log: "S1,U13,U40,E" },
                { tag: "8 px exactly is below the threshold", moves: [[8, 0]], log: "" },
                { tag: "crossing reports the whole travel", moves: [[5, 0], [9, 0], [-20, 3]], log: "S1,U9,U-20,E" },
            ]
        }

        function test_dragsWithThePrimaryButton(data) {
            const s = createTemporaryObject(surfaceComponent, scene)
            mousePress(s, 50, 20)
            for (const m of data.moves)
                mouseMove(s, 50 + m[0], 20 + m[1])
            mouseRelease(s, 50 + data.moves[data.moves.length - 1][0], 20)
            compare(s.log.join(","), data.log)
            verify(!s.dragging)
        }

        function test_otherButtonsNeverDrag_data() {
            return [ { tag: "right", button: Qt.RightButton }, { tag: "middle", button: Qt.MiddleButton } ]
        }

        function test_otherButtonsNeverDrag(data) {
            const s = createTemporaryObject(surfaceComponent, scene)
            mousePress(s, 50, 20, data.button)
            mouseMove(s, 120, 20, -1, data.button)
            mouseRelease(s, 120, 20, data.button)
            compare(s.log.join(","), "")
        }

        function test_lostDragRevertsInsteadOfEnding() {
            const s = createTemporaryObject(surfaceComponent, scene)
            mousePress(s, 50, 20)
            mouseMove(s, 80, 20)
            verify(s.dragging)
            s.visible = false          // the item goes away under the pointer: the grab is lost
            compare(s.log.join(","), "S1,U30,C")
            mouseRelease(s, 80, 20)
            compare(s.log.join(","), "S1,U30,C", "no end after a cancel")
            s.visible = true
            mousePress(s, 50, 20)
            mouseMove(s, 70, 20)
            s.enabled = false
            compare(s.log.join(","), "S1,U30,C,S1,U20,C")
        }

        function test_mouseDragInsideAScrollViewMovesTheItemNotTheView() {
            const f = createTemporaryObject(flickComponent, scene)
            mousePress(f.surface, 20, 20)
            for (let x = 30; x <= 120; x += 15)
                mouseMove(f.surface, x, 20)
            mouseRelease(f.surface, 120, 20)
            compare(f.contentX, 0)
            compare(f.surface.log.join(","), "S0,U10,U25,U40,U55,U70,U85,U100,E")
            // A mouse drag on empty space does not scroll either.
            mouseDrag(f, 280, 80, -200, 0)
            compare(f.contentX, 0)
        }

        function test_gripReportsHoverAndStillTakesThePointerWhenHidden() {
            const g = createTemporaryObject(gripComponent, scene)
            compare(g.width, 10)
            compare(g.height, 22)
            compare(g.mode, TimelineDragSurface.ResizeRight)
            mouseMove(scene, 10, 10)
            mouseMove(g, 5, 11)
            tryCompare(g, "hovered", true)
            mouseMove(scene, 10, 10)
            tryCompare(g, "hovered", false)
            compare(g.hovers.join(","), "true,false")
            g.shown = false
            let started = 0
            g.started.connect(() => started++)
            mousePress(g, 5, 11)
            mouseMove(g, 25, 11)
            mouseRelease(g, 25, 11)
            compare(started, 1)
        }
    }
}
