import QtQuick
import Quelta.Theme
import Quelta.Shared

// What a picker shows without rows: the search-off glyph and the no-match text while searching, the
// given icon and the empty text otherwise.
Column {
    id: root

    property bool searching: false
    property string noMatchText
    property string emptyText
    property string iconName: "inbox"

    spacing: 12
    Icon {
        objectName: "emptyIcon"
        anchors.horizontalCenter: parent.horizontalCenter
        name: root.searching ? "search_off" : root.iconName
        iconStyle: root.searching ? Icons.Round : Icons.Outlined
        size: 40
        color: Theme.colors.textTertiary
    }
    StyledText {
        objectName: "emptyText"
        anchors.horizontalCenter: parent.horizontalCenter
        style: Theme.text.bodyMedium
        color: Theme.colors.textSecondary
        text: root.searching ? root.noMatchText : root.emptyText
    }
}
