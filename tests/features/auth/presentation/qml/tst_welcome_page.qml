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

    // The settings as the shell gives them: the language is written only once the record is loaded.
    QtObject {
        id: shellSettings
        property bool loaded: true
        property string language: "en"
        property int writes: 0
        function setLanguage(code) {
            writes += 1
            language = code
            Qt.uiLanguage = code
        }
    }

    Component {
        id: welcomeComponent

        WelcomePage {
            anchors.fill: parent
            settings: shellSettings
            makeModel: owner => backend.makeWelcomeModel(owner)
            goTo: path => harness.paths = harness.paths.concat([path])
        }
    }

    TestCase {
        name: "WelcomePage"
        when: windowShown

        property var page: null

        function init() {
            backend.reset()
            harness.paths = []
            shellSettings.loaded = true
            shellSettings.language = "en"
            shellSettings.writes = 0
            Qt.uiLanguage = "en"
            Theme.setDarkVariant(Theme.Black)
            Theme.setTheme(Theme.System)
            page = createTemporaryObject(welcomeComponent, harness)
            waitForRendering(page)
        }

        function cleanup() {
            Qt.uiLanguage = "en"
            Theme.setTheme(Theme.Light)
        }

        function child(name) { return findChild(page, name) }

        function test_freshInstallShowsEnglishAndSystem() {
            verify(child("englishPill").selected)
            verify(!child("russianPill").selected)
            verify(child("systemCard").selected)
            compare(child("darkStyleBlock").height, 0)
        }

        // Dark shows the style block and recolours the page; the dark previews follow the style.
        function test_themeChoicesRecolourAtOnce() {
            mouseClick(child("darkCard"))
            tryCompare(Theme, "mode", Theme.Dark)
            tryVerify(() => child("darkStyleBlock").height > 40, 1000)
            wait(250)  // the block has grown fully
            verify(Qt.colorEqual(page.color, Theme.colors.background))
            verify(child("blackPill").selected)
            verify(Qt.colorEqual(findChild(child("systemCard"), "darkHalf").color, "#000000"))

            mouseClick(child("grayPill"))
            tryCompare(Theme, "darkVariant", Theme.Gray)
            verify(Qt.colorEqual(findChild(child("systemCard"), "darkHalf").color, "#1a1a1a"))
            verify(Qt.colorEqual(page.color, "#1a1a1a"))

            mouseClick(child("lightCard"))
            tryCompare(Theme, "mode", Theme.Light)
            tryCompare(child("darkStyleBlock"), "height", 0, 1000)
            verify(Qt.colorEqual(page.color, "#ffffff"))
        }

        function test_languagePillsWriteOnlyWhenLoaded() {
            shellSettings.loaded = false
            mouseClick(child("russianPill"))
            wait(200)
            compare(shellSettings.writes, 0)

            shellSettings.loaded = true
            mouseClick(child("russianPill"))
            tryCompare(shellSettings, "language", "ru")
            verify(child("russianPill").selected)
            compare(child("title").text, "Добро пожаловать")
            compare(child("englishPill").label, "English")
        }

        // Two quick presses store the flag twice and route once.
        function test_continueRoutesOnce() {
            mouseClick(child("continueButton"))
            mouseClick(child("continueButton"))
            tryCompare(backend, "marks", 2, 2000)
            wait(100)
            compare(harness.paths, ["/"])
        }
    }
}
