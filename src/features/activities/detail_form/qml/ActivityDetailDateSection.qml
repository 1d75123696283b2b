import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.ActivityDetail

// The "When" section: its label with "Clear" while any of the four values is set, and the start and end
// cards whose segments open the date and time sheets. Typed values reach the form at once; a sheet's
// answer at its end. Nothing reaches the form once the section has left the view.
Column {
    id: root

    property ActivityDetailFormModel form: null
    // The settings' time format text ("h12", "h24", "system"), empty while they load.
    property string timeFormat: ""
    property bool showLabel: true
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool periodic: root.form ? root.form.periodicity !== 0 : false
    readonly property Item startCard: startCardItem
    readonly property Item endCard: endCardItem
    // Answers come back after the section may be gone; the guard tells.
    property var guard: ({ alive: true })

    Component.onDestruction: root.guard.alive = false

    function openDateSheet(showToday, read, title, setter, readFirst) {
        const form = root.form
        if (!form)
            return
        const guard = root.guard
        const apply = value => {
            if (guard.alive)
                setter(form, value)
        }
        ActivityPickerFrame.showActivityDateSheet(root, showToday, read(form), readFirst ? readFirst(form) : undefined,
                                                  apply, title,
                                                  result => ActivityPickerFrame.applyResult(result, apply))
    }

    function openTimeSheet(read, title, setter) {
        const form = root.form
        if (!form)
            return
        const guard = root.guard
        const apply = value => {
            if (guard.alive)
                setter(form, value)
        }
        ActivityPickerFrame.showActivityTimeSheet(root, read(form), apply, title,
                                                  result => ActivityPickerFrame.applyResult(result, apply))
    }

    function selectDate() {
        root.openDateSheet(true, f => f.dueDate, root.russian ? "Дата начала" : "Start date",
                           (f, v) => f.selectDueDate(v))
    }
    function selectEndDate() {
        root.openDateSheet(false, f => f.endDate, root.russian ? "Дата окончания" : "End date",
                           (f, v) => f.selectEndDate(v), f => f.dueDate)
    }
    function selectTime() {
        root.openTimeSheet(f => f.dueTime, root.russian ? "Время начала" : "Start time",
                           (f, v) => f.selectDueTime(v))
    }
    function selectEndTime() {
        root.openTimeSheet(f => f.endTime, root.russian ? "Время окончания" : "End time",
                           (f, v) => f.selectEndTime(v))
    }

    function dateText(date) {
        return root.periodic ? (root.russian ? "Сегодня" : "Today")
                             : ActivityDetailFields.sectionDateText(date ?? null, root.russian)
    }
    function timeText(minutes) {
        return ActivityDetailFields.sectionTimeText(minutes ?? null, root.timeFormat, root.russian)
    }

    ActivityDetailSectionLabel {
        visible: root.showLabel
        width: root.width
        title: root.russian ? "Когда" : "When"
        action: TextButton {
            objectName: "clearScheduleButton"
            visible: root.form ? root.form.hasSchedule : false
            text: root.russian ? "Очистить" : "Clear"
            leftPadding: root.wide ? 3 : 4
            rightPadding: root.wide ? 3 : 4
            topPadding: 0
            bottomPadding: 0
            font.pixelSize: root.wide ? 11 : 12
            onClicked: {
                if (root.form)
                    root.form.clearDateTime()
            }
        }
    }

    ContentCard {
        id: card
        objectName: "scheduleCard"
        width: root.width
        padding: ({ left: 0, top: 0, right: 0, bottom: 0 })
        color: root.wide ? "transparent" : Theme.colors.surfaceVariant
        Column {
            width: card.width
            DateTimeCard {
                id: startCardItem
                objectName: "startCard"
                width: parent.width
                wide: root.wide
                label: root.russian ? "Начало" : "Start"
                leadingIcon: root.wide ? "play_arrow_rounded" : ""
                timeIcon: root.wide ? "schedule_rounded" : "hourglass_empty_rounded"
                dateText: root.dateText(root.form ? root.form.dueDate : undefined)
                timeText: root.timeText(root.form ? root.form.dueTime : undefined)
                dateAction: root.periodic ? null : () => root.selectDate()
                timeAction: () => root.selectTime()
            }
            Rectangle {
                x: root.wide ? 0 : 8
                width: parent.width - 2 * x
                height: 1
                color: Theme.faded(Theme.colors.border, Theme.Half)
            }
            DateTimeCard {
                id: endCardItem
                objectName: "endCard"
                width: parent.width
                wide: root.wide
                label: root.russian ? "Конец" : "End"
                leadingIcon: root.wide ? "stop_rounded" : ""
                timeIcon: root.wide ? "schedule_rounded" : "hourglass_empty_rounded"
                dateText: root.dateText(root.form ? root.form.endDate : undefined)
                timeText: root.timeText(root.form ? root.form.endTime : undefined)
                dateAction: root.periodic ? null : () => root.selectEndDate()
                timeAction: () => root.selectEndTime()
            }
        }
    }
}
