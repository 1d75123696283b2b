import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The calendar of compact windows: a weekday header over a list of months twenty years each way around the
// start day's month, days with activities dotted. A tap on a day opens its agenda below (again: closes
// it) and makes it the shell's start day.
Item {
    id: calendar

    property activitiesSnapshot snapshot
    property var feed: null
    property date startDay: new Date()
    property date now: new Date()
    property bool russian: Qt.uiLanguage.startsWith("ru")
    property string timeFormat: ""
    // The day whose agenda is open, or null.
    property var selectedDay: null
    // The agenda's day, kept while the agenda slides shut.
    property date agendaDay: new Date()
    readonly property alias months: monthModel
    readonly property alias list: monthList
    readonly property real agendaHeight: calendar.selectedDay ? calendar.height * 0.45 : 0

    // The shell's start-day setter.
    signal daySelected(date day)
    // After a form opened from the agenda has closed.
    signal changed()

    MobileCalendarModel {
        id: monthModel
        snapshot: calendar.snapshot
        russian: calendar.russian
    }

    Component.onCompleted: {
        monthModel.anchor = calendar.startDay
        monthList.positionViewAtIndex(monthModel.anchorIndex, ListView.Beginning)
    }
    onStartDayChanged: calendar.reanchor()

    function sameDay(a, b) {
        return !!a && !!b && a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth()
               && a.getDate() === b.getDate()
    }
    // The anchor follows the start day's month; the month at the top of the list stays where it is.
    function reanchor() {
        const old = monthModel.anchor
        if (isNaN(old.getTime()))
            return
        const k = (calendar.startDay.getFullYear() - old.getFullYear()) * 12
                  + calendar.startDay.getMonth() - old.getMonth()
        if (k === 0)
            return
        const top = monthList.indexAt(10, monthList.contentY + 1)
        const item = top >= 0 ? monthList.itemAtIndex(top) : null
        const delta = item ? monthList.contentY - item.y : 0
        monthModel.anchor = calendar.startDay
        if (top >= 0) {
            monthList.positionViewAtIndex(Math.max(0, Math.min(monthList.count - 1, top - k)), ListView.Beginning)
            monthList.contentY += delta
        }
    }
    function tapDay(day) {
        calendar.selectedDay = calendar.sameDay(day, calendar.selectedDay) ? null : day
        if (calendar.selectedDay)
            calendar.agendaDay = day
        calendar.daySelected(day)
    }

    Row {
        id: weekdays
        x: 20
        y: 6
        width: calendar.width - 40
        Repeater {
            model: monthModel.weekdayLabels
            StyledText {
                required property string modelData
                required property int index
                width: weekdays.width / 7
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                style: Theme.text.labelMedium
                color: index >= 5 ? Theme.colors.error : Theme.colors.textSecondary
            }
        }
    }
    HairlineDivider {
        id: divider
        x: 20
        y: weekdays.y + weekdays.height + 6
        width: calendar.width - 40
        height: 1
        snap: true
        color: Theme.withAlpha(Theme.colors.border, 0.26)
    }

    ListView {
        id: monthList
        objectName: "monthList"
        x: 20
        y: divider.y + divider.height
        width: calendar.width - 40
        height: Math.max(0, calendar.height - y - agendaSlot.height)
        clip: true
        model: monthModel
        boundsBehavior: Flickable.DragAndOvershootBounds
        cacheBuffer: 0
        readonly property real cell: width / 7

        delegate: Column {
            id: month
            required property date monthStart
            required property string title
            required property int offset
            readonly property var days: (calendar.snapshot.revision, monthModel.daysOf(month.monthStart))

            objectName: "month" + month.offset
            width: monthList.width

            Item { width: 1; height: 20 }
            StyledText {
                objectName: "monthTitle"
                text: month.title
                style: Theme.text.titleLarge
                font.bold: true
                color: Theme.colors.textPrimary
            }
            Item { width: 1; height: 8 }
            Grid {
                columns: 7
                Repeater {
                    model: month.days
                    Item {
                        id: square
                        required property var modelData
                        readonly property bool blank: modelData.number === 0
                        readonly property bool today: !blank && calendar.sameDay(modelData.day, calendar.now)
                        readonly property bool selected: !blank && calendar.sameDay(modelData.day, calendar.selectedDay)

                        objectName: blank ? "" : "day-" + modelData.day.getDate()
                        width: monthList.cell
                        height: monthList.cell

                        Rectangle {
                            visible: !square.blank
                            anchors.fill: parent
                            anchors.margins: 2
                            radius: 12
                            color: square.selected ? Theme.faded(Theme.colors.accent, Theme.Tint)
                                   : square.today ? Theme.faded(Theme.colors.accent, Theme.Wash)
                                   : Theme.colors.monthGridTint
                        }
                        Rectangle {
                            id: numberBox
                            visible: !square.blank
                            anchors.centerIn: parent
                            width: 28
                            height: 28
                            radius: 14
                            color: square.today ? Theme.colors.accent : "transparent"
                            StyledText {
                                anchors.fill: parent
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                lineHeight: 1.0
                                text: square.blank ? "" : String(square.modelData.number)
                                style: Theme.text.bodySmall
                                font.weight: square.today ? Font.Bold : Font.Medium
                                color: square.today ? "white"
                                       : square.modelData.weekend ? Theme.colors.error : Theme.colors.textPrimary
                            }
                        }
                        Rectangle {
                            objectName: "dayDot"
                            visible: !square.blank && square.modelData.marked === true
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: numberBox.y + numberBox.height + 2
                            width: 5
                            height: 5
                            radius: 2.5
                            color: Theme.colors.accent
                        }
                        MouseArea {
                            enabled: !square.blank
                            anchors.fill: parent
                            onClicked: calendar.tapDay(square.modelData.day)
                        }
                    }
                }
            }
            Item { width: 1; height: 12 }
        }
    }

    Item {
        id: agendaSlot
        objectName: "agendaSlot"
        y: calendar.height - height
        width: calendar.width
        height: calendar.agendaHeight
        clip: true
        Behavior on height { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }

        CalendarAgendaPanel {
            id: agenda
            objectName: "agenda"
            visible: agendaSlot.height > 0
            x: 20
            width: parent.width - 40
            height: calendar.height * 0.45
            snapshot: calendar.snapshot
            day: calendar.agendaDay
            russian: calendar.russian
            feed: calendar.feed
            timeFormat: calendar.timeFormat
            onCloseRequested: calendar.selectedDay = null
            onChanged: calendar.changed()
        }
    }
}
