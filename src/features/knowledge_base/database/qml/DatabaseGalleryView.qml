import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.Database

// The gallery: one tile per record in row order with its page's title and icon (and, with card content
// on, the page's text), then the add tile. A tap opens the record; a long press lifts a tile to drop it
// on another, which moves the record to that tile's place.
Item {
    id: gallery

    property DatabaseBlockModel model: null
    property bool compact: false
    property bool russian: Qt.uiLanguage.startsWith("ru")
    property var cards: gallery.model ? gallery.model.galleryCards() : []
    readonly property bool preview: gallery.model !== null && gallery.model.activeView.showCardPreview !== false
    // Themes without a tile edge (the dark ones) would leave a tile without card content as a shade on the
    // page: there every tile takes the tile fill and the theme's border as its edge.
    readonly property bool themeEdge: Theme.colors.tileEdgeColor.a > 0
    readonly property var layout: Pickers.contentGrid(gallery.compact ? 400 : 1024, Math.max(1, gallery.width),
                                                      gallery.preview ? null : (gallery.compact ? 64 : 52))

    implicitHeight: grid.implicitHeight

    function refresh() { gallery.cards = gallery.model ? gallery.model.galleryCards() : [] }
    Connections {
        target: gallery.model
        function onBlockChanged() { gallery.refresh() }
        function onPagesChanged() { gallery.refresh() }
    }

    Grid {
        id: grid
        width: gallery.width
        columns: gallery.layout.columns
        columnSpacing: gallery.layout.spacing
        rowSpacing: gallery.layout.spacing

        Repeater {
            model: gallery.cards
            ReorderableGridCard {
                id: tile
                required property var modelData
                objectName: "galleryCard_" + tile.modelData.rowId
                width: gallery.layout.tileWidth
                height: gallery.layout.tileHeight
                cardId: tile.modelData.rowId
                accentColor: Theme.colors.accent
                // The move rebuilds the tiles, the two in this drop among them: not from inside the drop.
                onReordered: (draggedId, targetId) => Qt.callLater(() => {
                    if (gallery.model)
                        gallery.model.moveRowOnto(draggedId, targetId)
                })
                onTapped: gallery.model.openRow(tile.modelData.rowId)

                ContentPreviewCard {
                    anchors.fill: parent
                    title: tile.modelData.title
                    iconName: tile.modelData.iconName
                    iconColor: tile.modelData.iconColor === undefined || tile.modelData.iconColor === null
                               ? Theme.colors.accent : tile.modelData.iconColor
                    body: tile.modelData.body
                    centered: !gallery.preview
                    tileColor: gallery.themeEdge ? (gallery.preview ? undefined : Theme.colors.previewSurface)
                                                 : Theme.colors.gridFill
                    outlined: true
                    borderColor: gallery.themeEdge ? Theme.colors.tileEdgeColor : Theme.colors.border
                }
            }
        }
        AddContentCard {
            objectName: "galleryAdd"
            width: gallery.layout.tileWidth
            height: gallery.layout.tileHeight
            onTapped: gallery.model.addRow()
            outlined: true
            borderColor: gallery.themeEdge ? Theme.colors.tileEdgeColor : Theme.colors.border
        }
    }
}
