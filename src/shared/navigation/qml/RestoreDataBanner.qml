import QtQuick
import Quelta.Theme
import Quelta.Shared

// Wraps the application content and, while the first download of a user's data runs, shows a persistent
// plate "Restoring your data…" with a spinner at the bottom of the window.
Item {
    id: root

    property bool restoring: false
    default property alias content: holder.data
    readonly property bool plateShown: plateLoader.active
    readonly property Item plate: plateLoader.item
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    onRestoringChanged: {
        if (root.restoring)
            plateLoader.active = true
        else if (plateLoader.item)
            plateLoader.item.dismiss()
    }
    Component.onCompleted: plateLoader.active = root.restoring

    Item {
        id: holder
        anchors.fill: parent
    }

    Loader {
        id: plateLoader
        anchors.fill: parent
        active: false
        sourceComponent: Item {
            property alias plate: notification
            function dismiss() { notification.dismiss() }
            anchors.fill: parent
            NotificationPlate {
                id: notification
                objectName: "restorePlate"
                accentColor: Theme.colors.info
                onDismissed: plateLoader.active = false
                Row {
                    readonly property bool compact: ViewUtils.isCompact(root.width)
                    width: parent.width
                    spacing: compact ? 16 : 12
                    Rectangle {
                        id: badge
                        width: parent.compact ? 40 : 36
                        height: width
                        radius: width / 2
                        color: Theme.faded(Theme.colors.info, Theme.Wash)
                        SyncSpinner {
                            anchors.centerIn: parent
                            width: badge.width / 2
                            height: badge.width / 2
                            presence: 1
                            spinning: true
                            color: Theme.colors.info
                        }
                    }
                    StyledText {
                        width: parent.width - badge.width - parent.spacing
                        anchors.verticalCenter: parent.verticalCenter
                        style: Theme.text.bodyMedium
                        color: Theme.colors.textPrimary
                        text: root.russian ? "Восстанавливаем ваши данные…" : "Restoring your data…"
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
