import QtQuick
import Quelta.Theme
import Quelta.Shared

// A titled group of settings rows: bare rows with faint dividers in the one-line layout, a card with
// inset dividers in the stacked one.
Column {
    id: section

    property string header: ""
    property bool wide: false
    default property alias rows: rowsColumn.data

    spacing: section.wide ? 6 : 8

    StyledText {
        visible: section.header.length > 0
        text: section.header
        leftPadding: section.wide ? 0 : 4
        style: section.wide ? Theme.text.labelSmall : Theme.text.labelMedium
        color: section.wide ? Theme.colors.textTertiary : Theme.colors.textSecondary
    }

    Rectangle {
        width: section.width
        height: rowsColumn.height
        radius: section.wide ? 0 : 16
        color: section.wide ? "transparent" : Theme.colors.background
        border.width: section.wide ? 0 : 1
        border.color: Theme.faded(Theme.colors.border, Theme.Soft)

        Column {
            id: rowsColumn
            width: parent.width
        }

        // One-pixel dividers between the visible rows.
        Repeater {
            model: rowsColumn.children.length
            Rectangle {
                required property int index
                readonly property Item row: rowsColumn.children[index]
                readonly property bool shown: row && row.visible && row.height > 0 && row.y > 0
                visible: shown
                x: section.wide ? 0 : 16
                width: parent.width - (section.wide ? 0 : 32)
                height: 1
                y: row ? row.y : 0
                color: section.wide ? Theme.withAlpha(Theme.colors.border, 0.5) : Theme.faded(Theme.colors.border, Theme.Soft)
            }
        }
    }
}
