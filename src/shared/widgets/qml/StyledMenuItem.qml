pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared

// One entry of a StyledMenu: the menu's text style, a soft wash while highlighted or pressed, and a
// check mark at the end when it is checkable and checked.
T.MenuItem {
    id: control

    readonly property componentStyle look: Theme.theme.popupMenu
    property string iconName

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 12
    topPadding: 9
    bottomPadding: 9
    spacing: 10
    font.family: control.look.text.family
    font.pixelSize: control.look.text.size * control.ThemeScope.effectiveTextScale
    font.weight: control.look.text.weight
    font.letterSpacing: control.look.text.letterSpacing

    contentItem: Row {
        spacing: control.spacing
        Icon {
            visible: control.iconName.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: control.iconName
            size: 18
            color: label.color
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: control.availableWidth - (control.iconName.length > 0 ? 18 + control.spacing : 0)
                   - (control.checkable ? 18 + control.spacing : 0)
            text: control.text
            font: control.font
            color: control.enabled ? control.look.text.color : Theme.colors.textTertiary
            elide: Text.ElideRight
        }
        Icon {
            visible: control.checkable
            anchors.verticalCenter: parent.verticalCenter
            name: "check"
            size: 18
            color: Theme.scheme.primary
            opacity: control.checked ? 1 : 0
        }
    }

    background: Rectangle {
        implicitWidth: 180
        implicitHeight: 38
        radius: 10
        color: control.down ? Theme.colors.pressedHighlight
                            : control.highlighted ? Theme.colors.hoverFill : "transparent"
    }
}
