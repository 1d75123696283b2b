import QtQuick
import Quelta.Theme
import Quelta.Shared

// Beside a parent row: its child count in a circle while folded, a chevron while unfolded. The faces
// cross-fade when the expanded value changes; a new count alone does not fade. The whole badge,
// margins included, is the tap target.
Item {
    id: badge

    property int count: 0
    property bool expanded: false
    property color color: Theme.colors.accent

    signal toggled()

    implicitWidth: 18 + 8
    implicitHeight: 18

    Icon {
        objectName: "badgeChevron"
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        name: "expand_more"
        size: 18
        color: badge.color
        opacity: badge.expanded ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
    Rectangle {
        objectName: "badgeCount"
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        radius: 9
        color: badge.color
        opacity: badge.expanded ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 200 } }

        Text {
            anchors.centerIn: parent
            text: badge.count
            color: "white"
            font.family: Theme.text.labelSmall.family
            font.pixelSize: 10
            font.bold: true
        }
    }
    TapHandler {
        gesturePolicy: TapHandler.WithinBounds
        onTapped: badge.toggled()
    }
}
