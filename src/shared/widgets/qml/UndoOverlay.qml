import QtQuick
import Quelta.Theme
import Quelta.Shared

// The plate offered after completing an activity: a countdown, "Completed", the title and an undo button.
NotificationPlate {
    id: plate

    property string title
    property var undoAction: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool compact: ViewUtils.isCompact(parent ? parent.width : 0)
    readonly property real ringSize: plate.compact ? 40 : 36
    readonly property real gap: plate.compact ? 16 : 12
    property real elapsed
    readonly property countdown countdown: ViewUtils.undoCountdown(plate.elapsed, plate.duration)

    accentColor: Theme.colors.taskAccent
    duration: ViewUtils.undoToastDuration

    NumberAnimation on elapsed {
        from: 0
        to: plate.duration
        duration: plate.duration
        running: true
    }

    Item {
        width: parent.width
        height: Math.max(plate.ringSize, column.implicitHeight, undoButton.height)

        Item {
            id: ring
            width: plate.ringSize
            height: plate.ringSize
            anchors.verticalCenter: parent.verticalCenter

            ProgressRing {
                anchors.fill: parent
                value: plate.countdown.progress
                strokeWidth: 3
                color: plate.accentColor
                trackColor: Theme.faded(plate.accentColor, Theme.Wash)
            }
            StyledText {
                objectName: "secondsLeft"
                anchors.centerIn: parent
                text: plate.countdown.secondsLeft
                style: Theme.text.titleLarge
                font.weight: Font.Bold
                color: plate.accentColor
            }
        }

        Column {
            id: column
            anchors.left: ring.right
            anchors.leftMargin: plate.gap
            anchors.right: undoButton.left
            anchors.rightMargin: plate.gap
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            StyledText {
                objectName: "completedLabel"
                text: plate.russian ? "Завершено" : "Completed"
                style: Theme.text.labelMedium
                color: plate.accentColor
                font.letterSpacing: 0.5
            }
            StyledText {
                objectName: "undoTitle"
                width: parent.width
                text: plate.title
                style: Theme.text.bodyMedium
                color: Theme.colors.textPrimary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        Rectangle {
            id: undoButton
            objectName: "undoButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: buttonRow.implicitWidth + 2 * plate.gap
            height: buttonRow.implicitHeight + 16
            radius: 12
            color: plate.accentColor

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Theme.colors.hoverFill
                visible: buttonArea.pressed
            }

            Row {
                id: buttonRow
                anchors.centerIn: parent
                spacing: 6
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "undo"
                    size: 18
                    color: "white"
                }
                StyledText {
                    objectName: "undoLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: plate.russian ? "ОТМЕНИТЬ" : "UNDO"
                    style: Theme.text.bodySmall
                    font.weight: Font.Bold
                    font.letterSpacing: 0.5
                    color: "white"
                }
            }

            MouseArea {
                id: buttonArea
                anchors.fill: parent
                onClicked: {
                    if (plate.undoAction)
                        plate.undoAction()
                    plate.dismiss()
                }
            }
            Accessible.role: Accessible.Button
        }
    }
}
