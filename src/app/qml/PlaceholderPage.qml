import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.App

// Stands for a view that is not built yet: it names where the path leads. The sign-in and welcome pages
// already carry their way forward, so a new user gets past them: the guest choice and "Continue".
Rectangle {
    id: root

    // Given where the page may lead out of the sign-in or the welcome.
    property AppShell shell: null
    property AppRouter router
    property string routeName
    property string title
    property string entityId
    property var pageArgs: ({})
    // The record a resolved path found, when there is one.
    property string recordTitle

    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    color: Theme.colors.background

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 8

        StyledText {
            objectName: "placeholderTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: Theme.text.titleLarge
            text: root.title
        }
        StyledText {
            objectName: "placeholderRecord"
            visible: root.recordTitle.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: Theme.text.bodyLarge
            text: root.recordTitle
        }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: Theme.text.bodyMedium
            color: Theme.colors.textSecondary
            text: root.russian ? "Этот экран скоро появится." : "This screen is coming soon."
        }
        Item {
            visible: guestButton.visible || continueButton.visible
            width: 1
            height: 16
        }
        OutlinedButton {
            id: guestButton
            objectName: "guestButton"
            visible: !!root.shell && root.routeName === "login"
            anchors.horizontalCenter: parent.horizontalCenter
            enabled: visible && !root.shell.choosing
            text: root.russian ? "Продолжить без аккаунта" : "Continue without an account"
            onClicked: root.shell.continueAsGuest()
        }
        StyledText {
            visible: guestButton.visible
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: Theme.text.bodySmall
            color: Theme.colors.textTertiary
            text: root.russian ? "Данные будут храниться только на этом устройстве"
                               : "Data will be stored on this device only"
        }
        FilledButton {
            id: continueButton
            objectName: "welcomeContinueButton"
            visible: !!root.shell && root.routeName === "welcome"
            anchors.horizontalCenter: parent.horizontalCenter
            enabled: visible && !root.shell.choosing
            text: root.russian ? "Продолжить" : "Continue"
            onClicked: root.shell.completeWelcome()
        }
    }

    Connections {
        target: root.shell
        enabled: root.routeName === "login"
        function onGuestModeFailed() {
            SnackbarUtils.showError(root, root.russian ? "Не удалось включить режим гостя"
                                                       : "Failed to enable guest mode")
        }
    }
}
