import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// The end date of a recurrence: "Until 5 Mar 2031" (or "Select date"); a tap picks the date, the clear
// mark only clears it. A pill on wide windows, a full-width row otherwise.
Item {
    id: root

    property var date: undefined
    property var pickAction: null
    property var clearAction: null
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false
    readonly property bool hasDate: root.date !== undefined && root.date !== null

    objectName: "endDateRow"
    implicitHeight: root.wide ? 40 : 48

    InstantPressedFeedback {
        objectName: "endDatePick"
        anchors.fill: parent
        radius: root.wide ? height / 2 : 12
        tapAction: () => { if (root.pickAction) root.pickAction() }
        Rectangle {
            visible: root.wide
            anchors.fill: parent
            radius: height / 2
            color: Theme.colors.raisedSurface
            border.width: 1
            border.color: Theme.colors.border
        }
        ActivityFieldIcon {
            id: leading
            x: root.wide ? 12 : 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "event_busy_rounded"
            size: root.wide ? 18 : 22
            color: Theme.colors.textSecondary
        }
        StyledText {
            objectName: "endDateText"
            x: leading.x + leading.width + 10
            width: root.width - x - (root.hasDate ? 64 : 36)
            anchors.verticalCenter: parent.verticalCenter
            style: root.wide ? Theme.text.bodyMedium : Theme.text.bodyLarge
            color: root.hasDate ? Theme.colors.textPrimary : Theme.colors.textSecondary
            lineHeight: 1
            elide: Text.ElideRight
            text: ActivityDetailFields.endDateText(root.date, Qt.uiLanguage.startsWith("ru"))
        }
        ActivityFieldIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: root.wide ? 10 : 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "chevron_right_rounded"
            size: 20
            color: Theme.colors.textTertiary
        }
    }
    InstantPressedFeedback {
        objectName: "endDateClear"
        visible: root.hasDate
        anchors.right: parent.right
        anchors.rightMargin: (root.wide ? 10 : 4) + 24
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
        radius: 14
        tapAction: () => { if (root.clearAction) root.clearAction() }
        ActivityFieldIcon {
            anchors.centerIn: parent
            iconName: "close_rounded"
            size: 16
            color: Theme.colors.textSecondary
        }
    }
}
