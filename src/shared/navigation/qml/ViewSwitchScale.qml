import QtQuick

// Replays a small scale pop (0.96 → 1 with a slight overshoot, 450 ms) whenever `value` changes; the child
// keeps its state across the switch.
Item {
    id: root

    property var value
    property int alignment: Item.Center
    default property alias content: holder.data
    property real pop: 1
    property var shownValue
    property bool ready: false

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    function equal(a, b) {
        return JSON.stringify(a) === JSON.stringify(b)
    }

    onValueChanged: {
        if (root.ready && !root.equal(root.value, root.shownValue))
            popAnimation.restart()
        root.shownValue = root.value
    }
    Component.onCompleted: {
        root.shownValue = root.value
        root.ready = true
    }

    NumberAnimation {
        id: popAnimation
        target: root
        property: "pop"
        from: 0.96
        to: 1
        duration: 450
        easing.type: Easing.OutBack
    }

    Item {
        id: holder
        anchors.fill: parent
        transformOrigin: root.alignment
        scale: root.pop
    }
}
