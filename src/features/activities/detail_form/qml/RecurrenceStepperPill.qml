import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.TextInput
import Quelta.ActivityDetail

// The one numeric control of the recurrence: minus, the typed number, plus, then the unit. It never
// changes its own number: a step reports -1 or +1 and its owner writes the value back; an edit reports
// the typed whole number when it is above 0, once per edit.
Row {
    id: root

    property DigitsOnlyController controller: null
    property string unitLabel
    // Called with -1 or +1.
    property var stepAction: null
    // Called with the typed whole number.
    property var changeAction: null
    // The number field's width; 0 takes the layout's default.
    property real fieldWidth: 0
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false
    readonly property real buttonSize: root.wide ? 28 : 30
    property string lastText: ""

    spacing: 6

    Connections {
        target: root.controller
        function onChanged() {
            const text = root.controller.text
            if (text === root.lastText)
                return
            root.lastText = text
            const value = ActivityDetailFields.stepperValue(text)
            if (value !== undefined && root.changeAction && field.field.activeFocus)
                root.changeAction(value)
        }
    }
    Component.onCompleted: root.lastText = root.controller ? root.controller.text : ""

    Rectangle {
        objectName: "stepperPill"
        width: pillRow.width + 4
        height: root.buttonSize + 4
        radius: height / 2
        color: Theme.colors.raisedSurface
        border.width: 1
        border.color: Theme.colors.border

        Row {
            id: pillRow
            x: 2
            y: 2
            InstantPressedFeedback {
                objectName: "stepMinus"
                width: root.buttonSize
                height: root.buttonSize
                radius: width / 2
                tapAction: () => { if (root.stepAction) root.stepAction(-1) }
                ActivityFieldIcon {
                    anchors.centerIn: parent
                    iconName: "remove_rounded"
                    size: 16
                    color: Theme.colors.textSecondary
                }
            }
            Rectangle { width: 1; height: root.buttonSize - 12; y: 6; color: Theme.colors.border }
            // The field's own input area may reach past its box; the clip keeps taps beside it for the
            // controls around.
            Item {
                width: root.fieldWidth > 0 ? root.fieldWidth : (root.wide ? 24 : 28)
                height: root.buttonSize
                clip: true
                SqueezeCaretField {
                    id: field
                    objectName: "stepperField"
                    width: parent.width
                    height: implicitHeight
                    anchors.verticalCenter: parent.verticalCenter
                    controller: root.controller
                    style: Theme.text.bodyMedium
                    caretHeight: 16
                    maxLines: 1
                    textAlign: TextEdit.AlignHCenter
                    onAccepted: field.field.focus = false
                }
            }
            Rectangle { width: 1; height: root.buttonSize - 12; y: 6; color: Theme.colors.border }
            InstantPressedFeedback {
                objectName: "stepPlus"
                width: root.buttonSize
                height: root.buttonSize
                radius: width / 2
                tapAction: () => { if (root.stepAction) root.stepAction(1) }
                ActivityFieldIcon {
                    anchors.centerIn: parent
                    iconName: "add_rounded"
                    size: 16
                    color: Theme.colors.textSecondary
                }
            }
        }
    }
    StyledText {
        objectName: "stepperUnit"
        visible: text.length > 0
        anchors.verticalCenter: parent.verticalCenter
        style: Theme.text.bodySmall
        color: Theme.colors.textSecondary
        lineHeight: 1
        text: root.unitLabel
    }
}
