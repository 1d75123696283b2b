import QtQuick
import Quelta.Theme
import Quelta.Shared

// Ctrl+R (or Meta+R) anywhere in the window asks the coordinator for a sync and reports the reply as a
// toast. `coordinator` offers `syncAvailable` and `refreshNow()`, which returns the reply's name ("synced",
// "busy", "offline", "disabled", "noAccount", "skipped", "failed") or a promise of it. While sync is not
// available the keys go on to the focused element; a held key syncs once, and a press during a running
// refresh is taken but starts nothing.
Item {
    id: root

    property var coordinator: null
    default property alias content: holder.data
    property bool refreshing: false
    property int refreshesStarted: 0
    property bool alive: true
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool available: !!root.coordinator && !!root.coordinator.syncAvailable

    function refresh() {
        if (root.refreshing)
            return
        root.refreshing = true
        root.refreshesStarted++
        let reply
        try {
            reply = Promise.resolve(root.coordinator.refreshNow())
        } catch (error) {
            reply = Promise.reject(error)
        }
        reply.then(outcome => {
            root.refreshing = false
            if (root.alive)
                root.showOutcome(outcome)
        }, error => {
            root.refreshing = false
            console.warn("SyncRefreshShortcut: refresh failed", error)
        })
    }

    function showOutcome(outcome) {
        switch (outcome) {
        case "synced":
            SnackbarUtils.showSuccess(root, root.russian ? "Синхронизация завершена" : "Sync completed")
            break
        case "busy":
            SnackbarUtils.showInfo(root, root.russian ? "Синхронизация начата..." : "Sync started...", "sync")
            break
        case "offline":
            SnackbarUtils.showError(root, root.russian ? "Нет подключения к интернету" : "No internet connection")
            break
        case "failed":
            SnackbarUtils.showError(root, root.russian ? "Не удалось синхронизировать" : "Sync failed")
            break
        }
    }

    Component.onDestruction: root.alive = false

    Shortcut {
        sequences: ["Ctrl+R", "Meta+R"]
        context: Qt.WindowShortcut
        autoRepeat: false
        enabled: root.available
        onActivated: root.refresh()
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
