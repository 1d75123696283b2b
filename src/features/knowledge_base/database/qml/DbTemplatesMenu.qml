import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Database

// Templates: make a record from one, create, open, rename, duplicate, reorder, delete, choose the default.
// `handlers` holds listChanged, create, deletePage, duplicatePage, open and makeRecord.
DbDialogFrame {
    id: dialog

    property dbTemplates templates
    property var handlers: ({})
    readonly property DbTemplatesMenuModel model: menuModel

    objectName: "templatesMenu"
    dialogWidth: 320
    title: dialog.russian ? "Шаблоны" : "Templates"

    function closeThen(name, value) {
        const h = dialog.handlers
        dialog.close()
        if (h[name])
            h[name](value)
    }

    DbTemplatesMenuModel {
        id: menuModel
        duplicatePage: t => dialog.handlers.duplicatePage ? dialog.handlers.duplicatePage(t) : undefined
        deletePage: t => { if (dialog.handlers.deletePage) dialog.handlers.deletePage(t) }
        onListChanged: templates => { if (dialog.handlers.listChanged) dialog.handlers.listChanged(templates) }
    }
    Component.onCompleted: menuModel.templates = dialog.templates

    function act(action, index, button) {
        if (action === "edit") {
            dialog.closeThen("open", menuModel.templateAt(index))
        } else if (action === "rename") {
            DbDialogs.promptTemplateName(dialog.contentItem, menuModel.templateAt(index).name,
                                         dialog.russian ? "Переименовать" : "Rename", name => {
                if (dialog.visible)
                    menuModel.rename(index, name)
            })
        } else {
            menuModel.handle(action, index)
        }
    }

    DbText {
        objectName: "noTemplates"
        visible: rowsRepeater.count === 0
        style: Theme.text.bodyMedium
        color: Theme.colors.textTertiary
        text: dialog.russian ? "Пока нет шаблонов" : "No templates yet"
        topPadding: 6
        bottomPadding: 6
    }
    Repeater {
        id: rowsRepeater
        model: menuModel
        Rectangle {
            id: row
            required property int index
            required property string name
            required property bool isDefault
            required property bool isFirst
            required property bool isLast
            objectName: "templateRow_" + index
            width: dialog.availableWidth
            height: 36
            radius: 8
            color: rowHover.hovered ? Theme.colors.hoverFill : "transparent"
            HoverHandler { id: rowHover }
            MouseArea { anchors.fill: parent; onClicked: dialog.closeThen("makeRecord", menuModel.templateAt(row.index)) }
            DbIcon {
                id: glyph
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                name: "description_outlined"
                size: 16
                color: Theme.colors.textSecondary
            }
            DbText {
                anchors.left: glyph.right
                anchors.leftMargin: 8
                anchors.right: badge.visible ? badge.left : more.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.bodyMedium
                color: Theme.colors.textPrimary
                text: row.name.length > 0 ? row.name : (dialog.russian ? "Без названия" : "Untitled")
                elide: Text.ElideRight
            }
            DbText {
                id: badge
                objectName: "defaultBadge"
                visible: row.isDefault
                anchors.right: more.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.labelSmall
                color: Theme.colors.accent
                text: dialog.russian ? "Основной" : "Default"
            }
            Item {
                id: more
                objectName: "moreButton"
                anchors.right: parent.right
                width: 32
                height: parent.height
                DbIcon {
                    anchors.centerIn: parent
                    name: "more_vert"
                    size: 16
                    color: Theme.colors.textTertiary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        const at = more.mapToItem(null, 0, more.height)
                        AnchoredPopups.showAnchoredMenu(dialog.contentItem, at,
                            DbRules.templateMenuItems(row.isDefault, row.isFirst, row.isLast, dialog.russian),
                            value => { if (value !== undefined) dialog.act(value, row.index) })
                    }
                }
            }
        }
    }
    DbMenuAction {
        objectName: "newTemplate"
        icon: "add"
        label: dialog.russian ? "Новый шаблон" : "New template"
        selected: true
        onClicked: dialog.closeThen("create")
    }
}
