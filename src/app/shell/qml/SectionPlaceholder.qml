import QtQuick
import Quelta.Theme
import Quelta.Shared

// What a section shows while no page of its own is given to the shell.
Rectangle {
    id: root

    property int section: 0
    // The section's add, as its own page would run it.
    property var addAction: null
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property var accents: [Theme.colors.taskAccent, Theme.colors.info, Theme.colors.tagAccent]

    color: Theme.colors.background

    EmptyState {
        anchors.centerIn: parent
        iconName: ["alarm", "school", "stacks"][root.section] || "alarm"
        fill: root.section === 1 ? undefined : 1
        title: root.russian ? ["Активности", "База знаний", "Теги"][root.section]
                            : ["Activities", "Knowledge Base", "Tags"][root.section]
        message: root.russian ? "Здесь пока ничего нет" : "Nothing here yet"
        label: root.russian ? ["Новая активность", "Новая страница", "Новый тег"][root.section]
                            : ["New activity", "New page", "New tag"][root.section]
        color: root.accents[root.section] || Theme.colors.accent
        pressAction: () => {
            if (root.addAction)
                root.addAction()
        }
    }
}
