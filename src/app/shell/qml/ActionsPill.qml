import QtQuick
import Quelta.Theme
import Quelta.Navigation

// Add and search beside a navigation bar, in the bar's own frame; the sizes follow the bar it stands by.
NavBarContainer {
    id: pill

    property real barHeight: 54
    property real actionWidth: 50
    property real iconSize: 26
    property real dividerLength: 24
    property real outerSpacing: 6
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")

    signal addTapped()
    signal searchTapped()

    height: pill.barHeight
    spacing: pill.outerSpacing

    Row {
        height: pill.barHeight
        NavBarActionIcon {
            objectName: "addAction"
            width: pill.actionWidth
            height: pill.barHeight
            iconName: "add"
            iconSize: pill.iconSize
            tooltip: pill.russian ? "Добавить" : "Add"
            onTapped: pill.addTapped()
        }
        NavBarDivider {
            anchors.verticalCenter: parent.verticalCenter
            vertical: true
            length: pill.dividerLength
        }
        NavBarActionIcon {
            objectName: "searchAction"
            width: pill.actionWidth
            height: pill.barHeight
            iconName: "search"
            iconSize: pill.iconSize
            tooltip: pill.russian ? "Поиск" : "Search"
            onTapped: pill.searchTapped()
        }
    }
}
