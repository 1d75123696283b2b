import QtQuick
import QtQuick.Window
import Quelta.Theme
import Quelta.Shared

// The minimise, maximise-or-restore and close buttons at the right end of a frameless window's title bar.
Row {
    id: controls

    // Gives the maximised flag (`isMaximized`) when there is one; else the window's own visibility decides.
    property var windowService: null
    readonly property bool maximized: controls.windowService ? controls.windowService.isMaximized
                                      : (!!Window.window && Window.window.visibility === Window.Maximized)

    function toggleMaximized() {
        const window = Window.window
        if (!window)
            return
        if (controls.maximized)
            window.showNormal()
        else
            window.showMaximized()
    }

    objectName: "windowControls"
    height: 36

    CaptionButton {
        objectName: "minimizeButton"
        iconName: "remove"
        iconSize: 15
        onTapped: if (Window.window) Window.window.showMinimized()
    }
    CaptionButton {
        objectName: "maximizeButton"
        iconName: controls.maximized ? "filter_none" : "crop_square"
        iconSize: controls.maximized ? 11 : 14
        onTapped: controls.toggleMaximized()
    }
    CaptionButton {
        objectName: "closeWindowButton"
        iconName: "close"
        iconSize: 15
        closeStyle: true
        onTapped: if (Window.window) Window.window.close()
    }

    component CaptionButton: Item {
        id: caption
        property string iconName
        property real iconSize: 15
        property bool closeStyle: false
        signal tapped()
        width: 46
        height: 36
        Rectangle {
            anchors.fill: parent
            color: captionHover.hovered ? (caption.closeStyle ? Theme.colors.error : Theme.colors.tabHover)
                                        : "transparent"
        }
        Icon {
            anchors.centerIn: parent
            name: caption.iconName
            size: caption.iconSize
            color: caption.closeStyle && captionHover.hovered ? Theme.colors.white : Theme.colors.captionIcon
        }
        HoverHandler { id: captionHover }
        // Takes the press for itself, so that nothing under it (a popup's layer included) sees it.
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: caption.tapped()
        }
    }
}
