import QtQuick
import Quelta.Theme
import Quelta.Shared

// A titled card of the statistics screen.
Column {
    id: section

    property string title
    default property alias content: card.data

    spacing: 8

    StyledText {
        objectName: "sectionTitle"
        leftPadding: 4
        style: Theme.text.titleMedium
        font.weight: Font.DemiBold
        text: section.title
    }
    Rectangle {
        width: section.width
        height: card.childrenRect.height + 32
        radius: 16
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border

        Item {
            id: card
            x: 16
            y: 16
            width: parent.width - 32
        }
    }
}
