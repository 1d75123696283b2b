import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Workspace
import Quelta.Workspaces

// Who belongs to a shared workspace: the owner invites by e-mail, revokes open invitations and removes
// members. Everything is loaded afresh when the panel opens.
Item {
    id: panelRoot

    property WorkspaceMembersModel model: null
    // Set by the anchored panel that holds it.
    property var panel: null
    readonly property bool russian: panelRoot.model ? panelRoot.model.russian : false
    readonly property bool ready: panelRoot.model !== null

    function tr(english, russian) {
        return panelRoot.russian ? russian : english
    }
    function submit() {
        if (panelRoot.model)
            panelRoot.model.invite(inviteField.text)
    }
    function confirmRemove(userId) {
        WorkspaceRoutes.confirm(panelRoot, panelRoot.model.removeTitle(userId),
                                panelRoot.tr("Remove from workspace", "Убрать из пространства"), panelRoot.russian,
                                yes => { if (yes && panelRoot.model) panelRoot.model.remove(userId) })
    }

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 16

    onModelChanged: {
        if (panelRoot.model)
            panelRoot.model.load()
    }

    Connections {
        target: panelRoot.model
        function onInvited() { inviteField.text = "" }
        function onSuccessToast(message) { SnackbarUtils.showSuccess(panelRoot, message) }
        function onErrorToast(message) { SnackbarUtils.showError(panelRoot, message) }
    }

    Column {
        id: column
        x: 8
        y: 8
        width: parent.width - 16
        spacing: 8

        Column {
            width: parent.width
            StyledText {
                objectName: "membersTitle"
                style: Theme.text.titleMedium
                font.weight: Font.DemiBold
                text: panelRoot.tr("Members", "Участники")
            }
            StyledText {
                objectName: "membersWorkspaceName"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                style: Theme.text.bodySmall
                color: Theme.colors.textTertiary
                text: panelRoot.ready ? panelRoot.model.workspaceName : ""
            }
        }

        // The invite field, for the owner only.
        Column {
            objectName: "inviteSection"
            visible: panelRoot.ready && panelRoot.model.isOwner
            width: parent.width
            spacing: 4
            Row {
                width: parent.width
                spacing: 6
                Rectangle {
                    width: parent.width - inviteButton.width - 6
                    height: 36
                    radius: 8
                    color: Theme.theme.input.background
                    border.width: inviteField.activeFocus ? Theme.theme.input.focusEdgeWidth : Theme.theme.input.edgeWidth
                    border.color: inviteField.activeFocus ? Theme.theme.input.focusEdge : Theme.theme.input.edge
                    TextInput {
                        id: inviteField
                        objectName: "inviteField"
                        anchors.fill: parent
                        leftPadding: 10
                        rightPadding: 10
                        verticalAlignment: TextInput.AlignVCenter
                        clip: true
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        color: Theme.colors.textPrimary
                        selectionColor: Theme.faded(Theme.colors.accent, Theme.Half)
                        font.family: Theme.text.bodyMedium.family
                        font.pixelSize: Theme.text.bodyMedium.size
                        onAccepted: panelRoot.submit()
                    }
                    StyledText {
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        visible: inviteField.text.length === 0
                        style: Theme.text.bodyMedium
                        color: Theme.colors.textTertiary
                        text: panelRoot.tr("Invite by email", "Пригласить по email")
                    }
                }
                TextButton {
                    id: inviteButton
                    objectName: "inviteButton"
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: panelRoot.ready && !panelRoot.model.inviteBusy
                    text: panelRoot.tr("Invite", "Пригласить")
                    onClicked: panelRoot.submit()
                }
            }
            StyledText {
                objectName: "inviteError"
                visible: panelRoot.ready && panelRoot.model.inviteError.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                style: Theme.text.bodySmall
                color: Theme.colors.error
                text: panelRoot.ready ? panelRoot.model.inviteError : ""
            }
        }

        // Error, loading, or the lists.
        Row {
            objectName: "loadError"
            visible: panelRoot.ready && panelRoot.model.failed
            spacing: 8
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                style: Theme.text.bodyMedium
                color: Theme.colors.textSecondary
                text: panelRoot.tr("Error", "Ошибка")
            }
            TextButton {
                objectName: "retryButton"
                text: panelRoot.tr("Retry", "Повторить")
                onClicked: panelRoot.model.load()
            }
        }
        ProgressRing {
            id: loadingRing
            objectName: "membersLoading"
            visible: panelRoot.ready && !panelRoot.model.failed && !panelRoot.model.loaded
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24
            height: 24
            value: 0.25
            color: Theme.colors.accent
            trackColor: "transparent"
            strokeWidth: 2.5
            RotationAnimator on rotation {
                running: loadingRing.visible
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
            }
        }
        Flickable {
            id: scroller
            objectName: "membersList"
            visible: panelRoot.ready && !panelRoot.model.failed && panelRoot.model.loaded
            width: parent.width
            height: Math.min(contentHeight, 360)
            contentWidth: width
            contentHeight: lists.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: lists
                width: scroller.width
                Repeater {
                    model: panelRoot.ready ? panelRoot.model.members : null
                    delegate: Item {
                        required property string rowId
                        required property string nameLine
                        required property string avatarName
                        required property string email
                        required property string roleLabel
                        required property bool removable
                        objectName: "memberRow_" + rowId
                        width: lists.width
                        height: 48
                        WorkspaceAvatar {
                            id: memberAvatar
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            size: 32
                            name: avatarName
                        }
                        Column {
                            anchors.left: memberAvatar.right
                            anchors.leftMargin: 8
                            anchors.right: memberTrailing.left
                            anchors.rightMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            StyledText {
                                objectName: "nameLine"
                                width: parent.width
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                style: Theme.text.bodySmall
                                font.weight: Font.DemiBold
                                color: Theme.colors.textPrimary
                                text: nameLine
                            }
                            StyledText {
                                width: parent.width
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                style: Theme.text.bodySmall
                                color: Theme.colors.textTertiary
                                text: email
                            }
                        }
                        Row {
                            id: memberTrailing
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            StyledText {
                                anchors.verticalCenter: parent.verticalCenter
                                style: Theme.text.bodySmall
                                color: Theme.colors.textTertiary
                                text: roleLabel
                            }
                            IconActionButton {
                                objectName: "removeButton"
                                visible: removable
                                anchors.verticalCenter: parent.verticalCenter
                                iconName: "person_remove"
                                iconColor: Theme.colors.error
                                tooltip: panelRoot.tr("Remove from workspace", "Убрать из пространства")
                                onClicked: panelRoot.confirmRemove(rowId)
                            }
                        }
                    }
                }
                StyledText {
                    objectName: "pendingHeader"
                    visible: sentRows.count > 0
                    topPadding: 8
                    bottomPadding: 4
                    style: Theme.text.labelLarge
                    color: Theme.colors.textTertiary
                    text: panelRoot.tr("Pending invites", "Ожидают ответа")
                }
                Repeater {
                    id: sentRows
                    model: panelRoot.ready ? panelRoot.model.sentInvites : null
                    delegate: Item {
                        required property string rowId
                        required property string email
                        objectName: "sentRow_" + rowId
                        width: lists.width
                        height: 36
                        Icon {
                            id: mailIcon
                            anchors.left: parent.left
                            anchors.leftMargin: 7
                            anchors.verticalCenter: parent.verticalCenter
                            name: "mail"
                            size: 18
                            color: Theme.colors.textTertiary
                        }
                        StyledText {
                            anchors.left: mailIcon.right
                            anchors.leftMargin: 10
                            anchors.right: revokeButton.left
                            anchors.verticalCenter: parent.verticalCenter
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            style: Theme.text.bodyMedium
                            color: Theme.colors.textSecondary
                            text: email
                        }
                        TextButton {
                            id: revokeButton
                            objectName: "revokeButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: panelRoot.tr("Revoke", "Отозвать")
                            onClicked: panelRoot.model.revoke(rowId)
                        }
                    }
                }
            }
        }
    }
}
