import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.KnowledgeBase

// The page graph: drag to pan, wheel or pinch to zoom, a tap on a node opens its page and a long press
// toggles its favourite mark. `items` are records { id, title, parentId, isFavorite }; `openAction` and
// `toggleFavoriteAction` get the current record of the node's page.
Item {
    id: root

    property var items: []
    property var openAction: null
    property var toggleFavoriteAction: null
    readonly property KnowledgeGraphCanvas graphCanvas: canvas
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "knowledgeGraphView"
    clip: true

    KnowledgeGraphCanvas {
        id: canvas
        objectName: "graphCanvas"
        anchors.fill: parent
        items: root.items
        backgroundColor: Theme.colors.background
        gridColor: Theme.colors.canvasDot
        darkBackground: Theme.dark
        onOpened: item => { if (root.openAction) root.openAction(item) }
        onFavoriteToggled: item => { if (root.toggleFavoriteAction) root.toggleFavoriteAction(item) }
    }

    // One area takes taps, long presses and pans: a press that moves past the drag threshold pans and
    // is then neither a tap nor a long press. A second finger may take the press over for a pinch, so the
    // area keeps no grab of its own; the pages around stop scrolling while the pointer is over the graph.
    MouseArea {
        id: gestures
        objectName: "graphGestures"
        anchors.fill: parent
        property point last
        property point start
        property bool panning: false
        property bool held: false
        // The pan since the press, taken back when a pinch takes over.
        property point panned
        pressAndHoldInterval: 500
        onPressed: mouse => {
            gestures.start = Qt.point(mouse.x, mouse.y)
            gestures.last = gestures.start
            gestures.panned = Qt.point(0, 0)
            gestures.panning = false
            gestures.held = false
        }
        onPositionChanged: mouse => {
            if (!gestures.panning && Math.hypot(mouse.x - gestures.start.x, mouse.y - gestures.start.y)
                    > Qt.styleHints.startDragDistance)
                gestures.panning = true
            if (gestures.panning) {
                canvas.panBy(Qt.point(mouse.x - gestures.last.x, mouse.y - gestures.last.y))
                gestures.panned = Qt.point(gestures.panned.x + mouse.x - gestures.last.x,
                                           gestures.panned.y + mouse.y - gestures.last.y)
                gestures.last = Qt.point(mouse.x, mouse.y)
            }
        }
        onPressAndHold: {
            if (!gestures.panning)
                gestures.held = true
        }
        onReleased: mouse => {
            if (gestures.panning)
                return
            // A long press acts where the press ends.
            if (gestures.held)
                canvas.longPressAt(Qt.point(mouse.x, mouse.y))
            else
                canvas.tapAt(Qt.point(mouse.x, mouse.y))
        }
        onWheel: wheel => canvas.zoomAt(Qt.point(wheel.x, wheel.y), Math.pow(1.0015, wheel.angleDelta.y))
    }

    PinchHandler {
        id: pinch
        objectName: "graphPinch"
        target: null
        onActiveChanged: {
            if (!pinch.active)
                return
            canvas.panBy(Qt.point(-gestures.panned.x, -gestures.panned.y))
            gestures.panned = Qt.point(0, 0)
            gestures.panning = true
            canvas.pinchStart()
        }
        onActiveScaleChanged: if (pinch.active) canvas.pinchMove(pinch.centroid.position, pinch.activeScale)
    }

    Column {
        objectName: "graphEmptyNotice"
        visible: canvas.nodeCount === 0
        anchors.centerIn: parent
        spacing: 12
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "hub"
            size: 52
            color: Theme.colors.textTertiary
        }
        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            style: Theme.text.bodyLarge
            color: Theme.colors.textSecondary
            text: root.russian ? "Нет записей" : "No entries"
        }
    }

    ZoomControls {
        objectName: "zoomControls"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 180
        zoomInAction: () => canvas.zoomIn()
        zoomOutAction: () => canvas.zoomOut()
        resetAction: () => canvas.resetView()
    }
}
