import QtQuick
import Quelta.Theme
import Quelta.Settings

// The settings as a page (compact windows, "/settings" and "/tab/settings"): the list frame on the page
// background.
Rectangle {
    id: page

    required property SettingsScreen screen
    property var actions: null
    property var backAction: null

    objectName: "settingsPage"
    color: Theme.colors.background

    MobileSettingsShell {
        anchors.fill: parent
        screen: page.screen
        actions: page.actions
        backAction: page.backAction
    }
}
