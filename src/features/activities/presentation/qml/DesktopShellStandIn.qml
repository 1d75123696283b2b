import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Timeline
import Quelta.Activities

// Holds the desktop shell's place with its inputs and calls until the shell itself is built. Its list
// mode is the real desktop list; the other modes are a count.
Rectangle {
    id: shell

    property activitiesSnapshot snapshot
    property var feed: null
    property var tags: []
    property var knowledgePages: []
    property var knowledgeUpdate: null
    property var knowledgeDelete: null
    // The page's opening view; the list follows it until the user switches.
    property bool initialViewIsList: false
    property bool listView: shell.initialViewIsList
    property date day: ActivityRules.calendarDay(new Date())
    property date today: new Date()

    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property alias listPanel: listPanel

    function getInitialDueDateForNewActivity() {
        return ActivityRules.calendarDay(new Date())
    }
    function stepDay(delta) {
        shell.day = new Date(shell.day.getFullYear(), shell.day.getMonth(), shell.day.getDate() + delta)
    }

    objectName: "desktopShellStandIn"
    color: Theme.colors.background

    Row {
        id: bar
        anchors.right: parent.right
        anchors.rightMargin: 24
        y: 16
        spacing: 8
        z: 1
        CircleIconButton {
            objectName: "standInPreviousDay"
            visible: shell.listView
            iconName: "chevron_left"
            tapAction: () => shell.stepDay(-1)
        }
        CircleIconButton {
            objectName: "standInNextDay"
            visible: shell.listView
            iconName: "chevron_right"
            tapAction: () => shell.stepDay(1)
        }
        PillButton {
            objectName: "standInModeToggle"
            label: shell.listView ? (shell.russian ? "Таймлайн" : "Timeline") : (shell.russian ? "Список" : "List")
            tapAction: () => { shell.listView = !shell.listView }
        }
    }

    AppFlickable {
        id: listScroll
        objectName: "standInListScroll"
        visible: shell.listView
        anchors.fill: parent
        anchors.topMargin: 16
        contentWidth: width
        contentHeight: listPanel.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        DesktopListPanel {
            id: listPanel
            objectName: "desktopListPanel"
            x: 24
            width: listScroll.width - 48
            feed: shell.feed
            snapshot: shell.snapshot
            day: shell.day
            today: shell.today
            allTags: shell.tags
            allKnowledgeItems: shell.knowledgePages
            russian: shell.russian
        }
    }

    StyledText {
        visible: !shell.listView
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        style: Theme.text.bodyLarge
        color: Theme.colors.textSecondary
        text: (shell.russian ? "Активности: " : "Activities: ") + shell.snapshot.count
    }
}
