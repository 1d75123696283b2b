import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Tags
import QueltaTest

Item {
    id: window
    width: 1000
    height: 800

    Component {
        id: detailComponent
        TagDetailPage {
            anchors.fill: parent
            screen: Harness.screen
            tagId: "work"
        }
    }

    TestCase {
        name: "TagDetail"
        when: windowShown

        property var page: null
        property int backs: 0

        function init() {
            Harness.reset(false)
            backs = 0
            window.width = 1000
            page = createTemporaryObject(detailComponent, window, { backAction: () => backs++ })
            waitForRendering(page)
        }

        function cleanup() {
            for (const name of ["tagEditorPopup", "tagDetailMenuSheet"]) {
                const popup = findChild(page, name)
                if (popup)
                    popup.close()
            }
            wait(200)
        }

        function menuPopup() {
            return page.menuPopup
        }

        function chooseFromMenu(label) {
            mouseClick(findChild(page, "tagDetailMore"))
            let menu = null
            tryVerify(() => (menu = menuPopup()) !== null && menu.opened)
            const row = findMenuRow(menu, label)
            verify(row, label)
            mouseClick(row)
            tryVerify(() => !menuPopup())
        }

        function findMenuRow(root, label) {
            const stack = [root.contentItem || root]
            while (stack.length > 0) {
                const item = stack.pop()
                if (item.text === label && item.visible)
                    return item
                for (let i = 0; i < (item.children ? item.children.length : 0); ++i)
                    stack.push(item.children[i])
            }
            return null
        }

        function test_showsOnlyTaggedItems() {
            compare(page.title, "Work")
            compare(page.detail.activities.length, 5)
            compare(page.detail.pages.length, 2)
            verify(findChild(page, "pageTile_p1"))
            verify(!findChild(page, "pageTile_p3"))
            compare(page.detail.modeKey, "list")
        }

        function test_menuSwitchesModes() {
            chooseFromMenu("Days")
            compare(page.detail.modeKey, "days")
            compare(page.detail.daysCount, 1)
            mouseClick(findChild(page, "pageRight"))
            compare(page.detail.startDay.getDate(), 16)
            chooseFromMenu("Calendar")
            compare(page.detail.modeKey, "calendar")
            compare(findChild(page, "activitiesRange").text, "2025")
            mouseClick(findChild(page, "pageRight"))
            compare(page.detail.calendarYear, 2026)
            chooseFromMenu("Graph")
            verify(page.detail.graphShown)
            verify(findChild(page, "pagesGraph").visible)
            // The menu marks the current mode and the graph.
            const groups = page.detail.menuGroups(false)
            compare(groups[0].filter(e => e.selected).map(e => e.label), ["Calendar"])
            compare(groups[2][1].selected, true)
        }

        function test_wheelOverPagesDoesNotScrollThePage() {
            window.height = 500
            waitForRendering(page)
            const flick = findChild(page, "tagDetailFlickable")
            verify(flick.contentHeight > flick.height)
            const header = findChild(page, "tagDetailHeader")
            mouseWheel(header, 100, 20, 0, -240)
            tryVerify(() => flick.contentY > 0)
            // Let the wheel's scroll settle: the flick has ended and the place holds still.
            tryVerify(() => !flick.moving && !flick.flicking, 5000, "the wheel's scroll ended")
            let last = -1
            tryVerify(() => { const settled = flick.contentY === last; last = flick.contentY; return settled }, 3000, "", 300)
            const scrolled = flick.contentY
            const pages = findChild(page, "pagesSection")
            const at = pages.mapToItem(page, 60, 60)
            mouseMove(page, at.x, at.y)
            tryVerify(() => page.pointerInside)
            mouseWheel(page, at.x, at.y, 0, -240)
            wait(400)
            compare(flick.contentY, scrolled)
            // Outside the section the page scrolls again.
            mouseMove(page, 100, 5)
            tryVerify(() => !page.pointerInside)
            mouseWheel(page, 100, 5, 0, 240)
            tryVerify(() => flick.contentY < scrolled)
        }

        function test_deleteFromEditTagLeavesThePage() {
            chooseFromMenu("Edit tag")
            const popup = findChild(page, "tagEditorPopup")
            verify(popup)
            tryCompare(popup, "opened", true)
            const row = findChild(popup.editor, "deleteRow")
            verify(row.visible)
            mouseClick(row)
            tryVerify(() => popup.editor.confirmDialog !== null)
            const dialog = popup.editor.confirmDialog
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog.footer, "confirmDeleteTag"))
            tryCompare(Harness.events, "length", 1)
            compare(Harness.events[0].kind, "deleted")
            compare(Harness.events[0].id, "work")
            compare(backs, 1)
        }

        function test_cancelDeleteKeepsTheTag() {
            page.editTag()
            const popup = findChild(page, "tagEditorPopup")
            tryCompare(popup, "opened", true)
            mouseClick(findChild(popup.editor, "deleteRow"))
            tryVerify(() => popup.editor.confirmDialog !== null)
            const dialog = popup.editor.confirmDialog
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog.footer, "cancelDeleteTag"))
            tryVerify(() => !popup.editor.confirmDialog || !popup.editor.confirmDialog.visible)
            compare(Harness.events.length, 0)
            compare(backs, 0)
            verify(popup.opened)
        }

        function test_compactMenuIsASheet() {
            window.width = 400
            waitForRendering(page)
            mouseClick(findChild(page, "tagDetailMore"))
            const sheet = findChild(page, "tagDetailMenuSheet")
            verify(sheet)
            tryCompare(sheet, "opened", true)
            const row = findChild(sheet.contentItem, "menuRow_1")
            mouseClick(row)
            tryCompare(page.detail, "modeKey", "timeline")
        }
    }
}
