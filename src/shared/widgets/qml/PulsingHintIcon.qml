import QtQuick
import Quelta.Shared

// A hint icon that pulses for a while each time it becomes visible, then fades away.
Item {
    id: root

    property string iconName
    property color color
    property real size: 24
    property int pulseDuration: 1400
    property int showFor: 15000
    property int fadeDuration: 600
    readonly property bool faded: internal.faded
    readonly property bool pulsing: pulse.running

    function arm() {
        hideTimer.stop()
        pulse.restart()
        internal.faded = false
        hideTimer.start()
    }

    implicitWidth: root.size
    implicitHeight: root.size
    opacity: internal.faded ? 0 : 1

    Behavior on opacity {
        NumberAnimation { duration: root.fadeDuration; easing.type: Easing.OutQuad }
    }

    QtObject {
        id: internal
        property bool faded: false
        property real pulseValue: 0
        // The last known visibility; a first build counts as becoming visible.
        property var lastVisible: undefined

        function sync() {
            const visibleNow = root.visible
            if (visibleNow === lastVisible)
                return
            lastVisible = visibleNow
            if (visibleNow) {
                root.arm()
            } else {
                hideTimer.stop()
                pulse.stop()
            }
        }
    }

    SequentialAnimation {
        id: pulse
        loops: Animation.Infinite
        NumberAnimation { target: internal; property: "pulseValue"; from: 0; to: 1; duration: root.pulseDuration }
        NumberAnimation { target: internal; property: "pulseValue"; from: 1; to: 0; duration: root.pulseDuration }
    }

    Timer {
        id: hideTimer
        interval: root.showFor
        onTriggered: {
            pulse.stop()
            internal.faded = true
        }
    }

    Icon {
        anchors.centerIn: parent
        name: root.iconName
        size: root.size
        color: root.color
        // Ease in and out between 0.35 and 0.8.
        opacity: {
            const t = internal.pulseValue
            const eased = t < 0.5 ? 2 * t * t : 1 - Math.pow(-2 * t + 2, 2) / 2
            return 0.35 + (0.8 - 0.35) * eased
        }
    }

    onVisibleChanged: internal.sync()
    Component.onCompleted: internal.sync()
}
