import QtQuick
import Quelta.Theme
import Quelta.Timeline
import Quelta.Activities

// The block of one activity occurrence: the draggable frame around its pill, with the family highlight
// (the hovered block's parent and direct children light up; the hovered activity itself, its siblings and
// its grandparents do not).
DraggableTimelineBlock {
    id: root

    property activityValue activity
    property string activityId
    property string parentId
    property string iconName
    property var progress: undefined
    property var maxContentWidth: undefined
    property bool alignEnd: false
    property bool showTooltip: false
    property bool selected: false
    // Lit up as the hovered block's parent or direct child.
    property bool highlighted: false
    readonly property alias pill: pill

    HorizontalActivityBlock {
        id: pill
        parent: root.contentParent
        anchors.fill: parent
        activity: root.activity
        iconName: root.iconName
        colors: root.colors
        progress: root.progress
        maxContentWidth: root.maxContentWidth
        alignEnd: root.alignEnd
        showTooltip: root.showTooltip
        highlighted: root.highlighted
        selected: root.selected
        watchesPointer: false
        pointerOver: root.hovered
    }
}
