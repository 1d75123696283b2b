import QtQuick
import Quelta.Theme
import Quelta.Shared
import Quelta.Auth

// "/register": creates an account. Its bar's back arrow, which stays active while a request runs, and the
// "Log in" link set the path "/login".
Rectangle {
    id: root

    // Makes the page's own AuthViewModel, owned by the page: makeModel(owner).
    required property var makeModel
    // Sets a path in place of the current one.
    property var goTo: path => {}
    readonly property bool russian: Qt.uiLanguage.startsWith("ru")
    property AuthViewModel model: null
    readonly property bool loading: root.model !== null && root.model.loading

    signal switchAccountRequested()

    color: Theme.colors.background

    function tr(english, russian) {
        return root.russian ? russian : english
    }

    function submit() {
        if (!root.model)
            return
        const answer = root.model.submitRegistration(name.text, email.text, password.text, confirmation.text)
        if (answer.email === undefined)
            return
        name.error = answer.name
        email.error = answer.email
        password.error = answer.password
        confirmation.error = answer.confirmation
    }

    Component.onCompleted: root.model = root.makeModel(root)
    Component.onDestruction: {
        password.clear()
        confirmation.clear()
    }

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

    Item {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56

        Item {
            objectName: "backButton"
            width: 40
            height: 40
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Theme.colors.hoverFill
                visible: backArea.containsMouse
            }
            Icon {
                anchors.centerIn: parent
                name: "arrow_back"
                size: 24
                color: Theme.colors.textPrimary
            }
            MouseArea {
                id: backArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.goTo("/login")
            }
            Accessible.role: Accessible.Button
            Accessible.name: "arrow_back"
        }
    }

    Flickable {
        id: flick
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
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
                name: "person_add"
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
                    text: root.tr("Create account", "Создать аккаунт")
                }
                StyledText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    style: Theme.text.bodyLarge
                    color: Theme.colors.textSecondary
                    text: root.tr("Fill in your registration details", "Заполните данные для регистрации")
                }
            }
            Item { width: 1; height: 8 }
            AuthTextField {
                id: name
                objectName: "nameField"
                width: parent.width
                enabled: !root.loading
                label: root.tr("Name", "Имя")
                hint: root.tr("Your name", "Ваше имя")
                iconName: "person"
            }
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
            AuthTextField {
                id: confirmation
                objectName: "confirmationField"
                width: parent.width
                enabled: !root.loading
                password: true
                label: root.tr("Confirm password", "Подтвердите пароль")
                iconName: "lock"
            }
            AuthSubmitButton {
                objectName: "submitButton"
                width: parent.width
                loading: root.loading
                text: root.tr("Register", "Зарегистрироваться")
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
                    text: root.tr("Already have an account? ", "Уже есть аккаунт? ")
                }
                TextButton {
                    id: loginLink
                    objectName: "loginLink"
                    contentItem: CenteredButtonLabel { control: loginLink }
                    enabled: !root.loading
                    text: root.tr("Log in", "Войти")
                    onClicked: root.goTo("/login")
                }
            }
        }
    }
}
