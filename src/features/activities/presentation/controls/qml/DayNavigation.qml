import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The desktop mode bar's day navigation: the previous button, the day pill and the next button. The
// pill names the shown day, range, month or year; in the calendar mode a tap on it means today.
Row {
    id: nav

    // "timeline", "days", "calendar" or "list".
    property string mode: "timeline"
    property int daysCount: 1
    property date selectedDay: new Date()
    property int calendarYear: new Date().getFullYear()
    // "month" or "year".
    property string calendarZoom: "month"
    property date calendarMonth: new Date(new Date().getFullYear(), new Date().getMonth(), 1)
    property bool showCompleted: false
    // (bool) → nothing: the new value of the show-completed filter.
    property var showCompletedChange: null
    // The activities and their exception index, for the pill's card.
    property activitiesSnapshot snapshot
    property real progress: 0
    // The clock the label's "Today" is read from; the current time when undefined.
    property var now: undefined
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property string rangeLabel: ActivityControls.dayNavigationLabel(
        nav.mode, nav.daysCount, nav.selectedDay, nav.calendarYear, nav.calendarZoom, nav.calendarMonth,
        nav.now !== undefined && nav.now !== null ? nav.now : new Date(), nav.russian)
    readonly property alias pill: pill

    signal prev()
    signal next()
    signal today()
    signal daySelected(date day)

    objectName: "dayNavigation"
    spacing: 6

    component ArrowButton: Item {
        id: round
        property string iconName
        signal tap()
        width: 32
        height: 32
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.colors.gridFill
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.colors.hoverFill
            visible: roundArea.containsMouse
        }
        Icon {
            anchors.centerIn: parent
            name: round.iconName
            iconStyle: Icons.Round
            size: 16
            color: Theme.colors.textPrimary
        }
        MouseArea {
            id: roundArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: round.tap()
        }
        Accessible.role: Accessible.Button
        Accessible.name: round.iconName
    }

    ArrowButton {
        objectName: "previousButton"
        anchors.verticalCenter: parent.verticalCenter
        iconName: "chevron_left"
        onTap: nav.prev()
    }
    CalendarPickerPill {
        id: pill
        anchors.verticalCenter: parent.verticalCenter
        label: nav.rangeLabel
        selectedDay: nav.selectedDay
        snapshot: nav.snapshot
        progress: nav.progress
        showCompleted: nav.showCompleted
        showCompletedChange: nav.showCompletedChange
        background: Theme.colors.gridFill
        opensCalendar: nav.mode !== "calendar"
        expand: false
        horizontalPadding: 12
        verticalPadding: 6
        minHeight: 32
        overlayGap: 8
        labelStyle: Theme.text.bodySmall
        labelWeight: Font.DemiBold
        labelLetterSpacing: -0.2
        onDaySelected: day => nav.daySelected(day)
        onToday: nav.today()
        onTap: nav.today()
    }
    ArrowButton {
        objectName: "nextButton"
        anchors.verticalCenter: parent.verticalCenter
        iconName: "chevron_right"
        onTap: nav.next()
    }
}
