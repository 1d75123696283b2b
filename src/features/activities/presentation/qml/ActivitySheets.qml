pragma Singleton
import QtQuick
import Quelta.Pickers

// The reschedule sheet of the day timeline, as a bottom sheet over `context`'s window.
QtObject {
    id: sheets

    // `onResult` runs once: { date, start: { hour, minute }, end: { hour, minute } or undefined } on Save,
    // undefined when the sheet is dismissed. Gives the popup.
    function showTimelineRescheduleSheet(context, activity, day, onResult, timeFormat) {
        if (!context)
            return null
        const popup = sheets.popup.createObject(context, { form: "bottomSheet", resultHandler: onResult || null })
        if (!popup)
            return null
        const body = sheets.body.createObject(null, { activity: activity, day: day, timeFormat: timeFormat || "" })
        if (!body) {
            popup.destroy()
            return null
        }
        popup.body = body
        popup.open()
        return popup
    }

    property Component popup: Component { PickerPopup {} }
    // Made from its file, so this singleton does not depend on its own module's views.
    readonly property Component body: Qt.createComponent(Qt.resolvedUrl("RescheduleSheet.qml"))
}
