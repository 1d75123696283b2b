import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Auth

// "/login": sign in, go to the registration, or go on without an account. It has no back control of its
// own; it is left by signing in, by the guest choice or by the link to the registration.
Rectangle {
    id: root

    // Makes the page's own AuthViewModel, owned by the page: makeModel(owner).
    required property var makeModel
    // Sets a path in place of the current one.
    property var goTo: path => {}
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    property AuthViewModel model: null
    readonly property bool loading: root.model !== null && root.model.loading

    // After a success the account scope is switched and rebuilds the whole window.
    signal switchAccountRequested()

    color: Theme.colors.background

    function tr(english, russian) {
        return root.russian ? russian : english
    }

    function submit() {
        if (!root.model)
            return
        const answer = root.model.submitLogin(email.text, password.text)
        if (answer.email === undefined)
            return
        email.error = answer.email
        password.error = answer.password
    }

    Component.onCompleted: root.model = root.makeModel(root)
    Component.onDestruction: password.clear()

    Binding {
        target: root.model
        property: "russian"
        value: root.russian
        when: root.model !== null
    }

    Connections {
        target: root.model
        function onSucceeded() { root.switchAccountRequested() }
        function onFailed(message) { SnackbarUtils.showError(root, message) }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, form.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: form
            width: Math.min(400, flick.width - 48)
            x: (flick.width - width) / 2
            y: Math.max(24, (flick.contentHeight - implicitHeight) / 2)
            spacing: 16

            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "account_circle"
                size: 80
                color: Theme.scheme.primary
            }
            Column {
                width: parent.width
                spacing: 6
                StyledText {
                    objectName: "title"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    style: Theme.text.headlineMedium
                    font.weight: Font.Bold
                    text: root.tr("Welcome", "Добро пожаловать")
                }
                StyledText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    style: Theme.text.bodyLarge
                    color: Theme.colors.textSecondary
                    text: root.tr("Log in to your account", "Войдите в свой аккаунт")
                }
            }
            Item { width: 1; height: 8 }
            AuthTextField {
                id: email
                objectName: "emailField"
                width: parent.width
                enabled: !root.loading
                label: "Email"
                hint: root.tr("Enter email", "Введите email")
                iconName: "email"
                extraInputHints: Qt.ImhEmailCharactersOnly
            }
            AuthTextField {
                id: password
                objectName: "passwordField"
                width: parent.width
                enabled: !root.loading
                password: true
                label: root.tr("Password", "Пароль")
                iconName: "lock"
            }
            AuthSubmitButton {
                objectName: "submitButton"
                width: parent.width
                loading: root.loading
                text: root.tr("Log in", "Войти")
                onClicked: root.submit()
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 2
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    lineHeight: 1
                    style: Theme.text.bodyMedium
                    color: Theme.colors.textSecondary
                    text: root.tr("Don't have an account?", "Нет аккаунта?")
                }
                TextButton {
                    id: registerLink
                    objectName: "registerLink"
                    contentItem: CenteredButtonLabel { control: registerLink }
                    enabled: !root.loading
                    text: root.tr("Register", "Зарегистрироваться")
                    onClicked: root.goTo("/register")
                }
            }
            Row {
                width: parent.width
                spacing: 12
                Rectangle {
                    width: (parent.width - orText.width - 24) / 2
                    height: 1
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.colors.border
                }
                StyledText {
                    id: orText
                    style: Theme.text.bodySmall
                    color: Theme.colors.textTertiary
                    text: root.tr("or", "или")
                }
                Rectangle {
                    width: (parent.width - orText.width - 24) / 2
                    height: 1
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.colors.border
                }
            }
            OutlinedButton {
                id: guestButton
                objectName: "guestButton"
                contentItem: CenteredButtonLabel { control: guestButton }
                width: parent.width
                implicitHeight: 48
                enabled: !root.loading
                text: root.tr("Continue without an account", "Продолжить без аккаунта")
                onClicked: {
                    if (root.model)
                        root.model.continueAsGuest()
                }
            }
            StyledText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                style: Theme.text.bodySmall
                color: Theme.colors.textTertiary
                text: root.tr("Data will be stored on this device only",
                              "Данные будут храниться только на этом устройстве")
            }
        }
    }
}
