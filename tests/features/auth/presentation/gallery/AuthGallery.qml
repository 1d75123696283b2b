import QtQuick
import Quelta.Theme
import Quelta.Auth

// One of the account pages at a time, for pictures: show(name, backend).
Rectangle {
    id: root

    width: 1000
    height: 860
    color: Theme.colors.background

    property QtObject backend: null

    QtObject {
        id: shellSettings
        property bool loaded: true
        property string language: "en"
        function setLanguage(code) { language = code }
    }

    function show(name, backend) {
        root.backend = backend
        loader.sourceComponent = name === "login" ? login : name === "register" ? register : welcome
        return loader.item
    }

    Loader {
        id: loader
        anchors.fill: parent
    }

    Component {
        id: login
        LoginPage { makeModel: owner => root.backend.makeAuthModel(owner) }
    }
    Component {
        id: register
        RegisterPage { makeModel: owner => root.backend.makeAuthModel(owner) }
    }
    Component {
        id: welcome
        WelcomePage {
            settings: shellSettings
            makeModel: owner => root.backend.makeWelcomeModel(owner)
        }
    }
}
