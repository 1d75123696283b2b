import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation

// A page shown as a centred panel over a dimmed backdrop covering `parent` (the tab's content area).
// Collapsed: a click on the backdrop or Escape closes it. Expanded (only with `canExpand`): the panel fills
// the area, the backdrop is gone and Escape collapses it. `finish(value)` closes it with a result.
T.Popup {
    id: route

    property Component page
    property real maxWidth: 840
    // What assistive technology reads for the dimmed backdrop that dismisses the route.
    property string barrierLabel: ""
    property bool canExpand: false
    property bool expanded: false
    property var resultHandler: null
    property var result: undefined
    property bool reported: false
    readonly property Item pageItem: internal.pageItem
    readonly property DesktopPageScope scope: DesktopPageScope {
        isExpanded: route.expanded
        toggle: route.canExpand ? route.toggleExpanded : null
    }

    function toggleExpanded() {
        route.expanded = !route.expanded
    }

    function dismiss() {
        if (route.expanded)
            route.toggleExpanded()
        else
            route.close()
    }

    function finish(value) {
        route.result = value
        route.close()
    }

    objectName: "desktopPageRoute"
    modal: true
    dim: false
    focus: true
    padding: 0
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    closePolicy: T.Popup.NoAutoClose

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutQuad }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.InQuad }
    }

    onClosed: {
        if (!route.reported) {
            route.reported = true
            if (route.resultHandler)
                route.resultHandler(route.result)
        }
        route.destroy()
    }

    QtObject {
        id: internal
        property Item pageItem: null
    }

    Component.onCompleted: {
        if (route.page) {
            internal.pageItem = route.page.createObject(frame.contentHolder, { })
            if (internal.pageItem) {
                internal.pageItem.anchors.fill = frame.contentHolder
                if ("route" in internal.pageItem)
                    internal.pageItem.route = route
            }
        }
    }

    background: Rectangle {
        objectName: "desktopPageBarrier"
        color: route.expanded ? "transparent" : Qt.rgba(0, 0, 0, 0x73 / 255)
        Accessible.role: Accessible.Button
        Accessible.name: route.barrierLabel
    }

    contentItem: Item {
        // Lets PageRoutes.scopeOf find the route from any item of the page.
        readonly property var desktopPageRoute: route
        Keys.onEscapePressed: route.dismiss()
        focus: true

        // The backdrop: a click that nothing above took, the panel's page and any popup over the route
        // included. (A tap handler here would also see the taps on a menu the page opened past the panel.)
        MouseArea {
            id: backdrop
            objectName: "desktopPageBackdrop"
            anchors.fill: parent
            enabled: !route.expanded
            onClicked: mouse => {
                if (!frame.panel.contains(frame.panel.mapFromItem(backdrop, mouse.x, mouse.y)))
                    route.close()
            }
        }

        DesktopPageOverlay {
            id: frame
            anchors.fill: parent
            maxWidth: route.maxWidth
            expandProgress: route.expanded ? 1 : 0
            // Taps on the panel stay on the page.
            MouseArea {
                anchors.fill: parent
                z: -1
            }
        }
    }
}
