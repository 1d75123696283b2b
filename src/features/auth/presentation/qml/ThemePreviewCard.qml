import QtQuick
import Quelta.Theme
import Quelta.Shared

// A theme choice of the welcome page: a framed miniature of the theme over its name. The System card
// shows the light and the dark miniature side by side.
InstantPressedFeedback {
    id: root

    property string label
    property bool selected: false
    // "system", "light" or "dark"
    property string mode: "light"
    required property appColors lightColors
    // The set of the dark style in force.
    required property appColors darkColors

    implicitHeight: frame.height + 8 + name.implicitHeight
    radius: 16
    minPressed: 110
    tapDelay: 40

    Item {
        id: frame
        objectName: "preview"
        width: parent.width
        height: 72

        // Each half is the whole rounded miniature, cut at the middle, so only the outer corners round.
        Item {
            id: leftHalf
            clip: true
            width: root.mode === "system" ? parent.width / 2 : parent.width
            height: parent.height
            ThemeMock {
                width: frame.width
                height: frame.height
                colorSet: root.mode === "dark" ? root.darkColors : root.lightColors
            }
        }
        Item {
            clip: true
            visible: root.mode === "system"
            x: parent.width / 2
            width: parent.width / 2
            height: parent.height
            ThemeMock {
                objectName: "darkHalf"
                x: -frame.width / 2
                width: frame.width
                height: frame.height
                colorSet: root.darkColors
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: "transparent"
            border.width: root.selected ? 2 : 1
            border.color: root.selected ? Theme.scheme.primary : "transparent"
        }
    }
    StyledText {
        id: name
        anchors.top: frame.bottom
        anchors.topMargin: 8
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        style: Theme.text.bodyMedium
        font.weight: root.selected ? Font.DemiBold : Font.Normal
        color: root.selected ? Theme.colors.textPrimary : Theme.colors.textSecondary
        text: root.label
    }
    Accessible.role: Accessible.Button
    Accessible.name: root.label
}
