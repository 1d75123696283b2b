import QtQuick
import Quelta.Activities

// The templates panel as the popover shows it: 360 px wide and at most 480 px high.
Item {
    id: body

    property alias templates: panelItem.templates
    property alias feed: panelItem.feed
    property alias russian: panelItem.russian
    readonly property alias panel: panelItem
    // The detail form's opener, for the overlays singleton.
    readonly property var overlays: ActivityOverlays

    signal spawn(var blueprint)
    signal openOriginal(var series)

    implicitWidth: 360
    implicitHeight: Math.min(480, panelItem.implicitHeight)

    TemplatesPanel {
        id: panelItem
        anchors.fill: parent
        onSpawn: blueprint => body.spawn(blueprint)
        onOpenOriginal: series => body.openOriginal(series)
    }
}
