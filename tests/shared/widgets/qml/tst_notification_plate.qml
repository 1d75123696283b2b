import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared

Item {
    id: scene
    width: 500
    height: 400

    Component {
        id: plateComponent
        NotificationPlate {
            id: plate
            property int dismissals: 0
            onDismissed: dismissals++
            Rectangle { width: parent.width; height: 40; color: "gray" }
        }
    }

    Component {
        id: undoComponent
        UndoOverlay {
            property int undos: 0
            property int dismissals: 0
            title: "Water the plants"
            undoAction: () => undos++
            onDismissed: dismissals++
        }
    }

    TestCase {
        name: "NotificationPlate"
        when: windowShown

        function contains(list, item) {
            for (let i = 0; i < list.length; ++i) {
                if (list[i] === item)
                    return true
            }
            return false
        }

        function test_dismissesItselfOnce() {
            const plate = createTemporaryObject(plateComponent, scene, { duration: 100 })
            tryCompare(plate, "dismissals", 1, 2000)
            wait(100)
            compare(plate.dismissals, 1)
        }

        function test_dismissTwiceReportsOnce() {
            const plate = createTemporaryObject(plateComponent, scene, { duration: 60000 })
            plate.dismiss()
            plate.dismiss()
            verify(plate.dismissing)
            tryCompare(plate, "dismissals", 1, 2000)
            wait(50)
            compare(plate.dismissals, 1)
        }

        function test_takesTheWidthOfItsWindowClass() {
            const plate = createTemporaryObject(plateComponent, scene)
            compare(plate.x, 20)
            compare(plate.width, 460)
            scene.width = 1400
            compare(plate.width, 420)
            compare(plate.x, 490)
            scene.width = 500
            tryCompare(plate, "progress", 1, 2000)
            // bottom edge 100 px above the window's bottom once shown
            fuzzyCompare(plate.y + plate.height, scene.height - 100, 0.01)
        }

        function test_leavesOnTheEntryCurveRunBackwards() {
            const plate = createTemporaryObject(plateComponent, scene)
            tryCompare(plate, "progress", 1, 2000)
            const samples = []
            const start = Date.now()
            plate.progressChanged.connect(() => samples.push({ elapsed: Date.now() - start, progress: plate.progress }))
            plate.dismiss()
            tryCompare(plate, "dismissals", 1, 2000)
            verify(samples.length > 2, "the plate moved in steps")
            compare(samples[samples.length - 1].progress, 0)
            // Backwards on the ease-out curve the plate lingers near its place first and falls away at the
            // end; the animation's clock never runs ahead of the wall clock (a frame of slack).
            for (const sample of samples) {
                const left = Math.max(1 - (sample.elapsed + 60) / ViewUtils.plateAnimation, 0)
                const lowest = 1 - Math.pow(1 - left, 3)
                verify(sample.progress >= lowest - 0.01,
                       "at " + sample.elapsed + " ms the plate is at " + sample.progress + ", below " + lowest)
            }
        }

        function test_plateDismissedBeforeShowingLeavesAtOnce() {
            const plate = createTemporaryObject(plateComponent, scene, { duration: 60000 })
            compare(plate.progress, 0)
            plate.dismiss()
            wait(50)
            compare(plate.dismissals, 1, "nothing to run backwards")
            compare(plate.progress, 0)
        }

        function test_removedWhileEnteringNeverReportsDismissed() {
            let dismissals = 0
            const plate = plateComponent.createObject(scene, { duration: 50 })
            plate.dismissed.connect(() => dismissals++)
            plate.destroy()
            wait(600)
            compare(dismissals, 0)
        }

        function test_undoCountsDownAndCallsBack() {
            const undo = createTemporaryObject(undoComponent, scene, { duration: 2000 })
            const seconds = findChild(undo, "secondsLeft")
            compare(seconds.text, "2")
            tryCompare(seconds, "text", "1", 2000)
            mouseClick(findChild(undo, "undoButton"))
            compare(undo.undos, 1, "undo runs before the plate leaves")
            verify(undo.dismissing)
            tryCompare(undo, "dismissals", 1, 2000)
            wait(50)
            compare(undo.undos, 1)
            compare(undo.dismissals, 1)
        }

        function test_undoLeavesByItselfWithoutUndoing() {
            const undo = createTemporaryObject(undoComponent, scene, { duration: 300 })
            tryCompare(undo, "dismissals", 1, 2000)
            compare(undo.undos, 0)
        }

        function test_undoSnackbarRemovesItselfAfterUndo() {
            let undos = 0
            const plate = SnackbarUtils.showUndoSnackbar(scene, "Read", () => undos++, "orange")
            const overlay = plate.parent
            mouseClick(findChild(plate, "undoButton"))
            compare(undos, 1)
            tryVerify(() => !contains(overlay.children, plate), 2000)
        }

        function test_undoSpeaksRussianInARussianInterface() {
            const previous = Qt.uiLanguage
            Qt.uiLanguage = "ru_RU"
            const undo = createTemporaryObject(undoComponent, scene)
            verify(findChild(undo, "completedLabel").text === "Завершено")
            verify(findChild(undo, "undoLabel").text === "ОТМЕНИТЬ")
            Qt.uiLanguage = previous
            verify(findChild(undo, "undoLabel").text === "UNDO")
        }

        function test_undoTitleIsCutAfterTwoLines() {
            const undo = createTemporaryObject(undoComponent, scene,
                                               { title: "A very long activity title ".repeat(20) })
            const title = findChild(undo, "undoTitle")
            verify(title.truncated)
            compare(title.lineCount, 2)
            const button = findChild(undo, "undoButton")
            verify(button.width > 60, "the button keeps its size")
        }

        function test_toastsUseTheirColoursAndDurations() {
            const error = SnackbarUtils.showError(scene, "Could not save")
            verify(error !== null)
            compare(error.accentColor, Theme.colors.error)
            compare(error.duration, 3000)
            compare(error.iconName, "error")
            const info = SnackbarUtils.showInfo(scene, "Synced", "cloud")
            compare(info.duration, 2000)
            compare(info.iconName, "cloud")
            const success = SnackbarUtils.showSuccess(scene, "Saved")
            compare(success.accentColor, Theme.colors.success)
            const overlay = ViewUtils.overlayFor(scene)
            verify(error.parent === overlay)
            error.dismiss()
            tryVerify(() => !contains(overlay.children, error), 2000, "a dismissed toast removes itself")
            info.dismiss()
            success.dismiss()
        }
    }
}
