import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// One of several: a pill of equal segments, the selected one tinted with a semibold label. A tap on any
// segment, the selected one too, reports its value.
Rectangle {
    id: root

    // [{ label, value }]
    property var segments: []
    property var selected
    property var changeAction: null
    readonly property int selectedIndex: {
        for (let i = 0; i < root.segments.length; ++i) {
            if (root.segments[i].value === root.selected)
                return i
        }
        return -1
    }

    implicitHeight: 36
    radius: height / 2
    color: Theme.colors.surfaceVariant
    border.width: 1
    border.color: Theme.faded(Theme.colors.border, Theme.Half)

    Rectangle {
        objectName: "segmentHighlight"
        visible: root.selectedIndex >= 0
        x: 3 + Math.max(0, root.selectedIndex) * (root.width - 6) / Math.max(1, root.segments.length)
        y: 3
        width: (root.width - 6) / Math.max(1, root.segments.length)
        height: root.height - 6
        radius: height / 2
        color: Theme.faded(Theme.colors.taskAccent, Theme.Soft)
        Behavior on x { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
    }
    Row {
        x: 3
        y: 3
        Repeater {
            model: root.segments
            delegate: InstantPressedFeedback {
                id: segment
                required property var modelData
                required property int index
                objectName: "segment_" + segment.index
                width: (root.width - 6) / Math.max(1, root.segments.length)
                height: root.height - 6
                radius: height / 2
                tapAction: () => { if (root.changeAction) root.changeAction(segment.modelData.value) }
                StyledText {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    style: Theme.text.bodySmall
                    font.weight: segment.index === root.selectedIndex ? Font.DemiBold : Font.Normal
                    color: Theme.colors.textPrimary
                    lineHeight: 1
                    maximumLineCount: 1
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    text: segment.modelData.label
                }
            }
        }
    }
}
