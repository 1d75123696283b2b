pragma ComponentBehavior: Bound
import QtQuick
import Quelta.Theme
import Quelta.Shared

// The face of an alert dialog shown in a FadeScaleDialog: a title, one line of content and a row of text
// buttons. Each button is { name, text, value, danger }; pressing one closes the dialog with its value.
Item {
    id: body

    property var dialog: null
    property string title
    property string content
    property var buttons: []

    readonly property componentStyle look: Theme.theme.dialog

    implicitWidth: Math.min(Math.max(320, buttonRow.implicitWidth + 32, titleText.implicitWidth + 48), 420)
    implicitHeight: column.implicitHeight + 24 + 16

    Rectangle {
        objectName: "dialogSurface"
        anchors.fill: parent
        radius: body.look.radius
        color: body.look.background
        border.width: body.look.edgeWidth
        border.color: body.look.edge
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 24
        spacing: 16

        StyledText {
            id: titleText
            objectName: "dialogTitle"
            x: 24
            width: parent.width - 48
            text: body.title
            style: body.look.text
            wrapMode: Text.WordWrap
        }
        StyledText {
            objectName: "dialogContent"
            x: 24
            width: parent.width - 48
            text: body.content
            color: Theme.colors.textSecondary
            wrapMode: Text.WordWrap
        }
        Row {
            id: buttonRow
            anchors.right: parent.right
            anchors.rightMargin: 16
            spacing: 4
            layoutDirection: Qt.LeftToRight

            Repeater {
                model: body.buttons
                delegate: TextButton {
                    id: button
                    required property var modelData
                    objectName: button.modelData.name
                    text: button.modelData.text
                    // The destructive choice reads in the theme's error colour; the label is drawn here
                    // because the kit's button takes its colour from its style alone.
                    contentItem: Text {
                        text: button.text
                        font: button.font
                        color: button.modelData.danger ? Theme.colors.error : button.foregroundColor
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        if (body.dialog)
                            body.dialog.finish(button.modelData.value)
                    }
                }
            }
        }
    }
}
