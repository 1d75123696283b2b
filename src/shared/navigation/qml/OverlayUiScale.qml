import QtQuick
import Quelta.Shared
import Quelta.Navigation

// Lays its content out at the window size divided by the interface scale and draws it scaled back up to
// fill the space, for views shown outside the application's scaled content.
Item {
    id: root

    default property alias content: box.data
    readonly property real uiScale: NavigationRules.clampUiScale(ViewUtils.uiScale)
    readonly property alias box: box

    Item {
        id: box
        width: root.width / root.uiScale
        height: root.height / root.uiScale
        transform: Scale { xScale: root.uiScale; yScale: root.uiScale }
    }
}
