import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.ActivityDetail

// A titled group of the form: the section label, then the children one under another with a divider
// between neighbours. Wide: no card, plain dividers; narrow: a card with the grouped fill and dividers
// indented 16 at both ends.
Column {
    id: root

    property string title
    default property list<Item> rows
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false
    readonly property var shownRows: {
        const shown = []
        for (let i = 0; i < root.rows.length; ++i) {
            if (root.rows[i].visible)
                shown.push(root.rows[i])
        }
        return shown
    }

    ActivityDetailSectionLabel {
        width: root.width
        title: root.title
    }
    ContentCard {
        id: card
        objectName: "groupCard"
        width: root.width
        padding: ({ left: 0, top: 0, right: 0, bottom: 0 })
        color: root.wide ? "transparent" : Theme.colors.surfaceVariant
        Column {
            id: stack
            width: card.width
            Repeater {
                model: root.rows
                delegate: Column {
                    id: slot
                    required property Item modelData
                    required property int index
                    width: stack.width
                    Component.onCompleted: {
                        slot.modelData.parent = rowSlot
                        slot.modelData.width = Qt.binding(() => rowSlot.width)
                    }
                    Rectangle {
                        objectName: "groupDivider"
                        visible: slot.modelData.visible && root.shownRows.indexOf(slot.modelData) > 0
                        x: root.wide ? 0 : 16
                        width: slot.width - 2 * x
                        height: 1
                        color: Theme.faded(Theme.colors.border, Theme.Half)
                    }
                    Item {
                        id: rowSlot
                        width: slot.width
                        // The row's own visibility: the slot itself is always shown.
                        height: slot.modelData.visible ? slot.modelData.height : 0
                    }
                }
            }
        }
    }
}
