import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// Holds the place of the shared day-columns header (same inputs and measures) until it lands: one
// column per day with the short weekday and the day number in a circle, today's in the accent colour.
Item {
    id: header

    property var days: []
    property date now: new Date()
    property appColors colors: Theme.colors
    property real textScale: 1

    implicitHeight: DaysRules.headerHeight(header.textScale)
    height: implicitHeight

    Row {
        Repeater {
            model: header.days
            Item {
                id: column
                required property var modelData
                readonly property date day: modelData
                readonly property bool today: column.day.getFullYear() === header.now.getFullYear()
                                              && column.day.getMonth() === header.now.getMonth()
                                              && column.day.getDate() === header.now.getDate()
                width: header.days.length > 0 ? header.width / header.days.length : 0
                height: header.height

                StyledText {
                    y: 6
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 10 * header.textScale
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.5
                    lineHeight: 1.3
                    color: column.today ? header.colors.taskAccent : header.colors.textTertiary
                    text: column.day.toLocaleDateString(Qt.locale(), "ddd").toUpperCase()
                }
                Rectangle {
                    readonly property real size: DaysRules.circleSize(header.textScale)
                    y: 6 + 13 * header.textScale + 2
                    x: (parent.width - size) / 2
                    width: size
                    height: size
                    radius: size / 2
                    color: column.today ? header.colors.taskAccent : "transparent"
                    StyledText {
                        anchors.centerIn: parent
                        font.pixelSize: 13 * header.textScale
                        font.weight: Font.Bold
                        color: column.today ? "white" : header.colors.textPrimary
                        text: column.day.getDate()
                    }
                }
            }
        }
    }
}
