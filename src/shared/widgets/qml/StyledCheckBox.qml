pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// A check box in the theme's style: an outlined rounded square, filled with the accent and a white check
// mark when checked.
T.CheckBox {
    id: control

    readonly property componentStyle look: Theme.theme.checkbox

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 4
    spacing: 10
    font.family: Theme.text.bodyLarge.family
    font.pixelSize: Theme.text.bodyLarge.size * ThemeScope.effectiveTextScale
    font.weight: Theme.text.bodyLarge.weight

    indicator: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: control.text.length > 0 ? (control.mirrored ? control.width - width - control.rightPadding
                                                       : control.leftPadding)
                                   : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: control.look.radius
        color: control.checkState === Qt.Unchecked ? "transparent" : control.look.background
        border.width: control.checkState === Qt.Unchecked ? control.look.edgeWidth : 0
        border.color: control.look.edge
        opacity: control.enabled ? 1 : 0.4

        Icon {
            anchors.centerIn: parent
            visible: control.checkState !== Qt.Unchecked
            name: control.checkState === Qt.PartiallyChecked ? "remove" : "check"
            size: 16
            color: control.look.foreground
        }
    }

    contentItem: Text {
        leftPadding: control.text.length > 0 && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.text.length > 0 && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: control.enabled ? Theme.colors.textPrimary : Theme.colors.textTertiary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
