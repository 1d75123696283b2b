import QtQuick
import Quelta.Theme
import Quelta.Shared

// The number of pending invitations in a danger-coloured pill; nothing at all below one.
Rectangle {
    id: root

    property int count: 0

    visible: root.count >= 1
    implicitWidth: root.count >= 1 ? Math.max(16, label.implicitWidth + 8) : 0
    implicitHeight: root.count >= 1 ? 16 : 0
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: Theme.colors.error

    Text {
        id: label
        objectName: "badgeCount"
        anchors.centerIn: parent
        text: String(root.count)
        color: "white"
        font.family: Theme.fontFamily
        font.weight: Font.Bold
        font.pixelSize: 10
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1.0
    }
}
