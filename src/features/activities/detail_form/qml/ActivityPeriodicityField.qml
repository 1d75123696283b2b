import QtQuick
import Quelta.ActivityDetail

// The recurrence row: shows the form's periodicity and sets it through the periodicity picker, also
// when the same one is chosen again (which clears the chosen days).
ActivityEnumField {
    id: root

    property ActivityDetailFormModel form: null

    objectName: "periodicityField"
    picker: "periodicity"
    value: root.form ? root.form.periodicity : 0
    setter: {
        const form = root.form
        return chosen => form.selectPeriodicity(chosen)
    }
    openPicker: ActivityPickerFrame.showActivityPeriodicityPicker
}
