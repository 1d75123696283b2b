import QtQuick
import Quelta.Theme
import Quelta.Shared

// A picker row: the icon on a wash of its colour, the title and subtitle, and the selection circle.
Item {
    id: root

    property string iconName
    property color iconColor: Theme.colors.accent
    property string title
    property string subtitle
    property bool selected: false
    signal tapped()

    implicitHeight: Math.max(38, texts.implicitHeight) + 16
    Accessible.role: Accessible.CheckBox
    Accessible.name: root.title
    Accessible.checked: root.selected

    InstantPressedFeedback {
        anchors.fill: parent
        radius: 12
        tapAction: () => root.tapped()
    }
    Rectangle {
        id: badge
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        height: 38
        radius: 12
        color: Theme.faded(root.iconColor, Theme.Wash)
        Icon {
            anchors.centerIn: parent
            name: root.iconName
            size: 18
            color: root.iconColor
        }
    }
    Column {
        id: texts
        anchors.left: badge.right
        anchors.leftMargin: 12
        anchors.right: circle.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        StyledText {
            width: parent.width
            style: Theme.text.bodyMedium
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
            elide: Text.ElideRight
            maximumLineCount: 1
            text: root.title
        }
        StyledText {
            visible: root.subtitle.length > 0
            width: parent.width
            style: Theme.text.bodySmall
            color: Theme.colors.textTertiary
            elide: Text.ElideRight
            maximumLineCount: 1
            text: root.subtitle
        }
    }
    Rectangle {
        id: circle
        objectName: "selectionCircle"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        radius: 11
        color: root.selected ? Theme.colors.accent : "transparent"
        border.width: root.selected ? 0 : 1.5
        border.color: Theme.colors.border
        Behavior on color { ColorAnimation { duration: 150 } }
        Icon {
            anchors.centerIn: parent
            visible: root.selected
            name: "check"
            iconStyle: Icons.Round
            size: 14
            color: "white"
        }
    }
}
