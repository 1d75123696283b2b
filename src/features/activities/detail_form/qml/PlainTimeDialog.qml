import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic as Basic
import Quelta.Theme
import Quelta.Shared

// The plain time-of-day dialog: an hour wheel and a minute wheel at the initial time, "Cancel" and "OK".
// Finishes its popup with { hour, minute }, or nothing when cancelled.
Item {
    id: root

    property int hour: 0
    property int minute: 0
    property var popup: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property alias hourWheel: hours
    readonly property alias minuteWheel: minutes

    implicitWidth: 300
    implicitHeight: column.implicitHeight + 40

    component Wheel: Basic.Tumbler {
        id: wheel
        implicitWidth: 72
        implicitHeight: 180
        visibleItemCount: 5
        wrap: true
        focus: true
        activeFocusOnTab: true
        Keys.onUpPressed: wheel.currentIndex = (wheel.currentIndex + wheel.count - 1) % wheel.count
        Keys.onDownPressed: wheel.currentIndex = (wheel.currentIndex + 1) % wheel.count
        background: Rectangle {
            y: (wheel.height - height) / 2
            width: wheel.width
            height: wheel.height / wheel.visibleItemCount
            radius: 10
            color: wheel.activeFocus ? Theme.withAlpha(Theme.colors.accent, 0.16) : Theme.colors.subtleFill
        }
        delegate: Component {
            Text {
            required property int index
            required property var modelData
            text: String(modelData).padStart(2, "0")
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Theme.text.titleLarge.family
            font.pixelSize: Theme.text.titleLarge.size
            font.weight: index === wheel.currentIndex ? Font.Bold : Font.Normal
            color: index === wheel.currentIndex ? Theme.colors.textPrimary : Theme.colors.textTertiary
            opacity: 1.0 - Math.abs(T.Tumbler.displacement) / (wheel.visibleItemCount / 2)
            }
        }
    }

    Column {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 16

        StyledText {
            width: parent.width
            style: Theme.text.titleMedium
            font.weight: Font.Bold
            color: Theme.colors.textPrimary
            text: root.russian ? "Выберите время" : "Select time"
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Wheel {
                id: hours
                objectName: "hourWheel"
                model: 24
                // After the model, which resets the index when it arrives.
                Component.onCompleted: hours.currentIndex = root.hour
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.titleLarge
                color: Theme.colors.textPrimary
                text: ":"
            }
            Wheel {
                id: minutes
                objectName: "minuteWheel"
                model: 60
                Component.onCompleted: minutes.currentIndex = root.minute
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            TextButton {
                objectName: "cancelButton"
                text: root.russian ? "Отмена" : "Cancel"
                onClicked: root.popup.finish(undefined)
            }
            FilledButton {
                objectName: "okButton"
                text: "OK"
                onClicked: root.popup.finish({ hour: hours.currentIndex, minute: minutes.currentIndex })
            }
        }
    }
}
