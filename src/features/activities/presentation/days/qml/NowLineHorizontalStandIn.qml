import QtQuick
import Quelta.Theme
import Quelta.Timeline

// Holds the place of the shared horizontal now line until it lands: a pulsing dot at its start and a
// 2 px line fading along the rest of its width, in the accent colour. The caller places it.
Item {
    id: line

    property appColors colors: Theme.colors
    property real pulse: 0

    height: 12

    SequentialAnimation on pulse {
        loops: Animation.Infinite
        running: line.visible
        NumberAnimation { from: 0; to: 1; duration: 1000 }
        NumberAnimation { from: 1; to: 0; duration: 1000 }
    }

    Rectangle {
        x: 6
        y: (parent.height - 2) / 2
        width: Math.max(0, parent.width - 6)
        height: 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: line.colors.taskAccent }
            GradientStop { position: 1; color: Qt.rgba(line.colors.taskAccent.r, line.colors.taskAccent.g,
                                                        line.colors.taskAccent.b, 0) }
        }
    }
    NowDot {
        x: -6
        color: line.colors.taskAccent
        pulse: line.pulse
    }
}
