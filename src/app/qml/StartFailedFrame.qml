import QtQuick
import Quelta.Theme
import Quelta.Shared

// The account's data could not be opened at all (the reason is in the log).
Rectangle {
    id: root

    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    color: Theme.colors.background

    StyledText {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        style: Theme.text.bodyLarge
        text: root.russian ? "Quelta не смог открыть свои данные. Подробности записаны в журнал."
                           : "Quelta could not open its data. The details are in the log."
    }
}
