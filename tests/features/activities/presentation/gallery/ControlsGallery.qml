import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities
import Quelta.ActivitiesTest

// The activities headers' controls over a fixed set of activities, one scene at a time: "desktopBar"
// (switcher, sliders and day navigation as the desktop bar lays them out, one row per mode),
// "pillCard" (the day pill's card open), "modeMenu" (the collapsed pickers, plain and glass, one open)
// and "mobileControls" (the floating bar's buttons, the full-width pill and the mobile days slider).
Rectangle {
    id: root

    property string scene: "desktopBar"
    readonly property date day: new Date(2026, 5, 10)
    readonly property date now: new Date(2026, 5, 10, 11, 20)

    width: 1200
    height: 640
    color: Theme.colors.background

    FakeActivitiesFeed { id: fixture }

    function at(day) { return new Date(2026, 5, day) }

    Component.onCompleted: {
        fixture.load([
            { id: "read", title: "Read 20 pages", type: 0, daily: true, day: at(1),
              completedOn: [at(1), at(2), at(3), at(5), at(6), at(7), at(8), at(9), at(10)] },
            { id: "run", title: "Morning run", type: 0, daily: true, day: at(3),
              completedOn: [at(3), at(4), at(8), at(10)] },
            { id: "report", title: "Quarterly report", type: 1, day: at(10), completedOn: [at(10)] },
            { id: "dentist", title: "Dentist", type: 2, day: at(10) },
            { id: "call", title: "Call the bank", type: 1, day: at(12) }
        ])
    }

    component Bar: Item {
        id: bar
        property string mode: "timeline"
        property int daysCount: 1
        readonly property alias navigation: navigation
        width: root.width - 48
        height: 52
        x: 24
        ModeSwitcher {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            mode: bar.mode
            modeOrder: ["timeline", "list", "days", "calendar"]
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            DaysCountSlider {
                visible: bar.mode === "days"
                anchors.verticalCenter: parent.verticalCenter
                value: bar.daysCount
                compact: true
                fixedSize: true
            }
            DaysCountSlider {
                visible: bar.mode === "days" && bar.daysCount > 1
                anchors.verticalCenter: parent.verticalCenter
                value: 3
                maxDays: bar.daysCount
                compact: true
                fixedSize: true
            }
            CalendarZoomToggle {
                visible: bar.mode === "calendar"
                anchors.verticalCenter: parent.verticalCenter
                zoom: "month"
            }
            DayNavigation {
                id: navigation
                anchors.verticalCenter: parent.verticalCenter
                mode: bar.mode
                daysCount: bar.daysCount
                selectedDay: root.day
                now: root.now
                calendarYear: 2026
                calendarMonth: at(1)
                snapshot: fixture.snapshot
                progress: bar.mode === "days" ? 0.45 : 0.7
                showCompleted: bar.mode === "list"
                showCompletedChange: value => {}
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.scene === "desktopBar"
        sourceComponent: Column {
            topPadding: 24
            spacing: 16
            Bar { mode: "timeline" }
            Bar { mode: "days"; daysCount: 5 }
            Bar { mode: "days"; daysCount: 1 }
            Bar { mode: "calendar" }
            Bar { mode: "list" }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.scene === "pillCard"
        sourceComponent: Item {
            Bar {
                id: cardBar
                y: 24
                mode: "days"
                daysCount: 3
            }
            Timer {
                interval: 100
                running: true
                onTriggered: cardBar.navigation.pill.open()
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.scene === "modeMenu"
        sourceComponent: Item {
            Row {
                x: 24
                y: 24
                spacing: 24
                CollapsedModePicker {
                    id: plain
                    viewMode: "list"
                    displayMode: "days"
                    size: 38
                }
                CollapsedModePicker {
                    viewMode: "timeline"
                    displayMode: "days"
                    size: 38
                }
                CollapsedModePicker {
                    id: glass
                    viewMode: "timeline"
                    displayMode: "calendar"
                    size: 52
                    glass: true
                }
            }
            Timer {
                interval: 100
                running: true
                onTriggered: { plain.open(); glass.open() }
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.scene === "mobileControls"
        // The loader sizes its item; the column keeps its margins inside it.
        sourceComponent: Item { Column {
            x: 16
            y: 24
            width: root.width - 32
            spacing: 20
            Rectangle {
                width: parent.width
                height: 60
                radius: height / 2
                color: Theme.colors.surface
                border.width: 1
                border.color: Theme.faded(Theme.colors.border, Theme.Soft)
                Row {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8
                    NavIconButton { icon: "chevron_left_rounded"; anchors.verticalCenter: parent.verticalCenter }
                    CalendarPickerPill {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 2 * 36 - 16
                        label: "Today, 10 June 2026"
                        selectedDay: root.day
                        now: root.now
                        snapshot: fixture.snapshot
                        background: "transparent"
                        expand: true
                        horizontalPadding: 16
                        verticalPadding: 8
                        labelStyle: Theme.text.titleMedium
                        labelWeight: Font.Bold
                        labelLetterSpacing: -0.3
                    }
                    NavIconButton { icon: "chevron_right_rounded"; anchors.verticalCenter: parent.verticalCenter }
                }
            }
            CalendarPickerPill {
                width: parent.width
                label: "10–12 June 2026"
                selectedDay: root.day
                now: root.now
                snapshot: fixture.snapshot
                progress: 0.6
                showCompleted: true
                showCompletedChange: value => {}
                background: Theme.colors.gridFill
                expand: true
                horizontalPadding: 16
                verticalPadding: 8
                labelStyle: Theme.text.titleMedium
                labelWeight: Font.Bold
                labelLetterSpacing: -0.3
            }
            DaysCountSlider {
                width: parent.width
                value: 3
            }
        } }
    }
}
