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
            mousePress(row, 10, 10)
            verify(row.pressed)
            compare(row.downAt, Qt.point(10, 10))
            wait(20)
            mouseRelease(row, 10, 10)
            verify(row.pressed, "still highlighted right after a 20 ms press")
            compare(row.taps, 0, "the action waits for the tap delay")
            wait(40)
            verify(row.pressed, "still highlighted well inside the 110 ms")
            tryCompare(row, "pressed", false, 500)
            compare(row.taps, 1)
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
