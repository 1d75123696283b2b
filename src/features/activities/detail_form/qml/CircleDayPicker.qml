import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// Many of several: numbered circles 1 … count in a centred, wrapping row; the selected ones filled. A
// tap reports the circle's value; the selection is the owner's.
Item {
    id: root

    property int count: 7
    property var selectedValues: []
    property var toggleAction: null
    // From a value to its label.
    property var labelOf: value => String(value)
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false
    readonly property real diameter: root.wide ? 36 : 40
    // Seven wide circles fit the 292 px of the wide sidebar on one line.
    readonly property real gap: root.wide ? 5 : 8

    implicitHeight: flow.implicitHeight

    Flow {
        id: flow
        readonly property int perLine: Math.max(1, Math.floor((root.width + root.gap) / (root.diameter + root.gap)))
        readonly property int firstLine: Math.min(root.count, flow.perLine)
        x: Math.max(0, (root.width - (flow.firstLine * (root.diameter + root.gap) - root.gap)) / 2)
        width: root.width - x
        spacing: root.gap
        Repeater {
            model: root.count
            delegate: InstantPressedFeedback {
                id: circle
                required property int index
                readonly property int value: circle.index + 1
                readonly property bool selected: root.selectedValues.indexOf(circle.value) >= 0
                objectName: "dayCircle_" + circle.value
                width: root.diameter
                height: root.diameter
                radius: width / 2
                tapAction: () => { if (root.toggleAction) root.toggleAction(circle.value) }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: circle.selected ? Theme.colors.taskAccent : "transparent"
                    border.width: circle.selected ? 0 : 1
                    border.color: Theme.colors.border
                }
                StyledText {
                    anchors.centerIn: parent
                    style: Theme.text.bodySmall
                    font.weight: circle.selected ? Font.DemiBold : Font.Normal
                    color: circle.selected ? "white" : Theme.colors.textPrimary
                    lineHeight: 1
                    text: root.labelOf(circle.value)
                }
            }
        }
    }
}
