import QtQuick

// Zoom in, zoom out and reset, always enabled.
Column {
    id: root

    property var zoomInAction: null
    property var zoomOutAction: null
    property var resetAction: null

    spacing: 6

    ZoomBtn {
        objectName: "zoomInButton"
        iconName: "add"
        action: () => { if (root.zoomInAction) root.zoomInAction() }
    }
    ZoomBtn {
        objectName: "zoomOutButton"
        iconName: "remove"
        action: () => { if (root.zoomOutAction) root.zoomOutAction() }
    }
    ZoomBtn {
        objectName: "resetViewButton"
        iconName: "my_location"
        action: () => { if (root.resetAction) root.resetAction() }
    }
}
