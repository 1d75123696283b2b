import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// One linked activity of the wide links section. Over it the pointer swaps the activity's icon for a
// check square (120 ms) that completes it for the form's day, and shows the remove cross.
Item {
    id: root

    // { id, title, kind, hasIconName, iconName, color, timeText }
    property var row: ({})
    property var toggleAction: null
    property var removeAction: null
    property string markIcon
    property color markColor: Theme.colors.textTertiary
    readonly property bool hovered: hover.hovered
    readonly property var glyph: ActivityDetailFields.iconGlyph(root.row.iconName ?? "")

    objectName: "linkedActivity_" + (root.row.id ?? "")
    implicitHeight: 36

    HoverHandler { id: hover }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.hovered ? Theme.faded(Theme.colors.textPrimary, Theme.Faint) : "transparent"
    }
    Item {
        id: lead
        x: 8
        width: 18
        height: 18
        anchors.verticalCenter: parent.verticalCenter
        Item {
            anchors.fill: parent
            opacity: root.hovered ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 120 } }
            ActivityFieldIcon {
                objectName: "activityIcon"
                visible: !!root.row.hasIconName
                anchors.centerIn: parent
                iconName: root.row.iconName ?? ""
                size: 16
                color: root.row.color !== undefined ? root.row.color : Theme.colors.taskAccent
            }
            Text {
                objectName: "defaultGlyph"
                visible: !root.row.hasIconName
                anchors.centerIn: parent
                text: "\ue855"
                font.family: Icons.family(Icons.Symbols)
                font.pixelSize: 16
                color: root.row.color !== undefined ? root.row.color : Theme.colors.taskAccent
            }
        }
        InstantPressedFeedback {
            objectName: "checkSquare"
            anchors.centerIn: parent
            width: 16
            height: 16
            radius: 5
            opacity: root.hovered ? 1 : 0
            enabled: root.hovered
            Behavior on opacity { NumberAnimation { duration: 120 } }
            tapAction: () => { if (root.toggleAction) root.toggleAction() }
            Rectangle {
                anchors.fill: parent
                radius: 5
                color: "transparent"
                border.width: 2
                border.color: Theme.colors.textSecondary
            }
        }
    }
    StyledText {
        objectName: "linkedTitle"
        x: lead.x + lead.width + 10
        width: Math.max(0, trailing.x - x - 8)
        anchors.verticalCenter: parent.verticalCenter
        style: Theme.text.bodyMedium
        color: Theme.colors.textPrimary
        lineHeight: 1
        elide: Text.ElideRight
        maximumLineCount: 1
        text: root.row.title ?? ""
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        ActivityFieldIcon {
            visible: root.markIcon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            iconName: root.markIcon
            size: 14
            color: root.markColor
        }
        StyledText {
            visible: text.length > 0
            anchors.verticalCenter: parent.verticalCenter
            style: Theme.text.bodySmall
            color: Theme.colors.textSecondary
            lineHeight: 1
            text: root.row.timeText ?? ""
        }
        HoverRemoveButton {
            anchors.verticalCenter: parent.verticalCenter
            shown: root.hovered
            action: root.removeAction
        }
    }
}
