import QtQuick
import Quelta.Theme
import Quelta.Shared

// A pill with a white label on a faded fill of `color`.
Item {
    id: root

    property string label
    property color color: Theme.colors.tagAccent
    signal tapped()

    implicitWidth: text.implicitWidth + 16
    implicitHeight: text.implicitHeight + 4

    Rectangle {
        id: pill
        anchors.fill: parent
        radius: height / 2
        color: Theme.faded(root.color, Theme.Medium)
        clip: true
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.colors.pressedHighlight
            visible: tap.pressed
        }
    }
    StyledText {
        id: text
        anchors.centerIn: parent
        style: Theme.text.labelSmall
        font.weight: Font.DemiBold
        color: "white"
        text: root.label
    }
    TapHandler {
        id: tap
        onTapped: root.tapped()
    }
}
