import QtQuick
import Quelta.Theme
import Quelta.Shared

// Seven days as bars of the share done, the last one the selected day; each column selects its day.
Row {
    id: chart

    // [{ date, label, day, height (-1: nothing planned), complete }]
    property var days: []
    property var selectedKey: ""
    property bool play: false
    property var keyOf: null

    signal daySelected(var day)

    // Seven columns that stay while their days change, so a bar moves from its last height.
    Repeater {
        model: 7
        Item {
            id: column
            required property int index
            readonly property var modelData: chart.days[index] || ({ date: null, label: "", day: "", height: -1,
                                                                     complete: false })
            readonly property bool selected: !!modelData.date && !!chart.keyOf && chart.keyOf(modelData.date) === chart.selectedKey
            objectName: "barColumn" + index
            width: chart.width / 7
            height: 104 + 44

            Rectangle {
                objectName: "track"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 12
                height: 104
                radius: 6
                color: Theme.colors.subtleFill

                Rectangle {
                    objectName: "bar"
                    visible: column.modelData.height >= 0
                    anchors.bottom: parent.bottom
                    width: 12
                    radius: 6
                    height: chart.play ? Math.max(0, column.modelData.height) : 0
                    color: column.modelData.complete ? Theme.colors.success : Theme.colors.accent
                    Behavior on height {
                        NumberAnimation { duration: 500; easing.type: Easing.OutCubic }
                    }
                }
            }
            Column {
                y: 104 + 8
                anchors.horizontalCenter: parent.horizontalCenter
                StyledText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    style: Theme.text.labelSmall
                    font.weight: column.selected ? Font.Bold : Font.Normal
                    color: column.selected ? Theme.colors.textPrimary : Theme.colors.textTertiary
                    text: column.modelData.label
                }
                StyledText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    style: Theme.text.labelSmall
                    font.weight: column.selected ? Font.Bold : Font.Normal
                    color: column.selected ? Theme.colors.accent : Theme.colors.textTertiary
                    text: column.modelData.day
                }
            }
            TapHandler {
                onTapped: {
                    if (column.modelData.date)
                        chart.daySelected(column.modelData.date)
                }
            }
        }
    }
}
