import QtQuick
import Quelta.Theme
import Quelta.Shared

// View settings, templates and the accent "New" button.
Row {
    id: root

    property bool russian: Qt.uiLanguage.startsWith("ru")
    signal openViewMenu()
    signal openTemplates()
    signal addRow()

    spacing: 4
    height: 32

    Repeater {
        model: [{ name: "tune", id: "viewMenuButton" }, { name: "description_outlined", id: "templatesButton" }]
        Rectangle {
            required property var modelData
            required property int index
            objectName: modelData.id
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            radius: 8
            color: iconHover.hovered ? Theme.colors.hoverFill : "transparent"
            DbIcon {
                anchors.centerIn: parent
                name: modelData.name
                size: 16
                color: Theme.colors.textSecondary
            }
            HoverHandler { id: iconHover }
            MouseArea { anchors.fill: parent; onClicked: index === 0 ? root.openViewMenu() : root.openTemplates() }
        }
    }
    Rectangle {
        objectName: "newRowButton"
        anchors.verticalCenter: parent.verticalCenter
        height: 28
        width: newRow.implicitWidth + 20
        radius: 14
        color: newTap.pressed ? Qt.darker(Theme.colors.accent, 1.1) : Theme.colors.accent
        Row {
            id: newRow
            anchors.centerIn: parent
            spacing: 4
            DbIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "add"
                size: 16
                color: "white"
            }
            DbText {
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.labelLarge
                color: "white"
                text: root.russian ? "Создать" : "New"
            }
        }
        MouseArea {
            id: newTap
            anchors.fill: parent
            onClicked: root.addRow()
        }
    }
}
