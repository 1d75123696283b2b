pragma Singleton
import QtQuick
import Quelta.Theme
import Quelta.Shared

// Short toasts and the undo toast, placed into the window of the item given. The plates are made from
// their files by URL: naming their types here would make this singleton and its own module depend on
// each other.
QtObject {
    id: utils

    function place(file, context, properties) {
        const overlay = ViewUtils.overlayFor(context)
        if (!overlay)
            return null
        const component = Qt.createComponent(Qt.resolvedUrl(file))
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(overlay, properties)
    }

    function showToast(context, color, iconName, message, duration) {
        return place("Toast.qml", context,
                     { accentColor: color, iconName: iconName, message: message, duration: duration })
    }

    function showError(context, message) {
        return showToast(context, Theme.colors.error, "error", message, ViewUtils.errorToastDuration)
    }

    function showSuccess(context, message) {
        return showToast(context, Theme.colors.success, "check_circle", message, ViewUtils.successToastDuration)
    }

    function showInfo(context, message, iconName) {
        return showToast(context, Theme.colors.info, iconName === undefined ? "info" : iconName, message,
                         ViewUtils.infoToastDuration)
    }

    // The caller has already applied its change; undoAction reverts it. The plate removes itself when gone.
    function showUndoSnackbar(context, title, undoAction, color) {
        const plate = place("UndoOverlay.qml", context, { title: title, undoAction: undoAction, accentColor: color })
        if (plate)
            plate.dismissed.connect(plate.destroy)
        return plate
    }
}
