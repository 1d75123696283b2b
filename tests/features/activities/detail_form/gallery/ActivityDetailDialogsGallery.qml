import QtQuick
import Quelta.Theme
import Quelta.Shared

// A page behind the form's dialogs, for the screenshot test: the barrier must dim it and the dialog
// stand out from it.
Rectangle {
    id: gallery
    width: 720
    height: 480
    color: Theme.colors.background

    Column {
        x: 32
        y: 32
        spacing: 12
        Repeater {
            model: ["Morning run", "Dentist", "Weekly review"]
            delegate: Rectangle {
                required property string modelData
                width: 656
                height: 56
                radius: 12
                color: Theme.colors.surface
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 16
                    text: parent.modelData
                }
            }
        }
    }
}
