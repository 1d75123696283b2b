import QtQuick
import Quelta.Theme
import Quelta.Shell

// The logo animation laid over the content each time the application view is made. The content is built
// and running beneath it from the start; input reaches it once the animation is past 0.8 (1,760 ms), and
// the layer is gone after 2,200 ms.
Item {
    id: root

    default property alias content: holder.data
    property bool showing: true
    readonly property alias progress: timeline.progress
    readonly property bool blocksInput: root.showing && timeline.blocksInput

    SplashTimeline { id: timeline }

    NumberAnimation {
        id: run
        target: timeline
        property: "progress"
        from: 0
        to: 1
        duration: 2200
        running: true
        onFinished: root.showing = false
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Loader {
        objectName: "splashLayer"
        anchors.fill: parent
        active: root.showing
        sourceComponent: Item {
            // Takes every press, wheel and hover while the animation is young.
            MouseArea {
                objectName: "splashBarrier"
                anchors.fill: parent
                enabled: root.blocksInput
                hoverEnabled: true
                acceptedButtons: Qt.AllButtons
                onWheel: wheel => wheel.accepted = true
            }
            Rectangle {
                anchors.fill: parent
                color: Theme.colors.background
                opacity: timeline.overlayOpacity

                Image {
                    objectName: "splashLogo"
                    anchors.centerIn: parent
                    width: 180
                    height: 180
                    source: "qrc:/qt/qml/Quelta/Shell/logo/quelta_logo.png"
                    sourceSize: Qt.size(360, 360)
                    smooth: true
                    cache: false
                    opacity: timeline.logoOpacity
                    rotation: timeline.wiggleDegrees
                    scale: timeline.scale
                }
            }
        }
    }
}
