import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Settings

// The order of the activity views (the first opens by default), reordered by dragging a row, and the
// view the knowledge base opens on.
Column {
    id: section

    required property SettingsScreen screen
    property bool wide: false
    // The scroll view to move while a row is dragged near its edges.
    property Flickable scroller: null
    readonly property bool ru: section.screen.russian
    readonly property real rowHeight: section.wide ? 44 : 52

    spacing: section.wide ? 16 : 24

    SettingsSection {
        width: section.width
        wide: section.wide
        header: section.ru ? "Порядок режимов" : "Mode order"

        StyledText {
            width: section.width
            leftPadding: section.wide ? 0 : 16
            rightPadding: section.wide ? 0 : 16
            topPadding: section.wide ? 0 : 12
            bottomPadding: 6
            wrapMode: Text.Wrap
            text: section.ru ? "Перетащите, чтобы изменить порядок. Первый режим открывается по умолчанию."
                             : "Drag to reorder. The first mode opens by default."
            style: Theme.text.bodySmall
            color: Theme.colors.textSecondary
        }

        Item {
            id: list
            objectName: "modeOrderList"
            width: section.width
            height: modes.count * section.rowHeight
            // The row being dragged and the slot it would drop into, or -1.
            property int dragged: -1
            property int target: -1

            Repeater {
                id: modes
                model: section.screen.modeOrder
                Item {
                    id: row
                    required property int index
                    required property string modeId
                    required property string label
                    required property string icon
                    required property bool isDefault
                    objectName: "mode_" + modeId
                    width: list.width
                    height: section.rowHeight
                    z: list.dragged === index ? 2 : 1
                    // Rows make room for the dragged one.
                    readonly property int shift: list.dragged < 0 || list.dragged === index ? 0
                        : (index > list.dragged && index < list.target) ? -1
                        : (index < list.dragged && index >= list.target) ? 1 : 0
                    y: list.dragged === index ? dragArea.dragY : (index + shift) * section.rowHeight
                    Behavior on y { enabled: list.dragged >= 0 && list.dragged !== row.index; NumberAnimation { duration: 120 } }

                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        visible: list.dragged === row.index
                        color: Theme.colors.surface
                        border.width: 1
                        border.color: Theme.faded(Theme.colors.accent, Theme.Soft)
                    }
                    Icon {
                        x: section.wide ? 0 : 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.icon
                        iconStyle: Icons.Round
                        size: section.wide ? 16 : 20
                        color: Theme.colors.accent
                    }
                    StyledText {
                        lineHeight: 1
                        id: modeLabel
                        x: section.wide ? 26 : 50
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.label
                        style: Theme.text.bodyMedium
                    }
                    Rectangle {
                        objectName: "defaultChip"
                        visible: row.isDefault
                        x: modeLabel.x + modeLabel.width + 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: chipText.implicitWidth + 16
                        height: 20
                        radius: 10
                        color: Theme.faded(Theme.colors.softOrange, Theme.Wash)
                        StyledText {
                            lineHeight: 1
                            id: chipText
                            anchors.centerIn: parent
                            text: section.ru ? "По умолчанию" : "Default"
                            style: Theme.text.labelSmall
                            color: Theme.colors.softOrange
                        }
                    }
                    Icon {
                        anchors.right: parent.right
                        anchors.rightMargin: section.wide ? 4 : 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: "drag_handle"
                        iconStyle: Icons.Round
                        size: 20
                        color: Theme.colors.textTertiary
                    }
                    MouseArea {
                        id: dragArea
                        objectName: "dragArea"
                        property real dragY: 0
                        property real grabY: 0
                        anchors.fill: parent
                        cursorShape: Qt.OpenHandCursor
                        preventStealing: true
                        onPressed: mouse => {
                            dragArea.grabY = mouse.y
                            dragArea.dragY = row.index * section.rowHeight
                            list.dragged = row.index
                            list.target = row.index
                        }
                        onPositionChanged: mouse => {
                            if (list.dragged !== row.index)
                                return
                            const p = dragArea.mapToItem(list, mouse.x, mouse.y)
                            dragArea.dragY = Math.max(0, Math.min(list.height - section.rowHeight, p.y - dragArea.grabY))
                            const slot = Math.round(dragArea.dragY / section.rowHeight)
                            list.target = Math.max(0, Math.min(modes.count - 1, slot))
                            if (section.scroller) {
                                const inView = dragArea.mapToItem(section.scroller, mouse.x, mouse.y)
                                if (inView.y < 40)
                                    section.scroller.contentY = Math.max(0, section.scroller.contentY - 14)
                                else if (inView.y > section.scroller.height - 40)
                                    section.scroller.contentY = Math.min(section.scroller.contentHeight - section.scroller.height,
                                                                         section.scroller.contentY + 14)
                            }
                        }
                        onReleased: {
                            const from = list.dragged
                            const to = list.target
                            list.dragged = -1
                            list.target = -1
                            // The drop index counts the row itself, as the list's drop rule expects.
                            if (from >= 0 && to !== from)
                                section.screen.moveMode(from, to > from ? to + 1 : to)
                        }
                        onCanceled: { list.dragged = -1; list.target = -1 }
                    }
                }
            }
        }
    }

    SettingsSection {
        width: section.width
        wide: section.wide
        header: section.ru ? "База знаний" : "Knowledge Base"

        SegmentedTile {
            objectName: "knowledgeViewRow"
            wide: section.wide
            iconName: "dashboard_customize"
            title: section.ru ? "Вид по умолчанию" : "Default view"
            segments: section.ru ? ["Граф", "Список"] : ["Graph", "List"]
            selectedIndex: section.screen.knowledgeViewIndex
            onChanged: index => section.screen.chooseKnowledgeView(index)
        }
    }
}
