import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers

// The Monday-first month grid: a header with arrows, the weekday row, the days as numbered circles and,
// with `showToday`, a "Today" link. It keeps only the month shown; the selected day belongs to the owner,
// which hears of taps through `selected` and passes the new selection back.
Item {
    id: root

    property date selectedDate: new Date()
    // The owner's clock; when unset the current time is read.
    property var now: undefined
    // Days before this one's calendar day cannot be chosen; undefined for none.
    property var minDate: undefined
    // A function from a day (Date) to a circle colour or undefined; undefined for none.
    property var dayColor: undefined
    property bool showToday: false
    property real cellSize: 40
    property real circleSize: 30
    property bool expand: false
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property date visibleMonth: internal.visibleMonth
    signal selected(date day)
    signal todayRequested()

    function stepMonth(delta) {
        internal.visibleMonth = Pickers.stepMonth(internal.visibleMonth, delta)
    }

    implicitWidth: 7 * root.cellSize
    implicitHeight: column.implicitHeight

    QtObject {
        id: internal
        property date visibleMonth: Pickers.firstOfMonth(root.selectedDate)
        property date lastSelected: root.selectedDate
        readonly property real slot: root.expand ? column.width / 7 : root.cellSize
        readonly property var cells: Pickers.monthCells(internal.visibleMonth, root.selectedDate,
                                                        root.now === undefined ? new Date() : root.now,
                                                        root.minDate === undefined ? null : root.minDate)
    }
    onSelectedDateChanged: {
        internal.visibleMonth = Pickers.monthAfterSelection(internal.visibleMonth, internal.lastSelected,
                                                            root.selectedDate)
        internal.lastSelected = root.selectedDate
    }

    Column {
        id: column
        width: root.expand ? root.width : 7 * root.cellSize

        Item {
            width: parent.width
            height: 32
            CalendarArrowButton {
                id: back
                objectName: "previousMonth"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                iconName: "chevron_left"
                onClicked: root.stepMonth(-1)
            }
            StyledText {
                objectName: "monthTitle"
                anchors.left: back.right
                anchors.right: forward.left
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                style: Theme.text.titleMedium
                font.weight: Font.Bold
                color: Theme.colors.textPrimary
                text: Pickers.monthTitle(internal.visibleMonth, root.russian)
            }
            CalendarArrowButton {
                id: forward
                objectName: "nextMonth"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: "chevron_right"
                onClicked: root.stepMonth(1)
            }
        }
        Item { width: 1; height: 8 }
        Row {
            Repeater {
                model: Pickers.weekdayLabels(root.russian)
                StyledText {
                    required property string modelData
                    required property int index
                    width: internal.slot
                    horizontalAlignment: Text.AlignHCenter
                    style: Theme.text.labelSmall
                    color: index >= 5 ? Theme.colors.error : Theme.colors.textSecondary
                    text: modelData
                }
            }
        }
        Item { width: 1; height: 2 }
        Grid {
            id: grid
            objectName: "dayGrid"
            columns: 7
            Repeater {
                model: internal.cells
                Item {
                    id: cell
                    required property var modelData
                    readonly property var info: modelData
                    readonly property color fill: cell.info.selected ? Theme.colors.accent
                                                  : (cell.info.day > 0 && root.dayColor
                                                     ? (root.dayColor(cell.info.date) ?? "transparent")
                                                     : "transparent")
                    objectName: cell.info.day > 0 ? "day" + cell.info.day : "blank"
                    width: internal.slot
                    height: root.cellSize
                    Rectangle {
                        objectName: "circle"
                        visible: cell.info.day > 0
                        anchors.centerIn: parent
                        anchors.verticalCenterOffset: -3
                        width: root.circleSize
                        height: root.circleSize
                        radius: width / 2
                        color: cell.fill
                        StyledText {
                            objectName: "number"
                            anchors.centerIn: parent
                            style: Theme.text.bodySmall
                            font.weight: cell.info.selected || cell.info.today ? Font.Bold : Font.Medium
                            text: cell.info.day
                            color: cell.info.tone === "disabled" ? Theme.colors.textTertiary
                                 : cell.info.tone === "selected" ? "white"
                                 : cell.info.tone === "today" ? Theme.colors.accent
                                 : cell.info.tone === "weekend" ? Theme.colors.error
                                 : Theme.colors.textPrimary
                        }
                    }
                    TapHandler {
                        enabled: cell.info.day > 0 && !cell.info.disabled
                        onTapped: root.selected(cell.info.date)
                    }
                }
            }
        }
        Item { width: 1; height: 4; visible: root.showToday }
        Item {
            visible: root.showToday
            width: parent.width
            height: todayText.implicitHeight + 8
            StyledText {
                id: todayText
                objectName: "todayLink"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 8
                rightPadding: 8
                style: Theme.text.bodySmall
                font.weight: Font.DemiBold
                color: Theme.colors.accent
                text: root.russian ? "Сегодня" : "Today"
                TapHandler { onTapped: root.todayRequested() }
            }
        }
    }
}
