import QtQuick
import QtTest
import Quelta.App
import Quelta.Theme

JourneyCase {
    id: journey
    name: "Journeys"

    // 0 activities, 1 knowledge, 2 tags, by the bottom bar.
    function goToSection(index) {
        const item = clickNamed("navItem" + index, named("desktopNavBar"))
        tryVerify(() => item.selected, 3000, "section " + index + " shown")
    }

    // The bottom bar's add or search ("addAction", "searchAction") of the section shown.
    function sectionAction(name) {
        clickNamed(name, named("desktopActions"))
    }

    // Ticks `tagId` in the tag picker that is open and closes it.
    function pickTag(tagId) {
        const row = clickNamed("pickerRow_" + tagId)
        // A row acts a moment after the tap; the picker gives back what was chosen when it closes.
        tryVerify(() => row.selected, 3000, "the tag ticked")
        keyClick(Qt.Key_Escape)
        tryVerify(() => !named("pickerRow_" + tagId), 3000, "the tag picker closed")
    }

    // The row of `id` found by typing `query` into the section's search.
    function searchFinds(section, query, id, shot) {
        goToSection(section)
        sectionAction("searchAction")
        const field = waitShown(() => named("searchField"), "the search")
        tryVerify(() => field.field.activeFocus, 3000, "the search field focused")
        type(query)
        waitShown(() => named("searchRow_" + id, named("searchResults")), query + " found")
        shoot(shot)
        keyClick(Qt.Key_Escape)
        // The search is a popup: until its fade-out ends it still takes the clicks around it.
        tryVerify(() => !popupOpen(), 3000, "the search closed")
    }

    // Tags and search: a new tag given to a task and to a page, both listed on the tag's page; the search
    // finds the page by a word of its third paragraph and the task by its title.
    function test_4_tagsAndSearch() {
        startAsGuest()

        // The tag, made on the tags section.
        goToSection(2)
        sectionAction("addAction")
        const nameField = waitShown(() => named("tagNameField"), "the tag editor")
        mouseClick(nameField)
        type("Garden")
        shoot("j4_01_tag_editor")
        clickNamed("saveTagButton")
        tryVerify(() => !named("tagNameField"), 5000, "the tag editor closed")
        const tile = waitShown(() => journey.findShown(named("tagsGrid"), i => /^tagTile_./.test(i.objectName)
                                                                                && i.objectName !== "tagTileLoader"),
                               "the tag's tile")
        const tagId = String(tile.objectName).slice("tagTile_".length)
        shoot("j4_02_tags")

        // A task, given the tag in its form.
        goToSection(0)
        const taskId = createTask("Water the ferns", 100)
        click(waitShown(() => namedStarting("tl-block-" + taskId + "_", timeline()), "the task"))
        waitShown(() => named("titleField"), "the task's form")
        clickNamed("addTag")
        pickTag(tagId)
        waitShown(() => named("tagTile_" + tagId, named("desktopLinksSection")), "the tag on the task's form")
        shoot("j4_03_task_tagged")
        clickNamed("headerDone")
        tryVerify(() => !named("titleField"), 5000, "the form closed")

        // A page: its title, then three paragraphs typed one after another, then the tag from its menu.
        goToSection(1)
        sectionAction("addAction")
        const page = waitShown(() => editorPage(), "the new page's editor", 8000)
        const editor = page.editor
        const title = page.titleField.edit
        clickIntoField(title, "the title takes the keys")
        type("Garden notes")
        keyClick(Qt.Key_Down)
        tryVerify(() => editor.liveBlockId !== "", 3000, "the first block live")
        type("Spring starts with the soil.")
        keyClick(Qt.Key_Return)
        type("Seeds wait in the shed.")
        keyClick(Qt.Key_Return)
        type("The rhododendron needs acid soil.")
        tryVerify(() => editor.pageId !== "" && editor.title === "Garden notes", 5000, "the page named")
        const pageId = editor.pageId
        shoot("j4_04_page_written")
        clickNamed("headerMore", editorPage())
        clickLabelled("Tags", waitShown(() => named("anchoredFrame"), "the page's menu"))
        pickTag(tagId)
        shoot("j4_05_page_tagged")

        // The tag's page lists both.
        goToSection(2)
        clickNamed("tagTile_" + tagId, named("tagsGrid"))
        const detail = waitShown(() => named("tagDetailPage"), "the tag's page", 8000)
        waitShown(() => named("pageTile_" + pageId, detail), "the page on the tag's page")
        waitShown(() => journey.findShown(named("activitiesView", detail),
                                          i => i.text === "Water the ferns"
                                               || (i.activity !== undefined && i.activity !== null
                                                   && i.activity.title === "Water the ferns")),
                  "the task on the tag's page", 15000)
        shoot("j4_06_tag_page")

        // The knowledge search finds the page by a word of its third paragraph, the activities search the
        // task by its title.
        searchFinds(1, "rhododendron", pageId, "j4_07_search_page")
        searchFinds(0, "Water the ferns", taskId, "j4_08_search_task")
    }
}
