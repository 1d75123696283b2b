import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.Database

// Edit one property live: every change goes out through `onChanged` at once, before anything else.
DbDialogFrame {
    id: dialog

    property dbColumn column
    property bool isTitleColumn: false
    property var onChanged: null
    property var onDelete: null
    property dbColumn working

    objectName: "columnMenu"
    dialogWidth: 300

    function apply(next) {
        dialog.working = next
        if (dialog.onChanged)
            dialog.onChanged(next)
    }

    Component.onCompleted: {
        dialog.working = dialog.column
        nameText.setText(dialog.column.name)
    }
    onOpened: name.input.field.forceActiveFocus()

    DbTextController {
        id: nameText
        function setText(t) { nameText.takeOwnerText(t, false) }
        onPublished: text => dialog.apply(dialog.working.withName(text))
    }

    InputBox {
        id: name
        objectName: "nameField"
        width: parent.width
        height: 40
        maxLines: 1
        controller: nameText
        hint: dialog.russian ? "Название свойства" : "Property name"
        onAccepted: {}
    }
    Item { width: 1; height: 12; visible: !dialog.isTitleColumn }
    DbText {
        visible: !dialog.isTitleColumn
        style: Theme.text.labelSmall
        color: Theme.colors.textTertiary
        text: dialog.russian ? "Тип" : "Type"
    }
    Repeater {
        model: dialog.isTitleColumn ? 0 : 6
        DbMenuAction {
            required property int index
            objectName: "type_" + index
            icon: DbRules.typeIcon(index)
            label: DbRules.typeLabel(index, dialog.russian)
            selected: dialog.working.type === index
            trailingCheck: true
            onClicked: dialog.apply(dialog.working.withType(index))
        }
    }
    DbMenuAction {
        objectName: "optionsAction"
        visible: !dialog.isTitleColumn && (dialog.working.type === 2 || dialog.working.type === 3)
        icon: "tune"
        label: dialog.russian ? "Варианты" : "Options"
        onClicked: DbDialogs.showOptionsEditor(dialog.contentItem, dialog.working, true, [], (column, selected) => {
            dialog.apply(column)
        })
    }
    DbToggleRow {
        objectName: "includeTime"
        visible: !dialog.isTitleColumn && dialog.working.type === 4
        icon: "schedule_outlined"
        label: dialog.russian ? "Включить время" : "Include time"
        value: dialog.working.includeTime
        onChanged: value => dialog.apply(dialog.working.withIncludeTime(value))
    }
    DbToggleRow {
        objectName: "includeEnd"
        visible: !dialog.isTitleColumn && dialog.working.type === 4
        icon: "event_available_outlined"
        label: dialog.russian ? "Включить дату завершения" : "Include end date"
        value: dialog.working.includeEnd
        onChanged: value => dialog.apply(dialog.working.withIncludeEnd(value))
    }
    HairlineDivider {
        visible: !dialog.isTitleColumn
        width: parent.width
        height: 9
    }
    DbMenuAction {
        objectName: "deleteProperty"
        visible: !dialog.isTitleColumn
        icon: "delete_outline"
        label: dialog.russian ? "Удалить свойство" : "Delete property"
        destructive: true
        onClicked: {
            const remove = dialog.onDelete
            dialog.close()
            if (remove)
                remove()
        }
    }
}
