import QtQuick
import Quelta.ActivityDetail

// The priority row of the form: shows the form's priority and sets it through the priority picker.
ActivityEnumField {
    id: root

    property ActivityDetailFormModel form: null

    objectName: "priorityField"
    picker: "priority"
    value: root.form ? root.form.priority : 0
    setter: {
        const form = root.form
        return chosen => form.selectPriority(chosen)
    }
    openPicker: ActivityPickerFrame.showActivityPriorityPicker
}
