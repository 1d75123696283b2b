import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Workspace
import Quelta.Workspaces

// The workspaces, the archive, the invitations and the create row. `closer` closes the sheet or panel;
// `screens` opens the members panel and makes nothing itself.
Item {
    id: list

    property WorkspaceSwitcherModel model: null
    property var screens: null
    property bool compact: false
    property var closer: null
    // Set by the anchored panel that holds the list.
    property var panel: null
    property bool archiveShown: false
    readonly property bool russian: list.model ? list.model.russian : false
    readonly property bool ready: list.model !== null

    function tr(english, russian) {
        return list.russian ? russian : english
    }
    function close() {
        if (list.closer)
            list.closer()
        else if (list.panel)
            list.panel.finish(undefined)
    }

    function openMenu(workspaceId, anchor) {
        const entries = list.model.menuFor(workspaceId)
        AnchoredPopups.showAnchoredMenu(list, anchor, entries, value => list.menuAction(workspaceId, value, anchor))
    }

    function menuAction(workspaceId, value, anchor) {
        if (!list.model || value === undefined)
            return
        if (value === "rename")
            WorkspaceRoutes.promptWorkspaceName(list, list.model.nameOf(workspaceId), list.russian,
                                                answer => { if (list.model) list.model.rename(workspaceId, answer) })
        else if (value === "members")
            WorkspaceRoutes.showWorkspaceMembers(list, list.screens, workspaceId, anchor)
        else if (value === "archive" || value === "unarchive")
            list.model.setArchived(workspaceId, value === "archive")
        else if (value === "leave")
            WorkspaceRoutes.confirm(list, list.tr("Leave this workspace? Its data will be removed from this device.",
                                                  "Покинуть это пространство? Его данные будут удалены с этого устройства."),
                                    list.tr("Leave workspace", "Покинуть пространство"), list.russian,
                                    yes => { if (yes && list.model) list.model.leave(workspaceId) })
        else if (value === "delete")
            WorkspaceRoutes.confirm(list, list.tr("Delete this workspace?", "Удалить это пространство?"),
                                    list.tr("Delete", "Удалить"), list.russian,
                                    yes => { if (yes && list.model) list.model.deleteWorkspace(workspaceId) })
    }

    implicitWidth: 300
    implicitHeight: column.implicitHeight + (list.compact ? 12 : 0)

    Connections {
        target: list.model
        function onCloseRequested() { list.close() }
        function onErrorToast(message) { SnackbarUtils.showError(list, message) }
    }

    Column {
        id: column
        x: list.compact ? 6 : 0
        y: list.compact ? 6 : 0
        width: parent.width - 2 * column.x
        spacing: 0

        StyledText {
            objectName: "switcherTitle"
            leftPadding: 8
            topPadding: 4
            bottomPadding: 6
            style: list.compact ? Theme.text.titleSmall : Theme.text.titleMedium
            font.weight: Font.DemiBold
            text: list.tr("Workspaces", "Рабочие пространства")
        }

        Flickable {
            id: scroller
            width: parent.width
            height: Math.min(contentHeight, Math.max(120, (list.Window.window ? list.Window.window.height : 800) * 0.6))
            contentWidth: width
            contentHeight: rows.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: rows
                width: scroller.width

                Repeater {
                    model: list.ready ? list.model.visible : null
                    delegate: WorkspaceRow {
                        required property string rowId
                        required property string rowLabel
                        required property var rowTint
                        required property bool rowActive
                        required property int rowMembers
                        objectName: "workspaceRow_" + rowId
                        width: rows.width
                        workspaceId: rowId
                        label: rowLabel
                        tint: rowTint
                        active: rowActive
                        memberCount: rowMembers
                        compact: list.compact
                        onTapped: list.model.switchTo(rowId)
                        onMenuRequested: anchor => list.openMenu(rowId, anchor)
                    }
                }

                Rectangle {
                    id: archivedHeader
                    objectName: "archivedHeader"
                    visible: list.ready && list.model.archivedCount > 0
                    width: rows.width
                    height: 36
                    radius: 8
                    color: archiveHover.hovered || archivedHeader.activeFocus ? Theme.faded(Theme.colors.textPrimary, Theme.Faint) : "transparent"
                    activeFocusOnTab: archivedHeader.visible
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: list.archiveShown ? "expand_less" : "expand_more"
                            size: 20
                            color: Theme.colors.textTertiary
                        }
                        StyledText {
                            anchors.verticalCenter: parent.verticalCenter
                            lineHeight: 1
                            style: Theme.text.bodyMedium
                            color: Theme.colors.textTertiary
                            text: list.ready ? list.model.archivedHeader : ""
                        }
                    }
                    HoverHandler { id: archiveHover }
                    TapHandler { onTapped: list.archiveShown = !list.archiveShown }
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                            event.accepted = true
                            list.archiveShown = !list.archiveShown
                        }
                    }
                }

                Repeater {
                    model: list.ready && list.archiveShown ? list.model.archived : null
                    delegate: WorkspaceRow {
                        required property string rowId
                        required property string rowLabel
                        required property var rowTint
                        required property bool rowActive
                        required property int rowMembers
                        objectName: "archivedRow_" + rowId
                        width: rows.width
                        workspaceId: rowId
                        label: rowLabel
                        tint: rowTint
                        active: rowActive
                        memberCount: rowMembers
                        onTapped: list.model.switchTo(rowId)
                        onMenuRequested: anchor => list.openMenu(rowId, anchor)
                    }
                }

                StyledText {
                    objectName: "invitationsHeader"
                    visible: invitationRows.count > 0
                    leftPadding: 8
                    topPadding: 10
                    bottomPadding: 4
                    style: Theme.text.labelLarge
                    color: Theme.colors.textTertiary
                    text: list.tr("Invitations", "Приглашения")
                }
                Repeater {
                    id: invitationRows
                    model: list.ready ? list.model.invitations : null
                    delegate: Item {
                        required property string rowId
                        required property string rowLabel
                        required property var rowTint
                        required property string rowDetail
                        objectName: "inviteRow_" + rowId
                        width: rows.width
                        height: 52
                        WorkspaceAvatar {
                            id: inviteAvatar
                            anchors.left: parent.left
                            anchors.leftMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            size: 32
                            name: rowLabel
                            tint: rowTint
                        }
                        Column {
                            anchors.left: inviteAvatar.right
                            anchors.leftMargin: 8
                            anchors.right: inviteActions.left
                            anchors.rightMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            StyledText {
                                width: parent.width
                                elide: Text.ElideRight
                                style: Theme.text.bodyLarge
                                text: rowLabel
                            }
                            StyledText {
                                visible: rowDetail.length > 0
                                width: parent.width
                                elide: Text.ElideRight
                                style: Theme.text.bodySmall
                                color: Theme.colors.textTertiary
                                text: rowDetail
                            }
                        }
                        Row {
                            id: inviteActions
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            IconActionButton {
                                objectName: "acceptButton"
                                iconName: "check"
                                iconColor: Theme.colors.success
                                tooltip: list.tr("Accept", "Принять")
                                onClicked: list.model.accept(rowId)
                            }
                            IconActionButton {
                                objectName: "declineButton"
                                iconName: "close"
                                iconColor: Theme.colors.textTertiary
                                tooltip: list.tr("Decline", "Отклонить")
                                onClicked: list.model.decline(rowId)
                            }
                        }
                    }
                }
            }
        }

        Item { width: 1; height: 4 }

        Rectangle {
            id: createRow
            objectName: "createRow"
            width: parent.width
            height: 44
            radius: 10
            color: createHover.hovered || createRow.activeFocus ? Theme.faded(Theme.colors.textPrimary, Theme.Faint) : "transparent"
            activeFocusOnTab: true
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "add"
                    size: 22
                    color: Theme.colors.textSecondary
                }
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    lineHeight: 1
                    style: Theme.text.bodyLarge
                    color: Theme.colors.textSecondary
                    text: list.tr("Create workspace", "Создать пространство")
                }
            }
            function run() {
                WorkspaceRoutes.promptWorkspaceName(list, null, list.russian,
                                                    answer => { if (list.model) list.model.create(answer) })
            }
            HoverHandler { id: createHover }
            TapHandler { onTapped: createRow.run() }
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                    event.accepted = true
                    createRow.run()
                }
            }
        }
    }
}
