import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// A pop-up menu in the theme's style: a rounded, outlined surface with a shadow; its entries are
// StyledMenuItems (an Action given to it becomes one).
T.Menu {
    id: control

    readonly property componentStyle look: Theme.theme.popupMenu

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 6
    margins: 8
    overlap: 1
    font.family: control.look.text.family
    font.pixelSize: control.look.text.size * control.ThemeScope.effectiveTextScale
    font.weight: control.look.text.weight
    font.letterSpacing: control.look.text.letterSpacing

    delegate: StyledMenuItem {}

    contentItem: ListView {
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding
                                     > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100; easing.type: Easing.InCubic }
    }

    background: Item {
        implicitWidth: 200
        implicitHeight: 40
        BoxShadow {
            anchors.fill: parent
            radius: control.look.radius
            color: control.look.shadowColor
            blur: control.look.elevation * 2
            offsetY: control.look.elevation / 3
        }
        Rectangle {
            objectName: "menuSurface"
            anchors.fill: parent
            radius: control.look.radius
            color: control.look.background
            border.width: control.look.edgeWidth
            border.color: control.look.edge
        }
    }

    T.Overlay.modal: Rectangle {
        color: Theme.colors.scrim
    }
    T.Overlay.modeless: Item {}
}
