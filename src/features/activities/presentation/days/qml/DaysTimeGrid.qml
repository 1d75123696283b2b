import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline
import Quelta.Activities

// The days grid's drawing surface: the hour axis on the left and, beside it, a horizontally scrolling
// strip of day columns 24 × 80 px high under the day-columns header. The blocks come from the days mode
// (`blockDelegate` over its model's rows, already in grid coordinates); a tap on empty space asks for a
// new activity at that day and time.
Item {
    id: grid

    property appColors colors: Theme.colors
    property DaysGridModel model: null
    property bool snap: false
    property Component blockDelegate: null
    property string timeFormat: ""
    // The app's language, which the hour labels follow rather than the system's locale.
    property bool russian: Qt.uiLanguage.startsWith("ru")
    property real textScale: 1

    readonly property real topInset: DaysRules.gridTopInset(grid.textScale)
    readonly property real columnWidth: grid.model ? grid.model.columnWidth : 0
    readonly property int columnCount: grid.model ? grid.model.days.length : 0
    readonly property alias strip: strip
    readonly property alias columnStack: stack
    readonly property color lineColor: Theme.withAlpha(grid.colors.border, 0.39)
    readonly property var hourLabels: DaysRules.hourLabels(grid.timeFormat, grid.russian)
    // The block over whose handle the resize cursor shows (the hovered or resized one), or null.
    property Item handleCursorBlock: null

    signal emptyTapped(date day, date dueDate)

    implicitHeight: grid.topInset + 1920
    height: implicitHeight

    Item {
        id: axis
        x: 20
        width: 40
        height: parent.height

        HairlineBox {
            anchors.fill: parent
            rightEdge: true
            snap: true
            color: grid.lineColor
        }
        Repeater {
            model: 24
            StyledText {
                required property int index
                readonly property bool major: DaysRules.isMajorHour(index)
                objectName: "hourLabel" + index
                width: 36
                y: grid.topInset + index * 80 - 8
                horizontalAlignment: Text.AlignRight
                font.pixelSize: major ? 11 : 10
                font.weight: major ? Font.DemiBold : Font.Normal
                color: major ? grid.colors.textSecondary : grid.colors.textTertiary
                text: grid.hourLabels[index]
            }
        }
    }

    AppFlickable {
        id: strip
        objectName: "dayStrip"
        sidewaysWheel: false
        x: 60
        width: Math.max(0, grid.width - 80)
        height: grid.height
        contentWidth: grid.columnCount * grid.columnWidth
        contentHeight: grid.height
        snapStep: grid.snap ? grid.columnWidth : 0

        DayColumnsHeader {
            width: strip.contentWidth
            days: grid.model ? grid.model.days : []
            today: grid.model && !isNaN(grid.model.now) ? grid.model.now : new Date()
            textScale: grid.textScale
        }

        Item {
            id: stack
            objectName: "columnStack"
            y: grid.topInset
            width: strip.contentWidth
            height: 1920

            DaysGridLines {
                anchors.fill: parent
                columnWidth: grid.columnWidth
                columns: grid.columnCount
                todayIndex: grid.model ? grid.model.todayIndex : -1
                highlightColor: grid.colors.gridFill
                lineColor: grid.lineColor
                dotColor: Theme.withAlpha(grid.colors.border, 0.52)
            }
            MouseArea {
                objectName: "emptySpace"
                anchors.fill: parent
                onClicked: mouse => {
                    const tap = grid.model.emptyTap(mouse.x, mouse.y)
                    if (tap.day !== undefined)
                        grid.emptyTapped(tap.day, tap.dueDate)
                }
            }
            Repeater {
                model: grid.model
                delegate: grid.blockDelegate
            }
            NowLineHorizontal {
                objectName: "nowLine"
                readonly property date now: grid.model ? grid.model.now : new Date()
                visible: grid.model !== null && grid.model.todayIndex >= 0
                x: (grid.model ? grid.model.todayIndex : 0) * grid.columnWidth
                y: (now.getHours() + now.getMinutes() / 60) * 80 - 1 - (height - 2) / 2
                z: 10000000
                width: grid.columnWidth
            }
        }
        // The resize cursor over one block's handle: a single item beside the blocks, not one on each, so a
        // pointer move's search for the cursor to show never visits the blocks. It takes no button.
        MouseArea {
            readonly property Item target: grid.handleCursorBlock
            objectName: "resizeCursor"
            visible: target !== null
            acceptedButtons: Qt.NoButton
            cursorShape: Qt.SizeVerCursor
            x: target ? target.x : 0
            y: stack.y + (target ? target.y + target.height - 16 : 0)
            width: target ? target.width : 0
            height: 16
        }
    }
}
