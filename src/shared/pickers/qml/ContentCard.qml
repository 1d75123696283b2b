import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

// The rounded card surface: form groups, picker rows, settings groups, tiles. Sizes follow the window
// width; with `tappable` it gives pressed feedback and reports `tapped`.
Item {
    id: root

    default property alias content: holder.data
    // undefined: the window's default padding ({left, top, right, bottom}).
    property var padding: undefined
    property bool tappable: false
    // undefined: the surface colour.
    property var color: undefined
    property var borderColor: undefined
    property bool outlined: false
    property bool clipContent: false
    readonly property real windowWidth: root.Window.window ? root.Window.window.width : 1024
    readonly property real radius: Pickers.cardRadius(root.windowWidth)
    readonly property color fill: root.color === undefined ? Theme.colors.surface : root.color
    readonly property real borderWidth: Pickers.cardBorderWidth(root.outlined,
                                                                 Qt.colorEqual(root.fill, Theme.colors.surface))
    readonly property var insets: root.padding === undefined ? Pickers.cardPadding(root.windowWidth) : root.padding
    signal tapped()

    implicitWidth: holder.childrenRect.width + root.insets.left + root.insets.right + 2 * root.borderWidth
    implicitHeight: holder.childrenRect.height + root.insets.top + root.insets.bottom + 2 * root.borderWidth

    Rectangle {
        objectName: "cardBackground"
        anchors.fill: parent
        radius: root.radius
        color: root.fill
        border.width: root.borderWidth
        border.color: root.outlined && root.borderColor !== undefined ? root.borderColor : "transparent"
    }
    Item {
        id: holder
        objectName: "cardContent"
        x: root.borderWidth + root.insets.left
        y: root.borderWidth + root.insets.top
        width: Math.max(0, root.width - x - root.borderWidth - root.insets.right)
        height: Math.max(0, root.height - y - root.borderWidth - root.insets.bottom)
        clip: root.clipContent
    }
    InstantPressedFeedback {
        anchors.fill: parent
        visible: root.tappable
        radius: root.radius
        highlightColor: Theme.withAlpha(Theme.colors.pressedHighlight,
                                        ViewUtils.isCompact(root.windowWidth) ? 0.08 : 0.06)
        tapAction: root.tappable ? () => root.tapped() : null
    }
}
