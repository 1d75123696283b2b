import QtQuick
import Quelta.Theme
import Quelta.Shared

// The desktop activities page's title.
StyledText {
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    objectName: "desktopActivitiesHeader"
    style: Theme.theme.pageTitle(false)
    text: russian ? "Активности" : "Activities"
}
