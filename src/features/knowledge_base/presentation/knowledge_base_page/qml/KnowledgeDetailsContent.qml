import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.KnowledgeBase

// The compact details form. It copies the page's values once; the icon, colour and tags are written at
// once, the two switches only when the form closes (`apply`), however it closes.
Item {
    id: root

    property KnowledgeDetails details: null
    property var tags: []
    // Closes the sheet around the form (which then applies).
    property var closeAction: null
    // Run after the page was deleted from the form.
    property var deletedAction: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property var initial: root.details ? root.details.snapshot() : ({})
    property var localTagIds: (root.initial.tagIds || []).slice()
    property string localIconName: root.initial.iconName || ""
    property var localColor: root.initial.color
    property bool localFullWidth: !!root.initial.isFullWidth
    property bool localHideFromGraph: !!root.initial.hideFromGraph
    property bool applied: false

    // Writes the form's values in the order the page expects them.
    function apply() {
        if (root.applied || !root.details)
            return
        root.applied = true
        root.details.setTags(root.localTagIds)
        root.details.setIcon(root.localIconName)
        root.details.setFullWidth(root.localFullWidth)
        root.details.setHideFromGraph(root.localHideFromGraph)
    }

    function pickIcon() {
        if (root.Window.window && root.Window.window.activeFocusItem)
            root.Window.window.activeFocusItem.focus = false
        PickerRoutes.showIconMenuSheet(root, root.localIconName, undefined, chosen => {
            if (chosen === undefined || chosen === null || !root.details)
                return
            root.localIconName = root.details.pickedIconName(chosen)
            root.details.setIcon(root.localIconName)
        }, color => {
            root.localColor = color
            if (root.details)
                root.details.setColor(color)
        }, root.localColor)
    }

    function clearIcon() {
        root.localIconName = ""
        if (root.details)
            root.details.setIcon("")
    }

    function openTagPicker() {
        const items = root.tags.map(tag => ({ id: tag.id, title: tag.name, iconName: tag.iconName || "sell",
                                              iconColor: tag.color }))
        PickerRoutes.showTagPicker(root, items, root.localTagIds, chosen => {
            root.localTagIds = chosen.slice()
            if (root.details)
                root.details.setTags(root.localTagIds)
        }, root.russian)
    }

    function removeTag(id) {
        root.localTagIds = root.localTagIds.filter(t => t !== id)
        if (root.details)
            root.details.setTags(root.localTagIds)
    }

    function confirmDelete() {
        KnowledgeBaseRoutes.confirmDelete(root, () => {
            if (root.details)
                root.details.deletePage()
            if (root.closeAction)
                root.closeAction()
            if (root.deletedAction)
                root.deletedAction()
        })
    }

    objectName: "knowledgeDetailsContent"
    implicitHeight: 84 + form.implicitHeight + 60

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: form.implicitHeight + 84 + 60
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: form
            x: 20
            y: 84
            width: flick.width - 40
            spacing: 12

            ContentCard {
                objectName: "iconCard"
                width: parent.width
                color: Theme.colors.surface
                padding: ({ left: 16, top: 12, right: 16, bottom: 12 })
                tappable: true
                onTapped: root.pickIcon()
                Item {
                    width: form.width - 32
                    height: 40
                    Icon {
                        id: shownIcon
                        anchors.verticalCenter: parent.verticalCenter
                        name: root.localIconName.length > 0 ? root.localIconName : "interests"
                        size: 24
                        color: Theme.colors.accent
                    }
                    StyledText {
                        anchors.left: shownIcon.right
                        anchors.leftMargin: 16
                        anchors.right: clearButton.visible ? clearButton.left : iconChevron.left
                        anchors.verticalCenter: parent.verticalCenter
                        style: Theme.text.bodyLarge
                        color: Theme.colors.textPrimary
                        elide: Text.ElideRight
                        text: root.localIconName.length > 0 ? (root.russian ? "Иконка выбрана" : "Icon selected")
                                                            : (root.russian ? "Выберите иконку" : "Choose an icon")
                    }
                    Item {
                        id: clearButton
                        objectName: "clearIconButton"
                        visible: root.localIconName.length > 0
                        anchors.right: iconChevron.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: 40
                        height: 40
                        Icon {
                            anchors.centerIn: parent
                            name: "clear"
                            size: 24
                            color: Theme.colors.textSecondary
                        }
                        TapHandler { onTapped: root.clearIcon() }
                    }
                    Icon {
                        id: iconChevron
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron_right"
                        color: Theme.colors.textTertiary
                    }
                }
            }

            KnowledgeTagsSection {
                width: parent.width
                details: root.details
                tags: root.tags
                selectedTagIds: root.localTagIds
                tapAction: () => root.openTagPicker()
                removeAction: id => root.removeTag(id)
            }

            SwitchCard {
                objectName: "fullWidthCard"
                width: parent.width
                iconName: root.localFullWidth ? "width_full" : "width_normal"
                label: root.russian ? "Полная ширина" : "Full width"
                value: root.localFullWidth
                onToggled: value => root.localFullWidth = value
            }
            SwitchCard {
                objectName: "hideFromGraphCard"
                width: parent.width
                iconName: "visibility_off"
                label: root.russian ? "Скрыть с графа" : "Hide from graph"
                value: root.localHideFromGraph
                onToggled: value => root.localHideFromGraph = value
            }

            Item { width: 1; height: 0 }
            HairlineDivider { width: parent.width }
            Item { width: 1; height: 12 }

            ContentCard {
                objectName: "deleteCard"
                width: parent.width
                color: Theme.colors.subtleFill
                padding: ({ left: 16, top: 12, right: 16, bottom: 12 })
                tappable: true
                onTapped: root.confirmDelete()
                Item {
                    width: form.width - 32
                    height: 32
                    Icon {
                        id: deleteIcon
                        anchors.verticalCenter: parent.verticalCenter
                        name: "delete_outline"
                        size: 24
                        color: Theme.colors.error
                    }
                    StyledText {
                        anchors.left: deleteIcon.right
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        style: Theme.text.bodyLarge
                        font.weight: Font.DemiBold
                        color: Theme.colors.error
                        text: root.russian ? "Удалить запись" : "Delete entry"
                    }
                    Icon {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron_right"
                        color: Theme.colors.error
                    }
                }
            }
        }
    }

    PillButton {
        objectName: "detailsDoneButton"
        x: 20
        y: 8
        height: 44
        label: root.russian ? "Готово" : "Done"
        textStyle: Theme.text.bodyLarge
        tapAction: () => { if (root.closeAction) root.closeAction() }
    }

    component SwitchCard: ContentCard {
        id: card
        property string iconName
        property string label
        property bool value
        signal toggled(bool value)
                color: Theme.colors.surface
        padding: ({ left: 16, top: 12, right: 16, bottom: 12 })
        Item {
            width: card.width - 32
            height: 32
            Icon {
                id: switchIcon
                anchors.verticalCenter: parent.verticalCenter
                name: card.iconName
                size: 24
                color: Theme.colors.textPrimary
            }
            StyledText {
                anchors.left: switchIcon.right
                anchors.leftMargin: 12
                anchors.right: toggle.left
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.bodyLarge
                color: Theme.colors.textPrimary
                elide: Text.ElideRight
                text: card.label
            }
            AppSwitch {
                id: toggle
                objectName: card.objectName + "Switch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                value: card.value
                color: Theme.colors.accent
                onChanged: value => card.toggled(value)
            }
        }
    }
}
