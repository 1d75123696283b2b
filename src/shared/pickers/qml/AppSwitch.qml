import QtQuick
import QtQuick.Templates as T
import Quelta.Theme

// The switch of settings rows and toggles: on, its thumb takes `color` over a soft track of it. It only
// reports; the owner passes the new value back.
T.Switch {
    id: control

    property bool value: false
    property color color: Theme.colors.accent
    signal changed(bool value)

    checked: control.value
    implicitWidth: 44
    implicitHeight: 26
    padding: 0
    onToggled: {
        const wanted = control.checked
        control.checked = Qt.binding(() => control.value)
        control.changed(wanted)
    }

    indicator: Rectangle {
        objectName: "track"
        width: control.width
        height: control.height
        radius: height / 2
        color: control.value ? Theme.faded(control.color, Theme.Soft) : Theme.theme.switchControl.edge
        opacity: control.enabled ? 1 : 0.4
        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            objectName: "thumb"
            width: 20
            height: 20
            radius: 10
            y: 3
            x: control.value ? parent.width - width - 3 : 3
            color: control.value ? control.color : Theme.theme.switchControl.disabledForeground
            Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        }
    }
    contentItem: null
}
