import QtQuick
import Quelta.Theme
import Quelta.Shared

// The free time between two cards of the day column: a dotted line, the gap's text, a dotted line.
Item {
    id: gap

    property string text
    // The column's model, which places the dots.
    property var columnModel: null

    readonly property real lineWidth: Math.max(0, (gap.width - label.implicitWidth - 16 - 8) / 2)

    implicitHeight: 70
    height: 70

    HorizontalDottedLine {
        objectName: "gapDotsLeft"
        width: gap.lineWidth
        height: parent.height
        color: Theme.colors.border
        centres: gap.columnModel ? gap.columnModel.dotCentres(width, false) : []
    }
    StyledText {
        id: label
        objectName: "gapText"
        x: gap.lineWidth + 4 + 8
        anchors.verticalCenter: parent.verticalCenter
        text: gap.text
        style: Theme.text.labelMedium
        font.weight: Font.Medium
        color: Theme.colors.textTertiary
        horizontalAlignment: Text.AlignHCenter
    }
    HorizontalDottedLine {
        objectName: "gapDotsRight"
        x: gap.width - width
        width: gap.lineWidth
        height: parent.height
        color: Theme.colors.border
        fromRight: true
        centres: gap.columnModel ? gap.columnModel.dotCentres(width, true) : []
    }
}
