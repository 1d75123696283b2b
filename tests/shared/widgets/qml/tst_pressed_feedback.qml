import QtQuick
import QtTest
import Quelta.Shared

Item {
    id: scene
    width: 400
    height: 300

    Component {
        id: rowComponent
        InstantPressedFeedback {
            property int taps: 0
            property var downAt: null
            width: 200
            height: 40
            tapAction: () => taps++
            tapDownAction: point => downAt = point
        }
    }

    TestCase {
        name: "InstantPressedFeedback"
        when: windowShown

        function test_quickTapStaysHighlightedForTheMinimum() {
            const row = createTemporaryObject(rowComponent, scene)
            compare(row.minPressed, 110)
            compare(row.tapDelay, 40)
            // A longer minimum keeps a slow test machine from overrunning it; the 110 ms rule itself is
            // checked against a manual clock in tst_widget_rules.
            row.minPressed = 400
            mousePress(row, 10, 10)
            verify(row.pressed)
            compare(row.downAt, Qt.point(10, 10))
            wait(20)
            mouseRelease(row, 10, 10)
            verify(row.pressed, "still highlighted right after a 20 ms press")
            compare(row.taps, 0, "the action waits for the tap delay")
            tryCompare(row, "taps", 1, 300)
            verify(row.pressed, "still highlighted after the action, inside the minimum")
            tryCompare(row, "pressed", false, 1000)
        }

        function test_longPressHidesAtRelease() {
            const row = createTemporaryObject(rowComponent, scene)
            row.minPressed = 50
            mousePress(row, 10, 10)
            wait(80)
            mouseRelease(row, 10, 10)
            verify(!row.pressed)
            tryCompare(row, "taps", 1, 500)
        }

        function test_draggingOffCancels() {
            const row = createTemporaryObject(rowComponent, scene)
            mousePress(row, 10, 10)
            mouseMove(row, 10, 120)
            verify(!row.pressed, "the highlight goes at once")
            mouseRelease(row, 10, 120)
            wait(80)
            compare(row.taps, 0)
        }

        function test_withoutActionStillHighlightsAndReportsContact() {
            const row = createTemporaryObject(rowComponent, scene, { tapAction: null })
            mousePress(row, 30, 5)
            verify(row.pressed)
            compare(row.downAt, Qt.point(30, 5))
            mouseRelease(row, 30, 5)
            tryCompare(row, "pressed", false, 500)
        }

        function test_removedDuringTheDelayDoesNotAct() {
            let taps = 0
            const row = rowComponent.createObject(scene, { tapAction: () => taps++ })
            mouseClick(row, 10, 10)
            row.destroy()
            wait(100)
            compare(taps, 0)
        }
    }
}
