import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation

Item {
    id: scene
    width: 400
    height: 600

    QtObject {
        id: coordinator
        property bool syncAvailable: true
        property int requests: 0
        // Each request waits for the test to answer through `answer`.
        property var answer: null
        function refreshNow() {
            requests++
            return new Promise((resolve, reject) => { coordinator.answer = { resolve: resolve, reject: reject } })
        }
    }

    ListView {
        id: list
        anchors.fill: parent
        boundsBehavior: Flickable.DragOverBounds
        model: 30
        delegate: Rectangle { width: list.width; height: 40; color: index % 2 ? "white" : "#eee" }
    }

    PullToSync {
        id: pull
        flickable: list
        coordinator: coordinator
    }

    Component {
        id: bannerComponent
        RestoreDataBanner {
            anchors.fill: parent
            Rectangle { anchors.fill: parent; color: "white" }
        }
    }

    TestCase {
        name: "PullToSync"
        when: windowShown

        function init() {
            coordinator.requests = 0
            coordinator.answer = null
            coordinator.syncAvailable = true
            tryCompare(pull, "pullState", NavigationRules.Idle, 3000)
            list.contentY = list.originY
        }

        function toasts() {
            const found = []
            const items = scene.Window.window.contentItem.children
            for (let i = 0; i < items.length; ++i) {
                if (items[i].message !== undefined)
                    found.push(items[i].message)
            }
            return found
        }

        function clearToasts() {
            const items = scene.Window.window.contentItem.children
            for (let i = items.length - 1; i >= 0; --i) {
                if (items[i].message !== undefined)
                    items[i].destroy()
            }
        }

        // Drags the list down by `distance` with the mouse, keeping the button down.
        function pullDown(distance) {
            mousePress(list, 200, 100)
            for (let dy = 10; dy <= distance; dy += 10) {
                mouseMove(list, 200, 100 + dy)
                wait(5)
            }
        }

        function test_shortPullStartsNothing() {
            pullDown(60)
            verify(pull.pullState === NavigationRules.Drag)
            verify(pull.presence > 0 && pull.presence < 1)
            mouseRelease(list, 200, 160)
            tryCompare(pull, "pullState", NavigationRules.Idle, 3000)
            compare(coordinator.requests, 0)
        }

        function test_reply_data() {
            return [
                { tag: "synced", position: 0, tick: true, toast: "" },
                { tag: "skipped", position: 1, tick: true, toast: "" },
                { tag: "offline", position: 2, tick: false, toast: "No internet connection" },
                { tag: "noAccount", position: 3, tick: false, toast: "" },
                { tag: "disabled", position: 4, tick: false, toast: "" },
                { tag: "busy", position: 5, tick: false, toast: "" },
                { tag: "failed", position: 6, tick: false, toast: "Sync failed" },
                { tag: "thrown", error: "network down", tick: false, toast: "Sync failed" }
            ]
        }
        function test_reply(data) {
            clearToasts()
            pullDown(300)
            // The sync starts while the finger is still down, once.
            tryCompare(coordinator, "requests", 1)
            verify(pull.pullState === NavigationRules.Armed)
            mouseRelease(list, 200, 400)
            tryCompare(pull, "pullState", NavigationRules.Refresh, 3000)
            compare(list.topMargin, 60)
            const spinner = findChild(pull, "syncSpinner")
            verify(spinner.spinning)
            if (data.error !== undefined)
                coordinator.answer.reject(new Error(data.error))
            else
                coordinator.answer.resolve(data.position)
            if (data.tick) {
                tryCompare(spinner, "completed", true)
                tryCompare(spinner, "tick", 1, 1000)
                compare(spinner.arc[1], 2 * Math.PI)
                // The ring and tick stay for 650 ms before the list springs back.
                verify(pull.pullState === NavigationRules.Refresh)
            }
            tryCompare(pull, "pullState", NavigationRules.Idle, 3000)
            tryCompare(list, "topMargin", 0, 1000)
            compare(pull.completed, data.tick)
            compare(toasts(), data.toast.length > 0 ? [data.toast] : [])
            compare(coordinator.requests, 1)
        }

        function test_unavailableTakesNoSpace() {
            coordinator.syncAvailable = false
            pullDown(300)
            verify(!pull.visible)
            mouseRelease(list, 200, 400)
            compare(coordinator.requests, 0)
            tryVerify(() => Math.abs(list.contentY - list.originY) < 1, 3000)
            coordinator.syncAvailable = true
            pullDown(150)
            verify(pull.visible)
            mouseRelease(list, 200, 250)
            tryCompare(coordinator, "requests", 1)
            coordinator.answer.resolve(5)
        }

        function test_replyAfterRemovalIsDropped() {
            clearToasts()
            const other = createTemporaryQmlObject(
                "import QtQuick; import Quelta.Navigation; PullToSync {}", scene)
            other.coordinator = coordinator
            other.flickable = list
            pull.coordinator = null
            pullDown(300)
            tryCompare(coordinator, "requests", 1)
            mouseRelease(list, 200, 400)
            const answer = coordinator.answer
            other.destroy()
            wait(20)
            compare(list.topMargin, 0)
            answer.resolve(6)
            wait(50)
            compare(toasts(), [])
            tryVerify(() => Math.abs(list.contentY - list.originY) < 1, 3000)
            pull.coordinator = coordinator
        }
    }

    TestCase {
        name: "RestoreDataBanner"
        when: windowShown

        function test_createdWhileRestoringShowsPlate() {
            const banner = createTemporaryObject(bannerComponent, scene, { restoring: true })
            verify(banner.plateShown)
            tryCompare(findChild(banner, "restorePlate"), "progress", 1, 1000)
            compare(findChild(banner, "restorePlate").duration, 0)
            banner.restoring = false
            verify(banner.plateShown)
            verify(findChild(banner, "restorePlate").dismissing)
            tryCompare(banner, "plateShown", false, 2000)
            banner.restoring = true
            verify(banner.plateShown)
            verify(!findChild(banner, "restorePlate").dismissing)
        }

        function test_hiddenWhileNotRestoring() {
            const banner = createTemporaryObject(bannerComponent, scene, { restoring: false })
            verify(!banner.plateShown)
        }
    }
}
