import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.ActivityDetail

// The bottom sheet of a picker on narrow windows: the title, then one card per option with its leading
// mark, its label and a check on the current value. A tap closes the sheet with the option's value.
Item {
    id: root

    property string title
    // Entries of ActivityPickerFrame.pickerMenuItem, with the sheet's marks.
    property var entries: []
    // Set by the popup that shows the sheet.
    property var popup: null

    implicitHeight: column.implicitHeight + 12 + 16

    Column {
        id: column
        x: 16
        y: 12
        width: root.width - 32
        spacing: 0

        StyledText {
            objectName: "sheetTitle"
            width: parent.width
            style: Theme.text.titleLarge
            font.weight: Font.Bold
            color: Theme.colors.textPrimary
            text: root.title
        }
        Item { width: 1; height: 12 }
        Repeater {
            model: root.entries
            delegate: Item {
                id: slot
                required property var modelData
                required property int index
                width: column.width
                height: card.height + 8
                ContentCard {
                    id: card
                    objectName: "sheetOption" + slot.index
                    width: parent.width
                    padding: ({ left: 0, top: 0, right: 0, bottom: 0 })
                    InstantPressedFeedback {
                        width: parent.width
                        height: 48
                        radius: 12
                        tapAction: () => {
                            if (root.popup)
                                root.popup.finish(slot.modelData.value)
                        }
                        Row {
                            x: 16
                            width: parent.width - 32
                            height: parent.height
                            spacing: 16
                            Item {
                                visible: slot.modelData.mark === "icon" || slot.modelData.mark === "dot"
                                width: 24
                                height: 24
                                anchors.verticalCenter: parent.verticalCenter
                                ActivityFieldIcon {
                                    visible: slot.modelData.mark === "icon"
                                    iconName: slot.modelData.icon || ""
                                    size: 24
                                    color: slot.modelData.color !== undefined ? slot.modelData.color
                                                                               : Theme.colors.textSecondary
                                }
                                Rectangle {
                                    visible: slot.modelData.mark === "dot"
                                    anchors.centerIn: parent
                                    width: slot.modelData.dotSize || 12
                                    height: width
                                    radius: width / 2
                                    color: slot.modelData.color !== undefined ? slot.modelData.color
                                                                               : Theme.colors.textSecondary
                                }
                            }
                            StyledText {
                                width: parent.width - x - 40
                                anchors.verticalCenter: parent.verticalCenter
                                style: Theme.text.bodyLarge
                                color: Theme.colors.textPrimary
                                lineHeight: 1
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                text: slot.modelData.label
                            }
                        }
                        Icon {
                            objectName: "sheetCheck"
                            visible: !!slot.modelData.selected
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            name: "check"
                            size: 24
                            color: Theme.scheme.primary
                        }
                    }
                }
            }
        }
    }
}
