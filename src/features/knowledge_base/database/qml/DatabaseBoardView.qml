import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Database

// The board: one 216 px column per option of the first select column, then "No status" when a card has
// none, then "+ Add column"; each column has its header (dot, editable name, count, delete on hover, add),
// its cards and "Add card".
Item {
    id: board

    property DatabaseBlockModel model: null
    property bool russian: Qt.uiLanguage.startsWith("ru")
    property var groups: board.model ? board.model.boardGroups() : []

    implicitHeight: flick.height

    Connections {
        target: board.model
        function onBlockChanged() { board.groups = board.model.boardGroups() }
    }

    Flickable {
        id: flick
        width: board.width
        height: columnsRow.height
        contentWidth: columnsRow.width
        contentHeight: columnsRow.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        Row {
            id: columnsRow
            spacing: 20
            readonly property real tallest: {
                let h = 120
                for (let i = 0; i < columnsRepeater.count; ++i) {
                    const c = columnsRepeater.itemAt(i)
                    if (c)
                        h = Math.max(h, c.contentHeight)
                }
                return h
            }

            Repeater {
                id: columnsRepeater
                model: board.groups.length
                Rectangle {
                    id: column
                    required property int index
                    readonly property var group: board.groups[index] || ({ cards: [] })
                    readonly property bool isNone: column.group.colorIndex === -1
                    readonly property real contentHeight: body.implicitHeight + 16
                    objectName: "boardColumn" + index
                    width: 216
                    height: columnsRow.tallest
                    radius: 12
                    color: Theme.colors.subtleFill

                    Column {
                        id: body
                        x: 8
                        y: 8
                        width: column.width - 16
                        spacing: 8

                        Item {
                            id: headerRow
                            width: parent.width
                            height: 28
                            HoverHandler { id: headerHover }
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 6
                                DbColorDot {
                                    visible: !column.isNone
                                    anchors.verticalCenter: parent.verticalCenter
                                    colorIndex: Math.max(0, column.group.colorIndex)
                                }
                                DbEditableText {
                                    visible: !column.isNone
                                    objectName: "boardColumnName"
                                    width: Math.min(Math.max(nameMetrics.advanceWidth + 8, 24), 120)
                                    TextMetrics {
                                        id: nameMetrics
                                        font.family: Theme.text.labelLarge.family
                                        font.pixelSize: Theme.text.labelLarge.size
                                        font.weight: 600
                                        text: column.group.label
                                    }
                                    text: column.group.label
                                    placeholder: board.russian ? "Название столбца" : "Column name"
                                    style: DbRules.restyled(Theme.text.labelLarge, 600, Theme.colors.textPrimary)
                                    submitOnEnter: true
                                    onChanged: text => board.model.renameBoardColumn(column.group.optionId, text)
                                }
                                DbText {
                                    visible: column.isNone
                                    anchors.verticalCenter: parent.verticalCenter
                                    style: DbRules.restyled(Theme.text.labelLarge, 600, Theme.colors.textSecondary)
                                    text: column.group.label
                                }
                                DbText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    style: Theme.text.labelMedium
                                    color: Theme.colors.textTertiary
                                    text: column.group.cards.length
                                }
                            }
                            Row {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                DbIcon {
                                    objectName: "deleteBoardColumn"
                                    visible: headerHover.hovered && !column.isNone
                                    name: "delete_outline"
                                    size: 16
                                    color: Theme.colors.textTertiary
                                    anchors.verticalCenter: parent.verticalCenter
                                    MouseArea { anchors.fill: parent; onClicked: board.model.deleteBoardColumn(column.group.optionId) }
                                }
                                DbIcon {
                                    objectName: "addCardIcon"
                                    name: "add"
                                    size: 18
                                    color: Theme.colors.textTertiary
                                    anchors.verticalCenter: parent.verticalCenter
                                    MouseArea { anchors.fill: parent; onClicked: board.model.addCard(column.group.optionId) }
                                }
                            }
                        }

                        Repeater {
                            model: column.group.cards
                            Rectangle {
                                required property var modelData
                                objectName: "boardCard_" + modelData.rowId
                                width: body.width
                                height: Math.max(40, cardTitle.implicitHeight + 20)
                                radius: 8
                                color: Theme.colors.boardCard
                                border.color: Theme.colors.border
                                border.width: 1
                                DbTitleCell {
                                    id: cardTitle
                                    x: 10
                                    y: 10
                                    width: parent.width - 20
                                    title: modelData.title
                                    russian: board.russian
                                    onChanged: text => board.model.setRowTitle(modelData.rowId, text)
                                    onOpen: board.model.openRow(modelData.rowId)
                                }
                            }
                        }

                        Rectangle {
                            objectName: "addCardFooter"
                            width: body.width
                            height: 32
                            radius: 8
                            color: addCardArea.containsMouse ? Theme.colors.hoverFill : "transparent"
                            Row {
                                x: 6
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 6
                                DbIcon { name: "add"; size: 16; color: Theme.colors.textTertiary; anchors.verticalCenter: parent.verticalCenter }
                                DbText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    style: Theme.text.bodyMedium
                                    color: Theme.colors.textTertiary
                                    text: board.russian ? "Добавить карточку" : "Add card"
                                }
                            }
                            MouseArea {
                                id: addCardArea
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: board.model.addCard(column.group.optionId)
                            }
                        }
                    }
                }
            }

            Rectangle {
                objectName: "addBoardColumn"
                width: 216
                height: 40
                radius: 12
                color: addColumnArea.containsMouse ? Theme.colors.hoverFill : "transparent"
                DbText {
                    anchors.centerIn: parent
                    style: Theme.text.bodyMedium
                    color: Theme.colors.textTertiary
                    text: board.russian ? "+ Добавить столбец" : "+ Add column"
                }
                MouseArea { id: addColumnArea; anchors.fill: parent; hoverEnabled: true; onClicked: board.model.addBoardColumn() }
            }
        }
    }
}
