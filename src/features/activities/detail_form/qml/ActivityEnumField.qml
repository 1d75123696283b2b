import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// A row of the form showing one enum value ("status", "type", "priority") and opening its picker. The
// tap-down point is the picker's anchor; a choice goes to the form through `setter`, also when it is the
// current value, and only while the row is still shown.
Item {
    id: root

    property string picker: "status"
    property int value: 0
    // Called with the chosen value.
    property var setter: null
    // Opens the picker: (context, anchor, current, onResult).
    property var openPicker: null
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property var look: ActivityDetailFields.valueLook(root.picker, root.value, root.russian)
    readonly property var row: ActivityDetailFields.rowLook(root.picker, root.value, root.russian)
    readonly property color valueColor: ActivityPickerFrame.colorOf(root.look.colorRole) ?? Theme.colors.textSecondary
    property var guard: ({ alive: true })

    Component.onDestruction: root.guard.alive = false

    // Opens the picker with the anchor of the last tap-down, which it uses up.
    function open() {
        const guard = root.guard
        const setter = root.setter
        if (!root.openPicker)
            return
        root.openPicker(root, anchor.takeAnchor(), root.value, chosen => {
            if (chosen !== undefined && chosen !== null && guard.alive && setter)
                setter(chosen)
        })
    }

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
                objectName: "valueIcon"
                anchors.verticalCenter: parent.verticalCenter
                iconName: root.look.icon
                size: 24
                color: root.valueColor
            }
            StyledText {
                objectName: "valueLabel"
                width: parent.width - 24 - 24 - 24
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.bodyLarge
                color: Theme.colors.textPrimary
                lineHeight: 1
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.look.label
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
            label: root.row.label
            iconName: root.row.icon
            iconColor: ActivityPickerFrame.colorOf(root.row.colorRole)
            pill: true
            value: Row {
                spacing: 6
                ActivityFieldIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: root.look.icon
                    size: 16
                    color: root.valueColor
                }
                StyledText {
                    objectName: "pillLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    style: Theme.text.bodyMedium
                    color: Theme.colors.textPrimary
                    lineHeight: 1
                    text: root.look.label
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
