import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation

// The centred panel of desktop pages and dialogs: `expandProgress` blends it from the collapsed panel to
// filling the whole area. The page inside is created once and kept across expansion.
Item {
    id: root

    property real maxWidth: 840
    property real heightFactor: 0.82
    property real alignmentX: 0
    property real alignmentY: -0.08
    property bool scaleWithUi: false
    property real expandProgress: 0
    default property alias content: panelContent.data
    readonly property alias panel: panel
    readonly property alias contentHolder: panelContent

    readonly property real uiScale: root.scaleWithUi ? NavigationRules.clampUiScale(ViewUtils.uiScale) : 1

    Item {
        id: space
        width: root.width / root.uiScale
        height: root.height / root.uiScale
        transform: Scale { xScale: root.uiScale; yScale: root.uiScale }

        readonly property real t: Math.max(0, Math.min(1, root.expandProgress))
        readonly property real marginX: 24 * (1 - t)
        readonly property real marginY: 20 * (1 - t)
        readonly property real innerWidth: Math.max(0, space.width - 2 * space.marginX)
        readonly property real innerHeight: Math.max(0, space.height - 2 * space.marginY)
        readonly property real collapsedWidth: root.maxWidth / root.uiScale
        readonly property real alignX: root.alignmentX * (1 - t)
        readonly property real alignY: root.alignmentY * (1 - t)
        readonly property real radius: 16 * (1 - t)

        Item {
            id: panel
            objectName: "desktopPagePanel"
            width: Math.min(space.innerWidth, space.collapsedWidth + (space.width - space.collapsedWidth) * space.t)
            height: Math.min(space.innerHeight,
                             root.heightFactor * space.height + (1 - root.heightFactor) * space.height * space.t)
            x: space.marginX + (space.innerWidth - panel.width) * (space.alignX + 1) / 2
            y: space.marginY + (space.innerHeight - panel.height) * (space.alignY + 1) / 2

            Rectangle {
                id: background
                anchors.fill: parent
                radius: space.radius
                color: Theme.colors.background
            }
            Item {
                id: panelContent
                // Scroll views inside (AppFlickable) inset their scrollbars by this at both ends.
                readonly property real desktopPageScrollbarMargin: space.radius
                anchors.fill: parent
                clip: true
            }
            Rectangle {
                anchors.fill: parent
                radius: space.radius
                color: "transparent"
                border.width: 1
                border.color: Theme.withAlpha(Theme.faded(Theme.colors.border, Theme.Soft), 1 - space.t)
            }
        }
    }
}
