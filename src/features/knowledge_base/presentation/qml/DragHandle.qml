import QtQuick
import Quelta.Theme

// The six dots in front of a block: a press and a move drag the block (no long press), a tap opens the
// block menu. A faded-out handle still drags and opens the menu; a disabled one is blank space.
Item {
    id: root

    property string blockId
    property bool isDragging: false
    property bool handleEnabled: true
    property bool hovered: false
    property real topPadding: 3
    property real boxHeight: 21
    // function(blockId, grabOffset, scenePoint), function(scenePoint), function(dropped)
    property var dragStarted: null
    property var dragMoved: null
    property var dragEnded: null
    // function(button item): opens the menu under the handle.
    property var menuAction: null
    // The marquee leaves presses on the handle to it.
    readonly property bool keepsOwnPress: true
    readonly property Item button: box

    width: 24
    height: root.topPadding + root.boxHeight
    opacity: root.isDragging ? 0.35 : 1

    Item {
        id: box
        objectName: "dragHandle"
        visible: root.handleEnabled
        y: root.topPadding
        width: 22
        height: root.boxHeight
        readonly property bool keepsOwnPress: true

        ChromeIconButton {
            anchors.fill: parent
            icon: "drag_indicator"
            iconSize: 22
            opacity: root.hovered ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 150 } }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            preventStealing: true
            cursorShape: area.dragging ? Qt.ClosedHandCursor : Qt.OpenHandCursor
            property bool dragging: false
            property point pressPoint
            onPressed: mouse => {
                area.dragging = false
                area.pressPoint = Qt.point(mouse.x, mouse.y)
            }
            onPositionChanged: mouse => {
                const scene = area.mapToItem(null, mouse.x, mouse.y)
                if (!area.dragging && (Math.abs(mouse.x - area.pressPoint.x) >= 1
                                       || Math.abs(mouse.y - area.pressPoint.y) >= 1)) {
                    area.dragging = true
                    if (root.dragStarted)
                        root.dragStarted(root.blockId, area.pressPoint, scene)
                }
                if (area.dragging && root.dragMoved)
                    root.dragMoved(scene)
            }
            onReleased: {
                if (area.dragging) {
                    area.dragging = false
                    if (root.dragEnded)
                        root.dragEnded(true)
                } else if (root.menuAction) {
                    root.menuAction(box)
                }
            }
            onCanceled: {
                if (area.dragging) {
                    area.dragging = false
                    if (root.dragEnded)
                        root.dragEnded(false)
                }
            }
        }
    }
}
