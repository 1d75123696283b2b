import QtQuick
import QtQuick.Window

// Thin areas along the edges and corners of a frameless window that resize it through the window system.
// They stay out of the way while the window is maximised or in full screen.
Item {
    id: root

    property real grip: 5
    readonly property bool resizable: !!Window.window && Window.window.visibility === Window.Windowed

    component Edge: MouseArea {
        property int edges: 0
        enabled: root.resizable
        visible: root.resizable
        onPressed: {
            if (Window.window)
                Window.window.startSystemResize(edges)
        }
    }

    Edge { edges: Qt.LeftEdge; cursorShape: Qt.SizeHorCursor; x: 0; y: root.grip; width: root.grip; height: root.height - 2 * root.grip }
    Edge { edges: Qt.RightEdge; cursorShape: Qt.SizeHorCursor; x: root.width - root.grip; y: root.grip; width: root.grip; height: root.height - 2 * root.grip }
    Edge { edges: Qt.TopEdge; cursorShape: Qt.SizeVerCursor; x: root.grip; y: 0; width: root.width - 2 * root.grip; height: 3 }
    Edge { edges: Qt.BottomEdge; cursorShape: Qt.SizeVerCursor; x: root.grip; y: root.height - root.grip; width: root.width - 2 * root.grip; height: root.grip }
    Edge { edges: Qt.TopEdge | Qt.LeftEdge; cursorShape: Qt.SizeFDiagCursor; width: root.grip; height: root.grip }
    Edge { edges: Qt.TopEdge | Qt.RightEdge; cursorShape: Qt.SizeBDiagCursor; x: root.width - root.grip; width: root.grip; height: root.grip }
    Edge { edges: Qt.BottomEdge | Qt.LeftEdge; cursorShape: Qt.SizeBDiagCursor; y: root.height - root.grip; width: root.grip; height: root.grip }
    Edge { edges: Qt.BottomEdge | Qt.RightEdge; cursorShape: Qt.SizeFDiagCursor; x: root.width - root.grip; y: root.height - root.grip; width: root.grip; height: root.grip }
}
