import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.KnowledgeEditor

// Every slash command in one strip that scrolls sideways, for compact windows above the on-screen
// keyboard. A tap runs a command and never takes the focus from the block.
Item {
    id: root

    property SlashMenu menu: null
    property var colors: Theme.colors

    signal activated(int index)

    implicitHeight: 48 + 6

    BoxShadow {
        anchors.fill: strip
        radius: 16
        color: Theme.withAlpha("black", Theme.dark ? 0.5 : 0.16)
        blur: 24
        offsetY: 8
    }
    Rectangle {
        id: strip
        objectName: "slashRibbon"
        x: 6
        width: parent.width - 12
        height: 48
        radius: 16
        color: root.colors.menuSurface
        border.width: 1
        border.color: root.colors.border
        clip: true

        ListView {
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            orientation: ListView.Horizontal
            spacing: 4
            model: root.menu ? root.menu.allCommands : []
            delegate: Item {
                id: item
                required property var modelData
                required property int index
                width: content.width + 16
                height: 48
                Row {
                    id: content
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Icon {
                        name: item.modelData.icon
                        size: 18
                        color: root.colors.textPrimary
                    }
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.modelData.label
                        style: Theme.text.labelLarge
                        color: root.colors.textPrimary
                    }
                }
                TapHandler { onTapped: root.activated(item.index) }
            }
        }
    }
}
