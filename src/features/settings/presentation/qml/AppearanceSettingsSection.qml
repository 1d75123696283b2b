import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Settings

// The theme, its dark style and entry background (read from and written to the theme), the item size
// and the desktop navigation's position.
SettingsSection {
    id: section

    required property SettingsScreen screen
    property bool compactWindow: false
    readonly property bool ru: section.screen.russian
    // The window point of the last pointer-down on a row, for the choice menus.
    property var anchor: null
    readonly property string modeText: Theme.mode === Theme.Light ? "light"
                                       : Theme.mode === Theme.Dark ? "dark" : "system"
    readonly property bool notLight: Theme.mode !== Theme.Light
    readonly property bool black: Theme.darkVariant === Theme.Black

    function modeLabel(mode) {
        if (mode === Theme.Light)
            return section.ru ? "Светлая" : "Light"
        if (mode === Theme.Dark)
            return section.ru ? "Темная" : "Dark"
        return section.ru ? "Системная" : "System"
    }

    function pickTheme() {
        const modes = [Theme.System, Theme.Light, Theme.Dark]
        const icons = ["brightness_auto", "light_mode", "dark_mode"]
        const choices = modes.map((mode, i) => ({ value: mode, label: section.modeLabel(mode), icon: icons[i],
                                                  selected: mode === Theme.mode }))
        SettingsRoutes.showSettingsChoice(section, section.ru ? "Тема" : "Theme", choices, section.anchor,
                                          section.wide, value => { if (value !== undefined) Theme.setTheme(value) })
    }

    function pickDarkStyle() {
        const choices = [
            { value: Theme.Gray, label: section.ru ? "Серая" : "Gray", selected: !section.black },
            { value: Theme.Black, label: section.ru ? "Чёрная" : "Black", selected: section.black }]
        SettingsRoutes.showSettingsChoice(section, section.ru ? "Стиль тёмной темы" : "Dark theme style", choices,
                                          section.anchor, section.wide,
                                          value => { if (value !== undefined) Theme.setDarkVariant(value) })
    }

    function pickEntryBackground() {
        const gray = Theme.knowledgeEditorBackground === Theme.Gray
        const choices = [
            { value: Theme.Gray, label: section.ru ? "Серый" : "Gray", selected: gray },
            { value: Theme.MatchTheme, label: section.ru ? "Как в теме приложения" : "Match app theme",
              selected: !gray }]
        SettingsRoutes.showSettingsChoice(section, section.ru ? "Фон записи" : "Entry background", choices,
                                          section.anchor, section.wide,
                                          value => { if (value !== undefined) Theme.setKnowledgeEditorBackground(value) })
    }

    function pickPosition() {
        const left = section.screen.placement === "left"
        const choices = [
            { value: "left", label: section.ru ? "Слева" : "Left", selected: left },
            { value: "bottom", label: section.ru ? "Снизу" : "Bottom", selected: !left }]
        const screen = section.screen
        SettingsRoutes.showSettingsChoice(section, section.ru ? "Расположение" : "Position", choices,
                                          section.anchor, section.wide,
                                          value => { if (value !== undefined && screen) screen.setDesktopNavPlacement(value) })
    }

    SettingsTile {
        objectName: "themeRow"
        wide: section.wide
        iconName: "dark_mode"
        iconStyle: Icons.Regular
        title: section.ru ? "Тема" : "Theme"
        value: section.modeLabel(Theme.mode)
        tapDownAction: point => section.anchor = point
        tapAction: () => section.pickTheme()
    }
    SettingsTile {
        objectName: "darkStyleRow"
        visible: section.notLight
        height: visible ? implicitHeight : 0
        wide: section.wide
        iconName: "nightlight"
        title: section.ru ? "Стиль тёмной темы" : "Dark theme style"
        value: section.black ? (section.ru ? "Чёрная" : "Black") : (section.ru ? "Серая" : "Gray")
        tapDownAction: point => section.anchor = point
        tapAction: () => section.pickDarkStyle()
    }
    SettingsTile {
        objectName: "entryBackgroundRow"
        visible: section.notLight && section.black
        height: visible ? implicitHeight : 0
        wide: section.wide
        iconName: "article"
        iconStyle: Icons.Outlined
        title: section.ru ? "Фон записи" : "Entry background"
        value: Theme.knowledgeEditorBackground === Theme.Gray ? (section.ru ? "Серый" : "Gray")
                                                                         : (section.ru ? "Как в теме приложения" : "Match app theme")
        tapDownAction: point => section.anchor = point
        tapAction: () => section.pickEntryBackground()
    }
    SliderTile {
        objectName: "itemSizeRow"
        wide: section.wide
        iconName: "zoom_in"
        title: section.ru ? "Размер элементов" : "Item size"
        valueLabel: section.screen.uiScaleLabel
        value: section.screen.uiScale
        minimum: 0.7
        maximum: 1.2
        divisions: 10
        onChanged: v => section.screen.setUiScale(v)
    }
    SettingsTile {
        objectName: "positionRow"
        visible: !section.compactWindow
        height: visible ? implicitHeight : 0
        wide: section.wide
        iconName: "space_dashboard"
        title: section.ru ? "Расположение" : "Position"
        value: section.screen.placement === "left" ? (section.ru ? "Слева" : "Left") : (section.ru ? "Снизу" : "Bottom")
        tapDownAction: point => section.anchor = point
        tapAction: () => section.pickPosition()
    }
}
