import QtQuick
import Quelta.Theme
import Quelta.Activities
import Quelta.ActivitiesTest

// The activities screens over a fixed set of activities, one scene at a time.
Rectangle {
    id: root

    // "statistics", "statisticsPlain", "year", "month", "days1", "days3", "daysMoving" or "mobileDays".
    property string scene: "statistics"
    // Where the picture's pointer rests, in this item's coordinates; (0, 0) for nowhere.
    property point hoverPoint: Qt.point(0, 0)
    readonly property var today: new Date(2026, 5, 10)

    width: 1000
    height: 900
    color: Theme.colors.background

    FakeActivitiesFeed { id: busy }
    FakeActivitiesFeed { id: plain }
    FakeActivitiesFeed { id: days }

    Component.onCompleted: {
        const list = [
            { id: "h1", title: "Morning reading", type: 0, daily: true, day: new Date(2026, 3, 1),
              completedOn: [new Date(2026, 5, 5), new Date(2026, 5, 6), new Date(2026, 5, 7), new Date(2026, 5, 8),
                            new Date(2026, 5, 9), new Date(2026, 4, 20), new Date(2026, 4, 21)] },
            { id: "h2", title: "Evening walk along the river before dinner", type: 0, daily: true,
              day: new Date(2026, 4, 15), color: 0xFF8E44AD,
              completedOn: [new Date(2026, 5, 8), new Date(2026, 5, 9), new Date(2026, 5, 10)] },
            { id: "t1", title: "Quarterly report", day: new Date(2026, 5, 10), time: new Date(2026, 5, 10, 9, 30) },
            { id: "t2", title: "Review draft", day: new Date(2026, 5, 10), parent: "t1" },
            { id: "t3", title: "Call the bank", day: new Date(2026, 5, 10), time: new Date(2026, 5, 10, 14, 0) },
            { id: "e1", title: "Dentist", type: 2, day: new Date(2026, 5, 11), time: new Date(2026, 5, 11, 16, 15) },
            { id: "e2", title: "Conference", type: 2, day: new Date(2026, 5, 2), end: new Date(2026, 5, 4) },
            { id: "t4", title: "Pay rent", day: new Date(2026, 4, 3) }
        ]
        busy.load(list)
        const d = (day, h, m) => new Date(2026, 5, day, h, m)
        days.load([
            { id: "g", title: "Gym", type: 0, daily: true, day: d(1, 0, 0), time: d(1, 7, 0), endTime: d(1, 8, 0) },
            { id: "r", title: "Quarterly report", day: d(10, 0, 0), time: d(10, 9, 30), endTime: d(10, 11, 30) },
            { id: "s", title: "Standup", type: 2, day: d(10, 0, 0), time: d(10, 9, 30), endTime: d(10, 10, 0) },
            { id: "c", title: "Check the numbers", day: d(10, 0, 0), time: d(10, 10, 15), endTime: d(10, 11, 0),
              parent: "r" },
            { id: "l", title: "Lunch with Anna", type: 2, color: 0xFF8E44AD, day: d(10, 0, 0), time: d(10, 12, 30),
              endTime: d(10, 13, 30) },
            { id: "w", title: "Design review", type: 2, day: d(11, 0, 0), time: d(11, 10, 0), endTime: d(11, 12, 0) },
            { id: "p", title: "Prepare slides", day: d(11, 0, 0), time: d(11, 10, 30), endTime: d(11, 11, 15) },
            { id: "n", title: "Dentist", type: 2, day: d(11, 0, 0), time: d(11, 16, 15) },
            { id: "o", title: "Team offsite planning", day: d(12, 0, 0), time: d(12, 13, 0), endTime: d(12, 16, 0) }
        ])
        plain.load([{ id: "p1", title: "Pay rent", day: new Date(2026, 5, 9) },
                    { id: "p2", title: "Buy a gift", day: new Date(2026, 5, 10), completedOn: [] }])
    }

    Loader {
        anchors.fill: parent
        active: root.scene === "statistics" || root.scene === "statisticsPlain"
        sourceComponent: StatisticsPage {
            feed: root.scene === "statistics" ? busy : plain
            today: root.today
            day: new Date(2026, 5, 9)
            russian: false
        }
    }
    Loader {
        anchors.fill: parent
        active: root.scene === "year"
        sourceComponent: DesktopCalendarMode {
            year: 2026
            russian: false
            scrollable: true
            snapshot: busy.snapshot
        }
    }
    Loader {
        anchors.fill: parent
        active: root.scene === "month"
        sourceComponent: Flickable {
            contentHeight: month.implicitHeight
            DesktopMonthView {
                id: month
                width: parent.width
                month: new Date(2026, 5, 1)
                russian: false
                timeFormat: "h24"
                snapshot: busy.snapshot
            }
        }
    }

    Component {
        id: desktopDays
        DesktopDaysMode {
            id: daysMode
            property string state: ""
            snapshot: days.snapshot
            firstDay: new Date(2026, 5, 10)
            clock: function () { return new Date(2026, 5, 10, 11, 20) }
            function prepare() {
                if (state === "raised" || state === "moving") {
                    // A tap on the covered part of the design review brings it to the front.
                    model.tapDown("w_2026-06-11", 70)
                    model.tapBlock("w_2026-06-11")
                }
                if (state === "moving") {
                    model.beginMove("l_2026-06-10", 0, 0, 0)
                    model.updateMove("l_2026-06-10", model.columnWidth * 0.6, 50, 0)
                    const hovered = findBlock("o_2026-06-12")
                    if (hovered)
                        root.hoverPoint = hovered.mapToItem(root, hovered.width / 2, 40)
                }
            }
            function findBlock(name) {
                const stack = grid.columnStack
                for (let i = 0; i < stack.children.length; ++i) {
                    if (stack.children[i].objectName === "block-" + name)
                        return stack.children[i]
                }
                return null
            }
            Component.onCompleted: Qt.callLater(prepare)
        }
    }
    // The activities page with its stand-in shells opening in their list mode, at either width.
    Loader {
        anchors.fill: parent
        active: root.scene === "pageList"
        sourceComponent: ActivitiesPage {
            feed: busy
            settings: ({ loaded: true, activityModeOrder: ["list", "timeline", "days", "calendar"] })
        }
    }
    Repeater {
        model: ["days1", "days3", "daysMoving"]
        Loader {
            required property string modelData
            anchors.fill: parent
            active: root.scene === modelData
            sourceComponent: desktopDays
            onLoaded: {
                item.dayCount = modelData === "days1" ? 1 : 3
                item.state = modelData === "days3" ? "raised" : (modelData === "daysMoving" ? "moving" : "")
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: root.scene === "mobileDays"
        sourceComponent: Flickable {
            id: shell
            contentHeight: mobileDays.height
            contentY: mobileDays.grid.topInset + 9 * 80 - 40
            MobileDaysMode {
                id: mobileDays
                width: shell.width
                snapshot: days.snapshot
                firstDay: new Date(2026, 5, 10)
                dayCount: 3
                now: new Date(2026, 5, 10, 11, 20)
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: root.scene === "cards"
        sourceComponent: Item {
            id: cards
            readonly property var running: busy.make({ id: "c1", title: "Quarterly report", day: new Date(2026, 5, 10),
                                                        time: new Date(2026, 5, 10, 9, 0),
                                                        endTime: new Date(2026, 5, 10, 10, 30), parent: "x" })
            readonly property var done: busy.make({ id: "c2", title: "Morning reading with a long title", type: 0,
                                                     daily: true, day: new Date(2026, 4, 1), icon: "menu_book",
                                                     time: new Date(2026, 4, 1, 7, 0),
                                                     completedOn: [new Date(2026, 5, 10)] })
            readonly property var described: busy.make({ id: "c3", title: "Dentist", type: 2, day: new Date(2026, 5, 10),
                                                          time: new Date(2026, 5, 10, 22, 0),
                                                          endTime: new Date(2026, 5, 11, 1, 0),
                                                          description: "Bring the insurance card and the X-ray from last year; ask about the crown." })
            DayColumnsHeader {
                x: 24
                y: 16
                width: 420
                russian: false
                today: new Date(2026, 5, 10)
                days: [new Date(2026, 5, 8), new Date(2026, 5, 9), new Date(2026, 5, 10), new Date(2026, 5, 11),
                       new Date(2026, 5, 12), new Date(2026, 5, 13), new Date(2026, 5, 14)]
            }
            NowLineHorizontal { x: 24; y: 76; width: 420 }
            Column {
                x: 24
                y: 110
                spacing: 12
                ActivityCard { width: 360; compact: true; showHint: true; activity: cards.running
                               day: new Date(2026, 5, 10); elapsedFraction: 0.4; parentTitle: "Work"; timeFormat: "h24"; russian: false }
                ActivityCard { width: 360; compact: true; showHint: true; activity: cards.done
                               day: new Date(2026, 5, 10); timeFormat: "h24"; russian: false }
                ActivityCard { width: 360; compact: true; activity: cards.described
                               day: new Date(2026, 5, 10); timeFormat: "h24"; russian: false }
            }
            Column {
                x: 430
                y: 110
                spacing: 12
                ActivityCard { width: 440; compact: false; activity: cards.running
                               day: new Date(2026, 5, 10); elapsedFraction: 0.4; parentTitle: "Work"; timeFormat: "h24"; russian: false }
                ActivityCard { width: 440; compact: false; activity: cards.done
                               day: new Date(2026, 5, 10); timeFormat: "h24"; russian: false }
                ActivityCard { width: 440; compact: false; activity: cards.described
                               day: new Date(2026, 5, 10); timeFormat: "h24"; russian: false }
                SwipeToCompleteCard {
                    width: 440
                    color: Theme.colors.accent
                    radius: 20
                    offset: 70
                    ActivityCard { width: 440; compact: false; activity: cards.running
                                   day: new Date(2026, 5, 10); timeFormat: "h24"; russian: false }
                }
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: root.scene === "sheet"
        sourceComponent: Item {
            Rectangle {
                anchors.fill: sheetBody
                anchors.topMargin: -24
                radius: 24
                color: Theme.colors.background
            }
            RescheduleSheet {
                id: sheetBody
                y: 60
                width: parent.width
                height: implicitHeight
                russian: false
                timeFormat: "h24"
                today: new Date(2026, 5, 10)
                day: new Date(2026, 5, 11)
                activity: busy.make({ id: "s1", title: "Dentist appointment", type: 2, day: new Date(2026, 5, 11),
                                      time: new Date(2026, 5, 11, 16, 13), endTime: new Date(2026, 5, 11, 17, 0) })
            }
        }
    }
    FakeActivitiesFeed { id: lists }
    readonly property var listData: [
        { id: "l1", title: "Pay rent", day: new Date(2026, 5, 8), status: 0, priority: 3 },
        { id: "l2", title: "Standup", day: new Date(2026, 5, 10), time: new Date(2026, 5, 10, 9, 0),
          endTime: new Date(2026, 5, 10, 9, 30), status: 1 },
        { id: "l3", title: "Prepare the slides", day: new Date(2026, 5, 10), time: new Date(2026, 5, 10, 11, 0),
          parent: "l2", description: "Twelve slides at most" },
        { id: "l4", title: "Morning reading", type: 0, daily: true, day: new Date(2026, 4, 1), icon: "menu_book",
          time: new Date(2026, 4, 1, 7, 0) },
        { id: "l5", title: "Buy a gift", sortOrder: 0 },
        { id: "l6", title: "Renew the passport", sortOrder: 1, parent: "l2" }
    ]
    Loader {
        anchors.fill: parent
        active: root.scene === "desktopList"
        onActiveChanged: if (active) lists.load(root.listData)
        sourceComponent: Flickable {
            contentHeight: panel.implicitHeight
            DesktopListPanel {
                id: panel
                x: 24
                y: 24
                width: parent.width - 48
                today: new Date(2026, 5, 10)
                day: new Date(2026, 5, 10)
                timeFormat: "h24"
                russian: false
                opensDetail: false
                snapshot: lists.snapshot
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: root.scene === "mobileList" || root.scene === "mobileListOtherDay"
        onActiveChanged: if (active) lists.load(root.listData)
        sourceComponent: Flickable {
            contentHeight: mobile.implicitHeight + 40
            MobileListMode {
                id: mobile
                y: 20
                width: parent.width
                now: new Date(2026, 5, 10, 10, 0)
                day: root.scene === "mobileList" ? new Date(2026, 5, 10) : new Date(2026, 5, 12)
                timeFormat: "h24"
                russian: false
                snapshot: lists.snapshot
            }
        }
    }
}
