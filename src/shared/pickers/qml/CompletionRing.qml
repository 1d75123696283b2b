import QtQuick
import Quelta.Theme
import Quelta.Shared

// A ring that fills clockwise from the top to `fraction` (clamped to 0..1), easing to each new value over
// 550 ms; `content` sits in its centre.
Item {
    id: root

    property real fraction: 0
    property color color: Theme.colors.accent
    property color trackColor: Theme.colors.subtleFill
    property real size: 60
    property real strokeWidth: 6
    default property alias content: centre.data
    readonly property real target: Math.max(0, Math.min(1, isNaN(root.fraction) ? 0 : root.fraction))
    // The value drawn, animated towards `target`.
    property real drawn: 0

    implicitWidth: root.size
    implicitHeight: root.size
    onTargetChanged: root.drawn = root.target
    Component.onCompleted: root.drawn = root.target
    Behavior on drawn { NumberAnimation { duration: 550; easing.type: Easing.OutCubic } }

    ProgressRing {
        objectName: "ring"
        anchors.fill: parent
        value: root.drawn
        color: root.color
        trackColor: root.trackColor
        strokeWidth: root.strokeWidth
    }
    Item {
        id: centre
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }
}
