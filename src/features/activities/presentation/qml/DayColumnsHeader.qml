import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The header row above the day columns: the short weekday in upper case and the day number, today in the
// accent colour on a filled circle. The days grid reserves heightFor(textScale) (+ 20) above its hours.
Item {
    id: header

    // Local dates, one per column.
    property var days: []
    property date today: new Date()
    property real textScale: 1
    property bool russian: Qt.uiLanguage.startsWith("ru")

    implicitHeight: ActivityViewRules.heightFor(header.textScale)
    height: implicitHeight

    Row {
        anchors.fill: parent

        Repeater {
            model: header.days

            delegate: Item {
                id: cell
                required property var modelData
                required property int index
                readonly property bool isToday: ActivityViewRules.sameDay(cell.modelData, header.today)

                objectName: "dayHeaderCell" + cell.index
                width: header.days.length > 0 ? header.width / header.days.length : 0
                height: header.height

                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 6
                    spacing: 2

                    Text {
                        objectName: "weekday"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: ActivityViewRules.weekdayShort(cell.modelData, header.russian)
                        font.family: Theme.text.labelSmall.family
                        font.pixelSize: 10 * header.textScale
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.5
                        lineHeight: 1.3
                        color: cell.isToday ? Theme.colors.accent : Theme.colors.textTertiary
                    }
                    Rectangle {
                        objectName: "dayCircle"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: ActivityViewRules.circleSizeFor(header.textScale)
                        height: width
                        radius: width / 2
                        color: cell.isToday ? Theme.colors.accent : "transparent"

                        Text {
                            objectName: "dayNumber"
                            anchors.centerIn: parent
                            text: cell.modelData.getDate()
                            font.family: Theme.text.titleSmall.family
                            font.pixelSize: Theme.text.titleSmall.size * header.textScale
                            font.bold: true
                            color: cell.isToday ? "white" : Theme.colors.textPrimary
                        }
                    }
                }
            }
        }
    }
}
