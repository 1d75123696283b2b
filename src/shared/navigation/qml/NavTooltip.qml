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

    Timer {
        id: delay
        interval: 500
        running: root.shown
        onTriggered: bubble.visible = true
    }
    onShownChanged: {
        if (!root.shown)
            bubble.visible = false
    }

    Rectangle {
        id: bubble
        objectName: "navTooltip"
        visible: false
        readonly property point at: root.target && root.parent
                                    ? root.target.mapToItem(root.parent, root.target.width + 6,
                                                            (root.target.height - bubble.height) / 2)
                                    : Qt.point(0, 0)
        x: bubble.at.x
        y: bubble.at.y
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
