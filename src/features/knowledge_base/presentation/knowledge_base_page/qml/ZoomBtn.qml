import QtQuick
import Quelta.Theme
import Quelta.Shared

// One 40 × 40 rounded button of the graph's zoom column.
Item {
    id: root

    property string iconName
    property var action: null

    width: 40
    height: 40

    BoxShadow {
        anchors.fill: parent
        radius: 12
        color: "#4D000000"
        blur: 8
        offsetY: 2
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.faded(Theme.colors.raisedSurface, Theme.Heavy)
        border.width: 1
        border.color: Theme.colors.border
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.colors.pressedHighlight
        opacity: tap.pressed ? 0.12 : 0
    }
    Icon {
        anchors.centerIn: parent
        name: root.iconName
        size: 18
        color: Theme.colors.textSecondary
    }
    TapHandler {
        id: tap
        onTapped: if (root.action) root.action()
    }
}
