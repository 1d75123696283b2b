import QtQuick
import Quelta.Theme
import Quelta.Shared

// A bar that adds a row or a column; it keeps its space while hidden and takes no input then.
Rectangle {
    id: root

    property bool shown: true
    property var colors: Theme.colors

    signal tapped()

    radius: 8
    color: root.colors.subtleFill
    opacity: root.shown ? 1 : 0

    Icon {
        anchors.centerIn: parent
        name: "add"
        size: 16
        color: root.colors.textSecondary
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.shown
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
