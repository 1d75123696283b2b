import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// Days, weeks or months of a custom recurrence: three chips, the selected one tinted with an accent
// border. A tap reports its unit, also the selected one.
Item {
    id: root

    property int selected: 1
    property var changeAction: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    implicitHeight: 40

    Row {
        anchors.centerIn: parent
        spacing: 8
        Repeater {
            model: 3
            delegate: InstantPressedFeedback {
                id: chip
                required property int index
                readonly property bool selected: chip.index === root.selected
                objectName: "unitChip_" + chip.index
                width: chipLabel.implicitWidth + 28
                height: 34
                radius: 17
                tapAction: () => { if (root.changeAction) root.changeAction(chip.index) }
                Rectangle {
                    anchors.fill: parent
                    radius: 17
                    color: chip.selected ? Theme.faded(Theme.colors.taskAccent, Theme.Tint) : "transparent"
                    border.width: 1
                    border.color: chip.selected ? Theme.colors.taskAccent : Theme.colors.border
                }
                StyledText {
                    id: chipLabel
                    anchors.centerIn: parent
                    style: Theme.text.bodyMedium
                    font.weight: chip.selected ? Font.DemiBold : Font.Normal
                    color: Theme.colors.textPrimary
                    lineHeight: 1
                    text: ActivityDetailFields.customUnitLabel(chip.index, root.russian)
                }
            }
        }
    }
}
