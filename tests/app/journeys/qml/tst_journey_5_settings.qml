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
        waitShown(() => namedStarting("tl-block-" + id + "_", timeline()), "the task")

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
        waitShown(() => namedStarting("tl-block-" + id + "_", timeline()), "the task after the restart")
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

    // The toast that shows `prefix` at the start of its message.
    function toast(prefix) {
        return waitShown(() => journey.findShown(rootItem(), i => typeof i.message === "string"
                                                               && i.message.startsWith(prefix)),
                         "the toast \"" + prefix + "\"", 8000)
    }

    // Sets the views' "show completed" on the day pill's card, whatever it was before.
    function showCompleted(on) {
        clickNamed("pillTapArea")
        if (waitShown(() => named("showCompletedToggle"), "the show completed switch").value !== on)
            clickNamed("showCompletedLabel")
        tryCompare(named("showCompletedToggle"), "value", on)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !named("showCompletedLabel"), 3000, "the card closed")
    }

    // The backup row of the data section, then `row` on the backup sheet.
    function backup(row) {
        const settings = openSettings()
        clickNamed("nav4", settings)
        clickNamed("backupRow", settings)
        // The sheet is a popup, no item's child: its rows are found in the window's overlay.
        clickNamed(row)
        return settings
    }

    // A backup brings back a task deleted after it was made, completion and all.
    function test_5b_backupBringsBackADeletedTask() {
        startAsGuest()
        const id = createTask("Pay rent", 100)
        const block = waitShown(() => namedStarting("tl-block-" + id + "_", timeline()), "the task")
        longPress(block, 20, block.height / 2)
        waitShown(() => named("undoButton"), "the task completed")
        tryVerify(() => !named("undoButton"), 8000, "the undo gone")

        // The backup written to the file the save dialog names.
        const settings = backup("exportRow")
        toast("Data saved: ")
        shoot("j5b_01_exported")
        const text = host.readFile(host.backupPath)
        verify(text.length > 0, "a backup written at " + host.backupPath)
        const saved = JSON.parse(text)
        const record = saved.activities.find(a => a.id === id)
        verify(record, "the task in the backup")
        compare(record.status, 2, "completed in the backup")
        clickNamed("closeButton", settings)
        tryVerify(() => !named("desktopShell"), 3000, "the settings closed")

        // Deleted from its form, with the completed occurrences shown so the task can be opened.
        showCompleted(true)
        click(waitShown(() => namedStarting("tl-block-" + id + "_", timeline()), "the completed task"))
        waitShown(() => named("titleField"), "the task's form")
        clickNamed("headerMore", named("desktopHeader"))
        clickLabelled("Delete activity", waitShown(() => named("anchoredFrame"), "the form's menu"))
        clickNamed("deleteButton", waitShown(() => journey.findShown(rootItem(), i => i.title === "Delete activity?"),
                                             "the delete question"))
        tryVerify(() => !named("titleField"), 5000, "the form closed")
        tryVerify(() => !namedStarting("tl-block-" + id + "_", timeline()), 5000, "the task gone")
        shoot("j5b_02_deleted")

        // Imported: the app asks for a restart, after which the task is back, completed.
        backup("importRow")
        toast("Data successfully restored!")
        shoot("j5b_03_imported")
        restartApp()
        showCompleted(true)
        waitShown(() => namedStarting("tl-block-" + id + "_", timeline()), "the task after the import", 8000)
        clickNamed("modeTab_list")
        const listed = waitShown(() => journey.findShown(named("desktopListPanel"),
                                                         i => i.objectName === "rowTitle" && i.text === "Pay rent"),
                                 "the task in the list")
        let row = listed
        while (row && row.status === undefined)
            row = row.parent
        compare(row.status, 2, "completed again after the import")
        shoot("j5b_04_restored")
    }
}
