import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

// The add tile, then one card per root page; a long press lifts a card to drop it on another. With
// `favoriteOnLift` the lift itself flips the page's favourite mark (desktop windows).
Item {
    id: grid

    property var model: null
    property int count: 0
    property real sidePadding: 45
    property bool favoriteOnLift: false
    property Flickable flickable: null
    readonly property var geometry: Pickers.contentGrid(grid.Window.window ? grid.Window.window.width : grid.width,
                                                        Math.max(0, grid.width - 2 * grid.sidePadding), null)
    readonly property int columns: Math.max(1, grid.geometry.columns)
    readonly property real tileWidth: grid.geometry.tileWidth
    readonly property real tileHeight: grid.geometry.tileHeight
    readonly property real spacing: grid.geometry.spacing
    readonly property int rows: Math.ceil((grid.count + 1) / grid.columns)

    signal createRequested()
    signal openRequested(var page)
    signal reorderRequested(string draggedId, string targetId)
    signal liftedWithFavorite(string pageId)

    function cellX(index) { return grid.sidePadding + (index % grid.columns) * (grid.tileWidth + grid.spacing) }
    function cellY(index) { return 20 + Math.floor(index / grid.columns) * (grid.tileHeight + grid.spacing) }

    objectName: "knowledgeGrid"
    implicitHeight: 20 + grid.rows * grid.tileHeight + Math.max(0, grid.rows - 1) * grid.spacing + 110

    Timer {
        id: settle
        interval: 250
    }

    AddContentCard {
        objectName: "addPageTile"
        x: grid.cellX(0)
        y: grid.cellY(0)
        width: grid.tileWidth
        height: grid.tileHeight
        onTapped: grid.createRequested()
    }

    Repeater {
        model: grid.model
        Item {
            id: cell
            required property int index
            required property string pageId
            required property string title
            required property string iconName
            required property var iconColor
            required property string preview
            readonly property var page: ({ id: cell.pageId, title: cell.title, iconName: cell.iconName,
                                           iconColor: cell.iconColor, preview: cell.preview })
            readonly property real contentTop: grid.y + cell.y
            readonly property bool nearView: !grid.flickable
                                             || (cell.contentTop + cell.height >= grid.flickable.contentY - grid.flickable.height
                                                 && cell.contentTop <= grid.flickable.contentY + 2 * grid.flickable.height)
            // The card is lifted: it stays built wherever it is carried. Kept here rather than read from
            // the loader's item, which the loader's own `active` would then depend on.
            property bool lifted: false
            objectName: "pageTile_" + cell.pageId
            x: grid.cellX(cell.index + 1)
            y: grid.cellY(cell.index + 1)
            width: grid.tileWidth
            height: grid.tileHeight
            Behavior on x { enabled: settle.running; NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
            Behavior on y { enabled: settle.running; NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

            // Tiles far from the visible part are not built.
            Loader {
                anchors.fill: parent
                active: cell.nearView || cell.lifted
                sourceComponent: ReorderableGridCard {
                    cardId: cell.pageId
                    onDraggingChanged: cell.lifted = dragging
                    accentColor: Theme.colors.accent
                    onReordered: (draggedId, targetId) => {
                        settle.restart()
                        grid.reorderRequested(draggedId, targetId)
                    }
                    onDragStarted: {
                        if (grid.favoriteOnLift)
                            grid.liftedWithFavorite(cell.pageId)
                    }
                    onTapped: grid.openRequested(cell.page)

                    KnowledgeCard {
                        anchors.fill: parent
                        page: cell.page
                    }
                }
            }
        }
    }
}
