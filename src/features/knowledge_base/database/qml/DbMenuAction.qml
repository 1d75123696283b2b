import QtQuick
import Quelta.Theme
import Quelta.Shared

// A tappable icon and label; destructive actions in the danger colour.
Rectangle {
    id: root

    property string icon
    property string label
    property bool destructive: false
    property bool selected: false
    property bool trailingCheck: false
    signal clicked()

    readonly property color tint: root.destructive ? Theme.colors.error
                                 : (root.selected ? Theme.colors.accent : Theme.colors.textPrimary)

    implicitHeight: 36
    width: parent ? parent.width : 200
    radius: 8
    color: tap.pressed ? Theme.colors.pressedHighlight : (hover.hovered ? Theme.colors.hoverFill : "transparent")

    DbIcon {
        id: glyph
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 16
        color: root.destructive || root.selected ? root.tint : Theme.colors.textSecondary
    }
    DbText {
        anchors.left: glyph.right
        anchors.leftMargin: 8
        anchors.right: check.visible ? check.left : parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        style: Theme.text.bodyMedium
        color: root.tint
        text: root.label
        elide: Text.ElideRight
    }
    DbIcon {
        id: check
        visible: root.trailingCheck && root.selected
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        name: "check"
        size: 16
        color: Theme.colors.accent
    }
    HoverHandler { id: hover }
    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
