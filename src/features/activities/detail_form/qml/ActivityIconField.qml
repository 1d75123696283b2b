import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.ActivityDetail

// The icon row of narrow forms: the chosen icon (or a placeholder), whether one is chosen, a clear button
// while one is, and a chevron. The row opens the icon sheet, whose colour choices reach the form at once;
// the clear button removes only the icon and opens nothing.
Item {
    id: root

    property ActivityDetailFormModel form: null
    readonly property string iconName: root.form ? root.form.iconName : ""
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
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

    function clearIcon() {
        if (root.form)
            root.form.selectIcon(undefined)
    }

    objectName: "iconField"
    implicitHeight: 48

    PickerAnchorMixin {
        id: anchor
    }

    InstantPressedFeedback {
        id: feedback
        objectName: "fieldTapArea"
        anchors.fill: parent
        radius: 12
        property point pressPoint
        tapDownAction: point => {
            feedback.pressPoint = point
            anchor.recordAnchor(feedback.mapToItem(null, point.x, point.y))
        }
        tapAction: () => {
            // A tap that began on the clear button (its margin included) is the button's.
            const at = clear.mapFromItem(feedback, feedback.pressPoint.x, feedback.pressPoint.y)
            if (clear.visible && clear.contains(at))
                root.clearIcon()
            else
                root.openIconPicker()
        }

        Row {
            x: 16
            width: parent.width - 32
            height: parent.height
            spacing: 12
            ActivityFieldIcon {
                objectName: "iconPreview"
                anchors.verticalCenter: parent.verticalCenter
                iconName: root.iconName.length > 0 ? root.iconName : "celebration_rounded"
                size: 24
                color: Theme.colors.taskAccent
            }
            StyledText {
                objectName: "iconFieldLabel"
                width: parent.width - 24 - 24 - 24 - (clear.visible ? clear.width + 12 : 0)
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.bodyLarge
                color: Theme.colors.textPrimary
                lineHeight: 1
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.iconName.length > 0 ? (root.russian ? "Иконка выбрана" : "Icon selected")
                                               : (root.russian ? "Выберите иконку" : "Choose an icon")
            }
            Item {
                id: clear
                objectName: "clearIconButton"
                visible: root.iconName.length > 0
                width: 24 + 16
                height: 24 + 16
                anchors.verticalCenter: parent.verticalCenter
                ActivityFieldIcon {
                    anchors.centerIn: parent
                    iconName: "clear_rounded"
                    size: 24
                    color: Theme.colors.textSecondary
                }
            }
            ActivityFieldIcon {
                anchors.verticalCenter: parent.verticalCenter
                iconName: "chevron_right_rounded"
                size: 24
                color: Theme.colors.textTertiary
            }
        }
    }
}
