import QtQuick

// The current-time marker: the pulsing dot over a 2 px line fading out downwards.
Item {
    id: root

    property color color
    property real pulse: 0

    width: 12

    NowDot {
        id: dot
        color: root.color
        pulse: root.pulse
    }
    Rectangle {
        x: (root.width - width) / 2
        y: dot.height
        width: 2
        height: Math.max(0, root.height - dot.height)
        gradient: Gradient {
            GradientStop { position: 0; color: root.color }
            GradientStop { position: 1; color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0) }
        }
    }
}
