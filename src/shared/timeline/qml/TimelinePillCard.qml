import QtQuick
import QtQuick.Controls
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline

// One item on a horizontal timeline: a rounded pill with an icon and a one-line title. The content row may
// be wider than the pill and then spills out on the far side (the right, or the left with alignEnd).
// A scrolling timeline makes pills all the time, so a pill is a few items with few bindings: the progress
// fill, the tooltip and its hover watch are made only for the pills that show them, and the card takes no
// press (its host decides what a press on it does).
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
    // Colour changes fade; a host that gives the card to another item turns this off meanwhile.
    property bool animated: true

    readonly property var tints: Timeline.pillColors(root.colors, root.color, root.selected, root.highlighted)
    readonly property real titleWidth: Timeline.titleWidthFor(root.maxContentWidth)
    readonly property rect contentRect: Timeline.pillContentRect(pill.width, pill.height, root.maxContentWidth,
                                                                 root.alignEnd)
    readonly property bool hovered: root.watchesPointer ? (tip.item ? tip.item.hovered : false) : root.pointerOver
    readonly property alias contentRow: row
    readonly property alias pillItem: pill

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
        Behavior on color {
            enabled: root.animated
            ColorAnimation { duration: 150 }
        }
        Behavior on border.color {
            enabled: root.animated
            ColorAnimation { duration: 150 }
        }

        // The left part of a pill-shaped fill, so the fill keeps the pill's rounded ends.
        Loader {
            objectName: "progressFill"
            active: root.progress !== undefined && root.progress !== null
            visible: active
            sourceComponent: Item {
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
        }

        // The icon's 24 px box and the title 8 px after it (before it with alignEnd), hanging from the content
        // rect's start edge (its end edge with alignEnd) and centred on it: a row laid out by hand.
        Item {
            id: row
            x: root.alignEnd ? root.contentRect.x + root.contentRect.width - row.width : root.contentRect.x
            anchors.verticalCenter: parent.verticalCenter
            width: titleText.visible ? 32 + titleText.width : 24
            height: titleText.visible ? Math.max(24, titleText.height) : 24

            // The glyph of an icon font, 18 px in the middle of its box.
            Text {
                x: root.alignEnd ? row.width - 21 : 3
                y: 3
                width: 18
                height: 18
                text: Icons.filledGlyph(root.icon, root.iconFill)
                color: root.color
                font.family: Icons.filledFamily(root.icon, root.iconFill)
                font.pixelSize: 18
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                renderType: Text.QtRendering
                Accessible.role: Accessible.Graphic
                Accessible.name: root.icon
            }
            Text {
                id: titleText
                x: root.alignEnd ? 0 : 32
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

    // Only a cut title has a tooltip to show, and a card told about the pointer makes it only while the
    // pointer is over it: the other pills make neither tooltip nor hover handler.
    Loader {
        id: tip
        anchors.fill: parent
        active: root.showTooltip && (root.watchesPointer || root.pointerOver)
        visible: active
        sourceComponent: Item {
            readonly property alias hovered: hover.hovered
            HoverHandler {
                id: hover
                enabled: root.watchesPointer
            }
            // The text is bound before the tooltip shows: bindings of a new item are applied last first.
            ToolTip.visible: root.showTooltip && root.hovered
            ToolTip.delay: 500
            ToolTip.text: root.title
        }
    }
}
