pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// An on/off switch in the theme's colours: the accent track with a white thumb when on, the edge colour
// with a grey thumb when off.
T.Switch {
    id: control

    readonly property componentStyle look: Theme.theme.switchControl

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
        objectName: "track"
        implicitWidth: 44
        implicitHeight: 26
        x: control.text.length > 0 ? (control.mirrored ? control.width - width - control.rightPadding
                                                       : control.leftPadding)
                                   : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? control.look.background : control.look.edge
        opacity: control.enabled ? 1 : 0.4

        Rectangle {
            objectName: "thumb"
            width: 20
            height: 20
            radius: 10
            y: 3
            x: 3 + control.visualPosition * (parent.width - width - 6)
            color: control.checked ? control.look.foreground : control.look.disabledForeground
            Behavior on x {
                enabled: !control.down
                NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
            }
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
