import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Pickers

// The icon sheet: a search field, the colour button when a colour callback is given, and the grid of the
// icons the search finds (or "Nothing found"). A tile closes the sheet with its icon's name; colours are
// reported at once through `colorCallback` while the sheet stays open.
Item {
    id: root

    property string selectedIcon
    property bool showHandle: true
    property var colorCallback: null
    // A color, or undefined for none.
    property var currentColor: undefined
    property bool russian: Qt.uiLanguage.startsWith("ru")
    // Set by whatever shows the sheet: a popup (`popup`) or an anchored panel (`panel`).
    property var popup: null
    property var panel: null
    readonly property var visibleIcons: Pickers.visibleSheetIcons(search.text, root.russian)
    property point colorPress: Qt.point(-1, -1)
    // The colour panel while it is open.
    property var colorMenu: null

    function choose(name) {
        root.selectedIcon = name
        const host = root.popup ?? root.panel
        if (host)
            host.finish(name)
    }

    function openColorMenu() {
        const at = root.colorPress
        if (at.x < 0)
            return
        root.colorPress = Qt.point(-1, -1)
        const component = Qt.createComponent(Qt.resolvedUrl("ColorMenu.qml"))
        const menu = AnchoredPopups.showAnchoredPanel(component, root, at, 240, 240, result => {
            if (result === undefined)
                return
            root.currentColor = result.value
            if (root.colorCallback)
                root.colorCallback(result.value)
        })
        if (menu && menu.content)
            menu.content.current = root.currentColor
        root.colorMenu = menu
    }

    implicitWidth: 360
    implicitHeight: 420

    Column {
        id: head
        x: 16
        y: 12
        width: root.width - 32
        spacing: 12
        Rectangle {
            visible: root.showHandle
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 4
            radius: 2
            color: Theme.colors.border
        }
        StyledText {
            objectName: "sheetTitle"
            style: Theme.text.titleLarge
            font.weight: Font.Bold
            color: Theme.colors.textPrimary
            text: root.russian ? "Выбрать иконку" : "Select icon"
        }
        Row {
            width: parent.width
            spacing: 8
            LinkPickerSearchField {
                id: search
                width: parent.width - (colorButton.visible ? colorButton.width + 8 : 0)
                iconInset: 44
                hint: root.russian ? "Поиск иконок..." : "Search icons..."
                color: Theme.scheme.surfaceContainerHighest
                border.width: 1
                border.color: Theme.colors.border
            }
            InstantPressedFeedback {
                id: colorButton
                objectName: "colorButton"
                visible: root.colorCallback !== null
                anchors.verticalCenter: parent.verticalCenter
                width: 34
                height: 34
                radius: 17
                tapDownAction: point => {
                    const global = colorButton.mapToItem(null, point.x, point.y)
                    root.colorPress = Qt.point(global.x, global.y)
                }
                tapAction: () => root.openColorMenu()
                Rectangle {
                    anchors.fill: parent
                    radius: 17
                    color: root.currentColor !== undefined ? root.currentColor : "transparent"
                    border.width: root.currentColor !== undefined ? 0 : 1
                    border.color: Theme.colors.border
                    Icon {
                        objectName: "paletteGlyph"
                        anchors.centerIn: parent
                        visible: root.currentColor === undefined
                        name: "palette"
                        iconStyle: Icons.Outlined
                        size: 18
                        color: Theme.colors.textSecondary
                    }
                }
            }
        }
    }

    GridView {
        id: grid
        objectName: "iconGrid"
        x: 16
        y: head.y + head.height + 12
        // Six cells a row; each tile leaves 8 px to its right and below, so the last gap lies past the edge.
        width: root.width - 32 + 8
        height: Math.max(0, root.height - y - 16)
        visible: root.visibleIcons.length > 0
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        cellWidth: Math.floor(width / 6)
        cellHeight: cellWidth
        model: root.visibleIcons
        delegate: Item {
            id: tile
            required property string modelData
            readonly property bool highlighted: tile.modelData === root.selectedIcon
            objectName: "iconTile_" + modelData
            width: grid.cellWidth
            height: grid.cellHeight
            InstantPressedFeedback {
                x: 0
                y: 0
                width: parent.width - 8
                height: parent.height - 8
                radius: 12
                tapAction: () => root.choose(tile.modelData)
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: tile.highlighted ? Theme.faded(Theme.colors.accent, Theme.Wash) : Theme.colors.gridFill
                    border.width: tile.highlighted ? 2 : 1
                    border.color: tile.highlighted ? Theme.colors.accent : Theme.colors.border
                    Icon {
                        anchors.centerIn: parent
                        name: tile.modelData
                        size: 24
                        color: tile.highlighted ? Theme.colors.accent : Theme.colors.textSecondary
                    }
                }
            }
        }
    }
    StyledText {
        objectName: "nothingFound"
        visible: root.visibleIcons.length === 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: grid.y + grid.height / 2 - height / 2
        style: Theme.text.bodyMedium
        color: Theme.colors.textSecondary
        text: root.russian ? "Ничего не найдено" : "Nothing found"
    }
}
