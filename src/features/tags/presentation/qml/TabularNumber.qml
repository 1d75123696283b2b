import QtQuick
import Quelta.Theme
import Quelta.Shared

// A number whose digits each take the width of the widest digit, so counts line up and a pill does not
// change width as a count changes by one.
Row {
    id: root

    property int value: 0
    property color color: Theme.colors.textPrimary
    property textStyle style: Theme.text.bodySmall

    FontMetrics {
        id: metrics
        font.family: root.style.family
        font.pixelSize: root.style.size
        font.weight: root.style.weight
    }
    readonly property real digitWidth: Math.max(metrics.advanceWidth("0"), metrics.advanceWidth("1"),
                                                metrics.advanceWidth("2"), metrics.advanceWidth("3"),
                                                metrics.advanceWidth("4"), metrics.advanceWidth("5"),
                                                metrics.advanceWidth("6"), metrics.advanceWidth("7"),
                                                metrics.advanceWidth("8"), metrics.advanceWidth("9"))

    Repeater {
        model: String(root.value).split("")
        StyledText {
            required property string modelData
            width: root.digitWidth
            horizontalAlignment: Text.AlignHCenter
            style: root.style
            lineHeight: 1
            color: root.color
            text: modelData
        }
    }
}
