import QtQuick
import Quelta.Timeline

// One burst over its parent: 800 ms of progress, then it removes itself.
ConfettiCanvas {
    id: root

    property alias running: run.running

    objectName: "confettiBurst"
    anchors.fill: parent
    z: 1000
    enabled: false

    NumberAnimation {
        id: run
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: 800
        running: true
        onFinished: root.destroy()
    }
}
