import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Auth

Item {
    id: harness
    width: 720
    height: 1000

    property var paths: []

    Component {
        id: registerComponent

        RegisterPage {
            anchors.fill: parent
            makeModel: owner => backend.makeAuthModel(owner)
            goTo: path => harness.paths = harness.paths.concat([path])
        }
    }

    SignalSpy {
        id: switched
        signalName: "switchAccountRequested"
    }

    SignalSpy {
        id: failed
        signalName: "failed"
    }

    TestCase {
        name: "RegisterPage"
        when: windowShown

        property var page: null

        function init() {
            backend.reset()
            harness.paths = []
            page = createTemporaryObject(registerComponent, harness)
            switched.clear()
            switched.target = page
            failed.clear()
            failed.target = page.model
            waitForRendering(page)
        }

        function field(name) { return findChild(page, name) }

        function type(fieldName, text) {
            mouseClick(field(fieldName).input)
            for (const c of text)
                keyClick(c)
        }

        function fill(name, email, password, confirmation) {
            type("nameField", name)
            type("emailField", email)
            type("passwordField", password)
            type("confirmationField", confirmation)
            mouseClick(field("submitButton"))
        }

        function test_emptySubmitShowsEveryMessage() {
            mouseClick(field("submitButton"))
            compare(field("nameField").error, "Enter name")
            compare(field("emailField").error, "Enter email")
            compare(field("passwordField").error, "Enter password")
            compare(field("confirmationField").error, "Confirm password")
            wait(100)
            compare(backend.requests("register"), 0)
        }

        function test_shortPasswordAndMismatchedConfirmation() {
            fill("Bea", "bea@example.org", "1234567", "1234567 ")
            compare(field("passwordField").error, "Password must be at least 8 characters")
            compare(field("confirmationField").error, "Passwords do not match")
            compare(field("nameField").error, "")
            wait(100)
            compare(backend.requests("register"), 0)
        }

        function test_registrationSwitchesTheAccount() {
            fill("Bea", " bea@example.org ", "12345678", "12345678")
            tryCompare(switched, "count", 1, 10000)
            verify(backend.signedIn())
        }

        function test_existingEmailShowsItsMessage() {
            fill("Ada", "ada@example.org", "open sesame", "open sesame")
            tryCompare(failed, "count", 1, 10000)
            compare(failed.signalArguments[0][0], "An account with this email already exists")
            compare(switched.count, 0)
        }

        function test_eyeTogglesAreIndependent() {
            const password = field("passwordField")
            const confirmation = field("confirmationField")
            mouseClick(findChild(confirmation, "eyeToggle"))
            compare(confirmation.input.echoMode, TextInput.Normal)
            compare(password.input.echoMode, TextInput.Password)
        }

        // The back arrow stays active while a request runs; the link does not.
        function test_backArrowAndLinkGoToLogin() {
            backend.delay("register", 800)
            fill("Bea", "bea@example.org", "12345678", "12345678")
            verify(page.loading)
            verify(!field("loginLink").enabled)
            mouseClick(findChild(page, "backButton"))
            compare(harness.paths, ["/login"])
            tryCompare(page, "loading", false, 10000)
            mouseClick(field("loginLink"))
            compare(harness.paths, ["/login", "/login"])
        }
    }
}
