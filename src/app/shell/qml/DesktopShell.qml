import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Shell

// The desktop frame: the tab strip on top and one page stack per tab below it, with the sections either as
// a floating bar at the bottom or as a side panel at the left.
Item {
    id: shell

    property TabsModel tabs: null
    property var pages: null
    property var workspace: null
    property var windowService: null
    property var sections: []
    property bool sidePanel: false
    property bool sidePanelWide: true
    property bool sideNavHidden: false
    property bool sideNavPeek: false
    property bool sideNavMade: false
    readonly property int activeIndex: shell.tabs ? shell.tabs.activeDestination : 0
    readonly property var activeTab: shell.tabs ? shell.tabs.activeTab : null
    readonly property bool chromeHidden: !!shell.activeTab && shell.activeTab.modalOnTop
    readonly property color pageColor: [Theme.colors.taskAccent, Theme.colors.info, Theme.colors.tagAccent][shell.activeIndex]
    readonly property real panelWidth: shell.sidePanelWide ? 155 : 54
    // The strip at the bottom of the tab pages that the floating bottom bar covers; none with the side panel.
    readonly property real pageBottomCover: bottomBar.visible && !shell.chromeHidden ? body.height - bottomBar.y : 0

    signal addRequested()
    signal searchRequested()
    signal settingsRequested()
    signal workspaceSwitcherRequested(point anchor)
    signal sideNavWidthToggled()

    function navigatorAt(index) {
        const layer = layers.itemAt(index)
        return layer ? layer.navigator : null
    }
    function activeNavigator() {
        return shell.tabs ? shell.navigatorAt(shell.tabs.activeIndex) : null
    }
    function navigateTo(index) {
        if (index >= 0 && index <= 2)
            shell.tabs.setActiveTabDestination(index)
    }

    onSidePanelChanged: if (shell.sidePanel) shell.sideNavMade = true
    Component.onCompleted: if (shell.sidePanel) shell.sideNavMade = true

    DesktopTabBar {
        id: tabBar
        objectName: "desktopTabBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        z: 1
        tabs: shell.tabs
        workspace: shell.workspace
        windowService: shell.windowService
        onSettingsRequested: shell.settingsRequested()
        onWorkspaceSwitcherRequested: anchor => shell.workspaceSwitcherRequested(anchor)
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: tabBar.bottom; bottom: parent.bottom }
        clip: true

        Item {
            id: pageArea
            objectName: "tabPageArea"
            anchors.fill: parent
            anchors.leftMargin: shell.sidePanel && !shell.sideNavHidden ? shell.panelWidth + 20 : 0
            Behavior on anchors.leftMargin { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

            Repeater {
                id: layers
                model: shell.tabs
                delegate: Item {
                    id: layer
                    required property var handle
                    required property int destination
                    required property bool active
                    required property int index
                    readonly property alias navigator: tabNavigator
                    objectName: "tabLayer" + index
                    anchors.fill: parent
                    visible: layer.active
                    enabled: layer.active

                    DesktopTabNavigator {
                        id: tabNavigator
                        anchors.fill: parent
                        tab: layer.handle
                        destination: layer.destination
                        pages: shell.pages
                        addAction: () => shell.addRequested()
                    }
                }
            }
        }

        // The bottom bar, when the sections are not in a side panel.
        Row {
            id: bottomBar
            objectName: "desktopBottomBar"
            visible: !shell.sidePanel
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 40
            spacing: 12
            opacity: shell.chromeHidden ? 0 : 1
            enabled: !shell.chromeHidden

            DesktopBottomNavBar {
                objectName: "desktopNavBar"
                selectedIndex: shell.activeIndex
                items: shell.sections
                accent: shell.pageColor
                onSelected: index => shell.navigateTo(index)
            }
            DesktopActionsPill {
                objectName: "desktopActions"
                onAddTapped: shell.addRequested()
                onSearchTapped: shell.searchRequested()
            }
        }

        // While the panel is hidden, the pointer at the left edge brings it back over the pages.
        Item {
            objectName: "sideNavEdge"
            visible: shell.sidePanel && shell.sideNavHidden && !shell.sideNavPeek
            width: 10
            height: parent.height
            opacity: shell.chromeHidden ? 0 : 1
            enabled: !shell.chromeHidden
            HoverHandler {
                onHoveredChanged: {
                    if (hovered)
                        shell.sideNavPeek = true
                }
            }
        }

        // The side panel is made when the sections first go to the left, and kept.
        Loader {
            objectName: "sideNavLoader"
            visible: shell.sidePanel
            active: shell.sideNavMade
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: SideNavBar {
                objectName: "sideNavBar"
                x: shell.sideNavHidden && !shell.sideNavPeek ? -(shell.panelWidth + 20) : 0
                Behavior on x { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                height: Math.min(body.height - 40, 560)
                selectedIndex: shell.activeIndex
                items: shell.sections
                wide: shell.sidePanelWide
                hidden: shell.sideNavHidden
                accent: shell.pageColor
                opacity: shell.chromeHidden ? 0 : 1
                enabled: !shell.chromeHidden
                onSelected: index => shell.navigateTo(index)
                onWidthToggled: shell.sideNavWidthToggled()
                onHideToggled: {
                    shell.sideNavHidden = !shell.sideNavHidden
                    shell.sideNavPeek = false
                }
                onSearchRequested: shell.searchRequested()
                onAddRequested: shell.addRequested()
                HoverHandler {
                    onHoveredChanged: {
                        if (!hovered && shell.sideNavHidden && shell.sideNavPeek)
                            shell.sideNavPeek = false
                    }
                }
            }
        }
    }
}
