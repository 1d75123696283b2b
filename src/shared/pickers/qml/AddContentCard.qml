import QtQuick
import Quelta.Theme
import Quelta.Shared

// The tile that ends a grid with an add glyph.
ContentTileSurface {
    tappable: true
    Item {
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        Icon {
            anchors.centerIn: parent
            name: "add"
            size: 20
            color: Theme.colors.textTertiary
        }
    }
}
