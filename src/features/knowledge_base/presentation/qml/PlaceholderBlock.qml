import QtQuick
import Quelta.Theme
import Quelta.Shared

// A block whose own view is not on this screen yet (a table, an image, a sub-page, an inline database, a
// toggle inside a toggle): a plain row naming its kind. The block itself stays in the page untouched.
Rectangle {
    id: root

    property string kind
    property var colors: Theme.colors
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property var labels: ({
        table: ["table_chart", "Table", "Таблица"],
        image: ["image", "Image", "Изображение"],
        subPage: ["description", "Sub-page", "Вложенная страница"],
        database: ["grid_on", "Database", "База данных"],
        toggle: ["arrow_right", "Toggle list", "Список-переключатель"],
        block: ["widgets", "Block", "Блок"]
    })
    readonly property var label: root.labels[root.kind] || root.labels.block

    objectName: "placeholderBlock"
    implicitHeight: 40
    radius: 8
    color: root.colors.surfaceVariant

    Row {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Icon {
            name: root.label[0]
            size: 18
            color: root.colors.textSecondary
        }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.russian ? root.label[2] : root.label[1]
            style: Theme.text.bodyMedium
            color: root.colors.textSecondary
        }
    }
}
