import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation

// The tag detail menu as a bottom sheet on compact windows: the groups of entries, a check mark on the
// selected ones. A row closes the sheet with its item; `resultHandler` gets the item, or -1 when the
// sheet was dismissed.
T.Popup {
    id: popup

    property var groups: []
    property var resultHandler: null
    property int result: -1

    objectName: "tagDetailMenuSheet"
    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 28, parent ? parent.height : 0)
    x: 0
    y: (parent ? parent.height : 0) - height
    background: Rectangle {
        color: Theme.colors.surface
        radius: 20
        Rectangle {
            width: parent.width
            height: 20
            anchors.bottom: parent.bottom
            color: parent.color
        }
    }
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }

    onClosed: {
        const handler = popup.resultHandler
        const chosen = popup.result
        popup.destroy()
        if (handler)
            handler(chosen)
    }

    contentItem: Item {
        Column {
            id: column
            x: 16
            y: 12
            width: parent.width - 32
            BottomSheetHandle { anchors.horizontalCenter: parent.horizontalCenter }
            Item { width: 1; height: 12 }
            Repeater {
                model: popup.groups
                Column {
                    id: group
                    required property var modelData
                    required property int index
                    width: column.width
                    Item { width: 1; height: group.index > 0 ? 8 : 0 }
                    Repeater {
                        model: group.modelData
                        Item {
                            id: entry
                            required property var modelData
                            objectName: "menuRow_" + entry.modelData.item
                            width: group.width
                            height: 56
                            Rectangle {
                                anchors.fill: parent
                                anchors.bottomMargin: 8
                                radius: 12
                                color: Theme.faded(Theme.colors.border, Theme.Tint)
                            }
                            Icon {
                                id: rowIcon
                                x: 14
                                y: (parent.height - 8 - height) / 2
                                name: entry.modelData.icon
                                iconStyle: Icons.Round
                                size: 22
                                color: Theme.colors.textPrimary
                            }
                            StyledText {
                                anchors.left: rowIcon.right
                                anchors.leftMargin: 12
                                anchors.verticalCenter: rowIcon.verticalCenter
                                style: Theme.text.bodyLarge
                                lineHeight: 1
                                color: Theme.colors.textPrimary
                                text: entry.modelData.label
                            }
                            Icon {
                                objectName: "check"
                                visible: entry.modelData.selected
                                anchors.right: parent.right
                                anchors.rightMargin: 14
                                anchors.verticalCenter: rowIcon.verticalCenter
                                name: "check"
                                size: 20
                                color: Theme.colors.accent
                            }
                            InstantPressedFeedback {
                                anchors.fill: parent
                                anchors.bottomMargin: 8
                                radius: 12
                                tapAction: () => {
                                    popup.result = entry.modelData.item
                                    popup.close()
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
