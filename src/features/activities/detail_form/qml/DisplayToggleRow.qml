import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.ActivityDetail

// One switch of the display group: a tap on the row or the switch reports the opposite value. Wide: a
// property row with the switch at its end; narrow: icon, label and switch in one pressable row.
Item {
    id: root

    property string iconName
    property string label
    property bool value: false
    property color accent: Theme.colors.taskAccent
    property var changeAction: null
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false

    function flip() {
        if (root.changeAction)
            root.changeAction(!root.value)
    }

    implicitHeight: root.wide ? 44 : 52

    InstantPressedFeedback {
        objectName: "toggleTapArea"
        anchors.fill: parent
        radius: root.wide ? 8 : 12
        tapAction: () => root.flip()

        ActivityFieldIcon {
            id: icon
            x: root.wide ? 8 : 16
            anchors.verticalCenter: parent.verticalCenter
            iconName: root.iconName
            size: root.wide ? 16 : 24
            color: root.wide || root.value ? root.accent : Theme.colors.textTertiary
        }
        StyledText {
            x: icon.x + icon.width + (root.wide ? 8 : 12)
            width: toggle.x - x - 8
            anchors.verticalCenter: parent.verticalCenter
            style: root.wide ? Theme.text.bodyMedium : Theme.text.bodyLarge
            font.weight: root.wide ? Font.Medium : Font.Normal
            color: root.wide ? Theme.colors.textSecondary : Theme.colors.textPrimary
            lineHeight: 1
            elide: Text.ElideRight
            text: root.label
        }
        AppSwitch {
            id: toggle
            objectName: "displaySwitch"
            anchors.right: parent.right
            anchors.rightMargin: root.wide ? 8 : 16
            anchors.verticalCenter: parent.verticalCenter
            value: root.value
            color: root.accent
            onChanged: root.flip()
        }
    }
}
