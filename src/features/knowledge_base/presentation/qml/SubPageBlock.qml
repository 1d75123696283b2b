import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.KnowledgeEditor

// A sub-page block: the child page's icon and title, underlined, as one tappable row that opens it.
Item {
    id: root

    property var blockValue
    property KnowledgeEditorModel editor
    property bool compact: false
    property var colors: Theme.colors
    // function(pageId, onClosed(childEditor)): shows the child page; given by the page screen.
    property var openPage: null
    readonly property SubPageBlockModel subPage: subPageModel

    objectName: "subPageBlock"
    implicitHeight: 40

    SubPageBlockModel {
        id: subPageModel
        editor: root.editor
        block: root.blockValue
        russian: Qt.uiLanguage.startsWith("ru")
        onShowRequested: pageId => {
            if (root.openPage)
                root.openPage(pageId, childEditor => subPageModel.childClosed(childEditor))
            else
                subPageModel.childClosed(null)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: area.pressed ? Theme.colors.pressedHighlight : "transparent"
    }
    Row {
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 8
        spacing: 8
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: subPageModel.iconName
            size: 18
            color: subPageModel.iconColor.valid ? subPageModel.iconColor : root.colors.textSecondary
        }
        StyledText {
            id: title
            objectName: "subPageTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - 26)
            text: subPageModel.title
            style: Theme.text.bodyLarge
            font.pixelSize: root.compact ? 17 : 14
            font.weight: 500
            color: root.colors.textPrimary
            elide: Text.ElideRight
            maximumLineCount: 1
            Rectangle {
                y: parent.height - 1
                width: parent.width
                height: 1
                color: root.colors.border
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: subPageModel.hasChild ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: subPageModel.open()
    }
}
