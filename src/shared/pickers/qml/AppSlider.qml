import QtQuick
import QtQuick.Templates as T
import Quelta.Theme

// The slider in the theme: `color` for the active track, the thumb and the pressed halo; `compact`
// makes the track, thumb and halo smaller. The owner keeps the value.
T.Slider {
    id: control

    property color color: Theme.colors.accent
    property bool compact: false
    // 0 lets the value move freely; otherwise the range is cut into that many steps.
    property int divisions: 0
    readonly property real trackHeight: control.compact ? 3 : 4
    readonly property real thumbRadius: control.compact ? 8 : 10
    readonly property real overlayRadius: control.compact ? 14 : 18
    signal changed(real value)
    signal changeEnd(real value)

    implicitWidth: 200
    implicitHeight: 2 * control.overlayRadius
    // The handle stays inside the control, so the track runs between the halo's centres at both ends.
    padding: 0
    stepSize: control.divisions > 0 ? (control.to - control.from) / control.divisions : 0
    snapMode: control.divisions > 0 ? T.Slider.SnapAlways : T.Slider.NoSnap
    live: true
    onMoved: control.changed(control.value)
    onPressedChanged: {
        if (!control.pressed)
            control.changeEnd(control.value)
    }

    background: Item {
        x: control.overlayRadius
        y: (control.height - control.trackHeight) / 2
        width: control.availableWidth - 2 * control.overlayRadius
        height: control.trackHeight
        Rectangle {
            objectName: "inactiveTrack"
            anchors.fill: parent
            radius: height / 2
            color: Theme.colors.surfaceVariant
        }
        Rectangle {
            objectName: "activeTrack"
            width: control.visualPosition * parent.width
            height: parent.height
            radius: height / 2
            color: control.color
        }
    }

    handle: Item {
        x: control.visualPosition * (control.availableWidth - width)
        y: (control.height - height) / 2
        width: 2 * control.overlayRadius
        height: 2 * control.overlayRadius
        Rectangle {
            objectName: "overlay"
            anchors.fill: parent
            radius: width / 2
            color: Theme.faded(control.color, Theme.Tint)
            visible: control.pressed
        }
        Rectangle {
            objectName: "thumb"
            anchors.centerIn: parent
            width: 2 * control.thumbRadius
            height: width
            radius: width / 2
            color: control.color
        }
    }
}
