import QtQuick
import QtQuick.Controls as QQC
import Quelta.Theme
import Quelta.Shared
import Quelta.App

// What a path without a screen shows: a path the router does not know, or a page that needs an open
// account while none is open. It names the place and offers the way home.
Rectangle {
    id: root

    property AppRouter router
    property string routeName
    property string title
    property string entityId
    property var pageArgs: ({})

    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    // Inside a tab home is the tab's section, below its open pages; elsewhere the main page.
    function goHome() {
        const stack = QQC.StackView.view
        if (stack && stack.isTabNavigator === true)
            stack.popToRoot(false)
        else if (root.router)
            root.router.go("/")
    }

    objectName: "notFoundPage"
    color: Theme.colors.background

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 8

        StyledText {
            objectName: "notFoundTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: Theme.text.titleLarge
            text: root.title
        }
        TextButton {
            objectName: "notFoundHome"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.russian ? "На главную" : "Go home"
            onClicked: root.goHome()
        }
    }
}
