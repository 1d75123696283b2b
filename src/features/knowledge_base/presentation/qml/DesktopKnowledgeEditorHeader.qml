import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.KnowledgeEditor

// The page's app bar on wider windows: back, the title, then expand (inside an expandable page panel),
// find, the mode switch (filled in canvas mode), the favourite star and the more button.
Rectangle {
    id: root

    property string title
    property bool isFavorite: false
    property bool isCanvasMode: false
    property var backAction: null
    property var favoriteAction: null
    // Given the anchor point below the more button.
    property var detailsAction: null
    property var modeAction: null
    property var findAction: null
    property var expandAction: null
    property bool isExpanded: false
    property var colors: Theme.colors
    property real buttonSize: 36
    property real iconSize: 20
    property real leadingWidth: 50
    property real backLeft: 12
    property real endSpace: 12
    property bool compactMore: false

    implicitHeight: 56
    color: root.colors.background

    CircleIconButton {
        objectName: "headerBack"
        x: root.backLeft
        anchors.verticalCenter: parent.verticalCenter
        size: root.buttonSize
        iconName: "chevron_left"
        iconSize: root.compactMore ? 24 : 22
        fillColor: "transparent"
        iconColor: root.colors.textPrimary
        tapAction: () => { if (root.backAction) root.backAction() }
    }
    StyledText {
        objectName: "headerTitle"
        x: root.leadingWidth + 8
        width: actions.x - x - 8
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        text: root.title
        style: Theme.text.titleMedium
        color: root.colors.textPrimary
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: root.endSpace
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        CircleIconButton {
            objectName: "headerExpand"
            visible: !!root.expandAction
            size: root.buttonSize
            iconName: root.isExpanded ? "close_fullscreen" : "open_in_full"
            iconSize: 18
            fillColor: "transparent"
            iconColor: root.colors.textPrimary
            tapAction: () => root.expandAction()
        }
        CircleIconButton {
            objectName: "headerFind"
            visible: !!root.findAction
            size: root.buttonSize
            iconName: "search"
            iconSize: root.iconSize
            fillColor: "transparent"
            iconColor: root.colors.textPrimary
            tapAction: () => root.findAction()
        }
        CircleIconButton {
            objectName: "headerMode"
            size: root.buttonSize
            iconName: root.isCanvasMode ? "notes" : "dashboard_customize"
            iconSize: root.iconSize
            fillColor: root.isCanvasMode ? root.colors.accent : "transparent"
            iconColor: root.isCanvasMode ? root.colors.surface : root.colors.textPrimary
            tapAction: () => { if (root.modeAction) root.modeAction() }
        }
        CircleIconButton {
            objectName: "headerFavorite"
            size: root.buttonSize
            iconName: root.isFavorite ? "star" : "star_outline"
            iconSize: root.iconSize
            fillColor: "transparent"
            iconColor: root.isFavorite ? "#FFC107" : root.colors.textPrimary
            tapAction: () => { if (root.favoriteAction) root.favoriteAction() }
        }
        CircleIconButton {
            objectName: "headerMore"
            size: root.buttonSize
            iconName: "more_horiz"
            iconSize: root.iconSize
            fillColor: "transparent"
            iconColor: root.colors.textPrimary
            tapAction: root.compactMore ? () => { if (root.detailsAction) root.detailsAction(undefined) } : null
            menuAnchorAction: root.compactMore ? null : point => { if (root.detailsAction) root.detailsAction(point) }
        }
    }
}
