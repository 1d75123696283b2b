import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// "Every" and the stepper of the interval (also the count row's frame, with its own label): a property
// row on wide windows, a label and the stepper at the right otherwise.
Item {
    id: root

    property DigitsOnlyController controller: null
    property string unitLabel
    property var changeAction: null
    property var stepAction: null
    property real fieldWidth: 0
    property string label: Qt.uiLanguage.startsWith("ru") ? "Каждые" : "Every"
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false

    implicitHeight: Math.max(44, pill.height + 12)

    StyledText {
        x: root.wide ? 8 : 0
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - pill.width - x - 8
        style: root.wide ? Theme.text.bodyMedium : Theme.text.bodyLarge
        font.weight: root.wide ? Font.Medium : Font.Normal
        color: root.wide ? Theme.colors.textSecondary : Theme.colors.textPrimary
        lineHeight: 1
        elide: Text.ElideRight
        text: root.label
    }
    RecurrenceStepperPill {
        id: pill
        anchors.right: parent.right
        anchors.rightMargin: root.wide ? 8 : 0
        anchors.verticalCenter: parent.verticalCenter
        controller: root.controller
        unitLabel: root.unitLabel
        changeAction: root.changeAction
        stepAction: root.stepAction
        fieldWidth: root.fieldWidth
    }
}
