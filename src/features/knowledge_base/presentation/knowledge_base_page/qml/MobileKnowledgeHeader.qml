import QtQuick
import Quelta.Theme
import Quelta.Shared

// The compact title row: the title scaled to fit, the favourites star, the view switch and the settings.
Item {
    id: root

    property var openSettingsAction: null
    property var toggleViewAction: null
    property var showFavoritesAction: null
    property bool isListView: true
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "mobileKnowledgeHeader"
    implicitHeight: 38 + 16

    StyledText {
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, buttons.x - x - 8)
        style: Theme.theme.pageTitle(true)
        color: Theme.colors.textPrimary
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 12
        text: root.russian ? "База знаний" : "Knowledge"
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        IconCircle {
            objectName: "favoritesButton"
            visible: !!root.showFavoritesAction
            iconName: "star"
            tint: "#FFC107"
            action: () => root.showFavoritesAction()
        }
        IconCircle {
            objectName: "viewToggleButton"
            visible: !!root.toggleViewAction
            iconName: root.isListView ? "hub" : "view_list"
            tint: Theme.colors.accent
            action: () => root.toggleViewAction()
        }
        SettingsAvatarButton {
            visible: !!root.openSettingsAction
            size: 38
            color: Theme.colors.accent
            tapAction: () => root.openSettingsAction()
        }
    }

    component IconCircle: Rectangle {
        id: circle
        property string iconName
        property color tint
        property var action: null
        width: 38
        height: 38
        radius: 19
        color: Theme.faded(circle.tint, tap.pressed ? Theme.Wash : Theme.Faint)
        Icon {
            anchors.centerIn: parent
            name: circle.iconName
            size: 20
            color: circle.tint
        }
        TapHandler {
            id: tap
            onTapped: if (circle.action) circle.action()
        }
    }
}
