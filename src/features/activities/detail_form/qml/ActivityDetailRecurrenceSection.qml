import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// The recurrence's details under the periodicity: the controls its periodicity, unit and pattern call
// for, each action turned into a call on the form. The interval and count fields keep their own text:
// filled once when the section starts, then written only by the step buttons and the end mode.
Column {
    id: root

    property ActivityDetailFormModel form: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property var shown: root.form ? ActivityDetailFields.shownControls(root.form.periodicity,
                                                                                root.form.customUnit,
                                                                                root.form.monthlyPattern)
                                           : ({})
    property var guard: ({ alive: true })

    function stepInterval(delta) {
        const next = root.form.stepRepeatInterval(delta)
        intervalController.reset(String(next))
    }

    function stepCount(delta) {
        const next = root.form.stepRepeatCount(delta)
        countController.reset(String(next))
    }

    function changeEndMode(mode) {
        const count = root.form.changeEndMode(mode)
        if (count !== undefined)
            countController.reset(String(count))
    }

    // Opens the date dialog between the first date and 1 January 2100; a picked day is set while the
    // section is still there, a dismissal changes nothing.
    function pickEndDate() {
        const dates = root.form.endDatePickerDates()
        const guard = root.guard
        const form = root.form
        const body = ActivityPickerFrame.make("EndDatePickerDialog.qml", root, {
            firstDate: dates.first, initialDate: dates.initial, chosen: dates.initial, lastDate: dates.last,
            visible: false })
        if (!body)
            return null
        return ActivityPickerFrame.showDesktopPickerDialog(root, body, ActivityPickerFrame.releasing(body, picked => {
            if (picked !== undefined && picked !== null && guard.alive)
                form.setRepeatEndDate(picked)
        }))
    }

    objectName: "recurrenceSection"
    spacing: 12
    Component.onCompleted: {
        intervalController.reset(String(root.form ? root.form.repeatInterval : 1))
        const count = root.form ? root.form.repeatCount : undefined
        countController.reset(count === undefined ? "10" : String(count))
    }
    Component.onDestruction: root.guard.alive = false

    DigitsOnlyController { id: intervalController }
    DigitsOnlyController { id: countController }

    CustomUnitSelector {
        visible: !!root.shown.unitSelector
        width: root.width
        selected: root.form ? root.form.customUnit : 1
        changeAction: unit => root.form.setCustomUnit(unit)
    }
    IntervalRow {
        objectName: "intervalRow"
        visible: !!root.shown.interval
        width: root.width
        controller: intervalController
        unitLabel: root.form ? ActivityDetailFields.intervalUnitLabel(root.form.customUnit, root.form.periodicity,
                                                                      root.russian)
                             : ""
        changeAction: value => root.form.setRepeatInterval(value)
        stepAction: delta => root.stepInterval(delta)
    }
    WeekdayPicker {
        visible: !!root.shown.weekdays
        width: root.width
        selectedValues: root.form ? root.form.repeatDays : []
        toggleAction: day => root.form.toggleRepeatDay(day)
    }
    MonthlyPatternRow {
        visible: !!root.shown.monthlyPattern
        width: root.width
        pattern: root.form ? root.form.monthlyPattern : undefined
        changeAction: pattern => root.form.setMonthlyPattern(pattern)
    }
    DayOfMonthPicker {
        visible: !!root.shown.daysOfMonth
        width: root.width
        selectedValues: root.form ? root.form.repeatDays : []
        toggleAction: day => root.form.toggleRepeatDay(day)
    }
    WeekOfMonthPicker {
        visible: !!root.shown.weekOfMonth
        width: root.width
        week: root.form ? root.form.weekOfMonth : undefined
        changeAction: week => root.form.setWeekOfMonth(week)
    }
    RecurrenceEndBlock {
        visible: !!root.shown.endBlock
        width: root.width
        endMode: root.form ? root.form.endMode : 0
        endDate: root.form ? root.form.repeatEndDate : undefined
        countController: countController
        modeAction: mode => root.changeEndMode(mode)
        pickDateAction: () => root.pickEndDate()
        clearDateAction: () => root.form.clearRepeatEndDate()
        countChangeAction: value => root.form.setRepeatCount(value)
        countStepAction: delta => root.stepCount(delta)
    }
}
