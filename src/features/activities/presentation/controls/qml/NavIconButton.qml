import QtQuick
import Quelta.Theme
import Quelta.Shared

// The round icon button of the mobile floating bar: a filled 36 px circle with an 18 px icon.
Item {
    id: button

    property string icon
    signal tap()

    objectName: "navIconButton"
    width: 36
    height: 36

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: area.pressed ? Theme.colors.hoverFill : Theme.colors.gridFill
    }
    Icon {
        anchors.centerIn: parent
        name: button.icon
        size: 18
        color: Theme.colors.textPrimary
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.tap()
    }
    Accessible.role: Accessible.Button
    Accessible.name: button.icon
}
