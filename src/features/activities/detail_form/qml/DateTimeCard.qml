import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// A start or end card of the schedule section: its label and a control of a date segment and a time
// segment. Wide: label above, control filling the width; narrow: label left, control at its own width.
Item {
    id: root

    property string label
    property string dateText
    property string timeText
    property string timeIcon: "schedule_rounded"
    property var dateAction: null
    property var timeAction: null
    property string leadingIcon
    property bool wide: false
    readonly property Item dateSegment: dateSegmentItem
    readonly property Item timeSegment: timeSegmentItem

    implicitHeight: root.wide ? 8 + labelRow.height + 8 + control.height + 8
                              : Math.max(labelRow.height, control.height) + 16

    Row {
        id: labelRow
        x: root.wide ? 8 : 16
        y: root.wide ? 8 : (root.height - height) / 2
        spacing: 8
        ActivityFieldIcon {
            visible: root.leadingIcon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            iconName: root.leadingIcon
            size: 16
            color: Theme.colors.taskAccent
        }
        StyledText {
            objectName: "cardLabel"
            lineHeight: 1
            anchors.verticalCenter: parent.verticalCenter
            style: root.wide ? Theme.text.bodyMedium : Theme.text.bodyLarge
            font.weight: root.wide ? Font.Medium : Font.DemiBold
            color: root.wide ? Theme.colors.textSecondary : Theme.colors.textPrimary
            text: root.label
        }
    }
    Rectangle {
        id: control
        objectName: "cardControl"
        x: root.wide ? 8 : root.width - 8 - width
        y: root.wide ? labelRow.y + labelRow.height + 8 : (root.height - height) / 2
        width: root.wide ? root.width - 16
                         : Math.min(dateSegmentItem.naturalWidth + timeSegmentItem.naturalWidth + 1 + 8,
                                    root.width - 16 - labelRow.width - 16)
        height: Math.max(dateSegmentItem.implicitHeight, timeSegmentItem.implicitHeight) + 8
        radius: 20
        color: Theme.colors.raisedSurface
        border.width: 1
        border.color: Theme.colors.border

        DateTimeSegment {
            id: dateSegmentItem
            objectName: "dateSegment"
            x: 4
            y: 4
            width: root.wide ? (control.width - 9) / 2
                             : Math.min(naturalWidth, (control.width - 9) * naturalWidth
                                                      / (naturalWidth + timeSegmentItem.naturalWidth))
            height: control.height - 8
            wide: root.wide
            iconName: "calendar_today_rounded"
            iconColor: Theme.colors.taskAccent
            text: root.dateText
            action: root.dateAction
        }
        Rectangle {
            id: line
            x: dateSegmentItem.x + dateSegmentItem.width
            width: 1
            height: root.wide ? 20 : 24
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.colors.border
        }
        DateTimeSegment {
            id: timeSegmentItem
            objectName: "timeSegment"
            x: line.x + 1
            y: 4
            width: control.width - 4 - x
            height: control.height - 8
            wide: root.wide
            iconName: root.timeIcon
            iconColor: Theme.colors.info
            text: root.timeText
            action: root.timeAction
        }
    }
}
