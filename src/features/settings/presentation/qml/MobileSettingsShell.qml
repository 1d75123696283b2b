import QtQuick
import QtQuick.Templates as T
import Quelta.Theme
import Quelta.Shared
import Quelta.Settings

// The list frame: the destinations in their groups; a destination opens its own page with its own host.
Item {
    id: shell

    objectName: "mobileShell"

    required property SettingsScreen screen
    property var actions: null
    // Leaves the settings from the list.
    property var backAction: null
    readonly property real windowWidth: shell.Window.window ? shell.Window.window.width : shell.width
    readonly property alias stack: stack
    readonly property Component detailComponent: detailPage

    // Opens a destination's page.
    function openDestination(destination) { stack.push(detailPage, { destination: destination }) }

    T.StackView {
        id: stack
        objectName: "settingsStack"
        anchors.fill: parent
        initialItem: listPage
        pushEnter: Transition { NumberAnimation { property: "x"; from: stack.width; to: 0; duration: 200; easing.type: Easing.OutCubic } }
        pushExit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 1; duration: 200 } }
        popEnter: Transition { NumberAnimation { property: "opacity"; from: 1; to: 1; duration: 200 } }
        popExit: Transition { NumberAnimation { property: "x"; from: 0; to: stack.width; duration: 200; easing.type: Easing.InCubic } }
    }

    Component {
        id: listPage
        Rectangle {
            color: Theme.colors.background
            MobileSettingsScaffold {
                anchors.fill: parent
                title: shell.screen.russian ? "Настройки" : "Settings"
                backAction: shell.backAction

                Repeater {
                    model: (shell.screen.russian, shell.screen.menu())
                    Column {
                        id: group
                        required property var modelData
                        width: parent ? parent.width : 0
                        spacing: 0
                        SettingsSection {
                            width: group.width
                            header: group.modelData.header
                            Repeater {
                                model: group.modelData.entries
                                SettingsTile {
                                    required property int modelData
                                    objectName: "destination" + modelData
                                    iconName: shell.screen.destinationIcon(modelData)
                                    title: (shell.screen.russian, shell.screen.destinationTitle(modelData))
                                    value: (shell.screen.russian, shell.screen.destinationDescription(modelData))
                                    tapAction: () => shell.openDestination(modelData)
                                }
                            }
                        }
                        Item { width: 1; height: 24 }
                    }
                }
            }
        }
    }

    Component {
        id: detailPage
        Rectangle {
            id: page
            property int destination: 0
            color: Theme.colors.background
            MobileSettingsScaffold {
                id: scaffold
                anchors.fill: parent
                title: (shell.screen.russian, shell.screen.destinationTitle(page.destination))
                backAction: () => stack.pop()

                ProgressRing {
                    id: spinner
                    visible: !shell.screen.loaded
                    width: 36
                    height: 36
                    x: (parent.width - width) / 2
                    value: 0.25
                    strokeWidth: 3
                    color: Theme.colors.accent
                    trackColor: "transparent"
                    RotationAnimator on rotation { from: 0; to: 360; duration: 900; loops: Animation.Infinite; running: spinner.visible }
                }
                SettingsPageBody {
                    objectName: "sectionHost"
                    visible: shell.screen.loaded
                    width: parent ? parent.width : 0
                    screen: shell.screen
                    destination: page.destination
                    wide: ViewUtils.isDesktopOverlay(shell.windowWidth)
                    compactWindow: ViewUtils.isCompact(shell.windowWidth)
                    actions: shell.actions
                    popupHost: shell
                    scroller: scaffold.flickable
                }
            }
        }
    }

    SettingsSnackHost {
        anchors.fill: parent
        screen: shell.screen
    }
}
