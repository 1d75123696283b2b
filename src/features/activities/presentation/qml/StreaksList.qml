import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// The current and best streaks of the recurring activities, one row each.
Column {
    id: list

    // [{ activity, title, current, best }]
    property var streaks: []
    property bool russian: Qt.uiLanguage.startsWith("ru")

    component Metric: Column {
        id: metric
        property string iconName
        property color iconColor
        property int value
        property string label
        width: 64
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 2
            Icon {
                objectName: "metricIcon"
                anchors.verticalCenter: parent.verticalCenter
                name: metric.iconName
                iconStyle: Icons.Round
                size: 16
                color: metric.value === 0 ? Theme.colors.neutralGray : metric.iconColor
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.titleSmall
                font.weight: Font.Bold
                text: metric.value
            }
        }
        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            style: Theme.text.labelSmall
            color: Theme.colors.textTertiary
            text: metric.label
        }
    }

    Repeater {
        model: list.streaks
        Column {
            id: entry
            required property var modelData
            required property int index
            width: list.width
            HairlineDivider { visible: entry.index > 0; width: list.width }
            Item {
                width: list.width
                height: 48
                Rectangle {
                    id: dot
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10
                    height: 10
                    radius: 5
                    color: ActivityRules.typeColor(entry.modelData.activity, Theme.colors)
                }
                StyledText {
                    anchors.left: dot.right
                    anchors.leftMargin: 10
                    anchors.right: metrics.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    style: Theme.text.bodyMedium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: entry.modelData.title
                }
                Row {
                    id: metrics
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    Metric {
                        objectName: "currentStreak"
                        iconName: "local_fire_department"
                        iconColor: Theme.colors.warning
                        value: entry.modelData.current
                        label: list.russian ? "Текущая" : "Current"
                    }
                    Metric {
                        objectName: "bestStreak"
                        iconName: "emoji_events"
                        iconColor: Theme.colors.amber
                        value: entry.modelData.best
                        label: list.russian ? "Лучшая" : "Best"
                    }
                }
            }
        }
    }
}
