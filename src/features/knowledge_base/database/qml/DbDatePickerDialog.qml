import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.Database

// A day between `firstDay` and `lastDay`; `onResult` gets the day, or undefined when dismissed.
DbDialogFrame {
    id: dialog

    property date initialDay: new Date()
    property date firstDay
    property date lastDay
    property var onResult: null
    property var answer: undefined

    objectName: "datePicker"
    dialogWidth: 320

    onAboutToHide: {
        const handler = dialog.onResult
        dialog.onResult = null
        if (handler)
            handler(dialog.answer)
    }

    MonthCalendar {
        id: calendar
        width: parent.width
        expand: true
        selectedDate: dialog.initialDay
        minDate: dialog.firstDay
        russian: dialog.russian
        onSelected: day => {
            if (day > dialog.lastDay)
                return
            dialog.answer = day
            dialog.close()
        }
    }
}
