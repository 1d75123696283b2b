import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Shell

// The desktop shell as the window shows it: three tabs, one of them titled by its open page, the bottom
// bar, and a page with some content, for the screenshot test.
Rectangle {
    id: gallery
    width: 1280
    height: 800
    color: Theme.colors.background

    property alias page: main

    QtObject {
        id: pagesStub
        function section(index) { return index === 0 ? activities : null }
        function path(name, argument) { return null }
        function record(kind, id) { return null }
    }
    Component {
        id: activities
        Rectangle {
            color: Theme.colors.background
            Column {
                x: 48
                y: 36
                width: parent.width - 96
                spacing: 12
                StyledText { text: "Today"; style: Theme.text.headlineSmall; color: Theme.colors.textPrimary }
                Repeater {
                    model: [
                        { title: "Review the quarterly plan", time: "09:30", accent: Theme.colors.taskAccent },
                        { title: "Call the print shop", time: "11:00", accent: Theme.colors.info },
                        { title: "Write release notes", time: "14:15", accent: Theme.colors.tagAccent },
                        { title: "Evening run", time: "19:00", accent: Theme.colors.success }
                    ]
                    delegate: Rectangle {
                        required property var modelData
                        width: parent.width
                        height: 56
                        radius: 12
                        color: Theme.colors.surface
                        border.width: 1
                        border.color: Theme.colors.border
                        Rectangle { x: 16; anchors.verticalCenter: parent.verticalCenter; width: 10; height: 10; radius: 5; color: modelData.accent }
                        StyledText {
                            x: 40
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.title
                            style: Theme.text.bodyLarge
                            color: Theme.colors.textPrimary
                        }
                        StyledText {
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.time
                            style: Theme.text.bodyMedium
                            color: Theme.colors.textSecondary
                        }
                    }
                }
            }
        }
    }
    QtObject {
        id: workspacesStub
        property var active: ({ name: "Design team", personal: false, color: "#7c4dff", pendingInvites: 2 })
        property var pendingInvites: []
    }

    QtObject {
        id: settingsStub
        property bool loaded: true
        property real uiScale: 1
        property string desktopNavPlacement: "bottom"
        property string desktopLeftNavStyle: "wide"
    }

    MainPage {
        id: main
        anchors.fill: parent
        settings: settingsStub
        pages: pagesStub
        workspaces: workspacesStub
    }

    function useSidePanel(on) {
        settingsStub.desktopNavPlacement = on ? "left" : "bottom"
    }

    function arrange() {
        main.tabs.addTab(1)
        main.tabs.addTab(2)
        main.tabs.handleAt(1).title = "Meeting notes: product sync"
        main.tabs.switchTab(main.tabs.handleAt(0).tabId)
    }
}
