pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// A radio button in the theme's style: a ring in the accent with a dot when selected, in the tertiary
// text colour otherwise.
T.RadioButton {
    id: control

    readonly property componentStyle look: Theme.theme.radio
    readonly property color markColor: control.checked ? control.look.background : control.look.disabledBackground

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
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: control.markColor
        opacity: control.enabled ? 1 : 0.4

        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            visible: control.checked
            color: control.markColor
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
