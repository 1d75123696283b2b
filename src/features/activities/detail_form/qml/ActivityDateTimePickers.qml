pragma Singleton
import QtQuick
import Quelta.Pickers

// The plain time-of-day dialog the activities list rows use; it changes nothing itself.
QtObject {
    // Opens the dialog over `context`'s window at `initial` ({ hour, minute }); `onResult` is called once
    // with the picked { hour, minute }, or undefined when the dialog is cancelled or dismissed. Gives the
    // dialog, or null (and then calls `onResult` with undefined) when it cannot open.
    function selectTime(context, initial, onResult) {
        const component = Qt.createComponent(Qt.resolvedUrl("PlainTimeDialog.qml"))
        const body = component.status === Component.Ready ? component.createObject(context, {
            visible: false, hour: initial ? initial.hour : 0, minute: initial ? initial.minute : 0 }) : null
        if (!body) {
            onResult(undefined)
            return null
        }
        const popup = PickerRoutes.make("PickerPopup.qml", context, {
            form: "dialog", resultHandler: result => {
                onResult(result === undefined || result === null ? undefined
                                                                 : { hour: result.hour, minute: result.minute })
                body.destroy()
            } })
        if (!popup) {
            body.destroy()
            onResult(undefined)
            return null
        }
        body.visible = true
        popup.body = body
        popup.open()
        return popup
    }
}
