import QtQuick
import QtQuick.Window
import Quelta.Theme
import Quelta.Shared

// A full-width box whose bottom edge is a hairline; without a colour, the separator colour at the
// divider's alpha.
Item {
    id: root

    property var color: undefined
    property bool snap: false
    property bool dotted: false

    implicitHeight: 1

    HairlineBox {
        anchors.fill: parent
        bottomEdge: true
        snap: root.snap
        dotted: root.dotted
        // Reading uiScale here makes the binding re-run when the user's scale changes.
        dpr: ViewUtils.uiScale > 0 ? ViewUtils.effectiveDpr(Screen.devicePixelRatio) : Screen.devicePixelRatio
        color: root.color !== undefined ? root.color
               : Theme.withAlpha(Theme.colors.border, root.dotted ? 0.52 : 0.39)
    }
}
