import QtQuick
import Quelta.Theme
import Quelta.Shared

// A month arrow: a 16 px chevron in a circle of the subtle fill, 6 px of inset around it.
Rectangle {
    id: root

    property string iconName: "chevron_left"
    signal clicked()

    width: 28
    height: 28
    radius: 14
    color: Theme.colors.subtleFill

    Icon {
        anchors.centerIn: parent
        name: root.iconName
        iconStyle: Icons.Round
        size: 16
        color: Theme.colors.textSecondary
    }
    TapHandler { onTapped: root.clicked() }
}
