import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// The remove cross of a linked row or chip: shown while the pointer is over its owner, and taking no
// input while hidden.
InstantPressedFeedback {
    id: root

    property bool shown: false
    property var action: null

    objectName: "hoverRemove"
    width: 24
    height: 24
    radius: 12
    opacity: root.shown ? 1 : 0
    enabled: root.shown
    tapAction: () => { if (root.action) root.action() }
    Behavior on opacity { NumberAnimation { duration: 120 } }

    ActivityFieldIcon {
        anchors.centerIn: parent
        iconName: "close_rounded"
        size: 16
        color: Theme.colors.textSecondary
    }
}
