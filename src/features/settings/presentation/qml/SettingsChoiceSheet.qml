import QtQuick
import Quelta.Theme
import Quelta.Shared

// The choices of a settings row as cards in a bottom sheet; a tap closes it with the choice's value.
SettingsSheet {
    id: sheet

    // [{ value, label, selected, icon?, flag? }]
    property var choices: []

    objectName: "settingsChoiceSheet"

    Repeater {
        model: sheet.choices
        Rectangle {
            id: card
            required property var modelData
            required property int index
            objectName: "choice" + index
            width: parent ? parent.width : 0
            height: 52
            radius: 14
            color: Theme.colors.background
            border.width: 1
            border.color: Theme.faded(Theme.colors.border, Theme.Soft)

            InstantPressedFeedback {
                anchors.fill: parent
                radius: card.radius
                tapAction: () => sheet.finish(card.modelData.value)
            }
            Row {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Icon {
                    visible: !!card.modelData.icon
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.modelData.icon || ""
                    size: 20
                    color: Theme.colors.textSecondary
                }
                LanguageFlag {
                    visible: !!card.modelData.flag
                    anchors.verticalCenter: parent.verticalCenter
                    flag: card.modelData.flag || ""
                    size: 20
                }
                StyledText {
                    lineHeight: 1
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.modelData.label
                    style: Theme.text.bodyLarge
                }
            }
            Icon {
                visible: card.modelData.selected === true
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 20
                color: Theme.colors.accent
            }
        }
    }
}
