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
    readonly property real naturalWidth: content.implicitWidth + (root.wide ? 16 : 24)

    radius: 16
    implicitWidth: root.naturalWidth
    implicitHeight: content.implicitHeight + (root.wide ? 8 : 16)
    tapAction: root.action

    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        x: root.wide ? Math.max(8, (root.width - content.implicitWidth) / 2) : 12
        width: Math.min(content.implicitWidth, root.width - (root.wide ? 16 : 24))
        spacing: root.wide ? 4 : 6
        ActivityFieldIcon {
            anchors.verticalCenter: parent.verticalCenter
            iconName: root.iconName
            size: root.wide ? 14 : 18
            color: root.iconColor
        }
        StyledText {
            id: label
            objectName: "segmentText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, content.width - (root.wide ? 14 + 4 + 2 + 14 : 18 + 6))
            style: Theme.text.bodyMedium
            color: Theme.colors.textPrimary
            lineHeight: 1
            elide: Text.ElideRight
            maximumLineCount: 1
            text: root.text
        }
        Item { visible: root.wide; width: 2 - content.spacing * 0; height: 1 }
        ActivityFieldIcon {
            visible: root.wide
            anchors.verticalCenter: parent.verticalCenter
            iconName: "keyboard_arrow_down_rounded"
            size: 14
            color: Theme.colors.textTertiary
        }
    }
}
