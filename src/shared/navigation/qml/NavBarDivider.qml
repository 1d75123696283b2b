import QtQuick
import Quelta.Theme

// A 1 px line in the bars' border colour.
Rectangle {
    property bool vertical: false
    property real length: 24

    width: vertical ? 1 : length
    height: vertical ? length : 1
    color: Theme.colors.navBarBorder
}
