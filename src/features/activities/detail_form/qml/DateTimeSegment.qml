import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// One half of a date-and-time card's control: icon, text and, wide, a small down chevron. A tap runs its
// action 40 ms later; without an action a tap does nothing.
InstantPressedFeedback {
    id: root

    property string iconName
    property color iconColor: Theme.colors.textSecondary
    property string text
    property var action: null
    property bool wide: false
    readonly property real iconSize: root.wide ? 14 : 18
    readonly property real gap: root.wide ? 4 : 6
    // Icon, gap, the whole text and, wide, the chevron, inside the padding.
    readonly property real chrome: root.iconSize + root.gap + (root.wide ? 2 + 14 : 0) + (root.wide ? 16 : 24)
    readonly property real naturalWidth: root.chrome + label.implicitWidth

    radius: 16
    implicitWidth: root.naturalWidth
    implicitHeight: Math.max(root.iconSize, label.implicitHeight) + (root.wide ? 8 : 16)
    tapAction: root.action

    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        x: root.wide ? Math.max(8, (root.width - content.width) / 2) : 12
        spacing: root.gap
        ActivityFieldIcon {
            anchors.verticalCenter: parent.verticalCenter
            iconName: root.iconName
            size: root.iconSize
            color: root.iconColor
        }
        StyledText {
            id: label
            objectName: "segmentText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, root.width - root.chrome))
            style: Theme.text.bodyMedium
            color: Theme.colors.textPrimary
            lineHeight: 1
            elide: Text.ElideRight
            maximumLineCount: 1
            text: root.text
        }
        Item { visible: root.wide; width: 2 - 2 * content.spacing; height: 1 }
        ActivityFieldIcon {
            visible: root.wide
            anchors.verticalCenter: parent.verticalCenter
            iconName: "keyboard_arrow_down_rounded"
            size: 14
            color: Theme.colors.textTertiary
        }
    }
}
