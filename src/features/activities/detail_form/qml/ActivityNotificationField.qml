import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// The reminder row: how long before the start the reminder fires, and the reminder picker. Shown only
// while the form has a start time; hiding it keeps the minutes.
Item {
    id: root

    property ActivityDetailFormModel form: null
    readonly property var minutes: root.form ? root.form.notificationMinutes : undefined
    readonly property bool hasValue: root.minutes !== undefined && root.minutes !== null
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property string label: ActivityDetailFields.notificationRowLabel(root.hasValue ? root.minutes : null,
                                                                              root.russian)
    readonly property string bellIcon: root.hasValue ? "notifications_active_outlined" : "notifications_off_outlined"
    readonly property color bellColor: root.hasValue ? Theme.colors.info : Theme.colors.textTertiary
    property var guard: ({ alive: true })

    Component.onDestruction: root.guard.alive = false

    function open() {
        const form = root.form
        if (!form)
            return
        const guard = root.guard
        ActivityPickerFrame.showActivityNotificationPicker(root, anchor.takeAnchor(), form.notificationMinutes,
                                                           result => {
            if (guard.alive)
                ActivityPickerFrame.applyResult(result, value => form.setNotificationMinutes(value))
        })
    }

    objectName: "notificationField"
    visible: root.form ? root.form.dueTime !== undefined : false
    implicitHeight: root.wide ? wideRow.implicitHeight : 48

    PickerAnchorMixin {
        id: anchor
    }

    InstantPressedFeedback {
        id: feedback
        objectName: "fieldTapArea"
        anchors.fill: parent
        radius: root.wide ? 8 : 12
        tapDownAction: point => anchor.recordAnchor(feedback.mapToItem(null, point.x, point.y))
        tapAction: () => root.open()

        Row {
            visible: !root.wide
            x: 16
            width: parent.width - 32
            height: parent.height
            spacing: 12
            ActivityFieldIcon {
                objectName: "bellIcon"
                anchors.verticalCenter: parent.verticalCenter
                iconName: root.bellIcon
                size: 24
                color: root.bellColor
            }
            StyledText {
                objectName: "notificationLabel"
                width: parent.width - 24 - 24 - 24
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.bodyLarge
                color: Theme.colors.textPrimary
                lineHeight: 1
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.label
            }
            ActivityFieldIcon {
                anchors.verticalCenter: parent.verticalCenter
                iconName: "chevron_right_rounded"
                size: 24
                color: Theme.colors.textTertiary
            }
        }

        ActivityDetailDesktopPropertyRow {
            id: wideRow
            visible: root.wide
            width: parent.width
            height: parent.height
            label: root.russian ? "Уведомление" : "Notification"
            iconName: "notifications_none_rounded"
            iconColor: Theme.colors.info
            pill: true
            value: Row {
                spacing: 6
                ActivityFieldIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: root.bellIcon
                    size: 16
                    color: root.bellColor
                }
                StyledText {
                    objectName: "pillLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    style: Theme.text.bodyMedium
                    color: Theme.colors.textPrimary
                    lineHeight: 1
                    text: root.label
                }
                ActivityFieldIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "chevron_right_rounded"
                    size: 16
                    color: Theme.colors.textTertiary
                }
            }
        }
    }
}
