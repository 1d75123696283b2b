import QtQuick
import QtQuick.Controls
import Quelta.Timeline

// The scroll view every screen uses: the wheel, a trackpad, touch and a stylus scroll it, a mouse drag
// does not (mouse drags belong to the items: moving blocks, marquee selection). Content scrolls even when
// it fits, without overscroll. With snapStep set, a touch fling comes to rest on a multiple of the step.
Flickable {
    id: root

    // Horizontal step a fling rests on (a day column); 0 lets flings rest anywhere.
    property real snapStep: 0
    // Whether a plain wheel over content that only scrolls sideways moves it sideways. Off for a strip
    // inside a vertical scroll view: the wheel then passes on and scrolls that view.
    property bool sidewaysWheel: true
    readonly property bool desktop: Qt.platform.os === "linux" || Qt.platform.os === "osx"
                                    || Qt.platform.os === "windows"
    // Inset of the thumbs' track at both ends: inside a desktop page panel it follows the panel's corner
    // radius, so a thumb never runs into a rounded corner; elsewhere 0.
    readonly property real scrollbarMargin: root.marginSource ? root.marginSource.desktopPageScrollbarMargin : 0
    property Item marginSource: null

    function findMarginSource() {
        for (let at = root.parent; at; at = at.parent) {
            if (at.desktopPageScrollbarMargin !== undefined)
                return at
        }
        return null
    }
    Component.onCompleted: root.marginSource = root.findMarginSource()
    onParentChanged: root.marginSource = root.findMarginSource()

    function clampX(x) {
        return Math.max(root.originX, Math.min(x, root.originX + root.contentWidth - root.width))
    }
    function clampY(y) {
        return Math.max(root.originY, Math.min(y, root.originY + root.contentHeight - root.height))
    }
    function scrollBy(dx, dy) {
        settle.stop()
        if (dx !== 0)
            root.contentX = root.clampX(root.contentX + dx)
        if (dy !== 0)
            root.contentY = root.clampY(root.contentY + dy)
    }
    // A touch fling: where it would rest, moved to the nearest step when snapping.
    function fling(vx, vy) {
        let targetX = root.clampX(root.contentX + vx * Math.abs(vx) / (2 * root.flickDeceleration))
        if (root.snapStep > 0) {
            const s = Timeline.snapFling(root.contentX - root.originX, vx, root.flickDeceleration, root.snapStep, 0,
                                         Math.max(0, root.contentWidth - root.width))
            if (s.kind === "stay")
                targetX = root.contentX
            else if (s.kind === "spring")
                targetX = root.originX + s.target
        }
        settleX.to = targetX
        settleY.to = root.clampY(root.contentY + vy * Math.abs(vy) / (2 * root.flickDeceleration))
        settle.restart()
    }

    interactive: false
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ParallelAnimation {
        id: settle
        NumberAnimation { id: settleX; target: root; property: "contentX"; duration: 450; easing.type: Easing.OutCubic }
        NumberAnimation { id: settleY; target: root; property: "contentY"; duration: 450; easing.type: Easing.OutCubic }
    }

    function wheelScroll(event) {
        let dx = event.pixelDelta.x !== 0 ? event.pixelDelta.x : event.angleDelta.x / 120 * 50
        let dy = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * 50
        // A plain wheel over content that only scrolls sideways moves it sideways.
        if ((event.modifiers & Qt.ShiftModifier) || root.contentHeight <= root.height) {
            if (dx === 0) {
                dx = dy
                dy = 0
            }
        }
        root.scrollBy(-dx, -dy)
    }

    // A wheel handler hears one orientation only: this one every event with a vertical part (a diagonal
    // trackpad swipe included), the next one a purely sideways swipe or a tilted wheel.
    WheelHandler {
        id: wheel
        target: null
        enabled: root.sidewaysWheel || root.contentHeight > root.height
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: event => root.wheelScroll(event)
    }
    WheelHandler {
        target: null
        orientation: Qt.Horizontal
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: event => {
            if (event.angleDelta.y === 0 && event.pixelDelta.y === 0)
                root.wheelScroll(event)
        }
    }

    DragHandler {
        id: touchDrag
        target: null
        acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
        property point last
        onActiveChanged: {
            if (active) {
                settle.stop()
                last = centroid.position
            } else {
                root.fling(-centroid.velocity.x, -centroid.velocity.y)
            }
        }
        onCentroidChanged: {
            if (!active)
                return
            root.scrollBy(last.x - centroid.position.x, last.y - centroid.position.y)
            last = centroid.position
        }
    }

    // The thumbs show while the view scrolls or the pointer is on them, and fade out after.
    ScrollBar.horizontal: ScrollBar {
        id: hbar
        visible: root.desktop
        policy: ScrollBar.AsNeeded
        height: 8
        padding: 0
        leftPadding: root.scrollbarMargin
        rightPadding: root.scrollbarMargin
        minimumSize: hbar.availableWidth > 0 ? Math.min(1, 18 / hbar.availableWidth) : 0
        contentItem: Rectangle {
            implicitHeight: 8
            radius: 4
            color: Qt.rgba(0.5, 0.5, 0.5, 0.5)
            opacity: hbar.active ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
    }
    ScrollBar.vertical: ScrollBar {
        id: vbar
        visible: root.desktop
        policy: ScrollBar.AsNeeded
        width: 8
        padding: 0
        topPadding: root.scrollbarMargin
        bottomPadding: root.scrollbarMargin
        minimumSize: vbar.availableHeight > 0 ? Math.min(1, 18 / vbar.availableHeight) : 0
        contentItem: Rectangle {
            implicitWidth: 8
            radius: 4
            color: Qt.rgba(0.5, 0.5, 0.5, 0.5)
            opacity: vbar.active ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
    }
}
