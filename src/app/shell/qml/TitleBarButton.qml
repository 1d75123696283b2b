import QtQuick
import Quelta.Theme
import Quelta.Shared

// A 28 × 36 px icon button of a title bar (settings, back, forward): dimmed and deaf to taps while inactive.
Item {
    id: button

    property string iconName
    property bool active: true

    signal tapped()

    width: 28
    height: 36

    Rectangle {
        anchors.centerIn: parent
        width: 26
        height: 26
        radius: 6
        color: button.active && hover.hovered ? Theme.colors.arrowHover : "transparent"
        Behavior on color { ColorAnimation { duration: 100 } }
    }
    Icon {
        anchors.centerIn: parent
        name: button.iconName
        size: 18
        color: button.active ? Theme.colors.captionIcon : Theme.colors.arrowDisabled
    }
    HoverHandler { id: hover; cursorShape: button.active ? Qt.PointingHandCursor : Qt.ArrowCursor }
    TapHandler {
        onTapped: {
            if (button.active)
                button.tapped()
        }
    }
}
