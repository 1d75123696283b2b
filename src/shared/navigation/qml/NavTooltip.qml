import QtQuick
import Quelta.Theme
import Quelta.Shared

// A small label shown beside a bar control after the pointer rests on it.
Item {
    id: root

    property Item target
    property string text
    property bool shown: false
    readonly property bool visibleNow: bubble.visible

    parent: root.target && root.target.Window.window ? root.target.Window.window.contentItem : null
    z: 10000

    // Placed as it appears: the bar may have moved since the tooltip was made (a panel centred or slid
    // in), and a binding would not see its ancestors move.
    function place() {
        if (!root.target || !root.parent)
            return
        const at = root.target.mapToItem(root.parent, root.target.width + 6, (root.target.height - bubble.height) / 2)
        bubble.x = at.x
        bubble.y = at.y
    }

    Timer {
        id: delay
        interval: 500
        running: root.shown
        onTriggered: {
            root.place()
            bubble.visible = true
        }
    }
    onShownChanged: {
        if (!root.shown)
            bubble.visible = false
    }

    Rectangle {
        id: bubble
        objectName: "navTooltip"
        visible: false
        width: label.implicitWidth + 16
        height: label.implicitHeight + 8
        radius: 6
        color: Theme.colors.strongText
        StyledText {
            id: label
            anchors.centerIn: parent
            style: Theme.text.labelMedium
            color: Theme.colors.background
            text: root.text
        }
    }
}
