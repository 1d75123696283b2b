import QtQuick
import Quelta.Theme
import Quelta.Shared

// The row of a short toast: the icon in a tinted circle, then the message.
Item {
    id: root

    property color color
    property string iconName
    property string message
    readonly property bool compact: ViewUtils.isCompact(Window.window ? Window.window.width : 0)
    readonly property real circle: root.compact ? 40 : 36

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(root.circle, text.implicitHeight)

    Rectangle {
        id: badge
        width: root.circle
        height: root.circle
        radius: width / 2
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.faded(root.color, Theme.Wash)

        Icon {
            anchors.centerIn: parent
            name: root.iconName
            size: 18
            color: root.color
        }
    }

    StyledText {
        id: text
        anchors.left: badge.right
        anchors.leftMargin: root.compact ? 16 : 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.message
        style: Theme.text.bodyMedium
        color: Theme.colors.textPrimary
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }
}
