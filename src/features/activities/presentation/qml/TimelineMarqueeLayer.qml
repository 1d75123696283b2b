import QtQuick

// The empty rows area of the desktop timeline: a drag with the primary button spans the selection
// rectangle, a click clears the selection. It only watches the pointer, so the create layer under it still
// gets its double clicks.
Item {
    id: root

    signal marqueeStarted(point at)
    signal marqueeUpdated(point at)
    signal marqueeEnded()
    signal tapped()

    DragHandler {
        id: drag
        target: null
        acceptedButtons: Qt.LeftButton
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onActiveChanged: {
            if (drag.active) {
                root.marqueeStarted(drag.centroid.pressPosition)
                root.marqueeUpdated(drag.centroid.position)
            } else {
                root.marqueeEnded()
            }
        }
        onCentroidChanged: {
            if (drag.active)
                root.marqueeUpdated(drag.centroid.position)
        }
    }
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: root.tapped()
    }
}
