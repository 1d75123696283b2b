import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Settings

// Where the settings screen's messages show: toasts through the window's toast layer, the notification
// tools' snack bar at the bottom of the screen, and the list of scheduled notifications.
Item {
    id: host

    required property SettingsScreen screen
    property int defaultDuration: 4000

    Connections {
        target: host.screen
        function onToast(kind, text) {
            if (kind === "success")
                SnackbarUtils.showSuccess(host, text)
            else if (kind === "error")
                SnackbarUtils.showError(host, text)
            else
                SnackbarUtils.showInfo(host, text)
        }
        function onSnack(kind, text, durationMs) {
            bar.text = text
            bar.kind = kind
            bar.visible = true
            hide.interval = durationMs > 0 ? durationMs : host.defaultDuration
            hide.restart()
        }
        function onPendingNotificationsShown(lines) {
            const dialog = SettingsRoutes.make("PendingNotificationsDialog.qml", host,
                                               { ru: host.screen.russian, lines: lines })
            if (dialog)
                dialog.open()
        }
    }

    SnackBar {
        id: bar
        objectName: "settingsSnackBar"
        visible: false
        z: 10
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        property string kind: "default"
        color: bar.kind === "success" ? Theme.colors.success
             : bar.kind === "danger" ? Theme.colors.error : Theme.theme.snackBar.background
        textColor: bar.kind === "default" ? Theme.theme.snackBar.text.color : "white"
    }

    Timer {
        id: hide
        onTriggered: bar.visible = false
    }
}
