import QtQuick
import Quelta.Shared

// A round handle on the selected node: a dot in the accent colour with a small icon, larger to touch
// than it looks.
Item {
    id: handle

    property var colors
    property string icon
    // function(dx, dy) in view pixels, the drag's start (given the window point pressed) and its end.
    property var started: null
    property var moved: null
    property var ended: null

    width: 16
    height: 16

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: handle.colors.accent
        border.width: 1.5
        border.color: handle.colors.surface
    }
    Icon {
        anchors.centerIn: parent
        name: handle.icon
        size: 9
        color: handle.colors.surface
    }
    MouseArea {
        anchors.fill: parent
        anchors.margins: -6
        preventStealing: true
        property point last
        onPressed: mouse => {
            const p = mapToItem(null, mouse.x, mouse.y)
            last = Qt.point(p.x, p.y)
            if (handle.started)
                handle.started(p.x, p.y)
        }
        onPositionChanged: mouse => {
            const p = mapToItem(null, mouse.x, mouse.y)
            if (handle.moved)
                handle.moved(p.x - last.x, p.y - last.y)
            last = Qt.point(p.x, p.y)
        }
        onReleased: if (handle.ended) handle.ended()
        onCanceled: if (handle.ended) handle.ended()
    }
}
