pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quelta.Theme
import Quelta.Shared
import Quelta.KnowledgeEditor

// The canvas's tools: new cards and shapes, the pen, undo and redo, delete and the camera. Laid out in
// a row at the bottom of compact windows and in a column at the left otherwise.
Rectangle {
    id: bar

    property CanvasEditorModel editor
    property var colors
    property bool horizontal: false

    readonly property var entries: [
        { name: "textCard", icon: "text_fields", tip: "Text card", act: () => bar.editor.addTextCard() },
        { name: "rectangle", icon: "crop_square", tip: "Rectangle", act: () => bar.editor.addShape("rectangle") },
        { name: "ellipse", icon: "circle", tip: "Ellipse", act: () => bar.editor.addShape("ellipse") },
        { name: "sticky", icon: "sticky_note_2", tip: "Sticky", act: () => bar.editor.addShape("sticky") },
        { name: "pen", icon: "edit", tip: "Pen", act: () => bar.editor.toggleTool(), active: true },
        { divider: true },
        { name: "undo", icon: "undo", tip: "Undo", act: () => bar.editor.undo(), when: "undo" },
        { name: "redo", icon: "redo", tip: "Redo", act: () => bar.editor.redo(), when: "redo" },
        { name: "delete", icon: "delete_outline", tip: "Delete", act: () => bar.editor.deleteSelected(), when: "selection" },
        { divider: true },
        { name: "zoomIn", icon: "add", tip: "Zoom in", act: () => bar.editor.zoomIn() },
        { name: "zoomOut", icon: "remove", tip: "Zoom out", act: () => bar.editor.zoomOut() },
        { name: "resetView", icon: "my_location", tip: "Reset view", act: () => bar.editor.resetView() }
    ]

    function button(name) {
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (item && item.entryName === name)
                return item
        }
        return null
    }

    width: flow.implicitWidth + 16
    height: flow.implicitHeight + 12
    radius: 16
    color: Theme.faded(bar.colors.surface, Theme.Heavy)
    border.width: 1
    border.color: bar.colors.border

    BoxShadow {
        z: -1
        anchors.fill: parent
        radius: bar.radius
        blur: 16
        offsetY: 4
        color: Theme.faded(bar.colors.shadow, Theme.Soft)
    }

    Grid {
        id: flow
        x: 8
        y: 6
        rows: bar.horizontal ? 1 : bar.entries.length
        columns: bar.horizontal ? bar.entries.length : 1
        flow: bar.horizontal ? Grid.LeftToRight : Grid.TopToBottom
        horizontalItemAlignment: Grid.AlignHCenter
        verticalItemAlignment: Grid.AlignVCenter

        Repeater {
            id: repeater
            model: bar.entries
            delegate: Item {
                id: entry
                required property var modelData
                readonly property string entryName: entry.modelData.name || ""
                readonly property bool enabledNow: entry.modelData.when === "undo" ? bar.editor.canUndo
                                                   : entry.modelData.when === "redo" ? bar.editor.canRedo
                                                   : entry.modelData.when === "selection" ? bar.editor.hasSelection : true
                readonly property bool active: !!entry.modelData.active && bar.editor.tool === 1
                width: entry.modelData.divider ? (bar.horizontal ? 9 : 22) : 36
                height: entry.modelData.divider ? (bar.horizontal ? 22 : 9) : 36

                Rectangle {
                    visible: !!entry.modelData.divider
                    anchors.centerIn: parent
                    width: bar.horizontal ? 1 : 22
                    height: bar.horizontal ? 22 : 1
                    color: bar.colors.border
                }
                Rectangle {
                    visible: !entry.modelData.divider && (hover.containsMouse || entry.active) && entry.enabledNow
                    anchors.fill: parent
                    radius: 10
                    color: entry.active ? Theme.faded(bar.colors.accent, Theme.Tint) : bar.colors.hoverFill
                }
                Icon {
                    visible: !entry.modelData.divider
                    anchors.centerIn: parent
                    name: entry.modelData.icon || ""
                    iconStyle: Icons.Outlined
                    size: 20
                    color: !entry.enabledNow ? bar.colors.textTertiary
                           : entry.active ? bar.colors.accent : bar.colors.textSecondary
                }
                MouseArea {
                    id: hover
                    objectName: "toolButton"
                    visible: !entry.modelData.divider
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: entry.enabledNow ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: if (entry.enabledNow) entry.modelData.act()
                }
                ToolTip.visible: hover.containsMouse && !entry.modelData.divider
                ToolTip.text: entry.modelData.tip || ""
                ToolTip.delay: 500
            }
        }
    }
}
