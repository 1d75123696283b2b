import QtQuick
import Quelta.Theme

// One icon of a bar: bounces its icon and reports the tap at once; a second tap within the 50 ms pulse
// does not restart the bounce.
Item {
    id: root

    property string iconName
    property bool selected: false
    property real iconSize: 26
    property color selectedColor: Theme.colors.accent
    property bool filled: false
    property bool pulse: false

    signal tapped()

    Accessible.role: Accessible.Button
    Accessible.name: root.iconName

    AnimatedNavIcon {
        objectName: "navIcon"
        anchors.centerIn: parent
        name: root.iconName
        size: root.iconSize
        color: root.selected ? root.selectedColor : Theme.colors.navIconInactive
        fill: root.filled ? 1 : undefined
        animate: root.pulse
    }

    Timer {
        id: pulseEnd
        interval: 50
        onTriggered: root.pulse = false
    }

    TapHandler {
        onTapped: {
            if (!root.pulse) {
                root.pulse = true
                pulseEnd.restart()
            }
            root.tapped()
        }
    }
}
