import QtQuick
import Quelta.Theme
import Quelta.Shared

// The floating frame of the navigation bars and the main page's action pills: a rounded, outlined box
// with a soft shadow; `spacing` surrounds the content horizontally.
Item {
    id: root

    property real radius: 28
    property real spacing: 0
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width + 2 * root.spacing
    implicitHeight: holder.childrenRect.height

    BoxShadow {
        anchors.fill: parent
        radius: root.radius
        color: Theme.colors.shadow
        blur: 20
        offsetY: 8
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.colors.navBarBackground
        border.width: 1
        border.color: Theme.colors.navBarBorder
    }
    Item {
        id: holder
        x: root.spacing
        width: root.width - 2 * root.spacing
        height: root.height
        clip: true
    }
}
