import QtQuick
import Quelta.Theme
import Quelta.Shared

// One row of the sync settings list: a leading icon, a title over a subtitle, and what the owner puts at
// the end. A row with a tap action answers a click and Enter or Space while it has the focus.
Rectangle {
    id: root

    property string iconName
    property color iconColor: Theme.colors.textSecondary
    property string title
    property string subtitle
    property bool titleBold: false
    property color titleColor: Theme.colors.textPrimary
    property var tapAction: null
    // Drawn in place of the leading icon when set.
    property Component leadingComponent: null
    default property alias trailing: trailingSlot.data

    implicitHeight: Math.max(56, texts.implicitHeight + 20)
    color: hover.hovered && root.tapAction ? Theme.faded(Theme.colors.textPrimary, Theme.Faint) : "transparent"
    activeFocusOnTab: root.tapAction !== null
    Accessible.role: root.tapAction ? Accessible.Button : Accessible.StaticText
    Accessible.name: root.title

    Rectangle {
        anchors.fill: parent
        visible: root.activeFocus
        color: "transparent"
        border.width: 2
        border.color: Theme.colors.accent
        radius: 6
    }

    Loader {
        id: leading
        visible: root.leadingComponent !== null || root.iconName.length > 0
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: root.leadingComponent !== null ? root.leadingComponent : icon
    }

    Component {
        id: icon
        Icon {
            name: root.iconName
            size: 24
            color: root.iconColor
        }
    }

    Column {
        id: texts
        anchors.left: leading.visible ? leading.right : parent.left
        anchors.leftMargin: 16
        anchors.right: trailingSlot.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        StyledText {
            objectName: "rowTitle"
            width: parent.width
            elide: Text.ElideRight
            style: Theme.text.bodyLarge
            color: root.titleColor
            font.weight: root.titleBold ? Font.Bold : Theme.text.bodyLarge.weight
            text: root.title
        }
        StyledText {
            objectName: "rowSubtitle"
            visible: root.subtitle.length > 0
            width: parent.width
            elide: Text.ElideRight
            style: Theme.text.bodyMedium
            color: Theme.colors.textSecondary
            text: root.subtitle
        }
    }

    Row {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }

    HoverHandler { id: hover }
    TapHandler {
        enabled: root.tapAction !== null
        onTapped: root.tapAction()
    }
    Keys.onPressed: event => {
        if (root.tapAction && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)) {
            event.accepted = true
            root.tapAction()
        }
    }
}
