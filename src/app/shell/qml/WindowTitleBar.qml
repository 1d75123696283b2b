import QtQuick
import QtQuick.Templates as T
import QtQuick.Window
import Quelta.Theme
import Quelta.Shared
import Quelta.Shell

// The title bar of a full-window page outside the tabs (sign-in, welcome, an unknown path): the window has
// no system frame, so this 36 px bar moves it and holds its caption buttons, with a back button when there
// is somewhere to go back to.
Rectangle {
    id: bar

    property var windowService: null
    property bool canGoBack: false
    readonly property Item popupLayer: T.Overlay.overlay
    readonly property real hairline: 1 / Math.max(0.01, ViewUtils.effectiveDpr(Screen.devicePixelRatio))

    signal backRequested()

    height: 36
    color: Theme.colors.tabStripBackground

    TitleBarButton {
        id: back
        objectName: "pageBackButton"
        x: 4
        visible: bar.canGoBack
        iconName: "chevron_left"
        onTapped: bar.backRequested()
    }
    WindowDragArea {
        id: dragArea
        anchors { left: bar.canGoBack ? back.right : parent.left; right: controls.left; top: parent.top; bottom: parent.bottom }
        onMaximizeToggleRequested: controls.toggleMaximized()
    }
    WindowControls {
        id: controls
        anchors.right: parent.right
        windowService: bar.windowService
    }
    // Within reach over any panel or dialog, as on the tab strip.
    CaptionPassage {
        overlay: bar.popupLayer
        targets: [controls, dragArea]
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: bar.hairline
        color: Theme.colors.tabStripBorder
    }
}
