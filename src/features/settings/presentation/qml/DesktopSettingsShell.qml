import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Settings

// The dialog frame: the navigation rail of the destinations and the selected destination's pane.
Item {
    id: shell

    objectName: "desktopShell"

    required property SettingsScreen screen
    property var actions: null
    property bool wide: false
    property bool compactWindow: false
    property int selected: 0
    signal closeRequested()
    // A row opened a page (the log-in, the sync settings) and that page closed.
    signal awayStarted()
    signal awayFinished()

    // Taps on the panel stay on the panel, not on the barrier behind it.
    MouseArea { anchors.fill: parent }

    ProgressRing {
        id: spinner
        objectName: "settingsSpinner"
        visible: !shell.screen.loaded
        anchors.centerIn: parent
        width: 36
        height: 36
        value: 0.25
        strokeWidth: 3
        color: Theme.colors.accent
        trackColor: "transparent"
        RotationAnimator on rotation { from: 0; to: 360; duration: 900; loops: Animation.Infinite; running: spinner.visible }
    }

    Flickable {
        id: rail
        objectName: "settingsRail"
        visible: shell.screen.loaded
        width: 210
        height: parent.height
        contentHeight: railColumn.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: railColumn
            x: 12
            y: 16
            width: rail.width - 24
            spacing: 2
            Repeater {
                model: shell.screen.loaded ? shell.screen.menu() : []
                Column {
                    id: group
                    required property var modelData
                    width: railColumn.width
                    spacing: 2
                    StyledText {
                        visible: group.modelData.header.length > 0
                        text: group.modelData.header
                        topPadding: 12
                        bottomPadding: 4
                        leftPadding: 10
                        style: Theme.text.labelSmall
                        color: Theme.colors.textTertiary
                    }
                    Repeater {
                        model: group.modelData.entries
                        Item {
                            id: navItem
                            required property int modelData
                            readonly property bool current: shell.selected === navItem.modelData
                            objectName: "nav" + navItem.modelData
                            width: group.width
                            height: 38
                            Rectangle {
                                anchors.fill: parent
                                radius: 12
                                color: navItem.current ? Theme.faded(Theme.colors.accent, Theme.Wash) : "transparent"
                            }
                            InstantPressedFeedback {
                                anchors.fill: parent
                                radius: 12
                                tapAction: () => shell.selected = navItem.modelData
                            }
                            Icon {
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                name: shell.screen.destinationIcon(navItem.modelData)
                                iconStyle: Icons.Round
                                size: 16
                                color: navItem.current ? "#5E5CE6" : Theme.colors.textTertiary
                            }
                            StyledText {
                                lineHeight: 1
                                x: 36
                                width: parent.width - 44
                                anchors.verticalCenter: parent.verticalCenter
                                text: (shell.screen.russian, shell.screen.destinationTitle(navItem.modelData))
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                style: Theme.text.bodyMedium
                                color: navItem.current ? Theme.colors.textPrimary : Theme.colors.textSecondary
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        visible: shell.screen.loaded
        x: rail.width
        width: 1
        height: parent.height
        color: Theme.faded(Theme.colors.border, Theme.Soft)
    }

    Flickable {
        id: pane
        objectName: "settingsPane"
        visible: shell.screen.loaded
        x: rail.width + 1
        width: parent.width - x
        height: parent.height
        contentHeight: paneColumn.height + 60
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: paneColumn
            x: 32
            y: 28
            width: pane.width - 64
            spacing: 6
            StyledText {
                objectName: "paneTitle"
                width: parent.width - 40
                text: (shell.screen.russian, shell.screen.destinationTitle(shell.selected))
                style: Theme.text.headlineSmall
            }
            StyledText {
                width: parent.width
                bottomPadding: 18
                wrapMode: Text.Wrap
                text: (shell.screen.russian, shell.screen.destinationDescription(shell.selected))
                style: Theme.text.bodyMedium
                color: Theme.colors.textSecondary
            }
            SettingsPageBody {
                objectName: "sectionHost"
                width: parent.width
                screen: shell.screen
                destination: shell.selected
                wide: shell.wide
                compactWindow: shell.compactWindow
                actions: shell.actions
                popupHost: shell
                scroller: pane
                onAwayStarted: shell.awayStarted()
                onAwayFinished: shell.awayFinished()
            }
        }
    }

    CircleIconButton {
        objectName: "closeButton"
        visible: shell.screen.loaded
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        size: 34
        iconSize: 18
        iconName: "clear"
        iconStyle: Icons.Round
        tapAction: () => shell.closeRequested()
    }

    SettingsSnackHost {
        anchors.fill: parent
        screen: shell.screen
    }
}
