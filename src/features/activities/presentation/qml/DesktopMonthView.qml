import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The desktop calendar at month zoom: a Monday-first grid of day boxes listing each day's open
// occurrences, children after their parents. Each row is as high as its busiest day needs. The owner
// scrolls it.
Item {
    id: view

    // Any date of the month shown.
    property date month: new Date()
    property activitiesSnapshot snapshot
    property real bottomPadding: 0
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property alias entries: monthEntries

    signal activityTapped(activityValue activity, date day)

    readonly property int year: view.month.getFullYear()
    readonly property int monthNumber: view.month.getMonth() + 1
    readonly property string todayKey: ActivityRules.dayKey(new Date())
    readonly property var weeks: ActivityRules.monthWeeks(view.year, view.monthNumber)

    implicitHeight: content.height

    MonthEntries {
        id: monthEntries
        snapshot: view.snapshot
    }

    Column {
        id: content
        x: 45
        width: view.width - 90

        Item { width: 1; height: 8 }
        StyledText {
            objectName: "monthTitle"
            x: 2
            style: Theme.text.displayMedium
            text: ActivityRules.formatDay(view.month, "MMMM yyyy", view.russian)
        }
        Item { width: 1; height: 16 }
        Row {
            Repeater {
                model: ActivityRules.weekdayLabels(view.russian)
                StyledText {
                    required property string modelData
                    required property int index
                    width: content.width / 7
                    horizontalAlignment: Text.AlignHCenter
                    style: Theme.text.labelMedium
                    font.weight: Font.DemiBold
                    color: index >= 5 ? Theme.colors.error : Theme.colors.textTertiary
                    text: modelData
                }
            }
        }
        Item { width: 1; height: 2 }
        Repeater {
            model: view.weeks
            Row {
                id: weekRow
                required property var modelData
                required property int index
                objectName: "week" + index
                readonly property var dates: weekRow.modelData.days.map(d => d.date)
                height: monthEntries.revision >= 0 ? monthEntries.rowHeight(weekRow.dates) : 124
                Repeater {
                    model: weekRow.modelData.days
                    MonthDayCell {
                        required property var modelData
                        objectName: "cell-" + modelData.key
                        width: content.width / 7
                        height: weekRow.height
                        date: modelData.date
                        isCurrentMonth: modelData.inMonth
                        isToday: modelData.key === view.todayKey
                        isWeekend: modelData.weekend
                        timeFormat: view.timeFormat
                        entries: monthEntries.revision >= 0 ? monthEntries.entriesFor(modelData.date) : []
                        onActivityTapped: (activity, day) => view.activityTapped(activity, day)
                    }
                }
            }
        }
        Item { width: 1; height: view.bottomPadding }
    }
}
