import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.App

// Stands for a view that is not built yet: it names where the path leads.
Rectangle {
    id: root

    property AppRouter router
    property string routeName
    property string title
    property string entityId
    property var pageArgs: ({})
    // The record a resolved path found, when there is one.
    property string recordTitle

    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    color: Theme.colors.background

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 8

        StyledText {
            objectName: "placeholderTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: Theme.text.titleLarge
            text: root.title
        }
        StyledText {
            objectName: "placeholderRecord"
            visible: root.recordTitle.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: Theme.text.bodyLarge
            text: root.recordTitle
        }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: Theme.text.bodyMedium
            color: Theme.colors.textSecondary
            text: root.russian ? "Этот экран скоро появится." : "This screen is coming soon."
        }
    }
}
