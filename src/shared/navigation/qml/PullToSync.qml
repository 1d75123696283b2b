import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation

// Pull down to synchronise, placed over the top of `flickable` (which must allow overscroll at the top).
// `coordinator` offers `syncAvailable` and `refreshNow()`, which returns a reply position in the declaration
// order of the sync replies, or a promise of one. Pulling 100 px starts the one sync of the pull at once;
// the list then holds 60 px until the reply, shows a tick on success and a toast for replies the user can act
// on.
Item {
    id: root

    property Flickable flickable
    property var coordinator
    property color color: Theme.colors.accent
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    readonly property bool available: !!root.coordinator && !!root.coordinator.syncAvailable
    readonly property real pulled: root.flickable ? Math.max(0, root.flickable.originY - root.flickable.contentY) : 0
    property int pullState: NavigationRules.Idle
    property bool completed: false
    property bool syncRunning: false
    property bool syncFinished: false
    property int syncsStarted: 0
    property bool alive: true
    readonly property real presence: NavigationRules.spinnerPresence(root.pullState, root.pulled)

    function step() {
        if (!root.available) {
            root.pullState = NavigationRules.Idle
            return
        }
        const next = NavigationRules.nextPull(root.pullState, root.pulled, root.syncFinished)
        root.pullState = next[0]
        if (next[1])
            Qt.callLater(root.startSync)
        if (root.pullState === NavigationRules.Idle)
            root.syncFinished = false
    }

    function startSync() {
        if (!root.alive || root.syncRunning)
            return
        root.completed = false
        root.syncRunning = true
        root.syncFinished = false
        root.syncsStarted++
        let reply
        try {
            reply = Promise.resolve(root.coordinator.refreshNow())
        } catch (error) {
            reply = Promise.reject(error)
        }
        reply.then(position => root.onReply(position), error => root.onFailure(error))
    }

    function onFailure(error) {
        console.warn("PullToSync: Pull-to-sync failed", error)
        if (!root.alive)
            return
        SnackbarUtils.showError(root, root.russian ? "Не удалось синхронизировать" : "Sync failed")
        root.finishSync()
    }

    function onReply(position) {
        if (!root.alive)
            return
        switch (NavigationRules.syncReaction(position)) {
        case NavigationRules.Tick:
            root.completed = true
            successHold.start()
            return
        case NavigationRules.OfflineToast:
            SnackbarUtils.showError(root, root.russian ? "Нет подключения к интернету" : "No internet connection")
            break
        case NavigationRules.FailedToast:
            SnackbarUtils.showError(root, root.russian ? "Не удалось синхронизировать" : "Sync failed")
            break
        }
        root.finishSync()
    }

    function finishSync() {
        root.syncRunning = false
        root.syncFinished = true
        root.step()
    }

    Component.onDestruction: {
        root.alive = false
        // The list must not keep the space this control held for it.
        if (root.flickable && root.flickable.topMargin > 0)
            root.flickable.topMargin = 0
    }
    onPulledChanged: root.step()
    onAvailableChanged: root.step()
    onPullStateChanged: {
        if (!root.flickable)
            return
        const holding = root.pullState === NavigationRules.Armed || root.pullState === NavigationRules.Refresh
        if (holding) {
            release.stop()
            root.flickable.topMargin = 60
        } else if (root.flickable.topMargin > 0) {
            // Releasing the held space lets the list spring back.
            release.start()
        }
    }

    NumberAnimation {
        id: release
        target: root.flickable
        property: "topMargin"
        to: 0
        duration: 250
        easing.type: Easing.OutCubic
    }

    // Keeps the closed ring and tick in view before the list springs back.
    Timer {
        id: successHold
        interval: 650
        onTriggered: root.finishSync()
    }

    x: root.flickable ? root.flickable.x : 0
    y: root.flickable ? root.flickable.y : 0
    width: root.flickable ? root.flickable.width : 0
    height: root.pulled
    visible: root.available && root.pulled > 0
    clip: true

    Loader {
        // A fresh spinner each time the segment opens after being fully collapsed.
        active: root.visible
        anchors.centerIn: parent
        sourceComponent: SyncSpinner {
            objectName: "syncSpinner"
            presence: root.presence
            progress: Math.max(0, Math.min(1, root.pulled / 100))
            spinning: root.pullState === NavigationRules.Refresh && !root.completed
            completed: root.completed
            color: root.color
        }
    }
}
