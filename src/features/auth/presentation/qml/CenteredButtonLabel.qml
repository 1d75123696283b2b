import QtQuick
import Quelta.Theme
import Quelta.Shared

// A button's label centred in the button, however wide the button is laid out.
Item {
    id: root

    required property StyledButton control

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Text {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width)
        text: root.control.text
        font: root.control.font
        color: root.control.foregroundColor
        elide: Text.ElideRight
    }
}
