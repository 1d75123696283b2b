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

    // Slides the plate out, then reports `dismissed`; later calls do nothing.
    function dismiss() {
        if (internal.dismissing)
            return
        internal.dismissing = true
        autoDismiss.stop()
        enter.stop()
        leave.from = internal.progress
        leave.start()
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
        property real progress: 0
    }

    NumberAnimation {
        id: enter
        target: internal
        property: "progress"
        from: 0
        to: 1
        duration: ViewUtils.plateAnimation
        easing.type: Easing.OutCubic
    }

    NumberAnimation {
        id: leave
        target: internal
        property: "progress"
        to: 0
        duration: ViewUtils.plateAnimation
        easing.type: Easing.OutCubic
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
