import QtQuick
import Quelta.Theme
import Quelta.Shared

// The placeholder of an empty list: icon, title, message and one action.
Item {
    id: root

    property string iconName
    property string title
    property string message
    property string label
    property var pressAction: null
    property color color: Theme.colors.accent
    property var fill: undefined
    property color iconColor: Theme.colors.textTertiary

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.iconName
            size: 56
            fill: root.fill
            color: root.iconColor
        }
        Item { width: 1; height: 16 }
        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            style: Theme.text.titleLarge
            color: Theme.colors.textSecondary
        }
        Item { width: 1; height: 8 }
        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.message
            style: Theme.text.bodyMedium
            color: Theme.colors.textTertiary
            horizontalAlignment: Text.AlignHCenter
        }
        Item { width: 1; height: 24 }
        Rectangle {
            id: button
            objectName: "emptyStateButton"
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property var styleOf: Theme.theme.filledButton
            width: buttonRow.implicitWidth + 2 * styleOf.paddingH
            height: buttonRow.implicitHeight + 2 * styleOf.paddingV
            radius: styleOf.radius
            color: root.color

            Row {
                id: buttonRow
                anchors.centerIn: parent
                spacing: 8
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "add"
                    iconStyle: Icons.Round
                    size: 18
                    color: button.styleOf.foreground
                }
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.label
                    style: button.styleOf.text
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (root.pressAction)
                        root.pressAction()
                }
            }
            Accessible.role: Accessible.Button
            Accessible.name: root.label
        }
    }
}
