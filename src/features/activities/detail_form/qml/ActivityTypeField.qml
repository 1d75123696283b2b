import QtQuick
import Quelta.ActivityDetail

// The type row of the form: shows the form's type and sets it through the type picker.
ActivityEnumField {
    id: root

    property ActivityDetailFormModel form: null

    objectName: "typeField"
    picker: "type"
    value: root.form ? root.form.type : 0
    setter: {
        const form = root.form
        return chosen => form.selectType(chosen)
    }
    openPicker: ActivityPickerFrame.showActivityTypePicker
}
