import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.Settings

// The interface language, the time format, the spell check and the languages it covers.
Column {
    id: section

    required property SettingsScreen screen
    property bool wide: false
    readonly property bool ru: section.screen.russian
    property var anchor: null

    spacing: section.wide ? 16 : 24

    function pickLanguage() {
        const screen = section.screen
        SettingsRoutes.showSettingsChoice(section, section.ru ? "Язык" : "Language", screen.languageChoices(),
                                          section.anchor, section.wide,
                                          value => { if (value !== undefined && screen) screen.setLanguage(value) })
    }

    SettingsSection {
        width: section.width
        wide: section.wide

        SettingsTile {
            objectName: "languageRow"
            wide: section.wide
            iconName: "language"
            title: section.ru ? "Язык" : "Language"
            value: section.screen.languageLabel
            tapDownAction: point => section.anchor = point
            tapAction: () => section.pickLanguage()
        }
        SegmentedTile {
            objectName: "timeFormatRow"
            wide: section.wide
            iconName: "schedule"
            title: section.ru ? "Формат времени" : "Time format"
            segments: section.ru ? ["Системный", "24 ч", "12 ч"] : ["System", "24h", "12h"]
            selectedIndex: section.screen.timeFormatIndex
            onChanged: index => section.screen.chooseTimeFormat(index)
        }
    }

    SettingsSection {
        width: section.width
        wide: section.wide

        SettingsTile {
            objectName: "spellCheckRow"
            wide: section.wide
            iconName: "spellcheck"
            title: section.ru ? "Проверка правописания" : "Spell check"
            value: section.ru ? "Подчёркивать ошибки пунктуации и незнакомые слова при письме"
                              : "Underline punctuation slips and unknown words as you write"
            implicitHeight: section.wide ? 52 : 84
            trailing: Component {
                AppSwitch {
                    objectName: "spellCheckSwitch"
                    scale: section.wide ? 0.85 : 1
                    value: section.screen.proofreadingEnabled
                    onChanged: v => section.screen.setProofreadingEnabled(v)
                }
            }
            tapAction: () => section.screen.setProofreadingEnabled(!section.screen.proofreadingEnabled)
        }
        Repeater {
            model: section.screen.proofreadingEnabled ? section.screen.spellLanguages : []
            Item {
                id: languageRow
                required property var modelData
                objectName: "spell_" + modelData.code
                width: section.width
                height: section.wide ? 40 : 48
                Icon {
                    objectName: "tick"
                    x: section.wide ? 0 : 16
                    anchors.verticalCenter: parent.verticalCenter
                    name: languageRow.modelData.ticked ? "check_circle" : "circle"
                    iconStyle: languageRow.modelData.ticked ? Icons.Round : Icons.Outlined
                    size: section.wide ? 16 : 20
                    color: languageRow.modelData.ticked ? Theme.colors.accent : Theme.colors.textTertiary
                }
                StyledText {
                    lineHeight: 1
                    x: section.wide ? 26 : 50
                    anchors.verticalCenter: parent.verticalCenter
                    text: languageRow.modelData.name
                    style: Theme.text.bodyMedium
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: section.screen.toggleSpellLanguage(languageRow.modelData.code)
                }
            }
        }
    }
}
