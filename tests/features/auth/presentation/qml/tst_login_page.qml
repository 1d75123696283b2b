import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Auth

Item {
    id: harness
    width: 720
    height: 900

    property var paths: []

    Component {
        id: loginComponent

        LoginPage {
            anchors.fill: parent
            makeModel: owner => backend.makeAuthModel(owner)
            goTo: path => harness.paths = harness.paths.concat([path])
        }
    }

    SignalSpy {
        id: switched
        signalName: "switchAccountRequested"
    }

    TestCase {
        name: "LoginPage"
        when: windowShown

        property var page: null

        function init() {
            backend.reset()
            harness.paths = []
            page = createTemporaryObject(loginComponent, harness)
            switched.clear()
            switched.target = page
            waitForRendering(page)
        }

        function field(name) { return findChild(page, name) }

        function type(fieldName, text) {
            mouseClick(field(fieldName).input)
            for (const c of text)
                keyClick(c)
        }

        function toastTexts() {
            const texts = []
            const items = harness.Window.window.contentItem.children
            for (let i = 0; i < items.length; ++i)
                if (items[i].message !== undefined)
                    texts.push(items[i].message)
            return texts
        }

        function test_emptySubmitShowsBothMessagesAndSendsNothing() {
            mouseClick(field("submitButton"))
            compare(field("emailField").error, "Enter email")
            compare(field("passwordField").error, "Enter password")
            verify(findChild(field("emailField"), "fieldError").visible)
            wait(100)
            verify(!page.loading)
            compare(backend.requests("login"), 0)
        }

        function test_enterDoesNotSubmit() {
            type("emailField", "ada@example.org")
            type("passwordField", "open sesame")
            keyClick(Qt.Key_Return)
            wait(100)
            verify(!page.loading)
            compare(backend.requests("login"), 0)
        }

        function test_wrongPasswordShowsItsToastEachTimeAndKeepsTheValues() {
            type("emailField", "ada@example.org")
            type("passwordField", "not it")
            for (let round = 1; round <= 2; ++round) {
                mouseClick(field("submitButton"))
                tryCompare(page, "loading", false, 10000)
                tryVerify(() => toastTexts().filter(t => t === "Wrong email or password").length === round, 3000)
            }
            compare(field("emailField").text, "ada@example.org")
            compare(field("passwordField").text, "not it")
            compare(switched.count, 0)
        }

        // While the request runs nothing can be typed or pressed twice; the spinner stands in for the label.
        function test_whileLoadingControlsAreDisabled() {
            type("emailField", "ada@example.org")
            type("passwordField", "open sesame")
            backend.delay("login", 800)
            mouseClick(field("submitButton"))
            verify(page.loading)
            verify(!field("submitButton").enabled)
            verify(findChild(page, "submitSpinner").visible)
            verify(!field("guestButton").enabled)
            verify(!field("registerLink").enabled)
            mouseClick(field("submitButton"))
            mouseClick(field("guestButton"))
            mouseClick(field("emailField").input)
            keyClick("x")
            compare(field("emailField").text, "ada@example.org")
            tryCompare(switched, "count", 1, 10000)
            compare(backend.requests("login"), 1)
            verify(backend.signedIn())
            verify(!backend.guest())
        }

        function test_eyeTogglesThePassword() {
            type("passwordField", "open sesame")
            const input = field("passwordField").input
            compare(input.echoMode, TextInput.Password)
            verify(input.inputMethodHints & Qt.ImhSensitiveData)
            verify(input.inputMethodHints & Qt.ImhNoPredictiveText)
            mouseClick(findChild(field("passwordField"), "eyeToggle"))
            compare(input.echoMode, TextInput.Normal)
            mouseClick(findChild(field("passwordField"), "eyeToggle"))
            compare(input.echoMode, TextInput.Password)
            compare(input.text, "open sesame")
        }

        function test_guestChoiceIgnoresTheFields() {
            type("emailField", "not an address")
            mouseClick(field("guestButton"))
            tryCompare(switched, "count", 1, 5000)
            verify(backend.guest())
            compare(backend.requests("login"), 0)
        }

        function test_registerLinkReplacesThePath() {
            mouseClick(field("registerLink"))
            compare(harness.paths, ["/register"])
        }

        // The page's state holder goes with it, and the field no longer holds what was typed.
        function test_leavingThePageLetsGoOfTheModel() {
            type("passwordField", "open sesame")
            compare(backend.liveModels(), 1)
            page.destroy()
            tryVerify(() => backend.liveModels() === 0)
        }
    }
}
