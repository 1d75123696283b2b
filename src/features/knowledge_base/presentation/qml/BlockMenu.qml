import QtQuick
import Quelta.Theme
import Quelta.Shared

// The block menu under a drag handle: one entry, "Delete block".
StyledMenu {
    id: menu

    property var deleteAction: null
    property color errorColor: Theme.colors.error
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    StyledMenuItem {
        id: deleteEntry
        objectName: "deleteBlockEntry"
        implicitHeight: 48
        contentItem: Row {
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "delete_outline"
                iconStyle: Icons.Round
                size: 16
                color: menu.errorColor
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.bodyMedium
                color: menu.errorColor
                text: menu.russian ? "Удалить блок" : "Delete block"
            }
        }
        onTriggered: {
            if (menu.deleteAction)
                menu.deleteAction()
        }
    }
}
