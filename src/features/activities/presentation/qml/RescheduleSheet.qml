import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The body of the reschedule sheet: fourteen day pills from today, the start and end pills over a
// 24-hour wheel of hours and 5-minute steps, and Save. Save answers
// { date, start: { hour, minute }, end: { hour, minute } or undefined }.
Item {
    id: sheet

    property var popup: null
    property activityValue activity
    property date day: new Date()
    property date today: new Date()
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")

    property date selectedDate: new Date(sheet.day.getFullYear(), sheet.day.getMonth(), sheet.day.getDate())
    property date startTime: ActivityViewRules.roundToInterval(sheet.activity.hasDueTime ? sheet.activity.dueTime
                                                                                          : new Date())
    property var endTime: ActivityViewRules.initialEnd(sheet.activity)
    property bool editingEnd: false
    readonly property var pickerTime: sheet.editingEnd && sheet.endTime !== undefined ? sheet.endTime
                                                                                        : sheet.startTime
    readonly property color taskColor: Theme.colors.accent
    readonly property color eventColor: Theme.colors.info
    readonly property var pills: ActivityViewRules.dayPills(sheet.today, sheet.russian)

    function answer() {
        return {
            date: sheet.selectedDate,
            start: { hour: sheet.startTime.getHours(), minute: sheet.startTime.getMinutes() },
            end: sheet.endTime === undefined ? undefined
                                             : { hour: sheet.endTime.getHours(), minute: sheet.endTime.getMinutes() }
        }
    }
    function selectDate(date) {
        sheet.selectedDate = date
    }
    function tapEndPill() {
        if (sheet.endTime === undefined)
            sheet.endTime = ActivityViewRules.endForFirstTap(sheet.startTime)
        sheet.editingEnd = true
    }
    function pickerChanged(hour, minute) {
        const base = sheet.pickerTime
        const value = new Date(base.getFullYear(), base.getMonth(), base.getDate(), hour, minute)
        if (value.getTime() === base.getTime())
            return
        const next = ActivityViewRules.wheelTurned(sheet.startTime, sheet.endTime, sheet.editingEnd, value)
        sheet.startTime = next.start
        sheet.endTime = next.end
    }
    function save() {
        if (sheet.popup)
            sheet.popup.finish(sheet.answer())
    }

    implicitHeight: column.implicitHeight + 16

    Column {
        id: column
        x: 20
        width: parent.width - 40
        spacing: 14

        Column {
            width: parent.width
            spacing: 2
            StyledText {
                text: sheet.russian ? "Перенести" : "Reschedule"
                style: Theme.text.labelMedium
                color: Theme.colors.textTertiary
            }
            StyledText {
                objectName: "sheetTitle"
                width: parent.width
                text: sheet.activity.title
                style: Theme.text.titleLarge
                font.bold: true
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Theme.colors.textPrimary
            }
        }

        ListView {
            id: strip
            objectName: "dayStrip"
            width: parent.width
            height: 64
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.pills

            delegate: Rectangle {
                id: pill
                required property var modelData
                required property int index
                readonly property bool selected: ActivityViewRules.sameDay(pill.modelData.date, sheet.selectedDate)

                objectName: "dayPill" + pill.index
                width: 48
                height: 64
                radius: 12
                color: pill.selected ? Theme.faded(sheet.taskColor, Theme.Wash) : Theme.colors.raisedSurface
                border.width: 1.5
                border.color: pill.selected ? Theme.faded(sheet.taskColor, Theme.Half) : "transparent"
                Behavior on color { ColorAnimation { duration: 150 } }

                Column {
                    anchors.centerIn: parent
                    spacing: 2
                    StyledText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: pill.modelData.caption
                        style: Theme.text.labelSmall
                        color: pill.selected ? sheet.taskColor : Theme.colors.textTertiary
                    }
                    StyledText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: pill.modelData.dayOfMonth
                        style: Theme.text.titleLarge
                        color: pill.selected ? sheet.taskColor : Theme.colors.textPrimary
                    }
                }
                TapHandler {
                    gesturePolicy: TapHandler.WithinBounds
                    onTapped: sheet.selectDate(pill.modelData.date)
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 64
            radius: 16
            color: Theme.colors.raisedSurface

            Row {
                anchors.centerIn: parent
                spacing: 10

                RescheduleTimePill {
                    objectName: "startPill"
                    iconName: "hourglass_bottom"
                    text: ActivityViewRules.formatTime(sheet.startTime, sheet.timeFormat, sheet.russian)
                    tone: sheet.taskColor
                    selected: !sheet.editingEnd
                    onTapped: sheet.editingEnd = false
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow_forward"
                    size: 16
                    color: Theme.colors.textTertiary
                }
                RescheduleTimePill {
                    objectName: "endPill"
                    iconName: "hourglass_top"
                    text: sheet.endTime === undefined ? "-- : --"
                                                       : ActivityViewRules.formatTime(sheet.endTime, sheet.timeFormat,
                                                                                      sheet.russian)
                    tone: sheet.eventColor
                    selected: sheet.editingEnd
                    placeholder: sheet.endTime === undefined
                    onTapped: sheet.tapEndPill()
                }
            }
        }

        // Built anew when the edited pill changes, so it jumps to the other value.
        Loader {
            id: wheel
            objectName: "timeWheel"
            width: parent.width
            height: 180
            sourceComponent: sheet.editingEnd ? endWheel : startWheel
        }
        Component {
            id: startWheel
            RescheduleWheel {
                hour: sheet.pickerTime.getHours()
                minute: sheet.pickerTime.getMinutes()
                onTurned: (hour, minute) => sheet.pickerChanged(hour, minute)
            }
        }
        Component {
            id: endWheel
            RescheduleWheel {
                hour: sheet.pickerTime.getHours()
                minute: sheet.pickerTime.getMinutes()
                onTurned: (hour, minute) => sheet.pickerChanged(hour, minute)
            }
        }

        InstantPressedFeedback {
            id: saveButton
            objectName: "saveButton"
            width: parent.width
            height: 54
            radius: 16
            tapAction: () => sheet.save()

            Rectangle {
                anchors.fill: parent
                radius: 16
                color: sheet.taskColor
                z: -1
            }
            StyledText {
                anchors.centerIn: parent
                text: sheet.russian ? "Сохранить" : "Save"
                style: Theme.text.titleMedium
                color: "white"
            }
        }
    }
}
