pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// A push button drawn in one of the theme's button styles; FilledButton, TextButton and OutlinedButton
// choose the style. Views never use the toolkit's own Button, which would draw its stock look.
T.Button {
    id: control

    property componentStyle buttonStyle: Theme.theme.filledButton
    // The styles of the text and outlined buttons give no disabled colours; they fade instead.
    property color disabledBackground: control.buttonStyle.disabledBackground
    property color disabledForeground: control.buttonStyle.disabledForeground
    property string iconName
    readonly property color foregroundColor: control.enabled ? control.buttonStyle.foreground
                                                             : control.disabledForeground

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: control.buttonStyle.paddingH
    rightPadding: control.buttonStyle.paddingH
    topPadding: control.buttonStyle.paddingV
    bottomPadding: control.buttonStyle.paddingV
    spacing: 6
    font.family: control.buttonStyle.text.family
    font.pixelSize: control.buttonStyle.text.size * control.ThemeScope.effectiveTextScale
    font.weight: control.buttonStyle.text.weight
    font.letterSpacing: control.buttonStyle.text.letterSpacing

    // Icon and label centred as one group however wide the button is laid out (a full-width sheet
    // button too); the label is cut only when the button is narrower than its content.
    contentItem: Item {
        implicitWidth: (icon.visible ? icon.width + control.spacing : 0) + label.implicitWidth
        implicitHeight: Math.max(icon.visible ? icon.height : 0, label.implicitHeight)

        Icon {
            id: icon
            visible: control.iconName.length > 0
            x: Math.max(0, (parent.width - parent.implicitWidth) / 2)
            anchors.verticalCenter: parent.verticalCenter
            name: control.iconName
            size: 18
            color: control.foregroundColor
        }
        Text {
            id: label
            x: icon.visible ? icon.x + icon.width + control.spacing : icon.x
            width: Math.max(0, Math.min(implicitWidth, parent.width - x))
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: control.foregroundColor
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        implicitWidth: 64
        // A compact scope takes 8 off the height.
        implicitHeight: control.ThemeScope.effectiveCompact ? 32 : 40
        radius: control.buttonStyle.radius
        color: control.enabled ? control.buttonStyle.background : control.disabledBackground
        border.width: control.visualFocus ? 2 : control.buttonStyle.edgeWidth
        border.color: control.visualFocus ? Theme.scheme.primary : control.buttonStyle.edge

        // Pressed and hovered wash in the button's own text colour.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.buttonStyle.foreground
            opacity: control.down ? 0.14 : control.hovered ? 0.06 : 0
        }
    }
}
