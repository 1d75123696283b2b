pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput

// The kit's styled controls, each in its usual states, with a dialog and a menu open beside them.
Rectangle {
    id: gallery
    width: 900
    height: 640
    color: Theme.colors.background

    Column {
        x: 24
        y: 24
        spacing: 20

        StyledText { text: "Controls"; style: Theme.theme.pageTitle(false) }

        Row {
            spacing: 12
            FilledButton { objectName: "filledButton"; text: "Save" }
            FilledButton { text: "Save"; enabled: false }
            FilledButton { text: "Add"; iconName: "add" }
            TextButton { objectName: "textButton"; text: "Cancel" }
            TextButton { text: "Cancel"; enabled: false }
            OutlinedButton { objectName: "outlinedButton"; text: "Export" }
            OutlinedButton { text: "Export"; enabled: false }
        }

        Row {
            spacing: 16
            StyledSwitch { objectName: "switchOn"; text: "Reminders"; checked: true }
            StyledSwitch { text: "Sounds" }
            StyledCheckBox { text: "Done"; checked: true }
            StyledCheckBox { text: "Pinned" }
            StyledCheckBox { text: "Some"; tristate: true; checkState: Qt.PartiallyChecked }
            StyledRadioButton { text: "Daily"; checked: true }
            StyledRadioButton { text: "Weekly" }
        }

        Row {
            spacing: 16
            InputBox { width: 250; hint: "Title" }
            InputBox {
                objectName: "focusedInput"
                width: 250
                maxLines: 1
                // Once the field shows its controller's value.
                Component.onCompleted: Qt.callLater(() => {
                    input.field.insert(0, "Water the plants")
                    input.field.forceActiveFocus()
                })
            }
            InputBox { width: 250; hint: "Date"; error: true }
        }

        Row {
            spacing: 16
            SnackBar { text: "Settings saved" }
            SnackBar { text: "Reminders on"; color: Theme.colors.success; textColor: "white" }
            SnackBar { text: "Error: no permission"; color: Theme.colors.error; textColor: "white" }
        }

        Row {
            spacing: 24
            Item {
                id: dialogArea
                width: 420
                height: 250
            }
            Item {
                id: menuArea
                width: 240
                height: 250
            }
        }
    }

    StyledDialog {
        objectName: "dialog"
        parent: dialogArea
        anchors.centerIn: parent
        width: 380
        visible: true
        modal: false
        closePolicy: T.Popup.NoAutoClose
        title: "Delete this page?"
        standardButtons: T.Dialog.Cancel | T.Dialog.Ok
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            text: "The page and its sub-pages move to the bin for 30 days."
            lineHeight: 1.5
        }
    }

    StyledMenu {
        objectName: "menu"
        parent: menuArea
        x: 0
        y: 0
        visible: true
        closePolicy: T.Popup.NoAutoClose
        StyledMenuItem { text: "Rename"; iconName: "edit" }
        StyledMenuItem { text: "Duplicate"; iconName: "content_copy" }
        StyledMenuItem { text: "Pinned"; checkable: true; checked: true }
        StyledMenuItem { text: "Delete"; enabled: false }
    }
}
