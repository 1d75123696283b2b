pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quelta.Theme
import Quelta.Shared

// Hours (0–23) and minutes in steps of 5, as two wheels over a selection band.
Item {
    id: wheel

    property int hour: 0
    property int minute: 0

    signal turned(int hour, int minute)

    Rectangle {
        anchors.centerIn: parent
        width: parent.width
        height: 40
        radius: 10
        color: Theme.colors.subtleFill
    }
    Row {
        anchors.centerIn: parent
        spacing: 24

        Basic.Tumbler {
            id: hours
            objectName: "hoursTumbler"
            width: 80
            height: wheel.height
            model: 24
            visibleItemCount: 5
            currentIndex: wheel.hour
            delegate: wheelText
            onCurrentIndexChanged: wheel.report()
        }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            text: ":"
            style: Theme.text.titleLarge
            color: Theme.colors.textPrimary
        }
        Basic.Tumbler {
            id: minutes
            objectName: "minutesTumbler"
            width: 80
            height: wheel.height
            model: 12
            visibleItemCount: 5
            currentIndex: Math.floor(wheel.minute / 5)
            delegate: wheelText
            onCurrentIndexChanged: wheel.report()
        }
    }
    Component {
        id: wheelText
        Text {
            required property int index
            required property var modelData
            readonly property int value: Basic.Tumbler.tumbler && Basic.Tumbler.tumbler.objectName === "minutesTumbler" ? index * 5 : index
            text: (value < 10 ? "0" : "") + value
            font.family: Theme.text.titleLarge.family
            font.pixelSize: 22
            color: Theme.colors.textPrimary
            opacity: 1 - Math.min(Math.abs(Basic.Tumbler.displacement) / 3, 0.7)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    property bool ready: false
    Component.onCompleted: wheel.ready = true
    function report() {
        if (wheel.ready)
            wheel.turned(hours.currentIndex, minutes.currentIndex * 5)
    }
}
