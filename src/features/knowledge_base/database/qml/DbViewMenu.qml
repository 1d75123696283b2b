import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.Database

// The active view's menu. Its state is taken from the view and block when it opens; every choice goes out
// at once. `handlers` holds rename, changeType, setOpenMode, setShowProperties, setCardPreview,
// duplicate and remove.
DbDialogFrame {
    id: dialog

    property var view: ({})
    property bool canDelete: false
    property int openMode: 0
    property bool showProperties: true
    property var handlers: ({})
    property int type: 0
    property bool showCardPreview: true

    objectName: "viewMenu"
    dialogWidth: 300

    function call(name, value) {
        if (dialog.handlers[name])
            dialog.handlers[name](value)
    }

    Component.onCompleted: {
        dialog.type = dialog.view.type
        dialog.showCardPreview = dialog.view.showCardPreview !== false
        nameText.takeOwnerText(dialog.view.name || "", false)
    }
    onOpened: name.input.field.forceActiveFocus()

    DbTextController {
        id: nameText
        onPublished: text => dialog.call("rename", text)
    }
    InputBox {
        id: name
        objectName: "viewNameField"
        width: parent.width
        height: 40
        maxLines: 1
        controller: nameText
        hint: dialog.russian ? "Название вида" : "View name"
    }
    Item { width: 1; height: 8 }
    DbText {
        style: Theme.text.labelSmall
        color: Theme.colors.textTertiary
        text: dialog.russian ? "Тип" : "Layout"
    }
    Repeater {
        model: 4
        DbMenuAction {
            required property int index
            objectName: "layout_" + index
            icon: DbRules.viewTypeIcon(index)
            label: DbRules.viewTypeLabel(index, dialog.russian)
            selected: dialog.type === index
            trailingCheck: true
            onClicked: {
                dialog.type = index
                dialog.call("changeType", index)
            }
        }
    }
    Item { width: 1; height: 4 }
    DbText {
        style: Theme.text.labelSmall
        color: Theme.colors.textTertiary
        text: dialog.russian ? "Открывать страницы" : "Open pages in"
    }
    Repeater {
        model: [{ icon: "fullscreen", en: "Full page", ru: "На весь экран" },
                { icon: "web_asset", en: "Popup", ru: "Во всплывающем окне" }]
        DbMenuAction {
            required property var modelData
            required property int index
            objectName: "openMode_" + index
            icon: modelData.icon
            label: dialog.russian ? modelData.ru : modelData.en
            selected: dialog.openMode === index
            trailingCheck: true
            onClicked: {
                dialog.openMode = index
                dialog.call("setOpenMode", index)
            }
        }
    }
    DbToggleRow {
        objectName: "showProperties"
        icon: "list_alt_outlined"
        label: dialog.russian ? "Показывать свойства на странице" : "Show properties in page"
        value: dialog.showProperties
        onChanged: value => {
            dialog.showProperties = value
            dialog.call("setShowProperties", value)
        }
    }
    DbToggleRow {
        objectName: "showCardContent"
        visible: dialog.type === 2
        icon: "article_outlined"
        label: dialog.russian ? "Показывать содержимое карточек" : "Show card content"
        value: dialog.showCardPreview
        onChanged: value => {
            dialog.showCardPreview = value
            dialog.call("setCardPreview", value)
        }
    }
    HairlineDivider {
        width: parent.width
        height: 9
    }
    DbMenuAction {
        objectName: "duplicateView"
        icon: "content_copy_outlined"
        label: dialog.russian ? "Дублировать" : "Duplicate"
        onClicked: {
            const h = dialog.handlers
            dialog.close()
            if (h.duplicate)
                h.duplicate()
        }
    }
    DbMenuAction {
        objectName: "deleteView"
        visible: dialog.canDelete
        icon: "delete_outline"
        label: dialog.russian ? "Удалить вид" : "Delete view"
        destructive: true
        onClicked: {
            const h = dialog.handlers
            dialog.close()
            if (h.remove)
                h.remove()
        }
    }
}
