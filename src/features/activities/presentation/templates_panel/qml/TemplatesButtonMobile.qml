import QtQuick
import Quelta.Theme
import Quelta.Shared

// The round templates button of the compact header; its owner opens the templates sheet on `tap`.
Item {
    id: button

    property real size: 38

    signal tap()

    objectName: "templatesButtonMobile"
    implicitWidth: button.size
    implicitHeight: button.size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.faded(Theme.colors.accent, area.pressed ? Theme.Tint : Theme.Faint)
    }
    Icon {
        anchors.centerIn: parent
        name: "space_dashboard"
        size: 18
        color: Theme.colors.accent
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tap()
    }
}
