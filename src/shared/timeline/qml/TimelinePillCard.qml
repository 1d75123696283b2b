import QtQuick
import QtQuick.Controls
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline

// One item on a horizontal timeline: a rounded pill with an icon and a one-line title. The content row may
// be wider than the pill and then spills out on the far side (the right, or the left with alignEnd).
// A scrolling timeline shows many pills, so a pill draws as one picture with few bindings: the tooltip and
// its hover watch are made only for the pills that show them, and the card takes no press (its host decides
// what a press on it does).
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
    readonly property bool hovered: root.watchesPointer ? (tip.item ? tip.item.hovered : false) : root.pointerOver
    // The icon and the title as drawn, in the card's coordinates.
    readonly property alias contentRow: pill.contentRow
    readonly property alias pillItem: pill

    implicitHeight: Timeline.rowHeight

    // Background, progress fill, border, icon and title drawn as one picture that places itself over the
    // card. Drawing only: a disabled item is skipped when a pointer move looks for the items under it, and
    // a timeline has many pills.
    TimelinePillFace {
        id: pill
        enabled: false
        cardWidth: root.width
        cardHeight: root.height
        color: root.tints.background
        border.width: 1
        border.color: root.tints.border
        progress: root.progress
        progressColor: root.tints.progressFill
        maxContentWidth: root.maxContentWidth
        alignEnd: root.alignEnd
        iconGlyph: Icons.filledGlyph(root.icon, root.iconFill)
        iconFont.family: Icons.filledFamily(root.icon, root.iconFill)
        iconFont.pixelSize: 18
        iconColor: root.color
        title: root.title
        titleFont.family: Theme.fontFamily
        titleFont.pixelSize: 13
        titleFont.weight: Font.DemiBold
        titleColor: root.colors.textPrimary
        // Drawn text is not seen by assistive tools: the face tells them the title.
        Accessible.role: Accessible.StaticText
        Accessible.name: root.title
        Behavior on color {
            enabled: root.animated
            ColorAnimation { duration: 150 }
        }
        Behavior on border.color {
            enabled: root.animated
            ColorAnimation { duration: 150 }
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
