import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.ActivityDetail

// The time sheet: a typed 24-hour time (live while complete and valid), "Clear" and "Done". Closes
// through `popup` with a result of minutes since midnight, or the cleared result.
Item {
    id: root

    property string title
    property var initialTime: undefined
    property var changeCallback: null
    property bool showHandle: true
    property var popup: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    property string error: ""
    // The first text is the initial value, not something typed.
    property bool ready: false

    function finish(result) {
        if (root.popup)
            root.popup.finish(result)
    }

    function onTyped(text) {
        if (!root.ready)
            return
        root.error = ""
        const minutes = ActivityDetailFields.liveTime(text)
        if (minutes !== undefined && root.changeCallback)
            root.changeCallback(minutes)
    }

    function done() {
        const answer = ActivityDetailFields.timeDone(field.text, root.russian)
        if (answer.error !== undefined) {
            root.error = answer.error
            return
        }
        root.finish(ActivityPickerFrame.resultOf(answer.value))
    }

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 12 + 16 + (Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0)

    Column {
        id: column
        x: 16
        y: 12
        width: root.width - 32

        Item {
            visible: root.showHandle
            width: parent.width
            height: 4 + 12
            BottomSheetHandle { anchors.horizontalCenter: parent.horizontalCenter }
        }
        StyledText {
            objectName: "sheetTitle"
            width: parent.width
            style: Theme.text.titleLarge
            font.weight: Font.Bold
            color: Theme.colors.textPrimary
            text: root.title
        }
        Item { width: 1; height: 12 }
        SheetDigitsField {
            id: field
            objectName: "timeField"
            width: parent.width
            segments: [2, 2]
            separator: ":"
            hint: root.russian ? "ЧЧ:ММ" : "HH:MM"
            changeCallback: text => root.onTyped(text)
            Component.onCompleted: {
                field.reset(ActivityDetailFields.timeFieldText(root.initialTime ?? null))
                root.ready = true
            }
        }
        Item { visible: root.error.length > 0; width: 1; height: 12 }
        StyledText {
            objectName: "sheetError"
            visible: root.error.length > 0
            width: parent.width
            style: Theme.text.bodySmall
            color: Theme.colors.error
            text: root.error
        }
        Item { width: 1; height: 12 }
        Row {
            width: parent.width
            spacing: 12
            OutlinedButton {
                objectName: "clearButton"
                // The typed field keeps the keyboard, so the next keystroke after "Done" reaches it.
                focusPolicy: Qt.NoFocus
                width: (parent.width - 12) / 2
                iconName: "clear"
                text: root.russian ? "Очистить" : "Clear"
                onClicked: root.finish(ActivityPickerFrame.clearedResult)
            }
            FilledButton {
                objectName: "doneButton"
                focusPolicy: Qt.NoFocus
                width: (parent.width - 12) / 2
                text: root.russian ? "Готово" : "Done"
                onClicked: root.done()
            }
        }
    }
}
