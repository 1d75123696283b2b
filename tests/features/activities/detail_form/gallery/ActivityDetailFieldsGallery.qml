import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// The form's fields together, as the form lays them out on a narrow and on a wide window, over a form
// given by the test.
Rectangle {
    id: root

    property ActivityDetailFormModel form: null
    readonly property bool wide: ViewUtils.isDesktopOverlay(root.width)

    color: Theme.colors.background

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 32
        Column {
            id: column
            x: 16
            y: 16
            width: Math.min(parent.width - 32, root.wide ? 560 : 640)
            spacing: ActivityDetailFields.sectionSpacing(root.wide)

            Row {
                width: parent.width
                spacing: 8
                ActivityIconGlyph { id: glyph; form: root.form; visible: root.wide }
                ActivityTitleField {
                    width: parent.width - (glyph.visible ? glyph.width + 8 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            ActivityDescriptionField { width: parent.width }
            ActivityDetailDateSection { width: parent.width; form: root.form; timeFormat: "h24" }
            ActivityDetailFormGroup {
                width: parent.width
                title: root.wide ? "Details" : "Details"
                ActivityStatusField { form: root.form }
                ActivityTypeField { form: root.form }
                ActivityPriorityField { form: root.form }
            }
            ActivityDetailFormGroup {
                width: parent.width
                visible: !root.wide
                title: "Appearance"
                ActivityIconField { form: root.form }
            }
            ActivityDetailFormGroup {
                width: parent.width
                title: "Notification"
                ActivityNotificationField { form: root.form }
            }
        }
    }
}
