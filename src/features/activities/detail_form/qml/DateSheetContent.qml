import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.ActivityDetail

// The date sheet: a typed date (live while complete and valid), the month calendar, "Clear" and "Done".
// Closes through `popup` with a result of a day, or the cleared result.
Item {
    id: root

    property string title
    property var initialDate: undefined
    property var firstDate: undefined
    property bool showToday: false
    property var changeCallback: null
    property bool showHandle: true
    property var popup: null
    property var now: undefined
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    // The last complete valid date typed, at first the initial one.
    property var currentDate: root.initialDate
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
        const day = ActivityDetailFields.liveDate(text, root.firstDate ?? null)
        if (day === undefined)
            return
        root.currentDate = day
        if (root.changeCallback)
            root.changeCallback(day)
    }

    function done() {
        const answer = ActivityDetailFields.dateDone(field.text, root.firstDate ?? null, root.russian)
        if (answer.error !== undefined) {
            root.error = answer.error
            return
        }
        root.finish(ActivityPickerFrame.resultOf(answer.value))
    }

    function midnight(day) {
        return new Date(day.getFullYear(), day.getMonth(), day.getDate())
    }

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 12 + 16 + (Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0)

    Flickable {
        anchors.fill: parent
        contentHeight: root.implicitHeight
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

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
                objectName: "dateField"
                width: parent.width
                segments: [2, 2, 4]
                separator: "."
                hint: root.russian ? "ДД.ММ.ГГГГ" : "DD.MM.YYYY"
                changeCallback: text => root.onTyped(text)
                Component.onCompleted: {
                field.reset(ActivityDetailFields.dateFieldText(root.initialDate ?? null))
                root.ready = true
            }
            }
            Item { visible: root.error.length > 0; width: 1; height: 24 }
            StyledText {
                objectName: "sheetError"
                visible: root.error.length > 0
                width: parent.width
                style: Theme.text.bodySmall
                color: Theme.colors.error
                text: root.error
            }
            Item { width: 1; height: 12 }
            ContentCard {
                width: parent.width
                padding: ({ left: 16, top: 12, right: 16, bottom: 12 })
                MonthCalendar {
                    id: calendar
                    objectName: "sheetCalendar"
                    anchors.horizontalCenter: parent.horizontalCenter
                    selectedDate: root.currentDate !== undefined && root.currentDate !== null ? root.currentDate
                                                                                              : new Date()
                    now: root.now
                    minDate: root.firstDate ?? undefined
                    cellSize: 40
                    circleSize: 30
                    showToday: root.showToday
                    onSelected: day => root.finish(ActivityPickerFrame.resultOf(root.midnight(day)))
                    onTodayRequested: root.finish(ActivityPickerFrame.resultOf(
                                                      root.midnight(root.now !== undefined ? root.now : new Date())))
                }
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
}
