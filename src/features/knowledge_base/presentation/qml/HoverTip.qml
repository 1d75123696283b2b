import QtQuick
import Quelta.Theme
import Quelta.Shared

// A small label under a bar's button while the pointer rests on it.
Rectangle {
    id: root

    property string text
    property bool shown: false

    visible: root.shown && delay.passed
    z: 100
    width: label.implicitWidth + 16
    height: label.implicitHeight + 8
    radius: 6
    color: Theme.colors.textPrimary
    x: ((parent ? parent.width : 0) - root.width) / 2
    y: (parent ? parent.height : 0) + 4

    Timer {
        id: delay
        property bool passed: false
        interval: 500
        running: root.shown
        onTriggered: delay.passed = true
    }
    onShownChanged: if (!root.shown) delay.passed = false

    StyledText {
        id: label
        anchors.centerIn: parent
        style: Theme.text.bodySmall
        color: Theme.colors.background
        text: root.text
    }
}
