import QtQuick
import Quelta.Theme
import Quelta.Shared

// One choice of the welcome page: a card-coloured surface with a frame in the primary colour while
// selected, an optional colour swatch and a one-line label.
InstantPressedFeedback {
    id: root

    property string label
    property bool selected: false
    // A colour for the swatch before the label, or undefined for none.
    property var swatch: undefined
    property color swatchEdge: Theme.colors.border

    implicitHeight: 48
    radius: 12
    minPressed: 110
    tapDelay: 40

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.colors.surface
        border.width: root.selected ? 2 : 1
        border.color: root.selected ? Theme.scheme.primary : "transparent"

        Behavior on color { ColorAnimation { duration: 200 } }

        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            spacing: 8

            Rectangle {
                visible: root.swatch !== undefined
                width: 16
                height: 16
                radius: 8
                anchors.verticalCenter: parent.verticalCenter
                color: root.swatch !== undefined ? root.swatch : "transparent"
                border.width: 1
                border.color: root.swatchEdge
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.parent.width - 24 - (root.swatch !== undefined ? 24 : 0))
                elide: Text.ElideRight
                maximumLineCount: 1
                lineHeight: 1
                style: Theme.text.bodyLarge
                font.weight: root.selected ? Font.DemiBold : Font.Normal
                color: Theme.colors.textPrimary
                text: root.label
            }
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: root.label
}
