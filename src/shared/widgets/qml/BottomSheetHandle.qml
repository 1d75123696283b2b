import QtQuick
import Quelta.Theme

// The drag handle at the top of bottom sheets.
Item {
    implicitWidth: 36
    implicitHeight: 4

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 36
        height: 4
        radius: 2
        color: Theme.faded(Theme.colors.textTertiary, Theme.Soft)
    }
}
