import QtQuick
import Quelta.Theme
import Quelta.Shared

// One found item: a tinted square with the item's icon, its title (and a second line when given) and the
// trailing marks. A tap on the row runs `tapAction`; the locate and open buttons have tap areas of their own.
Item {
    id: root

    property string iconName
    property color tint
    property var iconFill: undefined
    property string title
    property string subtitle
    property var statusColor: undefined
    property bool favorite: false
    property bool showLocate: false
    property bool openButton: false
    property var tapAction: null
    property var locateAction: null
    property var openAction: null

    implicitHeight: 60

    component TrailingButton: Item {
        property string iconName
        property var action: null
        width: 28
        height: 28
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        Icon {
            anchors.centerIn: parent
            name: parent.iconName
            iconStyle: Icons.Round
            size: 18
            color: Theme.colors.textTertiary
        }
        MouseArea {
            anchors.fill: parent
            enabled: !!parent.action
            onClicked: parent.action()
        }
    }

    InstantPressedFeedback {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        radius: 12
        tapAction: root.tapAction
    }
    Rectangle {
        id: square
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 12
        color: Theme.faded(root.tint, Theme.Faint)
        Icon {
            anchors.centerIn: parent
            name: root.iconName
            iconStyle: Icons.Round
            size: 18
            fill: root.iconFill
            color: root.tint
        }
    }
    Column {
        anchors.left: square.right
        anchors.leftMargin: 12
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        StyledText {
            objectName: "resultTitle"
            width: parent.width
            style: Theme.text.titleSmall
            lineHeight: 1
            color: Theme.colors.textPrimary
            maximumLineCount: 1
            elide: Text.ElideRight
            text: root.title
        }
        StyledText {
            objectName: "resultSubtitle"
            visible: root.subtitle !== ""
            width: parent.width
            style: Theme.text.bodySmall
            lineHeight: 1
            color: Theme.colors.textSecondary
            maximumLineCount: 1
            elide: Text.ElideRight
            text: root.subtitle
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Rectangle {
            visible: root.statusColor !== undefined
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: root.statusColor !== undefined ? root.statusColor : "transparent"
        }
        Icon {
            visible: root.favorite
            anchors.verticalCenter: parent.verticalCenter
            name: "star"
            iconStyle: Icons.Round
            size: 14
            fill: 1
            color: "#FFC107"
        }
        TrailingButton {
            objectName: "locateButton"
            visible: root.showLocate
            iconName: "my_location"
            action: root.locateAction
        }
        TrailingButton {
            objectName: "openButton"
            iconName: "open_in_new"
            action: root.openButton ? root.openAction : null
        }
    }
}
