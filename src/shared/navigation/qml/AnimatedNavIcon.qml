import QtQuick
import Quelta.Theme
import Quelta.Shared

// A bar icon that bounces (1 → 1.2 → 1 over 500 ms) whenever `animate` rises.
Icon {
    id: root

    property bool animate: false
    property real bounce: 1

    function play() {
        bounceAnimation.restart()
    }

    iconStyle: Icons.Symbols
    transformOrigin: Item.Center
    scale: root.bounce
    onAnimateChanged: {
        if (root.animate)
            root.play()
    }
    Component.onCompleted: {
        if (root.animate)
            Qt.callLater(() => root.play())
    }

    SequentialAnimation {
        id: bounceAnimation
        NumberAnimation { target: root; property: "bounce"; from: 1; to: 1.2; duration: 250; easing.type: Easing.OutQuad }
        NumberAnimation { target: root; property: "bounce"; from: 1.2; to: 1; duration: 250; easing.type: Easing.InOutQuad }
    }
}
