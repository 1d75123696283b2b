import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.ActivityDetail

// The large activity icon beside the title of wide forms, in the activity's colour (or the secondary
// text colour). A tap opens the icon panel at the tap; it replaces the icon but never removes it.
Item {
    id: root

    property ActivityDetailFormModel form: null
    readonly property string iconName: root.form ? root.form.iconName : ""
    readonly property var selectedColor: root.form ? root.form.color : undefined
    property var guard: ({ alive: true })

    Component.onDestruction: root.guard.alive = false

    function openIconPicker() {
        const form = root.form
        if (!form)
            return
        const guard = root.guard
        PickerRoutes.showIconMenuSheet(root, form.iconName.length > 0 ? form.iconName : undefined,
                                       anchor.takeAnchor(), name => {
            if (name !== undefined && name !== null && guard.alive)
                form.selectIcon(name)
        }, color => form.selectColor(color), form.color)
    }

    objectName: "iconGlyph"
    implicitWidth: 46 + 8
    implicitHeight: 46 + 8

    PickerAnchorMixin {
        id: anchor
    }

    InstantPressedFeedback {
        id: feedback
        anchors.fill: parent
        radius: 12
        tapDownAction: point => anchor.recordAnchor(feedback.mapToItem(null, point.x, point.y))
        tapAction: () => root.openIconPicker()
        ActivityFieldIcon {
            objectName: "glyphIcon"
            anchors.centerIn: parent
            iconName: root.iconName.length > 0 ? root.iconName : "description_outlined"
            size: 46
            color: root.selectedColor !== undefined && root.selectedColor !== null ? root.selectedColor
                                                                                   : Theme.colors.textSecondary
        }
    }
}
