import QtQuick
import QtQuick.Window

// A part of a frameless window's title bar that moves the window when dragged; a double click asks for
// the window to be maximised or restored.
MouseArea {
    id: area

    property point pressedAt
    property bool moving: false

    signal maximizeToggleRequested()

    objectName: "windowDragArea"
    onPressed: mouse => {
        area.pressedAt = Qt.point(mouse.x, mouse.y)
        area.moving = false
    }
    onPositionChanged: mouse => {
        if (area.moving || !pressed)
            return
        if (Math.abs(mouse.x - area.pressedAt.x) + Math.abs(mouse.y - area.pressedAt.y) > 3) {
            area.moving = true
            if (Window.window)
                Window.window.startSystemMove()
        }
    }
    onDoubleClicked: area.maximizeToggleRequested()
}
