pragma Singleton
import QtQuick

// The entry points of the database dialogs. Each is made from its file by URL (so that this singleton
// does not depend on its own module) with `context` as its owner, opened, and returned.
QtObject {
    function make(file, context, properties) {
        const component = Qt.createComponent(Qt.resolvedUrl(file))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        const dialog = component.createObject(context, properties)
        if (dialog)
            dialog.open()
        return dialog
    }

    function showOptionsEditor(context, column, multiple, selectedIds, onEdited) {
        return make("DbOptionsEditorDialog.qml", context,
                    { column: column, multiple: multiple, selectedIds: selectedIds || [], onEdited: onEdited })
    }
    function showColumnMenu(context, column, isTitleColumn, onChanged, onDelete) {
        return make("DbColumnMenu.qml", context,
                    { column: column, isTitleColumn: isTitleColumn, onChanged: onChanged, onDelete: onDelete })
    }
    function showViewMenu(context, view, canDelete, openMode, showProperties, handlers) {
        return make("DbViewMenu.qml", context, { view: view, canDelete: canDelete, openMode: openMode,
                                                 showProperties: showProperties, handlers: handlers })
    }
    function showAddViewMenu(context, onPick) {
        return make("DbAddViewMenu.qml", context, { onPick: onPick })
    }
    function showTemplatesMenu(context, templates, handlers) {
        return make("DbTemplatesMenu.qml", context, { templates: templates, handlers: handlers })
    }
    function promptTemplateName(context, initialText, title, onResult) {
        return make("DbTemplateNamePrompt.qml", context,
                    { initialText: initialText, title: title, onResult: onResult })
    }
    function showDatePicker(context, initialDay, firstDay, lastDay, onResult) {
        return make("DbDatePickerDialog.qml", context, { initialDay: initialDay, firstDay: firstDay,
                                                         lastDay: lastDay, onResult: onResult })
    }
    function showTimePicker(context, hour, minute, onResult) {
        return make("DbTimePickerDialog.qml", context, { hour: hour, minute: minute, onResult: onResult })
    }
}
