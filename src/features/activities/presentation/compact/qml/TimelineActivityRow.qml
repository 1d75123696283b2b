import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// One row of the day column: the start time on the axis at x 30, the children toggle of a parent, and the
// card (long press reschedules, a swipe completes, a tap opens).
Item {
    id: row

    property activityValue activity
    property date day: new Date()
    property date now: new Date()
    property int childCount: 0
    property bool expanded: false
    property string parentTitle: ""
    property string timeLabel: ""
    property bool isLastEnded: false
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property real axisX: 30
    readonly property real timeColumnWidth: 60
    readonly property alias label: labelBox

    signal toggleExpand()
    signal openRequested(activityValue activity, date day)
    signal completeRequested(activityValue activity)
    signal rescheduleRequested(activityValue activity)

    implicitHeight: Math.max(card.implicitHeight, labelBox.height)
    height: implicitHeight

    // The left part of a parent's row folds and unfolds its children.
    MouseArea {
        objectName: "expandArea"
        visible: row.childCount > 0
        width: 80
        height: parent.height
        onClicked: row.toggleExpand()
    }

    Rectangle {
        x: row.axisX
        width: 1
        height: parent.height
        color: Theme.withAlpha(Theme.colors.border, 0.325)
    }
    Rectangle {
        id: labelBox
        objectName: "timeLabel"
        x: row.axisX - width / 2
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(row.timeColumnWidth, timeText.implicitWidth + 4)
        height: timeText.implicitHeight + 8
        color: Theme.colors.background
        StyledText {
            id: timeText
            anchors.centerIn: parent
            text: row.timeLabel
            style: Theme.text.labelMedium
            font.weight: Font.Medium
            color: Theme.colors.textTertiary
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Row {
        x: row.timeColumnWidth
        width: row.width - row.timeColumnWidth
        spacing: 0

        Item {
            objectName: "childrenToggle"
            visible: row.childCount > 0
            width: visible ? toggleBody.width + 4 : 0
            height: card.height
            Item {
                id: toggleBody
                width: Math.max(20, badgeText.implicitWidth + 8)
                height: 20
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    objectName: "childBadge"
                    anchors.fill: parent
                    radius: height / 2
                    color: Theme.colors.accent
                    opacity: row.expanded ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                    StyledText {
                        id: badgeText
                        anchors.centerIn: parent
                        anchors.verticalCenterOffset: -1
                        text: String(row.childCount)
                        style: Theme.text.labelSmall
                        font.weight: Font.Bold
                        lineHeight: 1.0
                        color: "white"
                    }
                }
                Icon {
                    objectName: "childChevron"
                    anchors.centerIn: parent
                    name: "expand_more"
                    iconStyle: Icons.Round
                    size: 20
                    color: Theme.colors.accent
                    opacity: row.expanded ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: row.toggleExpand()
                }
            }
        }
        Item { width: 4; height: 1 }

        HoldDragArea {
            id: hold
            objectName: "cardHold"
            width: parent.width - x
            height: card.height
            onLiftedChanged: {
                if (hold.lifted)
                    row.rescheduleRequested(row.activity)
            }

            SwipeToCompleteCard {
                id: swipe
                width: parent.width
                height: card.height
                radius: 24
                color: ActivityViewRules.typeColorFor(row.activity, Theme.colors)
                onCompleted: row.completeRequested(row.activity)

                InstantPressedFeedback {
                    objectName: "cardFeedback"
                    width: swipe.width
                    height: card.height
                    radius: 24
                    minPressed: 110
                    tapDelay: 40
                    tapAction: () => row.openRequested(row.activity, row.day)

                    ActivityCard {
                        id: card
                        width: swipe.width
                        activity: row.activity
                        day: row.day
                        compact: true
                        parentTitle: row.parentTitle
                        elapsedFraction: ActivityViewRules.elapsedFraction(row.activity, row.day, row.now)
                        showHint: row.isLastEnded
                        timeFormat: row.timeFormat
                        russian: row.russian
                        onCompletionTapped: row.completeRequested(row.activity)
                    }
                }
            }
        }
    }
}
