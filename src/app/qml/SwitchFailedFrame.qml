import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.App

// A switch that failed: try it again, or sign out into guest use.
Rectangle {
    id: root
    objectName: "switchFailedFrame"

    required property AppShell shell
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    color: Theme.colors.background

    Column {
        anchors.centerIn: parent
        spacing: 0

        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            style: Theme.text.bodyLarge
            text: root.russian ? "Не удалось переключить аккаунт" : "Couldn't switch account"
        }
        Item { width: 1; height: 16 }
        FilledButton {
            objectName: "switchRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.russian ? "Повторить" : "Retry"
            onClicked: root.shell.switchAccount()
        }
        Item { width: 1; height: 8 }
        TextButton {
            objectName: "switchLogOut"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.russian ? "Выйти" : "Log out"
            onClicked: root.shell.logOut()
        }
    }
}
