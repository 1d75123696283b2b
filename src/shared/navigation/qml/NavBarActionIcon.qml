import QtQuick
import Quelta.Theme
import Quelta.Shared

// A muted action icon in a bar with an optional tooltip; the whole box takes taps.
Item {
    id: root

    property string iconName
    property real iconSize: 24
    property string tooltip

    readonly property bool tooltipShown: tip.visibleNow

    signal tapped()

    Accessible.role: Accessible.Button
    Accessible.name: root.tooltip.length > 0 ? root.tooltip : root.iconName

    Icon {
        anchors.centerIn: parent
        name: root.iconName
        size: root.iconSize
        font.weight: Font.Bold
        color: Theme.colors.navIconInactive
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: root.tapped() }
    NavTooltip {
        id: tip
        target: root
        text: root.tooltip
        shown: hover.hovered && root.tooltip.length > 0
    }
}
