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
        iconName: "add_rounded"
        action: () => { if (root.zoomInAction) root.zoomInAction() }
    }
    ZoomBtn {
        objectName: "zoomOutButton"
        iconName: "remove_rounded"
        action: () => { if (root.zoomOutAction) root.zoomOutAction() }
    }
    ZoomBtn {
        objectName: "resetViewButton"
        iconName: "my_location_rounded"
        action: () => { if (root.resetAction) root.resetAction() }
    }
}
