import QtQuick
import Quelta.Database

// A host page scrolled over a table view: some page content above the block, then the table, which makes
// only the rows near the visible area.
Flickable {
    id: page

    property DatabaseBlockModel block: null
    readonly property alias table: table

    width: 900
    height: 600
    contentWidth: table.width
    contentHeight: table.y + table.height + 200

    DatabaseTable {
        id: table
        y: 120
        width: implicitWidth
        height: implicitHeight
        model: page.block
        viewportTop: page.contentY - table.y
        viewportHeight: page.height
    }
}
