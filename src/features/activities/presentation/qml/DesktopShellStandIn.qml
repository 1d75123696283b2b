import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities

// Holds the desktop shell's place with its inputs and calls until the shell itself is built.
Rectangle {
    id: shell

    property activitiesSnapshot snapshot
    property var feed: null
    property var tags: []
    property var knowledgePages: []
    property var knowledgeUpdate: null
    property var knowledgeDelete: null

    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    function getInitialDueDateForNewActivity() {
        return ActivityRules.calendarDay(new Date())
    }

    objectName: "desktopShellStandIn"
    color: Theme.colors.background

    StyledText {
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        style: Theme.text.bodyLarge
        color: Theme.colors.textSecondary
        text: (shell.russian ? "Активности: " : "Activities: ") + shell.snapshot.count
    }
}
