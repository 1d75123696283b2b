import QtQuick
import Quelta.Theme
import Quelta.Shared

// The favourites: a header with the count badge, then one card per page that a swipe from the end
// towards the start takes off the favourites (a mouse drag does the same), or the empty notice.
Column {
    id: root

    property var items: []
    property var openAction: null
    property var removeAction: null
    // The height the list may take at most; the panel gives what is left under the header.
    property real maxListHeight: 400
    property real bottomInset: 0
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property color amber: "#FFC107"

    objectName: "favoritesContent"

    Item {
        width: root.width
        height: header.height + 12
        Row {
            id: header
            x: 16
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "star"
                size: 18
                color: root.amber
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.titleMedium
                font.weight: Font.Bold
                color: Theme.colors.textPrimary
                text: root.russian ? "Избранное" : "Favorites"
            }
            Rectangle {
                objectName: "favoritesBadge"
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 16
                height: badgeText.implicitHeight + 4
                radius: 12
                color: Theme.faded(root.amber, Theme.Faint)
                StyledText {
                    id: badgeText
                    objectName: "favoritesBadgeText"
                    anchors.centerIn: parent
                    style: Theme.text.labelMedium
                    lineHeight: 1
                    color: root.amber
                    text: String(root.items.length)
                }
            }
        }
    }

    Flickable {
        id: list
        objectName: "favoritesList"
        visible: root.items.length > 0
        width: root.width
        height: visible ? Math.min(contentHeight, Math.max(0, root.maxListHeight)) : 0
        contentHeight: rows.height + root.bottomInset + 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        interactive: contentHeight > height
        Column {
            id: rows
            x: 20
            width: list.width - 40
            spacing: 8
            Repeater {
                model: root.items
                SwipeRow {
                    required property var modelData
                    width: rows.width
                    page: modelData
                    amber: root.amber
                    openAction: root.openAction
                    removeAction: root.removeAction
                }
            }
        }
    }

    Item {
        objectName: "favoritesEmpty"
        visible: root.items.length === 0
        width: root.width
        height: visible ? empty.implicitHeight + 48 : 0
        Column {
            id: empty
            anchors.centerIn: parent
            width: parent.width - 64
            spacing: 0
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "star_border"
                size: 36
                color: Theme.colors.textTertiary
            }
            Item { width: 1; height: 8 }
            StyledText {
                anchors.horizontalCenter: parent.horizontalCenter
                style: Theme.text.bodyMedium
                color: Theme.colors.textSecondary
                text: root.russian ? "Нет избранных записей" : "No favorites"
            }
            Item { width: 1; height: 4 }
            StyledText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                style: Theme.text.bodySmall
                color: Theme.colors.textTertiary
                text: root.russian ? "Долгое нажатие на узел добавляет запись в избранное"
                                   : "Long press on a node to add entry to favorites"
            }
        }
    }

    // A favourite row: it follows a drag towards the start only; let go past 40 % of its width it slides
    // out, collapses and reports the page. A press without a drag opens the page.
    component SwipeRow: Item {
        id: row
        property var page: ({})
        property color amber
        property var openAction: null
        property var removeAction: null
        property bool removed: false
        property real offset: 0
        objectName: "favoriteRow_" + (row.page.id ?? "")
        height: row.removed ? 0 : 96
        clip: true
        Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        onHeightChanged: {
            if (row.removed && row.height === 0 && row.removeAction) {
                const action = row.removeAction
                row.visible = false
                action(row.page)
            }
        }

        Rectangle {
            anchors.fill: parent
            visible: row.offset < 0
            radius: 12
            color: Theme.faded(row.amber, Theme.Wash)
            Icon {
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                name: "star"
                size: 24
                color: row.amber
            }
        }
        KnowledgeCard {
            x: row.offset
            width: row.width
            height: 96
            page: row.page
        }
        NumberAnimation {
            id: slide
            target: row
            property: "offset"
            duration: 160
            easing.type: Easing.OutCubic
            onFinished: {
                if (row.offset <= -row.width)
                    row.removed = true
            }
        }
        MouseArea {
            id: swipe
            objectName: "favoriteSwipeArea"
            anchors.fill: parent
            enabled: !row.removed
            preventStealing: true
            property real startX: 0
            property bool dragged: false
            onPressed: mouse => {
                swipe.startX = mouse.x
                swipe.dragged = false
                slide.stop()
            }
            onPositionChanged: mouse => {
                const dx = mouse.x - swipe.startX
                if (!swipe.dragged && Math.abs(dx) > Qt.styleHints.startDragDistance)
                    swipe.dragged = true
                if (swipe.dragged)
                    row.offset = Math.min(0, dx)
            }
            onReleased: {
                if (!swipe.dragged) {
                    if (row.openAction)
                        row.openAction(row.page)
                    return
                }
                slide.to = row.offset < -row.width * 0.4 ? -row.width : 0
                slide.from = row.offset
                slide.start()
            }
            onCanceled: {
                slide.to = 0
                slide.from = row.offset
                slide.start()
            }
        }
    }
}
