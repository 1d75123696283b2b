pragma ComponentBehavior: Bound
import QtQuick
import Quelta.Theme
import Quelta.Shared

// The column names of the desktop list: 1734 wide with its insets and its closing gap.
Item {
    id: header

    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property var columns: [
        { x: 8, width: 420, icon: "person", indent: 24, text: header.russian ? "Название активности" : "Activity title" },
        { x: 476, width: 150, icon: "timer", indent: 20, text: header.russian ? "Время выполнения" : "Duration" },
        { x: 646, width: 150, icon: "autorenew", indent: 20, text: header.russian ? "Статус работы" : "Work status" },
        { x: 816, width: 150, icon: "priority_high", indent: 20, text: header.russian ? "Важность" : "Importance" },
        { x: 986, width: 220, icon: "school", indent: 20, text: header.russian ? "База знаний" : "Knowledge Base" },
        { x: 1226, width: 220, icon: "sell", indent: 20, text: header.russian ? "Теги" : "Tags" },
        { x: 1466, width: 220, icon: "link", indent: 20, text: header.russian ? "Активности (к)" : "Activities (s)" }
    ]

    implicitWidth: 1734
    implicitHeight: 36

    Repeater {
        model: header.columns
        delegate: Item {
            id: cell
            required property var modelData
            x: cell.modelData.x
            width: cell.modelData.width
            height: header.height
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: cell.modelData.icon
                fill: 1
                size: 16
                color: Theme.colors.textTertiary
            }
            StyledText {
                x: cell.modelData.indent
                width: parent.width - x
                anchors.verticalCenter: parent.verticalCenter
                text: cell.modelData.text
                style: Theme.text.labelSmall
                font.weight: Font.Medium
                font.letterSpacing: 0.2
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Theme.colors.textTertiary
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.rgba(Theme.colors.neutralGray.r, Theme.colors.neutralGray.g, Theme.colors.neutralGray.b, 0.52)
    }
}
