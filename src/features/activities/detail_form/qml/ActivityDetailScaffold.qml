import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.ActivityDetail

// The frame of the form: on wide windows the form fills the panel with the header bar over its top; on
// narrow ones the form scrolls under a floating header (84 px clear at the top).
Item {
    id: root

    property Item form: null
    property Item desktopHeader: null
    property Item mobileHeader: null
    readonly property bool wide: root.Window.window ? ViewUtils.isDesktopOverlay(root.Window.window.width) : false

    function place() {
        if (root.form) {
            root.form.parent = root.wide ? wideSlot : scroller.contentItem
            root.form.x = root.wide ? 0 : 20
            root.form.y = root.wide ? 0 : 84
            root.form.width = Qt.binding(() => root.wide ? wideSlot.width : scroller.width - 40)
            root.form.height = Qt.binding(() => root.wide ? wideSlot.height : root.form.implicitHeight)
        }
        if (root.desktopHeader) {
            root.desktopHeader.parent = root
            root.desktopHeader.z = 2
            root.desktopHeader.width = Qt.binding(() => root.width)
            root.desktopHeader.visible = Qt.binding(() => root.wide)
        }
        if (root.mobileHeader) {
            root.mobileHeader.parent = root
            root.mobileHeader.z = 2
            root.mobileHeader.x = 20
            root.mobileHeader.y = 10
            root.mobileHeader.width = Qt.binding(() => root.width - 40)
            root.mobileHeader.visible = Qt.binding(() => !root.wide)
        }
    }

    objectName: "detailScaffold"
    onWideChanged: root.place()
    onFormChanged: root.place()
    onDesktopHeaderChanged: root.place()
    onMobileHeaderChanged: root.place()

    Rectangle {
        anchors.fill: parent
        visible: !root.wide
        color: Theme.colors.background
    }
    Item {
        id: wideSlot
        anchors.fill: parent
        visible: root.wide
    }
    Flickable {
        id: scroller
        objectName: "narrowScroller"
        anchors.fill: parent
        visible: !root.wide
        contentHeight: root.form && !root.wide ? root.form.implicitHeight + 84 + 60 : 0
        boundsMovement: Flickable.FollowBoundsBehavior
        boundsBehavior: Flickable.DragAndOvershootBounds
        flickableDirection: Flickable.VerticalFlick
    }
}
