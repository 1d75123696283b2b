import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.Activities

// A slider for a number of days with its label ("3 d." or, with a maximum, "3/5"). It shows the
// caller's value clamped to 1 .. max, follows a drag, and reports once, with the rounded end value,
// when the drag or tap ends; then it shows whatever value the caller passes.
Item {
    id: control

    property int value: 1
    property bool compact: false
    property bool fixedSize: false
    // A number, or undefined for a week without a maximum in the label.
    property var maxDays: undefined
    readonly property int max: ActivityControls.sliderMax(control.maxDays)
    readonly property int localValue: internal.localValue
    readonly property string label: ActivityControls.sliderLabel(internal.localValue, control.maxDays,
                                                                 control.russian)
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property alias slider: slider

    signal changed(int value)

    function resync() {
        internal.localValue = ActivityControls.clampDays(control.value, control.max)
        slider.value = internal.localValue
    }

    objectName: "daysCountSlider"
    implicitWidth: control.fixedSize ? 120 : 200
    implicitHeight: control.fixedSize ? 32 : Math.max(slider.implicitHeight, labelText.implicitHeight)
    onValueChanged: control.resync()
    onMaxChanged: control.resync()
    Component.onCompleted: control.resync()

    QtObject {
        id: internal
        property int localValue: 1
    }

    AppSlider {
        id: slider
        objectName: "slider"
        anchors.left: parent.left
        anchors.right: labelText.left
        anchors.rightMargin: control.compact ? 6 : 8
        anchors.verticalCenter: parent.verticalCenter
        from: 1
        to: Math.max(control.max, 1)
        divisions: ActivityControls.sliderDivisions(control.max)
        compact: control.compact
        enabled: control.max >= 2
        color: Theme.colors.accent
        onChanged: value => { internal.localValue = ActivityControls.roundValue(value) }
        onChangeEnd: value => {
            control.changed(ActivityControls.roundValue(value))
            // The caller has had its say; show what it passes now.
            control.resync()
        }
    }
    StyledText {
        id: labelText
        objectName: "sliderLabel"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        // Wide enough for the longest label, so the track does not jump while dragging.
        width: Math.max(implicitWidth, metrics.width)
        horizontalAlignment: Text.AlignRight
        style: control.compact ? Theme.text.labelSmall : Theme.text.labelMedium
        font.weight: Font.Bold
        color: Theme.colors.textPrimary
        text: control.label
        TextMetrics {
            id: metrics
            font: labelText.font
            text: ActivityControls.sliderLabel(control.max, control.maxDays, control.russian)
        }
    }
}
