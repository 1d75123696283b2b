import QtQuick
import Quelta.Theme
import Quelta.Shared

// A flat icon action of the account screens' rows (accept, decline, remove, unpair, the row menu): a round
// hover tint, its tooltip after the pointer rests on it, and Enter or Space while it has the focus.
Item {
    id: root

    property string iconName
    property real iconSize: 18
    property color iconColor: Theme.colors.textSecondary
    property string tooltip
    signal clicked()

    implicitWidth: 32
    implicitHeight: 32
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.tooltip.length > 0 ? root.tooltip : root.iconName
    Accessible.onPressAction: root.clicked()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: hover.hovered || root.activeFocus ? Theme.faded(root.iconColor, Theme.Tint) : "transparent"
        border.width: root.activeFocus ? 1 : 0
        border.color: Theme.colors.accent
    }
    Icon {
        anchors.centerIn: parent
        name: root.iconName
        size: root.iconSize
        color: root.iconColor
    }
    HoverHandler { id: hover }
    // An exclusive grab: the row around the button does not take the tap as well.
    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: root.clicked() }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            root.clicked()
        }
    }

    Rectangle {
        objectName: "tooltip"
        visible: root.tooltip.length > 0 && rest.resting
        parent: root.Window.window ? root.Window.window.contentItem : root
        z: 10000
        x: visible ? root.mapToItem(parent, (root.width - width) / 2, 0).x : 0
        y: visible ? root.mapToItem(parent, 0, -height - 4).y : 0
        width: tip.implicitWidth + 16
        height: tip.implicitHeight + 8
        radius: 6
        color: Theme.colors.textPrimary
        StyledText {
            id: tip
            anchors.centerIn: parent
            style: Theme.text.labelSmall
            color: Theme.colors.background
            text: root.tooltip
        }
    }
    Timer {
        id: rest
        property bool resting: false
        interval: 500
        running: hover.hovered
        onTriggered: rest.resting = true
    }
    Connections {
        target: hover
        function onHoveredChanged() {
            if (!hover.hovered)
                rest.resting = false
        }
    }
}
