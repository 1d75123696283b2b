import QtQuick
import Quelta.Theme
import Quelta.Shared

// The "no colour" choice of the colour palette.
Item {
    id: root

    property bool selected: false
    property real size: 28
    property appColors colors: Theme.colors
    property var tapAction: null

    width: root.size
    height: root.size

    Rectangle {
        objectName: "noneCircleRing"
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: root.selected ? 2 : 1
        border.color: root.selected ? root.colors.textPrimary : root.colors.border
    }

    Icon {
        anchors.centerIn: parent
        name: "block"
        size: root.size * 0.55
        color: root.colors.textTertiary
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (root.tapAction)
                root.tapAction()
        }
    }
    Accessible.role: Accessible.RadioButton
    Accessible.checked: root.selected
}
