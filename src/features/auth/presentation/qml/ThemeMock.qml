import QtQuick
import Quelta.Theme

// A miniature of one colour set: its page background with a small card holding two text bars.
Rectangle {
    id: root

    required property appColors colorSet

    radius: 16
    color: root.colorSet.background

    Rectangle {
        x: 10
        y: 10
        width: 56
        height: 30
        radius: 8
        color: root.colorSet.surface

        Column {
            x: 8
            y: 9
            spacing: 4
            Rectangle { width: 28; height: 4; radius: 2; color: root.colorSet.textPrimary }
            Rectangle { width: 40; height: 4; radius: 2; color: root.colorSet.textTertiary }
        }
    }
}
