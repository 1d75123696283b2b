import QtQuick
import QtQuick.Templates as T
import QtQuick.Window
import Quelta.Theme
import Quelta.Shared
import Quelta.Shell
import Quelta.Workspace

// The 36 px bar across the top of the desktop shell, which is also the frameless window's title bar:
// settings and workspace buttons, the active tab's back and forward, the tabs (reorderable by dragging,
// closable, plus a new-tab button), the empty area that moves the window, and the caption buttons.
Rectangle {
    id: bar

    property TabsModel tabs: null
    // { name, personal, color, pendingInvites } of the active workspace, or null when there is none.
    property var workspace: null
    property var windowService: null
    readonly property real hairline: 1 / Math.max(0.01, ViewUtils.effectiveDpr(Screen.devicePixelRatio))
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    readonly property var activeTab: bar.tabs ? bar.tabs.activeTab : null
    readonly property var sectionIcons: ["alarm", "school", "stacks"]
    readonly property var sectionAccents: [Theme.colors.taskAccent, Theme.colors.info, Theme.colors.tagAccent]
    // What stays of the strip right of the new-tab button to move the window by, however many tabs.
    readonly property real minimumDragWidth: 48
    readonly property Item popupLayer: T.Overlay.overlay

    signal settingsRequested()
    signal workspaceSwitcherRequested(point anchor)

    // Where a tab dragged to `center` (in the row) lands, in the list-view convention of the holder.
    function dropIndex(oldIndex, center) {
        let before = 0
        for (let i = 0; i < tabRepeater.count; ++i) {
            const other = tabRepeater.itemAt(i)
            if (i !== oldIndex && other && other.x + other.width / 2 < center)
                before++
        }
        return before >= oldIndex ? before + 1 : before
    }

    height: 36
    color: Theme.colors.tabStripBackground

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: bar.hairline
        color: Theme.colors.tabStripBorder
        z: 2
    }

    Row {
        id: leading
        height: parent.height

        TitleBarButton {
            objectName: "settingsButton"
            iconName: "tune"
            onTapped: bar.settingsRequested()
        }
        Item {
            id: workspaceButton
            objectName: "workspaceButton"
            readonly property string label: !bar.workspace
                ? (bar.russian ? "Рабочие пространства" : "Workspaces")
                : (bar.workspace.personal ? (bar.russian ? "Личное" : "Personal") : bar.workspace.name)
            readonly property int pending: bar.workspace && bar.workspace.pendingInvites ? bar.workspace.pendingInvites : 0
            width: workspaceRow.width + 16
            height: 36
            Rectangle {
                anchors.fill: parent
                anchors.margins: 4
                radius: 6
                color: workspaceHover.hovered ? Theme.colors.arrowHover : "transparent"
                Behavior on color { ColorAnimation { duration: 100 } }
            }
            Row {
                id: workspaceRow
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Item {
                    width: 20
                    height: 20
                    anchors.verticalCenter: parent.verticalCenter
                    WorkspaceAvatar {
                        objectName: "workspaceAvatar"
                        size: 20
                        name: workspaceButton.label
                        tint: bar.workspace && bar.workspace.color ? bar.workspace.color : undefined
                    }
                    InviteCountBadge {
                        objectName: "inviteBadge"
                        x: parent.width - width + 6
                        y: -6
                        count: workspaceButton.pending
                    }
                }
                StyledText {
                    objectName: "workspaceLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 130)
                    text: workspaceButton.label
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    lineHeight: 1
                    color: Theme.colors.strongText
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
            HoverHandler { id: workspaceHover; cursorShape: Qt.PointingHandCursor }
            TapHandler {
                onTapped: bar.workspaceSwitcherRequested(workspaceButton.width > 0
                    ? workspaceButton.mapToItem(null, 0, workspaceButton.height) : Qt.point(0, 0))
            }
        }
        TitleBarButton {
            objectName: "backButton"
            iconName: "chevron_left"
            active: !!bar.activeTab && bar.activeTab.canGoBack
            onTapped: bar.tabs.goBack(bar.tabs.activeTabId)
        }
        TitleBarButton {
            objectName: "forwardButton"
            iconName: "chevron_right"
            active: !!bar.activeTab && bar.activeTab.canGoForward
            onTapped: bar.tabs.goForward(bar.tabs.activeTabId)
        }
        Item { width: 4; height: 1 }
        Rectangle {
            width: bar.hairline
            height: 36
            color: Theme.colors.tabStripBorder
        }
    }

    Item {
        id: strip
        objectName: "tabStrip"
        anchors { left: leading.right; right: controls.left; top: parent.top; bottom: parent.bottom }
        clip: true

        // Everything of the strip that no tab covers moves the window.
        WindowDragArea {
            id: dragArea
            anchors.fill: parent
            onMaximizeToggleRequested: controls.toggleMaximized()
        }

        // The tabs scroll sideways when they do not fit; the new-tab button and a stretch of drag area
        // stay beside them, so a full strip can still add a tab and move the window.
        Flickable {
            id: tabScroller
            objectName: "tabScroller"
            readonly property real room: Math.max(0, strip.width - newTabButton.width - bar.minimumDragWidth)

            function revealActive() {
                const item = bar.tabs ? tabRepeater.itemAt(bar.tabs.activeIndex) : null
                if (!item)
                    return
                let left = tabScroller.contentX
                if (item.x < left)
                    left = item.x
                else if (item.x + item.width > left + tabScroller.width)
                    left = item.x + item.width - tabScroller.width
                tabScroller.contentX = Math.max(0, Math.min(left, tabScroller.contentWidth - tabScroller.width))
            }

            x: 0
            height: parent.height
            width: Math.min(tabScroller.room, tabRow.width)
            contentWidth: tabRow.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            interactive: false
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            onWidthChanged: Qt.callLater(tabScroller.revealActive)
            onContentWidthChanged: Qt.callLater(tabScroller.revealActive)

            Connections {
                target: bar.tabs
                function onTabsChanged() { Qt.callLater(tabScroller.revealActive) }
            }

            WheelHandler {
                orientation: Qt.Vertical | Qt.Horizontal
                onWheel: event => {
                    const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                    tabScroller.contentX = Math.max(0, Math.min(tabScroller.contentWidth - tabScroller.width,
                                                                tabScroller.contentX - delta / 2))
                }
            }

            Row {
                id: tabRow
                height: 36

                Repeater {
                    id: tabRepeater
                    model: bar.tabs
                    delegate: StripTab {
                        required property string tabId
                        required property int destination
                        required property var handle
                        required property bool active
                        required property int index
                        objectName: "tab" + index
                        tabHandle: handle
                        tabActive: active
                        closable: bar.tabs.count > 1
                        hairline: bar.hairline
                        iconName: bar.sectionIcons[destination]
                        iconFilled: destination !== 1
                        accent: bar.sectionAccents[destination]
                        label: bar.tabs.label(destination, bar.russian)
                        onTapped: bar.tabs.switchTab(tabId)
                        onCloseTapped: bar.tabs.closeTab(tabId)
                        onDropped: center => {
                            const target = bar.dropIndex(index, center)
                            if (index < bar.tabs.count)
                                bar.tabs.reorderTab(index, Math.max(0, Math.min(target, bar.tabs.count)))
                        }
                    }
                }
            }
        }
        Item {
            id: newTabButton
            objectName: "newTabButton"
            x: tabScroller.x + tabScroller.width
            width: 36
            height: 36
            Rectangle {
                anchors.centerIn: parent
                width: 28
                height: 28
                radius: 6
                color: newTabHover.hovered ? Theme.colors.newTabHover : "transparent"
                Behavior on color { ColorAnimation { duration: 100 } }
            }
            Icon {
                anchors.centerIn: parent
                name: "add"
                size: 18
                color: Theme.colors.newTabIcon
            }
            HoverHandler { id: newTabHover; cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: bar.tabs.addTab(0) }
        }
    }

    WindowControls {
        id: controls
        anchors.right: parent.right
        windowService: bar.windowService
    }
    // The caption buttons and the free strip stay within reach while a panel or dialog is open: the window
    // can be moved, minimised, maximised and closed over any of them.
    CaptionPassage {
        overlay: bar.popupLayer
        targets: [controls, dragArea]
    }

    component StripTab: Item {
        id: stripTab
        property var tabHandle: null
        property bool tabActive: false
        property bool closable: false
        property real hairline: 1
        property string iconName
        property bool iconFilled: true
        property color accent
        property string label
        property real dragOffset: 0
        property bool dragging: false
        readonly property bool hovered: tabMouse.containsMouse || closeMouse.containsMouse
        readonly property string shownTitle: stripTab.tabHandle && stripTab.tabHandle.title !== undefined
                                             && stripTab.tabHandle.title !== null
                                             ? stripTab.tabHandle.title : stripTab.label
        signal tapped()
        signal closeTapped()
        signal dropped(real center)

        width: Math.min(220, content.implicitWidth + 24)
        height: 36
        z: stripTab.dragging ? 10 : 0
        transform: Translate { x: stripTab.dragOffset }

        Rectangle {
            anchors.fill: parent
            color: stripTab.tabActive ? Theme.colors.raisedSurface
                   : (stripTab.hovered ? Theme.colors.tabHover : Theme.colors.tabStripBackground)
            Behavior on color { ColorAnimation { duration: 100 } }
        }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 1
            border.color: Theme.colors.tabStripBorder
            opacity: stripTab.dragging ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
        Rectangle {
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: stripTab.hairline
            color: Theme.colors.tabStripBorder
        }
        MouseArea {
            id: tabMouse
            anchors.fill: parent
            hoverEnabled: true
            // In the row's coordinates: the tab's own shift while it is dragged moves its local ones.
            property real pressX: 0
            function rowX(mouse) {
                return tabMouse.mapToItem(stripTab.parent, mouse.x, mouse.y).x
            }
            onPressed: mouse => {
                tabMouse.pressX = tabMouse.rowX(mouse)
                stripTab.dragging = false
            }
            onPositionChanged: mouse => {
                if (!pressed)
                    return
                const travel = tabMouse.rowX(mouse) - tabMouse.pressX
                if (!stripTab.dragging && Math.abs(travel) > 3)
                    stripTab.dragging = true
                if (stripTab.dragging)
                    stripTab.dragOffset = travel
            }
            onReleased: {
                if (stripTab.dragging) {
                    const center = stripTab.x + stripTab.dragOffset + stripTab.width / 2
                    stripTab.dragging = false
                    stripTab.dragOffset = 0
                    stripTab.dropped(center)
                } else {
                    stripTab.tapped()
                }
            }
            onCanceled: {
                stripTab.dragging = false
                stripTab.dragOffset = 0
            }
        }
        Row {
            id: content
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: stripTab.iconName
                iconStyle: Icons.Symbols
                fill: stripTab.iconFilled ? 1 : undefined
                size: 16
                color: stripTab.accent
                opacity: stripTab.tabActive ? 1 : Theme.fadeOpacity(Theme.Soft)
            }
            StyledText {
                objectName: "tabTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(36, Math.min(implicitWidth, 220 - 24 - 16 - 8 - (stripTab.closable ? 26 : 0)))
                text: stripTab.shownTitle
                elide: Text.ElideRight
                maximumLineCount: 1
                lineHeight: 1
                font.pixelSize: 13
                font.weight: stripTab.tabActive ? Font.Medium : Font.Normal
                color: stripTab.tabActive ? Theme.colors.strongText : Theme.colors.textSecondary
            }
            Item {
                objectName: "closeTabButton"
                visible: stripTab.closable
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                opacity: stripTab.tabActive || stripTab.hovered ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 100 } }
                Rectangle {
                    anchors.fill: parent
                    radius: 4
                    color: closeMouse.containsMouse ? Theme.colors.closeHover : "transparent"
                }
                Icon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 14
                    color: Theme.colors.closeIcon
                }
                MouseArea {
                    id: closeMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: parent.opacity > 0
                    onClicked: stripTab.closeTapped()
                }
            }
        }
    }
}
