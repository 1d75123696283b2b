import QtQuick
import Quelta.Theme
import Quelta.Shared

// A chip with a close button: the label reports `tapped`, the close glyph `removed`.
Row {
    id: root

    property string label
    property color color: Theme.colors.tagAccent
    signal tapped()
    signal removed()

    spacing: 6

    SelectableChip {
        id: chip
        objectName: "chipLabel"
        anchors.verticalCenter: parent.verticalCenter
        label: root.label
        color: root.color
        onTapped: root.tapped()
    }
    InstantPressedFeedback {
        objectName: "chipRemove"
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        radius: 10
        tapAction: () => root.removed()
        Icon {
            anchors.centerIn: parent
            name: "close"
            iconStyle: Icons.Round
            size: 16
            color: Theme.scheme.onSurface
            opacity: 0.7
        }
    }
}
