import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The desktop mode bar's tabs, one per mode in the user's cleaned order; a tap reports the tab's mode,
// also when it is already selected.
Row {
    id: switcher

    // "timeline", "days", "calendar" or "list".
    property string mode: "timeline"
    // The user's order as stored; cleaned here.
    property var modeOrder: []
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property var tabs: ActivityControls.modeTabs(switcher.modeOrder, switcher.russian)
    signal changed(string mode)

    objectName: "modeSwitcher"
    spacing: 2

    Repeater {
        model: switcher.tabs
        Item {
            id: tab
            required property var modelData
            readonly property bool selected: switcher.mode === tab.modelData.mode
            objectName: "modeTab_" + tab.modelData.key
            width: row.implicitWidth + 24
            height: 32
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: tab.selected ? Theme.colors.gridFill
                     : (area.containsMouse ? Theme.colors.hoverFill : "transparent")
                Behavior on color { ColorAnimation { duration: 150 } }
            }
            Row {
                id: row
                anchors.centerIn: parent
                spacing: 6
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: tab.modelData.icon
                    size: 16
                    color: tab.selected ? Theme.colors.textPrimary : Theme.colors.textSecondary
                    Behavior on color { ColorAnimation { duration: 150 } }
                }
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    style: Theme.text.bodySmall
                    font.weight: tab.selected ? Font.DemiBold : Font.Medium
                    color: tab.selected ? Theme.colors.textPrimary : Theme.colors.textSecondary
                    Behavior on color { ColorAnimation { duration: 150 } }
                    text: tab.modelData.label
                }
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: switcher.changed(tab.modelData.mode)
            }
            Accessible.role: Accessible.PageTab
            Accessible.name: tab.modelData.label
        }
    }
}
