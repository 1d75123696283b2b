import QtQuick
import Quelta.Theme
import Quelta.Shared

// The submit button of the sign-in forms: while a request runs it is disabled and shows a small spinner
// in place of its label.
FilledButton {
    id: control

    property bool loading: false

    enabled: !control.loading
    implicitHeight: 48

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: Math.max(label.implicitHeight, 20)

        Text {
            id: label
            anchors.centerIn: parent
            visible: !control.loading
            text: control.text
            font: control.font
            color: control.foregroundColor
            elide: Text.ElideRight
        }
        ProgressRing {
            id: submitSpinner
            objectName: "submitSpinner"
            anchors.centerIn: parent
            visible: control.loading
            width: 20
            height: 20
            value: 0.25
            strokeWidth: 2
            color: control.buttonStyle.disabledForeground
            trackColor: "transparent"

            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
                // Only while it shows: a page left loading under another would still be drawn each tick.
                running: submitSpinner.visible
            }
        }
    }
}
