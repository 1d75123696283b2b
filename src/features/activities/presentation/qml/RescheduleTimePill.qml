import QtQuick
import Quelta.Theme
import Quelta.Shared

// The start or end pill of the reschedule sheet: tinted and outlined in its colour while it is edited;
// dimmed while it holds no time yet.
Rectangle {
    id: pill

    property string iconName
    property string text
    property bool selected: false
    property bool placeholder: false
    property color tone: Theme.colors.accent

    signal tapped()

    implicitWidth: row.implicitWidth + 28
    implicitHeight: 44
    radius: 12
    color: pill.selected ? Theme.faded(pill.tone, Theme.Faint) : Theme.colors.background
    border.width: 1.5
    border.color: pill.selected ? Theme.faded(pill.tone, Theme.Half) : "transparent"
    Behavior on color { ColorAnimation { duration: 150 } }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.iconName
            size: 16
            color: pill.placeholder ? Theme.colors.textTertiary : pill.tone
            opacity: pill.placeholder ? 0.4 : 1
        }
        StyledText {
            objectName: "pillText"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            style: Theme.text.titleMedium
            color: pill.placeholder ? Theme.faded(Theme.colors.textTertiary, Theme.Half) : Theme.colors.textPrimary
        }
    }
    TapHandler {
        gesturePolicy: TapHandler.WithinBounds
        onTapped: pill.tapped()
    }
}
