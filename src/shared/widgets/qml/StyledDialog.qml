import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// A dialog in the theme's style: a rounded surface with the title above the caller's content and the
// standard buttons as text buttons, over a scrim while it is modal.
T.Dialog {
    id: control

    readonly property componentStyle look: Theme.theme.dialog

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth,
                            implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    anchors.centerIn: T.Overlay.overlay
    modal: true
    padding: 24
    topPadding: 12
    bottomPadding: 16
    font.family: Theme.text.bodyMedium.family
    font.pixelSize: Theme.text.bodyMedium.size * ThemeScope.effectiveTextScale
    font.weight: Theme.text.bodyMedium.weight

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 150; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120; easing.type: Easing.InCubic }
    }

    background: Item {
        implicitWidth: 320
        BoxShadow {
            anchors.fill: parent
            visible: control.look.elevation > 0
            radius: control.look.radius
            color: control.look.shadowColor
            blur: control.look.elevation * 2
            offsetY: control.look.elevation / 2
        }
        Rectangle {
            objectName: "dialogSurface"
            anchors.fill: parent
            radius: control.look.radius
            color: control.look.background
            border.width: control.look.edgeWidth
            border.color: control.look.edge
        }
    }

    header: StyledText {
        visible: control.title.length > 0
        text: control.title
        style: control.look.text
        elide: Text.ElideRight
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        bottomPadding: 0
    }

    footer: T.DialogButtonBox {
        id: buttons
        visible: buttons.count > 0
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                 implicitContentHeight + topPadding + bottomPadding)
        spacing: 4
        leftPadding: 16
        rightPadding: 16
        bottomPadding: 16
        topPadding: 0
        alignment: Qt.AlignRight
        delegate: TextButton {}
        contentItem: ListView {
            implicitWidth: contentWidth
            implicitHeight: 44
            model: buttons.contentModel
            spacing: buttons.spacing
            orientation: ListView.Horizontal
            boundsBehavior: Flickable.StopAtBounds
            snapMode: ListView.SnapToItem
        }
        background: Item {}
    }

    T.Overlay.modal: Rectangle {
        color: Theme.colors.scrim
    }
    T.Overlay.modeless: Item {}
}
