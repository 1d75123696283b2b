import QtQuick
import Quelta.Theme

// A small 34 by 20 on/off toggle; a tap anywhere on it reports the negated value and nothing changes
// until the owner passes it back.
Item {
    id: root

    property bool value: false
    property color color: Theme.colors.accent
    signal changed(bool value)

    implicitWidth: 34
    implicitHeight: 20
    Accessible.role: Accessible.CheckBox
    Accessible.checked: root.value

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: root.value ? root.color : Theme.faded(Theme.colors.border, Theme.Medium)
        Behavior on color { ColorAnimation { duration: 180 } }
    }
    Rectangle {
        objectName: "knob"
        width: 16
        height: 16
        radius: 8
        y: 2
        x: root.value ? root.width - width - 2 : 2
        color: "white"
        Behavior on x { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
    }
    TapHandler {
        onTapped: root.changed(!root.value)
    }
}
