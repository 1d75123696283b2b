import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// The scheduled notifications, one line each.
StyledDialog {
    id: dialog

    property bool ru: false
    property var lines: []

    objectName: "pendingNotificationsDialog"
    parent: T.Overlay.overlay
    width: Math.min(460, parent ? parent.width - 32 : 460)
    title: dialog.ru ? "Запланированные уведомления" : "Scheduled notifications"
    onClosed: dialog.destroy()

    Flickable {
        width: dialog.availableWidth
        height: Math.min(contentHeight, 320)
        contentHeight: list.height
        clip: true
        Column {
            id: list
            width: parent.width
            StyledText {
                visible: dialog.lines.length === 0
                text: dialog.ru ? "Нет запланированных уведомлений" : "No scheduled notifications"
                style: Theme.text.bodyMedium
            }
            Repeater {
                model: dialog.lines
                StyledText {
                    required property string modelData
                    width: list.width
                    topPadding: 4
                    bottomPadding: 4
                    elide: Text.ElideRight
                    text: modelData
                    style: Theme.text.bodySmall
                    font.pixelSize: 12
                }
            }
        }
    }

    footer: Item {
        implicitHeight: 52
        TextButton {
            objectName: "closeButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: dialog.ru ? "Закрыть" : "Close"
            onClicked: dialog.close()
        }
    }
}
