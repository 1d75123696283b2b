import QtQuick
import Quelta.Theme
import Quelta.Shared

// One colour of the colour palette.
Item {
    id: root

    property color color
    property bool selected: false
    property real size: 28
    property color selectedBorderColor: Theme.colors.textPrimary
    property var tapAction: null

    readonly property var glow: Theme.selectionGlow(root.color)

    width: root.size
    height: root.size

    BoxShadow {
        anchors.fill: parent
        visible: root.selected
        radius: width / 2
        color: root.glow.color
        blur: root.glow.blur
        spread: root.glow.spread
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.color
        border.width: root.selected ? 2.5 : 0
        border.color: root.selectedBorderColor
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (root.tapAction)
                root.tapAction()
        }
    }
    Accessible.role: Accessible.RadioButton
    Accessible.checked: root.selected
}
