import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// A tag or page chip of the wide links section: icon, label and, while hovered, the remove cross. A
// tap elsewhere on it opens what it stands for.
Item {
    id: root

    property string label
    property string iconName
    property color iconColor: Theme.colors.textSecondary
    property var removeAction: null
    property var tapAction: null
    readonly property bool hovered: hover.hovered

    implicitWidth: Math.min(280, 10 + 16 + 6 + text.implicitWidth + 4 + 24 + 6)
    implicitHeight: 32

    HoverHandler { id: hover }
    InstantPressedFeedback {
        objectName: "tileTapArea"
        anchors.fill: parent
        radius: 12
        tapAction: () => { if (root.tapAction) root.tapAction() }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: root.hovered ? Theme.faded(Theme.colors.textPrimary, Theme.Faint) : "transparent"
            border.width: 1
            border.color: Theme.faded(Theme.colors.border, Theme.Half)
        }
        ActivityFieldIcon {
            id: icon
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            iconName: root.iconName
            size: 16
            color: root.iconColor
        }
        StyledText {
            id: text
            x: icon.x + 16 + 6
            width: Math.min(implicitWidth, root.width - x - 34)
            anchors.verticalCenter: parent.verticalCenter
            style: Theme.text.bodyMedium
            color: Theme.colors.textPrimary
            lineHeight: 1
            elide: Text.ElideRight
            maximumLineCount: 1
            text: root.label
        }
    }
    HoverRemoveButton {
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        shown: root.hovered
        action: root.removeAction
    }
}
