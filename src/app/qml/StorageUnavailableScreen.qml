import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.App

// The system keyring could not be opened, so the app cannot tell which account's data to open.
Rectangle {
    id: root
    objectName: "storageUnavailable"

    required property AppShell shell
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    color: Theme.colors.background

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width, 420)
        padding: 24
        spacing: 0

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "key_off"
            size: 48
            color: Theme.colors.textSecondary
        }
        Item { width: 1; height: 16 }
        StyledText {
            objectName: "storageTitle"
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: Theme.text.titleLarge
            text: root.russian ? "Хранилище недоступно" : "Storage unavailable"
        }
        Item { width: 1; height: 8 }
        StyledText {
            objectName: "storageMessage"
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: Theme.text.bodyMedium
            text: root.russian
                  ? "Quelta не смог открыть системную связку ключей (Secret Service) и поэтому не может определить, данные какого аккаунта открыть. Ваши данные не удалены.\n\nПроверьте, что служба связки ключей (например, GNOME Keyring или KWallet) запущена и разблокирована в текущем сеансе, затем повторите."
                  : "Quelta could not open the system keyring (Secret Service), so it cannot tell which account's data to open. Your data has not been deleted.\n\nCheck that a keyring service (such as GNOME Keyring or KWallet) is running and unlocked in this session, then try again."
        }
        Item { width: 1; height: 24 }
        FilledButton {
            objectName: "storageRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            enabled: !root.shell.retrying
            text: root.shell.retrying ? (root.russian ? "Повтор…" : "Retrying…")
                                      : (root.russian ? "Повторить" : "Try again")
            onClicked: root.shell.retryStart()
        }
    }
}
