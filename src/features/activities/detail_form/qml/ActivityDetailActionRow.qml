import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// An action row at the end of the narrow form: icon, label and chevron in one pressable row.
InstantPressedFeedback {
    id: root

    property string iconName
    property string label
    property color iconColor: Theme.colors.taskAccent
    property color labelColor: Theme.colors.textPrimary
    property color chevronColor: Theme.colors.textTertiary
    property var action: null

    implicitHeight: 52
    radius: 12
    tapAction: () => { if (root.action) root.action() }

    ActivityFieldIcon {
        id: icon
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        iconName: root.iconName
        size: 24
        color: root.iconColor
    }
    StyledText {
        x: icon.x + icon.width + 12
        width: root.width - x - 48
        anchors.verticalCenter: parent.verticalCenter
        style: Theme.text.bodyLarge
        color: root.labelColor
        lineHeight: 1
        elide: Text.ElideRight
        text: root.label
    }
    ActivityFieldIcon {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        iconName: "chevron_right_rounded"
        size: 24
        color: root.chevronColor
    }
}
