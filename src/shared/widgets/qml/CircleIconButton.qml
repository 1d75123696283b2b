import QtQuick
import Quelta.Theme
import Quelta.Shared

// A round icon button of the page headers; with a menu action instead of a tap action it reports where
// the menu should open.
Item {
    id: root

    property string iconName
    property int iconStyle: Icons.Regular
    property real size: 36
    property real iconSize: 20
    property var fillColor: undefined
    property color iconColor: Theme.colors.textPrimary
    property var tapAction: null
    // Given the point below the button's bottom-right corner, in window coordinates.
    property var menuAnchorAction: null

    function reportMenuAnchor() {
        const corner = root.mapToItem(null, root.width, root.height)
        root.menuAnchorAction(Qt.point(corner.x, corner.y + 8))
    }

    width: root.size
    height: root.size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.fillColor !== undefined ? root.fillColor : Theme.colors.navBarBackground
        border.width: 1
        border.color: Theme.colors.navBarBorder
    }

    Icon {
        anchors.centerIn: parent
        name: root.iconName
        iconStyle: root.iconStyle
        size: root.iconSize
        color: root.iconColor
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (root.tapAction)
                root.tapAction()
            else if (root.menuAnchorAction)
                root.reportMenuAnchor()
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: root.iconName
}
