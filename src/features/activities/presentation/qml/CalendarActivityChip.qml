import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// One occurrence in a day box of the month view: a dot in its colour, "↳ " for a child, the time in the
// user's format and the title on one line; tinted while the pointer is over it.
Item {
    id: chip

    property activityValue activity
    property bool isChild: false
    // "h12", "h24", "system", or empty while the settings load.
    property string timeFormat: ""
    property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property bool hovered: hover.hovered
    readonly property color typeColor: ActivityRules.typeColor(chip.activity, Theme.colors)
    readonly property string timeText: ActivityRules.timeText(chip.activity, chip.timeFormat, chip.russian)

    signal tapped()

    implicitHeight: 20
    height: 20

    Rectangle {
        objectName: "chipFill"
        anchors.fill: parent
        radius: 4
        color: Theme.faded(chip.typeColor, chip.hovered ? Theme.Tint : Theme.Wash)
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        spacing: 4

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: chip.typeColor
        }
        StyledText {
            objectName: "chipText"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 10
            style: Theme.text.labelSmall
            font.weight: Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.StyledText
            readonly property string plain: (chip.isChild ? "↳ " : "") + (chip.timeText ? chip.timeText + " " : "")
                                            + chip.activity.title
            text: (chip.isChild ? "<font color=\"" + Theme.colors.textSecondary + "\">↳ </font>" : "")
                  + (chip.timeText ? "<font color=\"" + Theme.colors.textSecondary + "\">" + chip.timeText + " </font>" : "")
                  + "<font color=\"" + Theme.colors.textPrimary + "\">" + chip.escapeHtml(chip.activity.title) + "</font>"
        }
    }

    function escapeHtml(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: chip.tapped()
    }
}
