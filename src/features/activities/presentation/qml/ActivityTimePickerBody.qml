import QtQuick
import Quelta.Theme
import Quelta.Shared

// The face of the stand-in time picker: the wheel and a Done button.
Item {
    id: body

    property var popup: null
    property int hour: 0
    property int minute: 0

    implicitWidth: 320
    implicitHeight: 280

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Theme.colors.surface
    }
    RescheduleWheel {
        id: wheel
        objectName: "pickerWheel"
        x: 20
        y: 16
        width: parent.width - 40
        height: 180
        hour: body.hour
        minute: body.minute
        onTurned: (h, m) => { body.hour = h; body.minute = m }
    }
    TextButton {
        objectName: "pickerDone"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        text: Qt.uiLanguage.startsWith("ru") ? "Готово" : "Done"
        onClicked: {
            if (body.popup)
                body.popup.finish({ hour: body.hour, minute: body.minute })
        }
    }
}
