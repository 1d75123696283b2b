pragma Singleton
import QtQuick
import Quelta.Navigation

// The confirmations of the activity detail form, over `context`'s window. Each calls `onResult` once with
// the answer: a button's value, or undefined when the dialog is closed without one (Escape, a tap beside).
QtObject {
    id: dialogs

    readonly property Component alertBody: Component {
        ActivityAlertDialogBody {}
    }

    function russian() {
        return Qt.uiLanguage.startsWith("ru")
    }

    function show(context, title, content, buttons, onResult) {
        const dialog = PageRoutes.showFadeScaleDialog(context, dialogs.alertBody, onResult)
        if (!dialog)
            return null
        const face = dialog.bodyItem
        face.title = title
        face.content = content
        face.buttons = buttons
        return dialog
    }

    // "thisOnly", "thisAndFuture" or undefined.
    function showSeriesEditDialog(context, onResult) {
        const ru = dialogs.russian()
        return dialogs.show(context, ru ? "Применить изменение?" : "Apply change?",
                            ru ? "Применить к этому экземпляру или к этому и всем последующим?"
                               : "Apply to this instance or to this and all following?",
                            [{ name: "cancelButton", text: ru ? "Отмена" : "Cancel", value: undefined, danger: false },
                             { name: "thisOnlyButton", text: ru ? "Только это" : "Only this", value: "thisOnly",
                               danger: false },
                             { name: "thisAndFutureButton", text: ru ? "Это и последующие" : "This and following",
                               value: "thisAndFuture", danger: false }],
                            onResult)
    }

    // "thisOnly", "thisAndFuture" or undefined.
    function showDeleteRecurringActivityDialog(context, onResult) {
        const ru = dialogs.russian()
        return dialogs.show(context, ru ? "Удалить повторяющееся событие?" : "Delete recurring event?",
                            ru ? "Выберите, какие события вы хотите удалить:" : "Choose which events you want to delete:",
                            [{ name: "cancelButton", text: ru ? "Отмена" : "Cancel", value: undefined, danger: false },
                             { name: "thisOnlyButton", text: ru ? "Только это" : "Only this", value: "thisOnly",
                               danger: false },
                             { name: "thisAndFutureButton", text: ru ? "Это и последующие" : "This and following",
                               value: "thisAndFuture", danger: true }],
                            onResult)
    }

    // true, false or undefined.
    function showDeleteSimpleActivityDialog(context, onResult) {
        const ru = dialogs.russian()
        return dialogs.show(context, ru ? "Удалить активность?" : "Delete activity?",
                            ru ? "Это действие нельзя отменить" : "This action cannot be undone",
                            [{ name: "cancelButton", text: ru ? "Отмена" : "Cancel", value: false, danger: false },
                             { name: "deleteButton", text: ru ? "Удалить" : "Delete", value: true, danger: true }],
                            onResult)
    }

    // "thisOnly", "thisAndFuture" or undefined.
    function showRecurringTimeDialog(context, onResult) {
        const ru = dialogs.russian()
        return dialogs.show(context, ru ? "Изменить время?" : "Change time?",
                            ru ? "Изменить время только для этого события или для этого и всех последующих?"
                               : "Change time for this event only, or for this and all following?",
                            [{ name: "cancelButton", text: ru ? "Отмена" : "Cancel", value: undefined, danger: false },
                             { name: "thisOnlyButton", text: ru ? "Только это" : "Only this", value: "thisOnly",
                               danger: false },
                             { name: "thisAndFutureButton", text: ru ? "Это и последующие" : "This and following",
                               value: "thisAndFuture", danger: false }],
                            onResult)
    }
}
