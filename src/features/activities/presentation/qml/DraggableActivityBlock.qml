import QtQuick
import Quelta.Theme
import Quelta.Timeline
import Quelta.Activities

// The block of one activity occurrence: the draggable frame around its pill, with the family highlight
// (the hovered block's parent and direct children light up; the hovered activity itself, its siblings and
// its grandparents do not). The look's inputs are the pill's own properties, not copies bound to them: a
// scroll makes many blocks at once.
DraggableTimelineBlock {
    id: root

    property alias activity: pill.activity
    property alias iconName: pill.iconName
    property alias progress: pill.progress
    property alias maxContentWidth: pill.maxContentWidth
    property alias alignEnd: pill.alignEnd
    property alias showTooltip: pill.showTooltip
    property alias selected: pill.selected
    // Lit up as the hovered block's parent or direct child.
    property alias highlighted: pill.highlighted
    readonly property alias pill: pill

    HorizontalActivityBlock {
        id: pill
        parent: root.contentParent
        anchors.fill: parent
        colors: root.colors
        watchesPointer: false
        animated: root.animated
        // The pill reads the pointer only for the tooltip of a cut title: other pills hear nothing of it.
        pointerOver: root.hovered && root.showTooltip
    }
}
