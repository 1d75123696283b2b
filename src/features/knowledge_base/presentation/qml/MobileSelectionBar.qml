import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.KnowledgeEditor

// The bar at the bottom of a compact page while blocks are selected: their number, then Copy, Delete
// and Clear.
Rectangle {
    id: root

    property KnowledgeEditorModel editor: null
    property var colors: Theme.colors

    implicitHeight: 56
    radius: 16
    color: root.colors.elevatedSurface
    border.width: 1
    border.color: root.colors.border

    BoxShadow {
        z: -1
        anchors.fill: parent
        radius: root.radius
        color: root.colors.shadow
        blur: 16
        offsetY: 4
    }
    StyledText {
        objectName: "selectionCount"
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        style: Theme.text.titleMedium
        color: root.colors.textPrimary
        text: root.editor ? String(root.editor.selectedCount) : ""
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Repeater {
            model: [
                { name: "selectionCopy", icon: "content_copy", tip: "Copy" },
                { name: "selectionDelete", icon: "delete_outline", tip: "Delete" },
                { name: "selectionClear", icon: "close", tip: "Clear" }
            ]
            delegate: Item {
                id: action
                required property var modelData
                objectName: action.modelData.name
                width: 44
                height: 44
                Icon {
                    anchors.centerIn: parent
                    name: action.modelData.icon
                    iconStyle: Icons.Round
                    size: 22
                    color: root.colors.textPrimary
                }
                HoverHandler { id: hover }
                HoverTip {
                    shown: hover.hovered
                    text: action.modelData.tip
                }
                TapHandler {
                    onTapped: {
                        if (action.modelData.name === "selectionCopy") {
                            root.editor.copySelectedBlocks()
                            root.editor.clearSelection()
                        } else if (action.modelData.name === "selectionDelete") {
                            root.editor.deleteSelectedBlocks()
                        } else {
                            root.editor.clearSelection()
                        }
                    }
                }
            }
        }
    }
}
