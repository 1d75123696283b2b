import QtQuick
import Quelta.Activities

// The templates sheet's content: 72 % of the window's height (the sheet's handle included) holding the
// templates panel, whose list scrolls inside it.
Item {
    id: body

    property alias templates: panelItem.templates
    property alias feed: panelItem.feed
    property alias russian: panelItem.russian
    readonly property alias panel: panelItem
    // The detail form's opener, for the overlays singleton.
    readonly property var overlays: ActivityOverlays
    // Set by the sheet's popup.
    property var popup: null
    // Room the sheet's frame takes above the body: the handle with 8 px above and below it.
    readonly property real frameTop: 20
    readonly property real windowHeight: body.Window.window ? body.Window.window.height : 0

    signal spawn(var blueprint)
    signal openOriginal(var series)

    implicitHeight: Math.max(0, body.windowHeight * 0.72 - body.frameTop)

    TemplatesPanel {
        id: panelItem
        anchors.fill: parent
        onSpawn: blueprint => body.spawn(blueprint)
        onOpenOriginal: series => body.openOriginal(series)
    }
}
