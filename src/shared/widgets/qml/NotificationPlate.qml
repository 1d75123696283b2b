import QtQuick
import Quelta.Theme
import Quelta.Shared

// The one floating plate near the bottom of the window for toasts, the undo plate and the restore banner.
// Its owner puts it into the window's overlay (ViewUtils.overlayFor) and removes it on `dismissed`.
Item {
    id: root

    property color accentColor: Theme.colors.accent
    // Milliseconds until the plate dismisses itself; 0 keeps it until dismiss() is called.
    property int duration: 0
    default property alias content: holder.data
    readonly property bool dismissing: internal.dismissing
    // 0 hidden below its place, 1 shown.
    readonly property real progress: internal.progress

    signal dismissed()

    // Slides the plate out, then reports `dismissed`; later calls do nothing. The entry runs backwards
    // from where it stands on the same curve, so a plate caught halfway in leaves in half the time.
    function dismiss() {
        if (internal.dismissing)
            return
        internal.dismissing = true
        autoDismiss.stop()
        enter.stop()
        leave.duration = Math.round(ViewUtils.plateAnimation * internal.time)
        if (leave.duration > 0) {
            leave.start()
        } else {
            internal.time = 0
            root.dismissed()
        }
    }

    readonly property plateGeometry geometry: ViewUtils.plateGeometry(parent ? parent.width : 0)

    x: root.geometry.x
    width: root.geometry.width
    height: holder.childrenRect.height + 2 * root.geometry.padding
    y: (parent ? parent.height : 0) - root.geometry.bottomMargin - root.height + (1 - internal.progress) * root.height
    z: 1000
    opacity: internal.progress

    QtObject {
        id: internal
        property bool dismissing: false
        // The animation's own clock, 0 to 1; the plate moves by its ease-out cubic.
        property real time: 0
        readonly property real progress: 1 - Math.pow(1 - internal.time, 3)
    }

    NumberAnimation {
        id: enter
        target: internal
        property: "time"
        from: 0
        to: 1
        duration: ViewUtils.plateAnimation
    }

    NumberAnimation {
        id: leave
        target: internal
        property: "time"
        to: 0
        onFinished: root.dismissed()
    }

    Timer {
        id: autoDismiss
        interval: root.duration
        onTriggered: root.dismiss()
    }

    BoxShadow {
        readonly property var shadow: Theme.theme.overlayShadow()
        anchors.fill: parent
        radius: root.geometry.radius
        color: shadow.color
        blur: shadow.blur
        offsetY: shadow.offset.y
    }

    Rectangle {
        anchors.fill: parent
        radius: root.geometry.radius
        color: Theme.colors.surface
        border.width: 2
        border.color: Theme.faded(root.accentColor, Theme.Tint)
    }

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: root.geometry.padding
    }

    Component.onCompleted: {
        enter.start()
        if (root.duration > 0)
            autoDismiss.start()
    }
}
