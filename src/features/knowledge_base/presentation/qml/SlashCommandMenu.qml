import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.KnowledgeEditor

// The slash menu: the commands matching what follows "/", under category headers while nothing is
// typed, with one highlighted row that the block's keys move and run. It never takes the focus.
Item {
    id: root

    property var colors: Theme.colors
    property SlashMenu menu: null
    readonly property ListView list: rows

    signal activated(int index)

    width: 320
    height: Math.min(340, panel.implicitHeight)
    z: 10

    BoxShadow {
        anchors.fill: panel
        radius: 12
        color: Theme.withAlpha("black", Theme.dark ? 0.5 : 0.16)
        blur: 24
        offsetY: 8
    }
    Rectangle {
        id: panel
        objectName: "slashMenuPanel"
        width: Math.min(parent.width, 340)
        height: root.height
        implicitHeight: root.menu && root.menu.count > 0 ? rows.contentHeight + 12 : empty.implicitHeight
        radius: 12
        color: root.colors.menuSurface
        border.width: 1
        border.color: root.colors.border
        clip: true

        ListView {
            id: rows
            objectName: "slashRows"
            anchors.fill: parent
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            visible: root.menu && root.menu.count > 0
            model: root.menu ? root.menu.commands : []
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 120
            currentIndex: root.menu ? root.menu.highlightedIndex : 0
            onCurrentIndexChanged: rows.positionViewAtIndex(rows.currentIndex, ListView.Contain)
            delegate: Column {
                id: entry
                required property var modelData
                required property int index
                width: rows.width

                StyledText {
                    visible: entry.modelData.header.length > 0
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 8
                    bottomPadding: 4
                    text: entry.modelData.header
                    style: Theme.text.labelSmall
                    font.letterSpacing: 0.6
                    color: root.colors.textTertiary
                }
                Item {
                    width: entry.width
                    height: tile.height + 2
                    Rectangle {
                        id: tile
                        objectName: "slashRow" + entry.index
                        x: 6
                        y: 1
                        width: parent.width - 12
                        height: Math.max(48, texts.implicitHeight + 16)
                        radius: 8
                        readonly property bool highlighted: root.menu && root.menu.highlightedIndex === entry.index
                        color: tile.highlighted || hover.hovered ? Theme.faded(root.colors.border, Theme.Half) : "transparent"
                        Behavior on color { ColorAnimation { duration: 90 } }

                        Rectangle {
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: 32
                            height: 32
                            radius: 8
                            color: root.colors.surfaceVariant
                            Icon {
                                anchors.centerIn: parent
                                name: entry.modelData.icon
                                size: 18
                                color: root.colors.textPrimary
                            }
                        }
                        Column {
                            id: texts
                            x: 52
                            width: parent.width - 60
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            StyledText {
                                width: parent.width
                                text: entry.modelData.label
                                style: Theme.text.bodyMedium
                                color: root.colors.textPrimary
                                elide: Text.ElideRight
                            }
                            StyledText {
                                width: parent.width
                                visible: entry.modelData.description.length > 0
                                text: entry.modelData.description
                                style: Theme.text.bodySmall
                                color: root.colors.textSecondary
                                elide: Text.ElideRight
                            }
                        }
                        HoverHandler { id: hover }
                        TapHandler { onTapped: root.activated(entry.index) }
                    }
                }
            }
        }

        Row {
            id: empty
            objectName: "slashNothingFound"
            visible: !rows.visible
            anchors.centerIn: parent
            spacing: 8
            topPadding: 20
            bottomPadding: 20
            leftPadding: 16
            rightPadding: 16
            Icon {
                name: "search_off"
                size: 18
                color: root.colors.textTertiary
            }
            StyledText {
                text: Qt.uiLanguage.startsWith("ru") ? "Ничего не найдено" : "Nothing found"
                style: Theme.text.bodySmall
                color: root.colors.textSecondary
            }
        }
    }
}
