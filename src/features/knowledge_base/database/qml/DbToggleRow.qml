import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

// An icon, a label and a switch; a tap anywhere flips the value.
Item {
    id: root

    property string icon
    property string label
    property bool value: false
    signal changed(bool value)

    implicitHeight: 40
    width: parent ? parent.width : 200

    MouseArea { anchors.fill: parent; onClicked: root.changed(!root.value) }
    DbIcon {
        id: glyph
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 16
        color: Theme.colors.textSecondary
    }
    DbText {
        anchors.left: glyph.right
        anchors.leftMargin: 8
        anchors.right: toggle.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        style: Theme.text.bodyMedium
        color: Theme.colors.textPrimary
        text: root.label
        elide: Text.ElideRight
    }
    AppSwitch {
        id: toggle
        objectName: "switch"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        value: root.value
        color: Theme.colors.accent
        onChanged: value => root.changed(value)
    }
}
