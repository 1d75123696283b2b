import QtQuick
import Quelta.ActivityDetail

// The status row of the form: shows the form's status and sets it through the status picker.
ActivityEnumField {
    id: root

    property ActivityDetailFormModel form: null

    objectName: "statusField"
    picker: "status"
    value: root.form ? root.form.status : 0
    setter: {
        const form = root.form
        return chosen => form.selectStatus(chosen)
    }
    openPicker: ActivityPickerFrame.showActivityStatusPicker
}
