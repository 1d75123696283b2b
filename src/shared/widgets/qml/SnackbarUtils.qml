pragma Singleton
import QtQuick
import Quelta.Theme
import Quelta.Shared

// Short toasts and the undo toast, placed into the window of the item given.
QtObject {
    id: utils

    property Component toastComponent: Component {
        NotificationPlate {
            id: plate
            property string iconName
            property string message
            onDismissed: plate.destroy()
            ToastContent {
                color: plate.accentColor
                iconName: plate.iconName
                message: plate.message
            }
        }
    }

    property Component undoComponent: Component {
        UndoOverlay {
            id: undo
            onDismissed: undo.destroy()
        }
    }

    function showToast(context, color, iconName, message, duration) {
        const overlay = ViewUtils.overlayFor(context)
        if (!overlay)
            return null
        return toastComponent.createObject(overlay, {
            accentColor: color, iconName: iconName, message: message, duration: duration
        })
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

    // The caller has already applied its change; undoAction reverts it.
    function showUndoSnackbar(context, title, undoAction, color) {
        const overlay = ViewUtils.overlayFor(context)
        if (!overlay)
            return null
        return undoComponent.createObject(overlay, {
            title: title, undoAction: undoAction, accentColor: color
        })
    }
}
