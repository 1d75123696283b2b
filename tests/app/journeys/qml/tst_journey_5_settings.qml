import QtQuick
import QtTest
import Quelta.App
import Quelta.Theme

JourneyCase {
    id: journey
    name: "Journeys"

    // Settings: the dark theme and Russian reach the whole window, and stay after a restart.
    function test_5_settingsThemeAndLanguage() {
        startAsGuest()
        const id = createTask("Read", 100)
        waitShown(() => named("tl-block-" + id + "_0", timeline()), "the task")

        const settings = openSettings()
        clickNamed("nav1", settings)
        clickNamed("themeRow", settings)
        clickLabelled("Dark", waitShown(() => named("anchoredFrame"), "the theme menu"))
        tryCompare(Theme, "mode", Theme.Dark)
        clickNamed("nav2", settings)
        clickNamed("languageRow", settings)
        clickLabelled("Русский", waitShown(() => named("anchoredFrame"), "the language menu"))
        tryVerify(() => Qt.uiLanguage.startsWith("ru"), 3000, "Russian")
        tryCompare(named("languageRow", settings), "value", "Русский")
        shoot("j5_01_settings_dark_russian")
        clickNamed("closeButton", settings)
        tryVerify(() => !named("desktopShell"), 3000, "the settings closed")
        waitShown(() => labelled("Активности"), "the window in Russian")
        shoot("j5_02_window_dark_russian")

        restartApp()
        tryCompare(Theme, "mode", Theme.Dark)
        waitShown(() => labelled("Активности"), "Russian after the restart")
        waitShown(() => named("tl-block-" + id + "_0", timeline()), "the task after the restart")
        shoot("j5_03_after_restart")

        // The settings of the app started again in the same process still change the theme.
        const again = openSettings()
        clickNamed("nav1", again)
        clickNamed("themeRow", again)
        clickLabelled("Светлая", waitShown(() => named("anchoredFrame"), "the theme menu after the restart"))
        tryCompare(Theme, "mode", Theme.Light)
        tryCompare(named("themeRow", again), "value", "Светлая")
        shoot("j5_04_light_after_restart")
    }
}
