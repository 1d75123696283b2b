import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Workspace

// The square initial of a workspace or person: a tint of its colour (the warning colour when it has
// none) with the first character of the name in the full colour.
Rectangle {
    id: root

    property string name
    // A colour, or undefined for none.
    property var tint: undefined
    property real size: 32
    readonly property color fullColor: root.tint !== undefined && root.tint !== null ? root.tint : Theme.colors.warning
    readonly property string initial: WorkspaceInitials.initial(root.name)

    width: root.size
    height: root.size
    radius: 8
    color: Qt.rgba(root.fullColor.r, root.fullColor.g, root.fullColor.b, 0.18)

    Text {
        objectName: "avatarInitial"
        anchors.centerIn: parent
        text: root.initial
        color: root.fullColor
        font.family: Theme.fontFamily
        font.weight: Font.Bold
        font.pixelSize: Math.round(root.size * 0.45)
    }
}
