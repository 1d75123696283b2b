import QtQuick
import Quelta.Theme
import Quelta.Shared

// The strip at a tile's foot: the icon and up to two lines of title, and `extra` under them when given.
Rectangle {
    id: root

    property string iconName
    property color iconColor: Theme.colors.info
    property var fill: undefined
    property string title
    // The tile's corner radius, so the strip follows the tile's rounded bottom corners.
    property real bottomRadius: 0
    default property alias extra: extraHolder.data
    readonly property bool compact: ViewUtils.isCompact(root.Window.window ? root.Window.window.width : 1024)

    color: "transparent"

    Rectangle {
        anchors.fill: parent
        radius: root.bottomRadius
        color: Theme.colors.previewSurface
    }
    Rectangle {
        width: parent.width
        height: Math.min(parent.height, root.bottomRadius)
        color: Theme.colors.previewSurface
    }
    implicitHeight: column.implicitHeight + column.y + (root.compact ? 12 : 12)

    Column {
        id: column
        x: 16
        y: root.compact ? 12 : 8
        width: root.width - 32
        spacing: extraHolder.children.length > 0 ? 8 : 0
        Row {
            width: parent.width
            spacing: 12
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.iconName
                size: 24
                fill: root.fill
                color: root.iconColor
            }
            StyledText {
                objectName: "footerTitle"
                width: parent.width - 36
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.titleMedium
                color: Theme.colors.textPrimary
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                text: root.title
            }
        }
        Item {
            id: extraHolder
            width: parent.width
            height: childrenRect.height
        }
    }
}
