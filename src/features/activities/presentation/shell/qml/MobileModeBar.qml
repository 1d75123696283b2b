import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The compact activities page's mode bar: round previous and next buttons around the day pill and, in
// the days display, the days slider below them.
Column {
    id: bar

    property date startDay: new Date()
    // The shown day count: 1 in the list view.
    property int daysCount: 1
    property date now: new Date()
    property var colors: Theme.colors
    property string displayMode: "timeline"
    property activitiesSnapshot snapshot
    // (count) → nothing, or null: no days slider.
    property var daysCountChange: null
    property real progress: 0
    property bool showCompleted: false
    property var showCompletedChange: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property string label: DayRangeLabel.text(bar.startDay, bar.daysCount, bar.now, bar.russian)
    readonly property alias pill: pill

    signal prev()
    signal next()
    signal today()
    signal daySelected(date day)

    objectName: "mobileModeBar"
    spacing: 10

    component ChevronButton: Item {
        id: chevron
        property string iconName
        signal tap()
        width: 38
        height: 38
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: chevronArea.pressed ? Theme.colors.hoverFill : Theme.colors.gridFill
        }
        Icon {
            anchors.centerIn: parent
            name: chevron.iconName
            size: 18
            color: Theme.colors.textPrimary
        }
        MouseArea {
            id: chevronArea
            anchors.fill: parent
            onClicked: chevron.tap()
        }
    }

    Row {
        width: bar.width
        spacing: 8
        ChevronButton {
            objectName: "modeBarPrev"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "chevron_left"
            onTap: bar.prev()
        }
        CalendarPickerPill {
            id: pill
            objectName: "modeBarPill"
            anchors.verticalCenter: parent.verticalCenter
            width: bar.width - 2 * 38 - 2 * 8
            label: bar.label
            selectedDay: bar.startDay
            snapshot: bar.snapshot
            background: Theme.colors.gridFill
            labelStyle: Theme.text.titleMedium
            labelWeight: Font.Bold
            labelLetterSpacing: -0.3
            now: bar.now
            opensCalendar: true
            expand: true
            horizontalPadding: 16
            verticalPadding: 8
            overlayGap: 8
            progress: bar.progress
            showCompleted: bar.showCompleted
            showCompletedChange: bar.showCompletedChange
            onToday: bar.today()
            onDaySelected: day => bar.daySelected(day)
        }
        ChevronButton {
            objectName: "modeBarNext"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "chevron_right"
            onTap: bar.next()
        }
    }
    DaysCountSlider {
        objectName: "mobileDaysSlider"
        visible: bar.displayMode === "days" && !!bar.daysCountChange
        width: bar.width
        value: bar.daysCount
        onChanged: value => { if (bar.daysCountChange) bar.daysCountChange(value) }
    }
}
