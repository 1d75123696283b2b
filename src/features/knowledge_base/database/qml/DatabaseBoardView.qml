import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline
import Quelta.Database

// The board: one 216 px column per option of the first select column, then "No status" when a card has
// none, then "+ Add column"; each column has its header (dot, editable name, count, delete on hover, add),
// its cards and "Add card". Cards are dragged within and between columns: the card stays behind faded, a
// copy follows the pointer, the column under it is tinted and shows where the card would go, and the board
// scrolls sideways when the pointer nears its edges.
Item {
    id: board

    property DatabaseBlockModel model: null
    property bool russian: Qt.uiLanguage.startsWith("ru")
    property var groups: board.model ? board.model.boardGroups() : []
    readonly property Flickable flickable: flick

    // The card being dragged, where it was grabbed, and the column and insert position under it.
    property string dragRowId: ""
    property string dragTitle: ""
    property point grabOffset
    property point lastScene
    property int hoverColumn: -1
    property int hoverIndex: -1

    implicitHeight: flick.height + (flick.interactive ? 10 : 0)

    Connections {
        target: board.model
        function onBlockChanged() { board.groups = board.model.boardGroups() }
    }

    DragAutoScroller {
        id: autoScroller
        flickable: flick
        // The content moved under a pointer that stood still.
        onScrolled: board.trackDrag(board.lastScene)
    }

    function startDrag(rowId, title, grab) {
        board.dragRowId = rowId
        board.dragTitle = title
        board.grabOffset = grab
    }

    function trackDrag(scene) {
        if (board.dragRowId === "")
            return
        board.lastScene = scene
        const local = board.mapFromItem(null, scene.x, scene.y)
        feedback.x = local.x - board.grabOffset.x
        feedback.y = local.y - board.grabOffset.y
        autoScroller.update(local.x, board.width)
        let over = -1
        for (let i = 0; i < columnsRepeater.count; ++i) {
            const c = columnsRepeater.itemAt(i)
            const p = c.mapFromItem(null, scene.x, scene.y)
            if (p.x >= 0 && p.x < c.width && p.y >= 0 && p.y < c.height)
                over = i
        }
        board.hoverColumn = over
        board.hoverIndex = over < 0 ? -1
                                    : board.model.boardInsertPosition(columnsRepeater.itemAt(over).cardMiddles(),
                                                                      scene.y - board.grabOffset.y)
    }

    function endDrag(dropIt) {
        autoScroller.stop()
        const rowId = board.dragRowId
        const column = board.hoverColumn
        const insert = board.hoverIndex
        board.dragRowId = ""
        board.hoverColumn = -1
        board.hoverIndex = -1
        if (!dropIt || rowId === "" || column < 0 || column >= board.groups.length)
            return
        const group = board.groups[column]
        const ids = group.cards.map(c => c.rowId)
        const index = board.model.boardDropIndex(ids, rowId, insert < 0 ? ids.length : insert)
        // The drop rebuilds the cards, the dragged one among them: not from inside its own handler.
        Qt.callLater(() => { if (board.model) board.model.moveCard(rowId, group.optionId, index) })
    }

    Component.onDestruction: autoScroller.stop()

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
                    readonly property bool dropTarget: board.hoverColumn === column.index
                    objectName: "boardColumn" + index
                    width: 216
                    height: columnsRow.tallest
                    radius: 12
                    color: column.dropTarget ? Qt.tint(Theme.colors.subtleFill, Theme.faded(Theme.colors.accent, Theme.Wash))
                                             : Theme.colors.subtleFill

                    // The scene y of each card's middle, in column order.
                    function cardMiddles() {
                        const out = []
                        for (let i = 0; i < cardsRepeater.count; ++i) {
                            const card = cardsRepeater.itemAt(i)
                            out.push(card ? card.mapToItem(null, 0, card.height / 2).y : NaN)
                        }
                        return out
                    }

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
                            id: cardsRepeater
                            model: ListModel { id: cardsModel }
                            DbBoardCard {
                                id: card
                                required property string rowId
                                required property string cardTitle
                                objectName: "boardCard_" + rowId
                                width: body.width
                                title: cardTitle
                                russian: board.russian
                                opacity: board.dragRowId === card.rowId ? 0.3 : 1
                                onChanged: text => board.model.setRowTitle(card.rowId, text)
                                onOpen: board.model.openRow(card.rowId)

                                // Above the title so the press still reaches the field below: a tap edits,
                                // a move of a few pixels lifts the card.
                                Item {
                                    anchors.fill: parent
                                    z: 1
                                    DragHandler {
                                        id: cardDrag
                                        target: null
                                        dragThreshold: 4
                                        // Neither the page's list nor the board's own scrolling takes a card drag over.
                                        grabPermissions: PointerHandler.TakeOverForbidden
                                        onActiveChanged: {
                                            if (active) {
                                                const grab = centroid.pressPosition
                                                board.startDrag(card.rowId, card.title,
                                                                Qt.point(grab.x * feedback.width / card.width, grab.y))
                                                board.trackDrag(card.mapToItem(null, centroid.position.x, centroid.position.y))
                                            } else {
                                                board.endDrag(true)
                                            }
                                        }
                                        onCentroidChanged: {
                                            if (active)
                                                board.trackDrag(card.mapToItem(null, centroid.position.x, centroid.position.y))
                                        }
                                        onCanceled: board.endDrag(false)
                                    }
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

                    // The insertion line: before the card at the insert position, or after the last card.
                    Rectangle {
                        objectName: "insertionLine"
                        visible: column.dropTarget && board.hoverIndex >= 0
                        x: body.x
                        width: body.width
                        height: 3
                        radius: 1.5
                        color: Theme.colors.accent
                        y: {
                            if (!visible)
                                return 0
                            const n = cardsRepeater.count
                            const before = board.hoverIndex < n ? cardsRepeater.itemAt(board.hoverIndex) : null
                            const last = n > 0 ? cardsRepeater.itemAt(n - 1) : null
                            const edge = before ? before.y - body.spacing / 2
                                                : last ? last.y + last.height + body.spacing / 2
                                                       : headerRow.height + body.spacing / 2
                            return body.y + edge - height / 2
                        }
                    }

                    // The cards follow the group by row id: a card that stays keeps its tile (and an open
                    // title editor), a moved one is moved, not made again.
                    function syncCards() {
                        const want = column.group.cards
                        const ids = want.map(c => c.rowId)
                        for (let i = cardsModel.count - 1; i >= 0; --i) {
                            if (ids.indexOf(cardsModel.get(i).rowId) < 0)
                                cardsModel.remove(i)
                        }
                        for (let i = 0; i < want.length; ++i) {
                            let at = -1
                            for (let j = i; j < cardsModel.count; ++j) {
                                if (cardsModel.get(j).rowId === want[i].rowId) {
                                    at = j
                                    break
                                }
                            }
                            if (at < 0)
                                cardsModel.insert(i, { rowId: want[i].rowId, cardTitle: want[i].title })
                            else {
                                if (at !== i)
                                    cardsModel.move(at, i, 1)
                                if (cardsModel.get(i).cardTitle !== want[i].title)
                                    cardsModel.setProperty(i, "cardTitle", want[i].title)
                            }
                        }
                    }
                    onGroupChanged: column.syncCards()
                    Component.onCompleted: column.syncCards()
                }
            }

            Rectangle {
                objectName: "addBoardColumn"
                width: addColumnLabel.implicitWidth + 24
                height: 40
                radius: 12
                color: addColumnArea.containsMouse ? Theme.colors.hoverFill : "transparent"
                DbText {
                    id: addColumnLabel
                    anchors.centerIn: parent
                    style: Theme.text.bodyMedium
                    color: Theme.colors.textTertiary
                    text: board.russian ? "+ Добавить столбец" : "+ Add column"
                }
                MouseArea { id: addColumnArea; anchors.fill: parent; hoverEnabled: true; onClicked: board.model.addBoardColumn() }
            }
        }
    }

    // A thin bar under the board while it is wider than the page: it shows there is more to the side and
    // drags the board there with the mouse.
    Rectangle {
        objectName: "boardScrollBar"
        visible: flick.interactive
        y: flick.height + 4
        x: flick.visibleArea.xPosition * board.width
        width: flick.visibleArea.widthRatio * board.width
        height: 6
        radius: 3
        color: scrollBarArea.pressed || scrollBarArea.containsMouse ? Theme.colors.textTertiary : Theme.colors.border
        MouseArea {
            id: scrollBarArea
            anchors.fill: parent
            anchors.margins: -4
            hoverEnabled: true
            property real startX: 0
            property real startContentX: 0
            onPressed: mouse => {
                startX = mapToItem(board, mouse.x, 0).x
                startContentX = flick.contentX
            }
            onPositionChanged: mouse => {
                if (!pressed)
                    return
                const dx = mapToItem(board, mouse.x, 0).x - startX
                flick.contentX = Math.max(0, Math.min(flick.contentWidth - flick.width,
                                                      startContentX + dx * flick.contentWidth / board.width))
            }
        }
    }

    DbBoardCard {
        id: feedback
        objectName: "cardDragFeedback"
        visible: board.dragRowId !== ""
        interactive: false
        z: 100
        width: 200
        opacity: 0.9
        title: board.dragTitle
        russian: board.russian
    }
}
