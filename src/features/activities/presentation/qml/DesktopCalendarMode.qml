import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The desktop calendar at year zoom: twelve month grids with ISO week numbers, a dot under every day that
// has activities. The dots come from a background count that follows the data's revision and the year.
Item {
    id: view

    property int year: new Date().getFullYear()
    property activitiesSnapshot snapshot
    // true: the view scrolls by itself, stopping hard at both ends.
    property bool scrollable: false
    property real bottomPadding: 0
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property alias counts: dayCounts

    // A day of a grid's own month was tapped (local midnight).
    signal daySelected(date day)

    readonly property var layout: ActivityRules.yearLayout(view.width)
    readonly property real cell: view.layout.cellSize
    readonly property int perRow: view.layout.monthsPerRow
    readonly property real smallFont: view.cell >= 30 ? 9 : 8
    // Taken once per build of the grids.
    readonly property string todayKey: ActivityRules.dayKey(new Date())

    implicitHeight: content.height

    YearDayCounts {
        id: dayCounts
        snapshot: view.snapshot
        year: view.year
    }

    Flickable {
        anchors.fill: parent
        interactive: view.scrollable
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: content.height
        clip: view.scrollable

        Column {
            id: content
            x: 45
            width: view.width - 90

            Item { width: 1; height: 8 }
            StyledText {
                objectName: "yearTitle"
                style: Theme.text.displayMedium
                text: view.year
            }
            Item { width: 1; height: 16 }

            Column {
                spacing: 20
                Repeater {
                    model: Math.ceil(12 / view.perRow)
                    Row {
                        id: monthRow
                        required property int index
                        spacing: 24
                        Repeater {
                            model: view.perRow
                            Column {
                                id: monthGrid
                                required property int index
                                readonly property int month: monthRow.index * view.perRow + index + 1
                                readonly property var weeks: ActivityRules.monthWeeks(view.year, monthGrid.month)
                                objectName: "month" + monthGrid.month

                                StyledText {
                                    style: Theme.text.titleSmall
                                    font.weight: Font.Bold
                                    text: ActivityRules.formatDay(new Date(view.year, monthGrid.month - 1, 1),
                                                                  "MMMM", view.russian)
                                }
                                Item { width: 1; height: 6 }
                                Row {
                                    Repeater {
                                        model: [""].concat(ActivityRules.weekdayLabels(view.russian))
                                        StyledText {
                                            required property string modelData
                                            required property int index
                                            width: view.cell
                                            horizontalAlignment: Text.AlignHCenter
                                            font.pixelSize: view.smallFont
                                            font.weight: Font.DemiBold
                                            color: index >= 6 ? Theme.colors.error : Theme.colors.textTertiary
                                            text: modelData
                                        }
                                    }
                                }
                                Item { width: 1; height: 2 }
                                Repeater {
                                    model: monthGrid.weeks
                                    Row {
                                        id: weekRow
                                        required property var modelData
                                        StyledText {
                                            objectName: "weekNumber"
                                            width: view.cell
                                            height: view.cell
                                            horizontalAlignment: Text.AlignHCenter
                                            verticalAlignment: Text.AlignVCenter
                                            font.pixelSize: view.smallFont
                                            font.weight: Font.Medium
                                            color: Theme.colors.textTertiary
                                            text: weekRow.modelData.week
                                        }
                                        Repeater {
                                            model: weekRow.modelData.days
                                            DesktopDayCell {
                                                required property var modelData
                                                objectName: modelData.inMonth ? "day-" + modelData.key : "outside"
                                                date: modelData.date
                                                size: view.cell
                                                isCurrentMonth: modelData.inMonth
                                                isToday: modelData.inMonth && modelData.key === view.todayKey
                                                isWeekend: modelData.weekend
                                                hasActivities: dayCounts.appliedGeneration >= 0
                                                               && dayCounts.count(modelData.key) > 0
                                                onTap: modelData.inMonth ? (() => view.daySelected(modelData.date)) : null
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: view.bottomPadding }
        }
    }
}
