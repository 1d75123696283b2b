import QtQuick
import Quelta.Theme
import Quelta.Shared

// The toggle beside a parent block that folds or unfolds its children on that day: a chevron while
// they are shown, a badge with their number while they are folded.
Item {
    id: root

    property bool expanded: false
    property int childCount: 0
    property var colors: Theme.colors

    signal toggled()

    width: 24
    height: 24

    Icon {
        objectName: "toggleChevron"
        anchors.centerIn: parent
        name: "expand_more"
        iconStyle: Icons.Round
        size: 18
        color: root.colors.taskAccent
        opacity: root.expanded ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 180 } }
    }
    Rectangle {
        objectName: "toggleBadge"
        anchors.centerIn: parent
        width: Math.max(badgeText.implicitWidth + 8, height)
        height: badgeText.implicitHeight + 4
        radius: 8
        color: root.colors.taskAccent
        opacity: root.expanded ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 180 } }

        Text {
            id: badgeText
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -0.5
            text: root.childCount
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 9
            font.weight: Font.Bold
            lineHeight: 1.0
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled()
    }
}
