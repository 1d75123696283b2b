import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Pickers
import Quelta.Workspace
import Quelta.SyncSettings

// "/sync-settings": automatic sync on or off, the sync mode, this device's name for LAN sync, pairing and
// unpairing devices on the network, and the state of the cloud link.
Rectangle {
    id: root

    // Makes the page's own SyncSettingsViewModel, owned by the page: makeModel(owner).
    required property var makeModel
    // Goes back from the page; none hides the back button.
    property var backAction: null
    property SyncSettingsViewModel model: null
    readonly property bool russian: root.model ? root.model.russian : Qt.uiLanguage.startsWith("ru")
    readonly property bool ready: root.model !== null

    color: Theme.colors.background

    function tr(english, russian) {
        return root.russian ? russian : english
    }

    function editDeviceName() {
        const dialog = deviceNameDialog.createObject(root, {
            initialName: root.model.deviceName, russian: root.russian,
            answerHandler: answer => { if (root.model) root.model.saveDeviceName(answer) } })
        dialog.open()
        return dialog
    }

    Component.onCompleted: root.model = root.makeModel(root)

    Connections {
        target: root.model
        function onToast(kind, message) {
            if (kind === "error")
                SnackbarUtils.showError(root, message)
            else if (kind === "success")
                SnackbarUtils.showSuccess(root, message)
            else
                SnackbarUtils.showInfo(root, message)
        }
        function onPairingCodeShown(deviceId, peerName, code) {
            const dialog = pairingDialog.createObject(root, {
                deviceId: deviceId, peerName: peerName, code: code, russian: root.russian,
                answerHandler: match => { if (root.model) root.model.answerPairing(deviceId, match) } })
            dialog.open()
        }
    }

    Item {
        id: appBar
        objectName: "appBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56

        CircleIconButton {
            id: back
            objectName: "backButton"
            visible: root.backAction !== null
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            tapAction: () => root.backAction()
        }
        StyledText {
            objectName: "pageTitle"
            anchors.left: back.visible ? back.right : parent.left
            anchors.leftMargin: back.visible ? 8 : 16
            anchors.verticalCenter: parent.verticalCenter
            style: Theme.text.titleLarge
            font.weight: Font.DemiBold
            text: root.tr("Sync", "Синхронизация")
        }
    }

    Flickable {
        id: flick
        objectName: "syncSettingsList"
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        contentWidth: width
        contentHeight: list.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: list
            width: Math.min(720, flick.width)
            x: (flick.width - width) / 2
            visible: root.ready

            // Account.
            SyncSettingsRow {
                objectName: "accountRow"
                visible: root.ready && root.model.showAccount
                width: parent.width
                implicitHeight: 72
                title: root.ready ? (root.model.accountName || root.model.accountEmail) : ""
                subtitle: root.ready ? root.model.accountEmail : ""

                TextButton {
                    objectName: "logoutButton"
                    text: root.tr("Log out", "Выйти")
                    onClicked: root.model.logout()
                }

                leadingComponent: Rectangle {
                    objectName: "accountAvatar"
                    width: 40
                    height: 40
                    radius: 20
                    color: Theme.faded(Theme.colors.accent, Theme.Tint)
                    StyledText {
                        anchors.centerIn: parent
                        visible: avatarPicture.status !== Image.Ready
                        style: Theme.text.titleMedium
                        color: Theme.colors.accent
                        font.weight: Font.Bold
                        text: root.ready ? root.model.avatarInitial : ""
                    }
                    // A plain request: the picture's host is given no token and no device header.
                    Image {
                        id: avatarPicture
                        anchors.fill: parent
                        anchors.margins: 0
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        source: root.ready && root.model.avatarUrl.length > 0 ? root.model.avatarUrl : ""
                        visible: status === Image.Ready
                    }
                }
            }
            HairlineDivider { visible: root.ready && root.model.showAccount; width: parent.width }

            // The sync switch.
            SyncSettingsRow {
                id: syncRow
                objectName: "syncRow"
                width: parent.width
                title: root.tr("Sync", "Синхронизация")
                subtitle: root.ready ? root.model.syncSubtitle : ""
                tapAction: () => root.model.toggleSync(!root.model.syncEnabled)

                AppSwitch {
                    objectName: "syncSwitch"
                    value: root.ready && root.model.syncEnabled
                    onChanged: value => root.model.toggleSync(value)
                }
            }

            SectionHeader { text: root.tr("Sync mode", "Режим синхронизации") }

            Repeater {
                model: [
                    { mode: "cloud", icon: "cloud", title: root.tr("Cloud", "Облако"),
                      subtitle: root.tr("Sync via server", "Синхронизация через сервер") },
                    { mode: "lan", icon: "lan", title: root.tr("Local network (LAN)", "Локальная сеть (LAN)"),
                      subtitle: root.tr("Sync between devices on the same network",
                                        "Синхронизация между устройствами в одной сети") },
                    { mode: "hybrid", icon: "hub", title: root.tr("Hybrid", "Гибридный"),
                      subtitle: root.tr("Both cloud and LAN sync", "Облако и LAN одновременно") }
                ]
                delegate: SyncModeTile {
                    required property var modelData
                    objectName: "modeTile_" + modelData.mode
                    width: list.width
                    iconName: modelData.icon
                    title: modelData.title
                    subtitle: modelData.subtitle
                    selected: root.ready && root.model.mode === modelData.mode
                    tapAction: () => root.model.changeMode(modelData.mode)
                }
            }

            // The local network.
            Column {
                objectName: "lanSection"
                visible: root.ready && root.model.showLan
                width: parent.width

                HairlineDivider { width: parent.width }
                SectionHeader { text: root.tr("Local network", "Локальная сеть") }
                SyncSettingsRow {
                    objectName: "deviceNameRow"
                    width: parent.width
                    iconName: "devices"
                    title: root.tr("Device name", "Имя устройства")
                    subtitle: root.ready ? root.model.deviceNameSubtitle : ""
                    tapAction: () => root.editDeviceName()
                    Icon { name: "edit"; size: 20; color: Theme.colors.textTertiary }
                }
                SyncSettingsRow {
                    objectName: "lanServerRow"
                    width: parent.width
                    iconName: "wifi"
                    iconColor: root.ready && root.model.lanRunning ? Theme.colors.success : Theme.colors.textTertiary
                    title: root.tr("LAN server", "LAN-сервер")
                    subtitle: root.ready ? root.model.lanServerStatus : ""
                }
                SectionHeader {
                    visible: root.ready && pairedRows.count > 0
                    text: root.tr("Paired devices", "Сопряжённые устройства")
                }
                Repeater {
                    id: pairedRows
                    model: root.ready ? root.model.paired : null
                    delegate: SyncSettingsRow {
                        required property string deviceId
                        required property string deviceTitle
                        required property string deviceSubtitle
                        required property bool online
                        objectName: "pairedRow_" + deviceId
                        title: deviceTitle
                        subtitle: deviceSubtitle
                        width: list.width
                        iconName: "verified_user"
                        iconColor: online ? Theme.colors.success : Theme.colors.textTertiary
                        IconActionButton {
                            objectName: "unpairButton"
                            iconName: "link_off"
                            iconSize: 20
                            tooltip: root.tr("Unpair", "Разорвать сопряжение")
                            onClicked: root.model.revoke(deviceId)
                        }
                    }
                }
                SectionHeader { text: root.tr("Available for pairing", "Доступны для сопряжения") }
                Repeater {
                    id: availableRows
                    model: root.ready ? root.model.available : null
                    delegate: SyncSettingsRow {
                        required property string deviceId
                        required property string deviceTitle
                        required property string deviceSubtitle
                        objectName: "availableRow_" + deviceId
                        title: deviceTitle
                        subtitle: deviceSubtitle
                        width: list.width
                        iconName: "phone_android"
                        tapAction: () => root.model.pairWith(deviceId)
                        Icon { name: "add_link"; size: 22; color: Theme.colors.textTertiary }
                    }
                }
                StyledText {
                    objectName: "noDevices"
                    visible: availableRows.count === 0
                    leftPadding: 16
                    topPadding: 4
                    bottomPadding: 12
                    style: Theme.text.bodySmall
                    color: Theme.colors.textTertiary
                    text: root.tr("No new devices found", "Новых устройств не найдено")
                }
            }

            // The cloud.
            Column {
                objectName: "cloudSection"
                visible: root.ready && root.model.showCloud
                width: parent.width

                HairlineDivider { width: parent.width }
                SyncSettingsRow {
                    objectName: "lastSyncRow"
                    visible: root.ready && root.model.hasLastSync
                    width: parent.width
                    iconName: "schedule"
                    title: root.tr("Last sync", "Последняя синхронизация")
                    subtitle: root.ready ? root.model.lastSyncText : ""
                }
                SyncSettingsRow {
                    objectName: "connectionRow"
                    width: parent.width
                    iconName: root.ready && root.model.realtimeConnected ? "cloud_done" : "cloud_off"
                    iconColor: root.ready && root.model.realtimeConnected ? Theme.colors.success : Theme.colors.textTertiary
                    title: root.tr("Connection status", "Статус подключения")
                    subtitle: root.ready ? root.model.connectionStatus : ""
                }
            }

            // About.
            HairlineDivider { width: parent.width }
            Column {
                width: parent.width
                padding: 16
                spacing: 8
                StyledText {
                    style: Theme.text.titleSmall
                    font.weight: Font.Bold
                    text: root.tr("About sync", "О синхронизации")
                }
                StyledText {
                    objectName: "aboutText"
                    width: parent.width - 32
                    wrapMode: Text.Wrap
                    style: Theme.text.bodyMedium
                    color: Theme.colors.textSecondary
                    text: root.ready ? root.model.aboutText : ""
                }
            }
        }
    }

    component SectionHeader: StyledText {
        leftPadding: 16
        topPadding: 16
        bottomPadding: 6
        style: Theme.text.labelLarge
        color: Theme.scheme.primary
    }

    Component {
        id: deviceNameDialog
        DeviceNameDialog {}
    }

    Component {
        id: pairingDialog
        PairingDialog {}
    }
}
