import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The desktop activities page's mode bar: the mode switcher at the left; at the right the days sliders
// (days mode), the zoom toggle (calendar mode), the day navigation and the templates button. It lays
// out the shell's state and passes the user's choices back; it decides nothing.
Item {
    id: bar

    // "timeline", "days", "calendar" or "list".
    property string mode: "timeline"
    // The stored order, cleaned by the switcher.
    property var modeOrder: []
    property int daysCount: 1
    property int lastDaysCount: 1
    property int visibleColumns: 1
    property date selectedDay: new Date()
    property int calendarYear: new Date().getFullYear()
    property string calendarZoom: "year"
    property date calendarMonth: new Date()
    property bool showCompleted: false
    property activitiesSnapshot snapshot
    property real progress: 0
    property Item templatesButton: null

    signal modePicked(string mode)
    signal daysCountPicked(int count)
    signal visibleColumnsPicked(int columns)
    signal calendarZoomPicked(string zoom)
    signal prev()
    signal next()
    signal today()
    signal daySelected(date day)
    signal showCompletedPicked(bool show)

    objectName: "desktopModeBar"
    implicitHeight: Math.max(switcher.implicitHeight, trailing.implicitHeight, 36)

    ModeSwitcher {
        id: switcher
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        mode: bar.mode
        modeOrder: bar.modeOrder
        onChanged: mode => bar.modePicked(mode)
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        DaysCountSlider {
            objectName: "daysSlider"
            visible: bar.mode === "days"
            anchors.verticalCenter: parent.verticalCenter
            value: Math.max(1, Math.min(7, bar.lastDaysCount))
            compact: true
            fixedSize: true
            onChanged: value => bar.daysCountPicked(value)
        }
        DaysCountSlider {
            objectName: "columnsSlider"
            visible: bar.mode === "days" && bar.daysCount > 1
            anchors.verticalCenter: parent.verticalCenter
            value: bar.visibleColumns
            maxDays: bar.daysCount
            compact: true
            fixedSize: true
            onChanged: value => bar.visibleColumnsPicked(value)
        }
        CalendarZoomToggle {
            visible: bar.mode === "calendar"
            anchors.verticalCenter: parent.verticalCenter
            zoom: bar.calendarZoom
            onChanged: zoom => bar.calendarZoomPicked(zoom)
        }
        DayNavigation {
            anchors.verticalCenter: parent.verticalCenter
            mode: bar.mode
            daysCount: bar.daysCount
            selectedDay: bar.selectedDay
            calendarYear: bar.calendarYear
            calendarZoom: bar.calendarZoom
            calendarMonth: bar.calendarMonth
            showCompleted: bar.showCompleted
            showCompletedChange: show => bar.showCompletedPicked(show)
            snapshot: bar.snapshot
            progress: bar.progress
            onPrev: bar.prev()
            onNext: bar.next()
            onToday: bar.today()
            onDaySelected: day => bar.daySelected(day)
        }
        Item {
            id: templatesSlot
            anchors.verticalCenter: parent.verticalCenter
            width: bar.templatesButton ? bar.templatesButton.width : 0
            height: bar.templatesButton ? bar.templatesButton.height : 0
            visible: !!bar.templatesButton
        }
    }
    onTemplatesButtonChanged: if (bar.templatesButton) bar.templatesButton.parent = templatesSlot
    Component.onCompleted: if (bar.templatesButton) bar.templatesButton.parent = templatesSlot
}
