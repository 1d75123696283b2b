import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The bar that floats in at the top of the compact activities page once its header has scrolled away: a
// capsule with the day navigation and, beside it, the glass mode picker; in the calendar display the
// picker alone. `actions` holds one group per state (list, calendar, timelineOrDays), each
// { prev, next, today, selectList, selectDisplayMode(mode) }; the bar runs the group of its state.
Item {
    id: bar

    property var colors: Theme.colors
    property string viewMode: "timeline"
    property string displayMode: "timeline"
    property var modeOrder: []
    property string label
    property date startDay: new Date()
    property date now: new Date()
    property activitiesSnapshot snapshot
    property var actions: ({})
    readonly property string state: bar.viewMode === "list" ? "list"
                                                            : (bar.displayMode === "calendar" ? "calendar"
                                                                                              : "timelineOrDays")
    readonly property var group: bar.actions[bar.state] || ({})
    readonly property alias picker: picker

    signal daySelected(date day)

    function run(name, argument) {
        const action = bar.group[name]
        if (action)
            action(argument)
    }

    objectName: "mobileFloatingNavBar"
    implicitHeight: 52

    BoxShadow {
        visible: capsule.visible
        x: capsule.x
        y: capsule.y
        width: capsule.width
        height: capsule.height
        radius: capsule.radius
        color: Theme.colors.shadow
        blur: 18
        offsetY: 6
    }
    Rectangle {
        id: capsule
        objectName: "floatingCapsule"
        visible: bar.state !== "calendar"
        anchors.left: parent.left
        anchors.right: picker.left
        anchors.rightMargin: 10
        height: 52
        radius: height / 2
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        clip: true

        NavIconButton {
            id: prevButton
            objectName: "floatingPrev"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            icon: "chevron_left"
            onTap: bar.run("prev")
        }
        CalendarPickerPill {
            objectName: "floatingPill"
            anchors.left: prevButton.right
            anchors.right: nextButton.left
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            label: bar.label
            selectedDay: bar.startDay
            snapshot: bar.snapshot
            background: "transparent"
            labelStyle: Theme.text.titleMedium
            labelWeight: Font.Bold
            labelLetterSpacing: -0.3
            now: bar.now
            opensCalendar: true
            expand: true
            horizontalPadding: 16
            verticalPadding: 8
            overlayGap: 16
            progress: 0
            showCompleted: false
            showCompletedChange: null
            onToday: bar.run("today")
            onDaySelected: day => bar.daySelected(day)
        }
        NavIconButton {
            id: nextButton
            objectName: "floatingNext"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            icon: "chevron_right"
            onTap: bar.run("next")
        }
    }
    CollapsedModePicker {
        id: picker
        objectName: "floatingModePicker"
        anchors.right: parent.right
        anchors.verticalCenter: capsule.verticalCenter
        size: 52
        glass: true
        viewMode: bar.viewMode
        displayMode: bar.displayMode
        modeOrder: bar.modeOrder
        onSelectList: bar.run("selectList")
        onSelectDisplayMode: mode => bar.run("selectDisplayMode", mode)
    }
}
