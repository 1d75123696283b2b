import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Database

// One tab per view and an add icon, in a row that scrolls sideways. Views are { id, type, name }.
Flickable {
    id: root

    property var views: []
    property string activeViewId
    property bool russian: Qt.uiLanguage.startsWith("ru")
    signal selectView(string viewId)
    signal addView()

    implicitHeight: 32
    contentWidth: row.width
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: row
        height: root.height
        spacing: 4
        Repeater {
            model: root.views
            Rectangle {
                id: tab
                required property var modelData
                readonly property bool active: tab.modelData.id === root.activeViewId
                objectName: "viewTab_" + tab.modelData.id
                anchors.verticalCenter: parent.verticalCenter
                height: 28
                width: tabRow.implicitWidth + 20
                radius: 14
                color: tab.active ? Theme.colors.subtleFill
                                  : (tabHover.hovered ? Theme.colors.hoverFill : "transparent")
                Behavior on color { ColorAnimation { duration: 120 } }
                Row {
                    id: tabRow
                    anchors.centerIn: parent
                    spacing: 6
                    DbIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: DbRules.viewTypeIcon(tab.modelData.type)
                        size: 16
                        color: tab.active ? Theme.colors.textPrimary : Theme.colors.textSecondary
                        Behavior on color { ColorAnimation { duration: 120 } }
                    }
                    DbText {
                        objectName: "tabLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        style: Theme.text.bodySmall
                        font.weight: tab.active ? Font.DemiBold : Font.Normal
                        color: tab.active ? Theme.colors.textPrimary : Theme.colors.textSecondary
                        text: DbRules.viewDisplayName(tab.modelData, root.russian)
                        Behavior on color { ColorAnimation { duration: 120 } }
                    }
                }
                HoverHandler { id: tabHover }
                MouseArea { anchors.fill: parent; onClicked: root.selectView(tab.modelData.id) }
            }
        }
        Item {
            objectName: "addViewButton"
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            DbIcon {
                anchors.centerIn: parent
                name: "add"
                size: 16
                color: Theme.colors.textSecondary
            }
            MouseArea { anchors.fill: parent; onClicked: root.addView() }
        }
    }
}
