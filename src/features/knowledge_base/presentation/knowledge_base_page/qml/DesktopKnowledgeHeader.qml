import QtQuick
import Quelta.Theme
import Quelta.Shared

// The desktop title row: "Knowledge Base", the favourites pill and the pill naming the other view.
Item {
    id: root

    property var toggleViewAction: null
    property var showFavoritesAction: null
    property real topInset: 40
    property bool isListView: true
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "desktopKnowledgeHeader"
    implicitHeight: root.topInset + Math.max(title.implicitHeight, 34) + 12

    StyledText {
        id: title
        x: 45
        y: root.topInset
        width: Math.max(0, buttons.x - x - 12)
        style: Theme.theme.pageTitle(false)
        color: Theme.colors.textPrimary
        elide: Text.ElideRight
        text: root.russian ? "База знаний" : "Knowledge Base"
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 45
        anchors.verticalCenter: title.verticalCenter
        spacing: 8
        HeaderPill {
            objectName: "favoritesButton"
            visible: !!root.showFavoritesAction
            label: root.russian ? "Избранное" : "Favorites"
            iconName: "star"
            foreground: "#FFC107"
            background: Theme.faded("#FFC107", Theme.Faint)
            action: () => root.showFavoritesAction()
        }
        HeaderPill {
            objectName: "viewToggleButton"
            visible: !!root.toggleViewAction
            label: root.isListView ? (root.russian ? "Граф" : "Graph") : (root.russian ? "Список" : "List")
            iconName: root.isListView ? "hub" : "view_list"
            foreground: Theme.colors.textPrimary
            background: Theme.colors.subtleFill
            action: () => root.toggleViewAction()
        }
    }

    component HeaderPill: Rectangle {
        id: pill
        property string label
        property string iconName
        property color foreground
        property color background
        property var action: null
        implicitWidth: content.implicitWidth + 24
        implicitHeight: content.implicitHeight + 16
        radius: height / 2
        color: pill.background
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.colors.pressedHighlight
            opacity: tap.pressed ? 0.12 : 0
        }
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: pill.iconName
                size: 16
                color: pill.foreground
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.bodySmall
                font.weight: Font.Medium
                lineHeight: 1
                color: pill.foreground
                text: pill.label
            }
        }
        TapHandler {
            id: tap
            onTapped: if (pill.action) pill.action()
        }
    }
}
