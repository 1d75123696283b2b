import QtQuick
import QtTest
import Quelta.App
import Quelta.Theme

JourneyCase {
    id: journey
    name: "Journeys"

    // ---- quitting as a user does ----

    function captionButton(name) {
        return waitShown(() => named(name, named("desktopTabBar")), name)
    }

    // The title bar's ✕ clicked with the mouse, then the end of the process as main() runs it: the app
    // ends while its window still exists (closed, not yet destroyed), then the window goes.
    function quitByCloseButton() {
        mouseClick(captionButton("closeWindowButton"))
        tryVerify(() => !journey.window.visible, 3000, "the window closed")
        host.stop()
        closeWindow()
    }

    // The next start over the same home, at the main page.
    function startAgain() {
        verify(host.restart(), "the app started again")
        openWindow()
        atLocation("/", 30000)
        tryVerify(() => mainPage() && mainPage().visible, 15000, "the main page")
        waitForSplash()
    }

    function storedPages() {
        return host.queryStore("SELECT title, content FROM knowledge_items WHERE is_deleted = 0")
    }

    function storedPageTitled(title) {
        return storedPages().find(row => row.title === title) || null
    }

    function pageText(row) {
        return row ? JSON.parse(row.content).blocks.filter(b => b.type === "text").map(b => b.text)
                         .filter(t => t !== "").join("|") : ""
    }

    function titleEdit(page) {
        tryVerify(() => page.titleField !== null, 5000, "the page's title")
        for (let attempt = 0; attempt < 3 && !page.titleField.edit.activeFocus; ++attempt) {
            click(page.titleField.edit, page.titleField.edit.width - 4, page.titleField.edit.height / 2)
            for (let waited = 0; waited < 3000 && !page.titleField.edit.activeFocus; waited += 50)
                wait(50)
        }
        verify(page.titleField.edit.activeFocus, "the title takes the caret")
        return page.titleField.edit
    }

    // Pages: a new page made with "+" and typed into, closed at once; after the next start it is stored
    // and shows its text. Opened again, its title and a new line typed, closed at once: both kept.
    function test_7_pageEditsTypedJustBeforeQuittingAreKept() {
        startAsGuest()
        openKnowledge()
        clickNamed("addPageTile")
        let page = waitShown(() => editorPage(), "the new page", 8000)
        titleEdit(page)
        type("Packing")
        tryCompare(page.editor, "title", "Packing")
        typeParagraph("Passport and charger")
        shoot("j7_01_new_page_typed")
        quitByCloseButton()

        let stored = storedPageTitled("Packing")
        verify(stored !== null, "the new page stored: " + JSON.stringify(storedPages().map(r => r.title)))
        compare(pageText(stored), "Passport and charger")

        startAgain()
        openPage("Packing", 8000)
        page = waitShown(() => editorPage(), "the page", 8000)
        titleEdit(page)
        type(" list")
        tryCompare(page.editor, "title", "Packing list")
        typeParagraph("Umbrella")
        shoot("j7_02_stored_page_typed")
        quitByCloseButton()

        stored = storedPageTitled("Packing list")
        verify(stored !== null, "the title stored: " + JSON.stringify(storedPages().map(r => r.title)))
        compare(pageText(stored), "Passport and charger|Umbrella")

        startAgain()
        openPage("Packing list", 8000)
        page = waitShown(() => editorPage(), "the page", 8000)
        tryCompare(page.editor, "title", "Packing list")
        shoot("j7_03_page_after_restart")
    }

    // The activity panel: the window's own buttons are within reach over it (minimise, maximise and
    // restore, close); the ✕ leaves the panel first, so a one-off task's new title typed there is kept.
    function test_7b_anActivityPanelEditIsKeptWhenTheWindowIsClosedOverIt() {
        startAsGuest()
        const id = createTask("Call the bank", 100)
        const strip = timeline()
        click(waitShown(() => namedStarting("tl-block-" + id + "_", strip), "the task"))
        const field = settled(waitShown(() => named("titleField"), "the task's panel"))
        click(field)
        tryVerify(() => field.field.activeFocus, 3000, "the title field has the caret")
        keySequence(StandardKey.SelectAll)
        type("Call the bank about the card")
        tryCompare(field.field, "text", "Call the bank about the card")
        verify(named("desktopPageBarrier") !== null, "the panel's backdrop is over the tab")

        // Maximised over the panel, by its button and by a double click on the free strip of the tab bar;
        // the panel stays open.
        mouseClick(captionButton("maximizeButton"))
        tryCompare(journey.window, "visibility", Window.Maximized, 3000, "maximised over the panel")
        journey.window.showNormal()
        tryVerify(() => journey.window.visibility !== Window.Maximized, 3000, "restored")
        const drag = named("windowDragArea", named("desktopTabBar"))
        mouseDoubleClickSequence(drag, drag.width - 20, drag.height / 2)
        tryCompare(journey.window, "visibility", Window.Maximized, 3000, "maximised from the strip")
        journey.window.showNormal()
        tryVerify(() => journey.window.visibility !== Window.Maximized, 3000, "restored again")
        verify(named("titleField") !== null, "the panel still open")
        // Minimised over the panel, and shown again.
        mouseClick(captionButton("minimizeButton"))
        tryCompare(journey.window, "visibility", Window.Minimized, 3000, "minimised over the panel")
        journey.window.showNormal()
        journey.window.requestActivate()
        tryVerify(() => journey.window.visibility !== Window.Minimized, 3000, "shown again")
        shoot("j7_04_panel_edited")

        quitByCloseButton()
        const rows = host.queryStore("SELECT title FROM activities WHERE id = '" + id + "'")
        compare(rows.length, 1)
        compare(rows[0].title, "Call the bank about the card")

        startAgain()
        waitForTask(id, "Call the bank about the card", 8000)
        shoot("j7_05_task_after_restart")
    }

    // The activity panel over an account that switches, from the shell: a sign-in elsewhere, a log-out.
    // What was typed in the open panel is written to the account being left before its views go.
    function test_7c_anActivityPanelEditIsKeptWhenTheAccountSwitches_data() {
        return [{ tag: "switch", leave: () => host.shell.switchAccount(), location: "/" },
                { tag: "log out", leave: () => host.shell.logOut(), location: "/login" }]
    }
    function test_7c_anActivityPanelEditIsKeptWhenTheAccountSwitches(data) {
        startAsGuest()
        const id = createTask("Pay the rent", 100)
        click(waitShown(() => namedStarting("tl-block-" + id + "_", timeline()), "the task"))
        const field = settled(waitShown(() => named("titleField"), "the task's panel"))
        click(field)
        tryVerify(() => field.field.activeFocus, 3000, "the title field has the caret")
        keySequence(StandardKey.SelectAll)
        type("Pay the rent by Friday")
        tryCompare(field.field, "text", "Pay the rent by Friday")

        const generation = host.shell.generation
        data.leave()
        tryVerify(() => host.shell.generation > generation, 30000, "the account open again")
        atLocation(data.location, 15000)
        waitForSplash()
        const rows = host.queryStore("SELECT title FROM activities WHERE id = '" + id + "'")
        compare(rows.length, 1)
        compare(rows[0].title, "Pay the rent by Friday")
    }
}
