import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Auth

// "/welcome": the first-run choices of language and theme, each applied at once, and "Continue".
Rectangle {
    id: root

    // The settings as the shell reads them: loaded, language, setLanguage(code).
    required property QtObject settings
    // Makes the page's WelcomeViewModel, owned by the page: makeModel(owner).
    required property var makeModel
    // Sets a path in place of the current one.
    property var goTo: path => {}
    property WelcomeViewModel model: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property string language: root.settings && root.settings.loaded ? root.settings.language : "en"
    readonly property appColors darkColors: root.model ? (Theme.darkVariant === Theme.Gray ? root.model.darkGrayColors
                                                                                           : root.model.blackColors)
                                                       : Theme.colors

    color: Theme.colors.background

    function tr(english, russian) {
        return root.russian ? russian : english
    }

    // Written only once the settings are loaded, so the defaults never overwrite a stored record.
    function setLanguage(code) {
        if (root.settings && root.settings.loaded)
            root.settings.setLanguage(code)
    }

    Component.onCompleted: root.model = root.makeModel(root)

    Connections {
        target: root.model
        function onFinished() { root.goTo("/") }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(440, flick.width - 48)
            x: (flick.width - width) / 2
            y: Math.max(24, (flick.contentHeight - implicitHeight) / 2)
            spacing: 12

            StyledText {
                objectName: "title"
                width: parent.width
                wrapMode: Text.Wrap
                style: Theme.text.headlineMedium
                font.weight: Font.Bold
                text: root.tr("Welcome", "Добро пожаловать")
            }
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                style: Theme.text.bodyLarge
                color: Theme.colors.textSecondary
                text: root.tr("Make Quelta yours. You can change all of this later in Settings.",
                              "Настройте Quelta под себя. Всё это можно изменить позже в настройках.")
            }
            Item { width: 1; height: 12 }
            StyledText {
                style: Theme.text.titleMedium
                font.weight: Font.DemiBold
                text: root.tr("Language", "Язык")
            }
            Row {
                width: parent.width
                spacing: 12
                ChoicePill {
                    objectName: "englishPill"
                    width: (parent.width - 12) / 2
                    label: "English"
                    selected: root.language.startsWith("en")
                    tapAction: () => root.setLanguage("en")
                }
                ChoicePill {
                    objectName: "russianPill"
                    width: (parent.width - 12) / 2
                    label: "Русский"
                    selected: root.language.startsWith("ru")
                    tapAction: () => root.setLanguage("ru")
                }
            }
            Item { width: 1; height: 12 }
            StyledText {
                style: Theme.text.titleMedium
                font.weight: Font.DemiBold
                text: root.tr("Theme", "Тема")
            }
            Row {
                width: parent.width
                spacing: 12
                Repeater {
                    model: [
                        { mode: "system", value: Theme.System, en: "System", ru: "Системная" },
                        { mode: "light", value: Theme.Light, en: "Light", ru: "Светлая" },
                        { mode: "dark", value: Theme.Dark, en: "Dark", ru: "Темная" }
                    ]
                    ThemePreviewCard {
                        required property var modelData
                        objectName: modelData.mode + "Card"
                        width: (parent.width - 24) / 3
                        mode: modelData.mode
                        label: root.tr(modelData.en, modelData.ru)
                        selected: Theme.mode === modelData.value
                        lightColors: root.model ? root.model.lightColors : Theme.colors
                        darkColors: root.darkColors
                        tapAction: () => Theme.setTheme(modelData.value)
                    }
                }
            }
            // Grows from its top edge while the dark theme is chosen.
            Item {
                id: darkStyle
                objectName: "darkStyleBlock"
                width: parent.width
                height: Theme.mode === Theme.Dark ? darkStyleContent.implicitHeight : 0
                clip: true
                visible: height > 0

                Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

                Column {
                    id: darkStyleContent
                    width: parent.width
                    spacing: 12
                    topPadding: 12
                    StyledText {
                        style: Theme.text.titleSmall
                        color: Theme.colors.textSecondary
                        text: root.tr("Dark theme style", "Стиль тёмной темы")
                    }
                    Row {
                        width: parent.width
                        spacing: 12
                        ChoicePill {
                            objectName: "grayPill"
                            width: (parent.width - 12) / 2
                            label: root.tr("Gray", "Серая")
                            swatch: root.model ? root.model.darkGrayColors.background : "#1A1A1A"
                            swatchEdge: root.darkColors.border
                            selected: Theme.darkVariant === Theme.Gray
                            tapAction: () => Theme.setDarkVariant(Theme.Gray)
                        }
                        ChoicePill {
                            objectName: "blackPill"
                            width: (parent.width - 12) / 2
                            label: root.tr("Black", "Чёрная")
                            swatch: root.model ? root.model.blackColors.background : "#000000"
                            swatchEdge: root.darkColors.border
                            selected: Theme.darkVariant === Theme.Black
                            tapAction: () => Theme.setDarkVariant(Theme.Black)
                        }
                    }
                }
            }
            Item { width: 1; height: 12 }
            FilledButton {
                id: continueButton
                objectName: "continueButton"
                contentItem: CenteredButtonLabel { control: continueButton }
                width: parent.width
                implicitHeight: 48
                text: root.tr("Continue", "Продолжить")
                onClicked: {
                    if (root.model)
                        root.model.finish()
                }
            }
        }
    }
}
