import QtQuick
import QtQuick.Controls
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline

// One item on a horizontal timeline: a rounded pill with an icon and a one-line title. The content row may
// be wider than the pill and then spills out on the far side (the right, or the left with alignEnd).
Item {
    id: root

    property string title
    property string icon
    property color color: Theme.colors.taskAccent
    property var colors: Theme.colors
    property real iconFill: 0
    // The elapsed fraction 0..1; undefined draws no fill.
    property var progress: undefined
    // Room for icon and title from the content's start edge; undefined is unbounded.
    property var maxContentWidth: undefined
    property bool alignEnd: false
    property bool showTooltip: false
    property bool highlighted: false
    property bool selected: false
    // A host that knows which card the pointer is over turns this off and tells it through `pointerOver`:
    // the card then makes no hover handler of its own.
    property bool watchesPointer: true
    property bool pointerOver: false

    readonly property var tints: Timeline.pillColors(root.colors, root.color, root.selected, root.highlighted)
    readonly property real titleWidth: Timeline.titleWidthFor(root.maxContentWidth)
    readonly property rect contentRect: Timeline.pillContentRect(pill.width, pill.height, root.maxContentWidth,
                                                                 root.alignEnd)
    readonly property bool hovered: root.watchesPointer ? (hoverWatch.item ? hoverWatch.item.hovered : false)
                                                       : root.pointerOver
    readonly property alias contentRow: row
    readonly property alias pillItem: pill

    signal clicked()

    implicitHeight: Timeline.rowHeight

    // Drawing only: a disabled subtree is skipped when a pointer move looks for the items under it, and a
    // timeline has many pills.
    Rectangle {
        id: pill
        enabled: false
        anchors.fill: parent
        anchors.topMargin: 0.75
        anchors.bottomMargin: 0.75
        radius: Math.min(20, height / 2)
        color: root.tints.background
        border.width: 1
        border.color: root.tints.border
        Behavior on color { ColorAnimation { duration: 150 } }
        Behavior on border.color { ColorAnimation { duration: 150 } }

        // The left part of a pill-shaped fill, so the fill keeps the pill's rounded ends.
        Item {
            objectName: "progressFill"
            visible: root.progress !== undefined && root.progress !== null
            width: pill.width * Math.max(0, Math.min(Number(root.progress), 1))
            height: pill.height
            clip: true
            Rectangle {
                width: pill.width
                height: pill.height
                radius: pill.radius
                color: root.tints.progressFill
            }
        }

        Item {
            id: box
            x: root.contentRect.x
            y: root.contentRect.y
            width: root.contentRect.width
            height: root.contentRect.height

            Row {
                id: row
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: root.alignEnd ? undefined : parent.left
                anchors.right: root.alignEnd ? parent.right : undefined
                layoutDirection: root.alignEnd ? Qt.RightToLeft : Qt.LeftToRight
                spacing: 8

                Item {
                    width: 24
                    height: 24
                    Icon {
                        anchors.centerIn: parent
                        name: root.icon
                        size: 18
                        color: root.color
                        fill: root.iconFill
                    }
                }
                Text {
                    id: titleText
                    visible: root.titleWidth > 0
                    width: Math.min(implicitWidth, root.titleWidth)
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.title
                    color: root.colors.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    wrapMode: Text.NoWrap
                }
            }
        }
    }

    // Only a cut title has a tooltip to show: the other pills leave a pointer move alone.
    Loader {
        id: hoverWatch
        anchors.fill: parent
        active: root.watchesPointer && root.showTooltip
        visible: active
        sourceComponent: Item {
            readonly property alias hovered: hover.hovered
            HoverHandler { id: hover }
        }
    }
    TapHandler {
        onTapped: root.clicked()
    }
    ToolTip.visible: root.showTooltip && root.hovered
    ToolTip.delay: 500
    ToolTip.text: root.title
}
