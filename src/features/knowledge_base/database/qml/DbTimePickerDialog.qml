import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Database

// A time of day: hour and minute stepped with arrows; "OK" gives { hour, minute }, dismissing undefined.
DbDialogFrame {
    id: dialog

    property int hour: 0
    property int minute: 0
    property var onResult: null
    property var answer: undefined

    objectName: "timePicker"
    dialogWidth: 260
    showDone: false

    onAboutToHide: {
        const handler = dialog.onResult
        dialog.onResult = null
        if (handler)
            handler(dialog.answer)
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12
        Repeater {
            model: 2
            Column {
                required property int index
                spacing: 2
                DbIcon {
                    objectName: index === 0 ? "hourUp" : "minuteUp"
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "keyboard_arrow_up"
                    size: 24
                    color: Theme.colors.textSecondary
                    MouseArea {
                        anchors.fill: parent
                        onClicked: index === 0 ? dialog.hour = (dialog.hour + 1) % 24
                                              : dialog.minute = (dialog.minute + 5) % 60
                    }
                }
                DbText {
                    objectName: index === 0 ? "hourText" : "minuteText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    style: Theme.text.headlineMedium
                    text: String(index === 0 ? dialog.hour : dialog.minute).padStart(2, "0")
                }
                DbIcon {
                    objectName: index === 0 ? "hourDown" : "minuteDown"
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "keyboard_arrow_down"
                    size: 24
                    color: Theme.colors.textSecondary
                    MouseArea {
                        anchors.fill: parent
                        onClicked: index === 0 ? dialog.hour = (dialog.hour + 23) % 24
                                              : dialog.minute = (dialog.minute + 55) % 60
                    }
                }
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 4
        TextButton {
            objectName: "timeCancel"
            text: dialog.russian ? "Отмена" : "Cancel"
            onClicked: dialog.close()
        }
        TextButton {
            objectName: "timeOk"
            text: "OK"
            onClicked: {
                dialog.answer = { hour: dialog.hour, minute: dialog.minute }
                dialog.close()
            }
        }
    }
}
