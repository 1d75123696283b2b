import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

// A content tile: a card without padding on the tile colour, outlined by the tile edge where the theme
// has one, its content clipped to the card's corners.
ContentCard {
    id: root

    property var tileColor: undefined
    readonly property bool hasEdge: Theme.colors.tileEdgeColor.a > 0

    padding: ({ left: 0, top: 0, right: 0, bottom: 0 })
    color: root.tileColor === undefined ? Theme.colors.gridFill : root.tileColor
    borderColor: Theme.colors.tileEdgeColor
    outlined: root.hasEdge
    clipContent: true
}
