import QtQuick
import Quelta.Shared

// A short toast: a notification plate holding an icon and a message; it removes itself when gone.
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
