import QtQuick
import Quelta.Timeline

// Turns a double click on empty strip space into a request to create at the clicked time. It lies inside
// the strip (x is a strip position) and lets every press through to the layers below it.
Item {
    id: root

    property date originDay
    property int daysBefore: 7

    signal createRequested(date at)

    TapHandler {
        id: taps

        // The second click of a pair is counted here rather than by tapCount: clicks are told apart by
        // the time between them as the application sees it, which also holds for synthesised input.
        property real lastTapAt: -Infinity
        property point lastTapPos

        gesturePolicy: TapHandler.DragThreshold
        acceptedButtons: Qt.LeftButton
        onTapped: eventPoint => {
            const now = Date.now()
            const p = eventPoint.position
            const near = Math.abs(p.x - taps.lastTapPos.x) <= Qt.styleHints.startDragDistance
                         && Math.abs(p.y - taps.lastTapPos.y) <= Qt.styleHints.startDragDistance
            if (now - taps.lastTapAt <= Qt.styleHints.mouseDoubleClickInterval && near) {
                taps.lastTapAt = -Infinity
                root.createRequested(Timeline.dateTimeAt(root.originDay, root.daysBefore, p.x))
            } else {
                taps.lastTapAt = now
                taps.lastTapPos = p
            }
        }
    }
}
