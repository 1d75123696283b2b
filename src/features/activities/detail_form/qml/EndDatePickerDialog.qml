import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.ActivityDetail

// The plain date dialog of a recurrence's end: a month calendar from the first selectable day, then
// Cancel and OK. Finishes with the chosen day (a Date) or undefined.
Item {
    id: root

    property date firstDate: new Date()
    property date initialDate: new Date()
    property date lastDate: new Date(2100, 0, 1)
    property date chosen: root.initialDate
    property var popup: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "endDatePickerDialog"
    implicitWidth: 340
    implicitHeight: column.implicitHeight + 32
    width: implicitWidth
    height: implicitHeight

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 8
        MonthCalendar {
            id: calendar
            width: parent.width
            selectedDate: root.chosen
            minDate: root.firstDate
            onSelected: day => {
                if (day <= root.lastDate)
                    root.chosen = day
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            TextButton {
                objectName: "endDateCancel"
                text: root.russian ? "Отмена" : "Cancel"
                onClicked: root.popup.finish(undefined)
            }
            FilledButton {
                objectName: "endDateOk"
                text: "OK"
                onClicked: root.popup.finish(root.chosen)
            }
        }
    }
}
