import QtQuick
import Quelta.Shared
import Quelta.Activities

// Wraps a card or row so that a sideways swipe past the threshold completes it, in either direction.
// The card follows the pointer and always springs back (220 ms); a new drag stops the spring-back where
// it is. Mostly vertical movements are left to the list around it.
Item {
    id: swipe

    property color color
    property real radius: 8
    property real offset: 0
    default property alias content: holder.data
    readonly property real threshold: ActivityViewRules.swipeThreshold(swipe.width)
    readonly property real progress: ActivityViewRules.swipeProgress(swipe.offset, swipe.threshold)
    readonly property bool dragging: area.dragging
    readonly property bool settling: settle.running

    // Once per release past the threshold, before the spring-back.
    signal completed()

    implicitHeight: holder.childrenRect.height

    Item {
        objectName: "swipeReveal"
        anchors.fill: parent
        visible: swipe.offset !== 0

        Rectangle {
            anchors.fill: parent
            radius: swipe.radius
            color: Qt.rgba(swipe.color.r, swipe.color.g, swipe.color.b, 0.22 * swipe.progress)
        }
        Icon {
            objectName: "swipeCheck"
            x: swipe.offset > 0 ? 24 : parent.width - 24 - width
            anchors.verticalCenter: parent.verticalCenter
            name: "check_circle"
            fill: 1
            size: 24
            color: Qt.rgba(swipe.color.r, swipe.color.g, swipe.color.b, swipe.progress)
            scale: 0.6 + 0.4 * swipe.progress
        }
    }

    SwipeDragArea {
        id: area
        anchors.fill: parent

        onDragStarted: settle.stop()
        onDragMoved: dx => swipe.offset += dx
        onDragEnded: {
            if (Math.abs(swipe.offset) >= swipe.threshold)
                swipe.completed()
            if (swipe.offset !== 0)
                settle.restart()
        }
        onDragCanceled: {
            if (swipe.offset !== 0)
                settle.restart()
        }

        Item {
            id: holder
            x: swipe.offset
            width: swipe.width
            height: swipe.height
        }
    }

    NumberAnimation {
        id: settle
        target: swipe
        property: "offset"
        to: 0
        duration: 220
        easing.type: Easing.OutCubic
    }
}
