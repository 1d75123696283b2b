import QtQuick
import Quelta.Theme
import Quelta.Shared

// The floating bar of short messages outside the notification plate (the settings screen's tools), in
// the theme's snack bar style. Messages of a kind give their own colours (success, danger).
Item {
    id: root

    readonly property componentStyle look: Theme.theme.snackBar
    property string text
    property color color: root.look.background
    property color textColor: root.look.text.color

    implicitWidth: Math.min(label.implicitWidth + 32, 560)
    implicitHeight: label.implicitHeight + 28

    BoxShadow {
        anchors.fill: parent
        radius: root.look.radius
        color: Theme.colors.shadow
        blur: 12
        offsetY: 3
    }

    Rectangle {
        objectName: "snackSurface"
        anchors.fill: parent
        radius: root.look.radius
        color: root.color
        border.width: root.look.edgeWidth
        border.color: root.look.edge
    }

    StyledText {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 14
        anchors.bottomMargin: 14
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        text: root.text
        style: root.look.text
        color: root.textColor
    }
}
