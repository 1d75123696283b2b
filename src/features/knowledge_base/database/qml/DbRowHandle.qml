import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Database

// A row's drag handle: a tap opens the row menu ("Delete row"), a drag moves the row. While the drag lasts
// the handle is faded and a dark card with the row's title follows the pointer.
Item {
    id: root

    property string rowId
    property string title
    property bool russian: Qt.uiLanguage.startsWith("ru")
    // Where the feedback card is drawn during a drag (the table).
    property Item dragLayer: null
    readonly property bool dragging: drag.active
    signal dragStarted()
    signal dragMoved(real sceneY)
    signal dragEnded(bool dropped)
    signal deleteRequested()

    width: 22
    height: 34
    opacity: root.dragging ? 0.35 : 1

    DbIcon {
        anchors.centerIn: parent
        name: "drag_indicator"
        size: 22
        color: "#9E9E9E"
    }
    HoverHandler { cursorShape: Qt.OpenHandCursor }
    TapHandler {
        onTapped: menu.popup(root, 0, root.height)
    }
    DragHandler {
        id: drag
        target: null
        dragThreshold: 4
        // The page's list must not take a row drag over.
        grabPermissions: PointerHandler.TakeOverForbidden
        onActiveChanged: {
            if (active) {
                root.dragStarted()
            } else {
                root.dragEnded(true)
            }
        }
        onCentroidChanged: {
            if (!active)
                return
            const p = root.mapToItem(null, centroid.position.x, centroid.position.y)
            root.dragMoved(p.y)
            if (root.dragLayer) {
                const q = root.dragLayer.mapFromItem(null, p.x, p.y)
                feedback.x = q.x
                feedback.y = q.y
            }
        }
    }
    Rectangle {
        id: feedback
        objectName: "rowDragFeedback"
        parent: root.dragLayer ? root.dragLayer : root
        visible: root.dragging
        z: 100
        width: Math.min(240, feedbackRow.implicitWidth + 20)
        height: 32
        radius: 8
        color: Theme.colors.textPrimary
        Row {
            id: feedbackRow
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            DbIcon { name: "drag_indicator"; size: 14; color: Theme.colors.surface; anchors.verticalCenter: parent.verticalCenter }
            DbText {
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.bodySmall
                color: Theme.colors.surface
                elide: Text.ElideRight
                width: Math.min(implicitWidth, 200)
                text: root.title.length > 0 ? root.title : (root.russian ? "Без названия" : "Untitled")
            }
        }
    }
    StyledMenu {
        id: menu
        objectName: "rowMenu"
        StyledMenuItem {
            objectName: "deleteRowItem"
            iconName: "delete_outline"
            height: 48
            text: root.russian ? "Удалить строку" : "Delete row"
            onTriggered: root.deleteRequested()
        }
    }
}
