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
    // The controls of the days and calendar modes are made when their mode first shows, and kept.
    property bool daysShown: false
    property bool calendarShown: false

    signal modePicked(string mode)
    signal daysCountPicked(int count)
    signal visibleColumnsPicked(int columns)
    signal calendarZoomPicked(string zoom)
    signal prev()
    signal next()
    signal today()
    signal daySelected(date day)
    signal showCompletedPicked(bool show)

    function noteModeShown() {
        if (bar.mode === "days")
            bar.daysShown = true
        else if (bar.mode === "calendar")
            bar.calendarShown = true
    }

    // The switcher is always shown in full: when the controls at the right do not fit beside it (a
    // narrow window, the calendar's zoom toggle), they move to a line of their own below it rather
    // than being drawn over its tabs.
    readonly property bool stacked: switcher.width + 16 + trailing.width > bar.width
    readonly property real lineHeight: Math.max(switcher.implicitHeight, trailing.implicitHeight, 36)

    objectName: "desktopModeBar"
    onModeChanged: bar.noteModeShown()
    implicitHeight: bar.stacked ? switcher.implicitHeight + 12 + trailing.implicitHeight : bar.lineHeight

    ModeSwitcher {
        id: switcher
        anchors.left: parent.left
        y: bar.stacked ? 0 : (bar.lineHeight - height) / 2
        mode: bar.mode
        modeOrder: bar.modeOrder
        onChanged: mode => bar.modePicked(mode)
    }
    Row {
        id: trailing
        objectName: "modeBarTrailing"
        anchors.right: parent.right
        y: bar.stacked ? switcher.height + 12 : (bar.lineHeight - height) / 2
        spacing: 12

        Loader {
            visible: bar.mode === "days"
            active: bar.daysShown
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: DaysCountSlider {
                objectName: "daysSlider"
                value: Math.max(1, Math.min(7, bar.lastDaysCount))
                compact: true
                fixedSize: true
                onChanged: value => bar.daysCountPicked(value)
            }
        }
        Loader {
            visible: bar.mode === "days" && bar.daysCount > 1
            active: bar.daysShown
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: DaysCountSlider {
                objectName: "columnsSlider"
                value: bar.visibleColumns
                maxDays: bar.daysCount
                compact: true
                fixedSize: true
                onChanged: value => bar.visibleColumnsPicked(value)
            }
        }
        Loader {
            visible: bar.mode === "calendar"
            active: bar.calendarShown
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: CalendarZoomToggle {
                zoom: bar.calendarZoom
                onChanged: zoom => bar.calendarZoomPicked(zoom)
            }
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
    Component.onCompleted: {
        bar.noteModeShown()
        if (bar.templatesButton)
            bar.templatesButton.parent = templatesSlot
    }
}
