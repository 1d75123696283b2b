import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.Pickers
import Quelta.Tags

// Creates a tag or edits one: its name, an icon of the catalogue and a colour of the palette; an edited
// tag can be deleted when the caller asks for it (`onDeleted`). The choices live here until "Save".
Item {
    id: root

    property TagsScreen screen: null
    // The edited tag's id; empty for a new tag.
    property string tagId
    // Run after a delete; without it the delete row is not offered.
    property var onDeleted: null
    // Closes the sheet or panel around the editor.
    property var closeAction: null
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool editing: root.tagId !== ""
    readonly property var original: root.editing && root.screen ? root.screen.tagRecord(root.tagId) : ({})
    readonly property bool pill: !ViewUtils.isCompact(root.Window.window ? root.Window.window.width : 1024)
    property var selectedColor: undefined
    property string selectedIcon: ""
    readonly property color shownColor: root.selectedColor !== undefined ? root.selectedColor : Theme.colors.tagAccent
    readonly property alias nameField: nameInput
    property var confirmDialog: null

    function close() {
        if (root.closeAction)
            root.closeAction()
    }

    function save() {
        if (!root.screen)
            return
        if (root.screen.save(root.tagId, nameInput.field.text, root.selectedColor, root.selectedIcon))
            root.close()
    }

    function pickIcon() {
        const window = root.Window.window
        if (window && window.activeFocusItem)
            window.activeFocusItem.focus = false
        PickerRoutes.showIconMenuSheet(root, root.selectedIcon, undefined, name => {
            if (name !== undefined && name !== null && root.screen)
                root.selectedIcon = root.screen.pickedIconName(name)
        })
    }

    function confirmDelete() {
        if (!root.editing || !root.screen)
            return
        const dialog = confirmComponent.createObject(root)
        root.confirmDialog = dialog
        dialog.open()
    }

    function deleteNow() {
        const id = root.tagId
        const deleted = root.onDeleted
        root.screen.deleteTag(id)
        root.close()
        if (deleted)
            deleted()
    }

    // Takes the edited tag's values (called once the editor is shown); a new tag's name takes the focus.
    function load() {
        nameInput.field.text = root.editing ? (root.original.name || "") : ""
        root.selectedColor = root.editing ? root.original.color : undefined
        root.selectedIcon = root.editing ? (root.original.iconName || "") : ""
        if (!root.editing)
            nameInput.field.forceActiveFocus()
    }

    implicitHeight: scroller.contentHeight

    component PropRow: Item {
        id: prop
        property string iconName
        property var iconColor: undefined
        property var iconFill: undefined
        property string label
        property var labelColor: undefined
        property var tapAction: null
        default property alias trailing: trailingRow.data
        width: parent ? parent.width : 0
        height: 52
        InstantPressedFeedback {
            anchors.fill: parent
            visible: !!prop.tapAction
            radius: root.pill ? 20 : 8
            tapAction: prop.tapAction
        }
        Icon {
            id: propIcon
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            name: prop.iconName
            size: 18
            fill: prop.iconFill
            color: prop.iconColor !== undefined ? prop.iconColor : Theme.colors.textTertiary
        }
        StyledText {
            anchors.left: propIcon.right
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            style: Theme.text.bodyMedium
            lineHeight: 1
            font.weight: Font.Medium
            color: prop.labelColor !== undefined ? prop.labelColor : Theme.colors.textPrimary
            text: prop.label
        }
        Rectangle {
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            visible: trailingRow.children.length > 0
            width: trailingRow.implicitWidth + (root.pill ? 20 : 0)
            height: trailingRow.implicitHeight + (root.pill ? 10 : 0)
            radius: 20
            color: root.pill ? Theme.faded(Theme.colors.border, Theme.Tint) : "transparent"
            border.width: root.pill ? 1 : 0
            border.color: Theme.faded(Theme.colors.border, Theme.Soft)
            Row {
                id: trailingRow
                anchors.centerIn: parent
                spacing: 6
            }
        }
    }

    component DialogAction: Item {
        id: action
        property string label
        property color tint
        property var action: null
        implicitWidth: actionText.implicitWidth + 24
        implicitHeight: 40
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.faded(action.tint, Theme.Faint)
            opacity: actionFeedback.pressed ? 1 : 0
        }
        StyledText {
            id: actionText
            anchors.centerIn: parent
            style: Theme.text.labelLarge
            lineHeight: 1
            font.weight: Font.DemiBold
            color: action.tint
            text: action.label
        }
        TapHandler {
            id: actionFeedback
            onTapped: action.action()
        }
    }

    component ClearButton: Item {
        property var tapAction: null
        width: 22
        height: 22
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.faded(Theme.colors.textTertiary, Theme.Faint)
        }
        Icon {
            anchors.centerIn: parent
            name: "close"
            size: 14
            color: Theme.colors.textSecondary
        }
        TapHandler { onTapped: parent.tapAction() }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            x: 20
            y: 16
            width: scroller.width - 40

            SqueezeCaretField {
                id: nameInput
                objectName: "tagNameField"
                width: parent.width
                topPadding: 8
                bottomPadding: 12
                maxLines: 1
                style: Theme.text.titleLarge
                caretColor: Theme.colors.textPrimary
                caretHeight: 24
                hint: root.russian ? "Название тега" : "Tag name"
                hintColor: Theme.colors.textTertiary
                Component.onCompleted: nameInput.field.font.weight = Font.Bold
            }
            HairlineDivider { width: parent.width }
            PropRow {
                objectName: "iconRow"
                iconName: root.selectedIcon !== "" ? root.selectedIcon : "interests"
                iconColor: root.selectedIcon !== "" ? root.shownColor : undefined
                iconFill: root.selectedIcon !== "" ? 1 : undefined
                label: root.russian ? "Иконка" : "Icon"
                tapAction: () => root.pickIcon()
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    style: Theme.text.bodySmall
                    lineHeight: 1
                    color: Theme.colors.textSecondary
                    text: root.selectedIcon !== "" ? (root.russian ? "Выбрана" : "Selected")
                                                   : (root.russian ? "Не выбраны" : "Not selected")
                }
                ClearButton {
                    objectName: "clearIcon"
                    visible: root.selectedIcon !== ""
                    tapAction: () => root.selectedIcon = ""
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron_right"
                    size: 18
                    color: Theme.colors.textTertiary
                }
            }
            HairlineDivider { width: parent.width }
            PropRow {
                objectName: "colorRow"
                iconName: "palette"
                iconColor: root.selectedColor !== undefined ? root.selectedColor : undefined
                label: root.russian ? "Цвет" : "Color"
                ClearButton {
                    objectName: "clearColor"
                    visible: root.selectedColor !== undefined
                    tapAction: () => root.selectedColor = undefined
                }
            }
            Flow {
                objectName: "palette"
                width: parent.width
                spacing: 8
                topPadding: 4
                bottomPadding: 16
                Repeater {
                    model: root.screen ? root.screen.palette : []
                    Item {
                        id: swatch
                        required property var modelData
                        required property int index
                        readonly property bool selected: root.selectedColor !== undefined
                                                         && Qt.colorEqual(root.selectedColor, swatch.modelData)
                        objectName: "swatch_" + swatch.index
                        width: 34
                        height: 34
                        Rectangle {
                            // The white ring outside the selected circle's edge, with the glow under it.
                            anchors.centerIn: parent
                            width: 40
                            height: 40
                            radius: 20
                            color: "white"
                            opacity: swatch.selected ? 1 : 0
                            Behavior on opacity { NumberAnimation { duration: 150 } }
                            BoxShadow {
                                anchors.fill: parent
                                radius: 20
                                color: Theme.withAlpha(swatch.modelData, 0.5)
                                blur: 8
                                spread: 1
                                z: -1
                            }
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 17
                            color: swatch.modelData
                        }
                        Icon {
                            anchors.centerIn: parent
                            name: "check"
                            size: 18
                            color: "white"
                            opacity: swatch.selected ? 1 : 0
                            scale: swatch.selected ? 1 : 0.6
                            Behavior on opacity { NumberAnimation { duration: 150 } }
                            Behavior on scale { NumberAnimation { duration: 150 } }
                        }
                        TapHandler { onTapped: root.selectedColor = swatch.modelData }
                    }
                }
            }
            HairlineDivider {
                width: parent.width
                visible: deleteRow.visible
            }
            PropRow {
                id: deleteRow
                objectName: "deleteRow"
                visible: root.editing && !!root.onDeleted
                height: visible ? 52 : 0
                iconName: "delete"
                iconColor: Theme.colors.error
                label: root.russian ? "Удалить" : "Delete"
                labelColor: Theme.colors.error
                tapAction: () => root.confirmDelete()
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    style: Theme.text.bodySmall
                    lineHeight: 1
                    font.weight: Font.DemiBold
                    color: Theme.colors.error
                    text: root.russian ? "Удалить тег?" : "Delete tag?"
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron_right"
                    size: 18
                    color: Theme.colors.error
                }
            }
            HairlineDivider { width: parent.width }
            Item { width: 1; height: 16 }
            Rectangle {
                id: saveButton
                objectName: "saveTagButton"
                width: parent.width
                height: 50
                radius: 12
                color: root.shownColor
                StyledText {
                    anchors.centerIn: parent
                    style: Theme.text.bodyLarge
                    lineHeight: 1
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: "white"
                    text: root.editing ? (root.russian ? "Сохранить" : "Save")
                                       : (root.russian ? "Создать тег" : "Create tag")
                }
                InstantPressedFeedback {
                    anchors.fill: parent
                    radius: 12
                    tapAction: () => root.save()
                }
            }
        }
    }

    Component {
        id: confirmComponent
        StyledDialog {
            id: dialog
            objectName: "deleteTagDialog"
            width: Math.min(400, parent ? parent.width - 48 : 400)
            title: root.russian ? "Удалить тег?" : "Delete tag?"
            closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
            onClosed: dialog.destroy()
            contentItem: StyledText {
                wrapMode: Text.Wrap
                style: Theme.text.bodyMedium
                color: Theme.colors.textSecondary
                text: root.screen ? root.screen.deleteMessage(root.original.name || "", root.russian) : ""
            }
            footer: Row {
                layoutDirection: Qt.RightToLeft
                padding: 12
                spacing: 8
                DialogAction {
                    objectName: "confirmDeleteTag"
                    label: root.russian ? "Удалить" : "Delete"
                    tint: Theme.colors.error
                    action: () => {
                        dialog.close()
                        root.deleteNow()
                    }
                }
                DialogAction {
                    objectName: "cancelDeleteTag"
                    label: root.russian ? "Отмена" : "Cancel"
                    tint: Theme.colors.accent
                    action: () => dialog.close()
                }
            }
        }
    }
}
