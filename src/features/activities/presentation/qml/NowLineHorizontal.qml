import QtQuick
import Quelta.Theme
import Quelta.Timeline

// The current-time marker across a day column: the pulsing dot, then a 2 px line fading out to the right.
// Each line pulses on its own (2 s forwards, 2 s back), from the moment it is made. Its dot pulses only
// while it lies in view: a hidden line (a days grid without today's column) or one scrolled away with the
// hours of the grid or the column does not, since every pulse step redraws the window.
Item {
    id: line

    property color color: Theme.colors.accent
    readonly property real pulse: pulser.value

    implicitHeight: 12
    height: implicitHeight

    NowPulse {
        id: pulser
        objectName: "pulse"
        item: dot
    }

    NowDot {
        id: dot
        objectName: "nowDot"
        anchors.verticalCenter: parent.verticalCenter
        color: line.color
        pulse: line.pulse
    }
    Rectangle {
        objectName: "nowRule"
        anchors.left: dot.right
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: line.color }
            GradientStop { position: 1; color: Qt.rgba(line.color.r, line.color.g, line.color.b, 0) }
        }
    }
}
