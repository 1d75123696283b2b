import QtQuick
import Quelta.Theme

// The desktop side panel, wide (icons and labels) or narrow (icons only), with its width and hide
// toggles above the sections and Add and Search below them.
Item {
    id: bar

    property int selectedIndex: 0
    property var items: []
    property bool wide: true
    property bool hidden: false
    property color accent: Theme.colors.accent
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    signal selected(int index)
    signal widthToggled()
    signal hideToggled()
    signal searchRequested()
    signal addRequested()

    implicitWidth: (bar.wide ? 155 : 54) + 8

    NavBarContainer {
        id: frame
        x: 8
        y: 8
        width: bar.wide ? 155 : 54
        height: bar.height - 16
        radius: 28

        Column {
            width: frame.width
            height: frame.height

            // Header.
            Item {
                width: parent.width
                height: bar.wide ? 58 : 112
                NavBarActionIcon {
                    objectName: "hideToggle"
                    x: bar.wide ? 6 : (parent.width - 50) / 2
                    y: bar.wide ? 4 : 58
                    width: 50
                    height: 54
                    iconName: bar.hidden ? "keyboard_double_arrow_right" : "keyboard_double_arrow_left"
                    tooltip: bar.hidden ? (bar.russian ? "Закрепить панель" : "Pin panel")
                                        : (bar.russian ? "Скрыть панель" : "Hide panel")
                    onTapped: bar.hideToggled()
                }
                NavBarActionIcon {
                    objectName: "widthToggle"
                    x: bar.wide ? parent.width - 56 : (parent.width - 50) / 2
                    y: 4
                    width: 50
                    height: 54
                    iconName: bar.wide ? "chevron_left" : "chevron_right"
                    tooltip: bar.wide ? (bar.russian ? "Свернуть" : "Collapse")
                                      : (bar.russian ? "Развернуть" : "Expand")
                    onTapped: bar.widthToggled()
                }
            }

            // Sections.
            Column {
                x: bar.wide ? 12 : 0
                topPadding: bar.wide ? 6 : 2
                bottomPadding: bar.wide ? 6 : 2
                width: bar.wide ? parent.width - 24 : parent.width
                Repeater {
                    model: bar.items
                    delegate: Item {
                        id: slot
                        required property var modelData
                        required property int index
                        width: parent.width
                        height: (bar.wide ? 38 : 54) + 4
                        SideNavRow {
                            objectName: "navItem" + slot.index
                            visible: bar.wide
                            width: parent.width
                            height: 38
                            iconName: slot.modelData.icon
                            label: slot.modelData.label
                            filled: !!slot.modelData.filled
                            selected: slot.index === bar.selectedIndex
                            accent: bar.accent
                            onTapped: bar.selected(slot.index)
                        }
                        NavBarIconButton {
                            objectName: "navIcon" + slot.index
                            visible: !bar.wide
                            x: (parent.width - 54) / 2
                            width: 54
                            height: 54
                            iconName: slot.modelData.icon
                            iconSize: 26
                            filled: !!slot.modelData.filled
                            selected: slot.index === bar.selectedIndex
                            selectedColor: bar.accent
                            onTapped: bar.selected(slot.index)
                        }
                    }
                }
            }

            Item {
                width: 1
                height: frame.height - y - footer.height - 5
            }
            NavBarDivider {
                x: 12
                length: 24
            }
            Item { width: 1; height: 4 }

            // Footer.
            Column {
                id: footer
                x: bar.wide ? 12 : 0
                width: bar.wide ? parent.width - 24 : parent.width
                topPadding: 6
                bottomPadding: 8
                Repeater {
                    model: [
                        { name: "navAdd", icon: "add", label: bar.russian ? "Добавить" : "Add" },
                        { name: "navSearch", icon: "search", label: bar.russian ? "Поиск" : "Search" }
                    ]
                    delegate: Item {
                        id: action
                        required property var modelData
                        required property int index
                        width: parent.width
                        height: (bar.wide ? 38 : 54) + 4
                        function run() {
                            if (action.index === 0)
                                bar.addRequested()
                            else
                                bar.searchRequested()
                        }
                        SideNavRow {
                            objectName: action.modelData.name
                            visible: bar.wide
                            width: parent.width
                            height: 38
                            action: true
                            iconName: action.modelData.icon
                            label: action.modelData.label
                            onTapped: action.run()
                        }
                        NavBarActionIcon {
                            visible: !bar.wide
                            x: (parent.width - 54) / 2
                            width: 54
                            height: 54
                            iconSize: 26
                            iconName: action.modelData.icon
                            tooltip: action.modelData.label
                            onTapped: action.run()
                        }
                    }
                }
            }
        }
    }
}
