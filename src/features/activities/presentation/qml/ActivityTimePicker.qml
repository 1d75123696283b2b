pragma Singleton
import QtQuick
import Quelta.Pickers

// Stands in for the detail form's time picker until it lands: the one call the list rows make.
// `selectTime(context, initial, onResult)`: `initial` is { hour, minute }; `onResult` runs once with
// { hour, minute } or undefined when dismissed.
QtObject {
    id: picker

    function selectTime(context, initial, onResult) {
        if (!context)
            return null
        const popup = picker.popup.createObject(context, { form: "dialog", resultHandler: onResult || null })
        if (!popup)
            return null
        popup.body = picker.body.createObject(null, { hour: initial ? initial.hour : 0,
                                                      minute: initial ? initial.minute : 0 })
        popup.open()
        return popup
    }

    property Component popup: Component { PickerPopup {} }
    readonly property Component body: Qt.createComponent(Qt.resolvedUrl("ActivityTimePickerBody.qml"))
}
