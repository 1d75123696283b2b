import QtQuick
import Quelta.Theme
import Quelta.Activities
import Quelta.ActivitiesTest

// The compact day column, the compact day views' empty states and the compact calendar with its agenda over
// a fixed set of activities, one scene at a time.
Rectangle {
    id: root

    // "column", "columnExpanded", "emptyNothingPlanned", "emptyNoActivities", "emptyCompleted", "untimed",
    // "calendar" or "calendarAgenda".
    property string scene: "column"
    readonly property date day: new Date(2026, 4, 14)
    readonly property date now: new Date(2026, 4, 14, 12, 45)

    width: 400
    height: 760
    color: Theme.colors.background

    FakeActivitiesFeed { id: dayData }
    FakeActivitiesFeed { id: nothing }
    FakeActivitiesFeed { id: untimed }

    function at(day, hour, minute) { return new Date(2026, 4, day, hour, minute) }

    Component.onCompleted: {
        dayData.load([
            { id: "gym", title: "Morning run", type: 0, daily: true, day: at(1, 0, 0), time: at(1, 7, 0),
              endTime: at(1, 7, 45) },
            { id: "standup", title: "Standup", type: 2, day: root.day, time: at(14, 9, 0), endTime: at(14, 9, 30) },
            { id: "notes", title: "Write the notes", day: root.day, time: at(14, 9, 30), endTime: at(14, 9, 40),
              parent: "standup" },
            { id: "review", title: "Quarterly report review", day: root.day, time: at(14, 9, 34),
              endTime: at(14, 11, 30), description: "Check the numbers against last quarter" },
            { id: "lunch", title: "Lunch with Anna", type: 2, color: 0xFF8E44AD, day: root.day,
              time: at(14, 12, 30), endTime: at(14, 13, 30) },
            { id: "dentist", title: "Dentist", type: 2, day: root.day, time: at(14, 16, 15) },
            { id: "trip", title: "Conference", type: 2, day: at(12, 0, 0), time: at(12, 10, 0),
              endTime: at(14, 18, 0) },
            { id: "undated", title: "Someday" },
            { id: "rent", title: "Pay rent", day: at(20, 0, 0) },
            { id: "offsite", title: "Offsite", type: 2, day: at(26, 0, 0), end: at(28, 0, 0) }
        ])
        // Snapshot values compare by revision: each feed gets its own.
        for (let i = 0; i < 3; ++i)
            nothing.load([])
        for (let i = 0; i < 5; ++i)
            untimed.load([{ id: "u", title: "Buy a gift", day: root.day }])
    }

    Loader {
        anchors.fill: parent
        active: ["column", "columnExpanded", "emptyNothingPlanned", "emptyNoActivities", "emptyCompleted",
                 "untimed"].indexOf(root.scene) >= 0
        sourceComponent: Flickable {
            contentHeight: mode.implicitHeight
            MobileTimelineMode {
                id: mode
                width: parent.width
                snapshot: root.scene === "emptyNoActivities" ? nothing.snapshot
                          : root.scene === "untimed" ? untimed.snapshot : dayData.snapshot
                day: root.scene === "emptyNothingPlanned" ? new Date(2026, 3, 21) : root.day
                now: root.now
                showCompleted: root.scene === "emptyCompleted"
                timeFormat: "h24"
                russian: false
                availableHeight: root.height
                Timer {
                    running: root.scene === "columnExpanded"
                    interval: 200
                    onTriggered: {
                        const column = mode.findColumn(mode)
                        if (column && !column.model.isExpanded("standup"))
                            column.model.toggleExpand("standup")
                    }
                }
                function findColumn(item) {
                    if (!item)
                        return null
                    if (item.objectName === "timelineDayView")
                        return item.column
                    for (let i = 0; i < item.children.length; ++i) {
                        const found = findColumn(item.children[i])
                        if (found)
                            return found
                    }
                    return null
                }
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: root.scene === "calendar"
        sourceComponent: calendarComponent
    }
    Loader {
        anchors.fill: parent
        active: root.scene === "calendarAgenda"
        sourceComponent: calendarComponent
    }
    Component {
        id: calendarComponent
        MobileCalendarMode {
            id: calendar
            snapshot: dayData.snapshot
            startDay: root.day
            now: root.now
            timeFormat: "h24"
            russian: false
            Component.onCompleted: {
                if (root.scene === "calendarAgenda")
                    calendar.tapDay(root.day)
            }
        }
    }
}
