import QtQuick
import Quelta.Theme
import Quelta.Shared

// A block of a kind this version does not know: a notice that its content is kept.
Rectangle {
    id: root

    property var colors: Theme.colors
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    implicitHeight: notice.implicitHeight + 20
    radius: 8
    color: "transparent"
    border.width: 1
    border.color: root.colors.border

    Row {
        id: notice
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 8
        Icon {
            id: icon
            name: "help_outline"
            size: 18
            color: root.colors.textSecondary
        }
        StyledText {
            width: notice.width - icon.width - notice.spacing
            wrapMode: Text.Wrap
            style: Theme.text.bodySmall
            color: root.colors.textSecondary
            text: root.russian ? "Неподдерживаемый блок — содержимое будет сохранено"
                               : "Unsupported block — its content will be kept"
        }
    }
    MouseArea { anchors.fill: parent }
}
