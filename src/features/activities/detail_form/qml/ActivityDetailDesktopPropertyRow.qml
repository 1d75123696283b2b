import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// A label-and-value row of the wide form: a 112-wide label box (optional leading icon), then the value,
// either in a pill at the row's end or filling the rest of the row.
Item {
    id: root

    property string label
    property string iconName
    property var iconColor: undefined
    property bool pill: true
    // The value item, laid out at its implicit size in a pill, or at the remaining width.
    property Item value: null
    readonly property Item pillBox: pillFrame

    implicitHeight: Math.max(labelBox.height, root.pill ? pillFrame.height : (root.value ? root.value.implicitHeight : 0))
                    + 16

    onValueChanged: {
        if (!root.value)
            return
        if (root.pill) {
            root.value.parent = pillFrame
            root.value.x = 12
            root.value.y = Qt.binding(() => (pillFrame.height - root.value.height) / 2)
        } else {
            root.value.parent = fillSlot
            root.value.width = Qt.binding(() => fillSlot.width)
        }
    }

    Row {
        id: labelBox
        x: 8
        width: 112
        height: Math.max(20, labelText.implicitHeight)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        ActivityFieldIcon {
            id: leading
            visible: root.iconName.length > 0
            anchors.verticalCenter: parent.verticalCenter
            iconName: root.iconName
            size: 16
            color: root.iconColor !== undefined ? root.iconColor : Theme.colors.textTertiary
        }
        StyledText {
            id: labelText
            lineHeight: 1
            width: 112 - (leading.visible ? 24 : 0)
            anchors.verticalCenter: parent.verticalCenter
            style: Theme.text.bodyMedium
            font.weight: Font.Medium
            color: Theme.colors.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
            text: root.label
        }
    }
    Rectangle {
        id: pillFrame
        objectName: "propertyPill"
        visible: root.pill
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min((root.value ? root.value.implicitWidth : 0) + 24, root.width - 16 - 112 - 8)
        height: (root.value ? root.value.implicitHeight : 0) + 16
        radius: 20
        color: Theme.colors.raisedSurface
        border.width: 1
        border.color: Theme.colors.border
    }
    Item {
        id: fillSlot
        visible: !root.pill
        x: 8 + 112
        width: root.width - x - 8
        height: root.height - 16
        y: 8
    }
}
