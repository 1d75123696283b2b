import QtQuick
import Quelta.Theme
import Quelta.Shared

// The scrolling page frame of the list frame: a title over the content, at most 680 wide from 600 on,
// and a floating round back button.
Item {
    id: scaffold

    property string title
    property var backAction: null
    default property alias content: contentColumn.data
    readonly property bool compact: ViewUtils.isCompact(scaffold.Window.window ? scaffold.Window.window.width : scaffold.width)
    readonly property alias flickable: scroll

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: column.height + 84 + (scaffold.compact ? 60 : 50)
        boundsBehavior: scaffold.compact ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            readonly property real inset: scaffold.compact ? 20 : 30
            width: scaffold.compact ? scaffold.width - 2 * inset : Math.min(680, scaffold.width - 2 * inset)
            x: (scaffold.width - width) / 2
            y: 84
            spacing: 16
            StyledText {
                objectName: "scaffoldTitle"
                width: parent.width
                text: scaffold.title
                style: Theme.text.headlineSmall
                wrapMode: Text.Wrap
            }
            Column {
                id: contentColumn
                width: parent.width
            }
        }
    }

    CircleIconButton {
        objectName: "backButton"
        x: 20
        y: scaffold.compact ? 6 : 20
        size: scaffold.compact ? 44 : 36
        iconSize: scaffold.compact ? 28 : 22
        iconName: "chevron_left"
        iconStyle: Icons.Round
        tapAction: () => { if (scaffold.backAction) scaffold.backAction() }
    }
}
