import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Search
import QueltaTest

Item {
    id: window
    width: 900
    height: 700

    TestCase {
        name: "SearchOverlay"
        when: windowShown

        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        property var log: []

        function init() {
            Harness.reset(false)
            log = []
            window.width = 900
        }

        function cleanup() {
            const popup = findChild(window, "searchOverlay")
            if (popup)
                popup.close()
            wait(200)
        }

        // The row of `id` once the list has laid out its rows for the new results.
        function rowOf(popup, id) {
            waitForRendering(popup.contentItem)
            const row = findChild(popup.contentItem, "searchRow_" + id)
            verify(row, id)
            tryVerify(() => row.y >= 0 && row.visible)
            return row
        }

        function open(context) {
            const popup = SearchRoutes.show(window, Harness.sources, context, {
                openActivity: id => log.push("activity:" + id),
                openPage: id => log.push("page:" + id),
                openTag: id => log.push("tag:" + id),
                locate: id => log.push("locate:" + id)
            })
            verify(popup)
            tryCompare(popup, "opened", true)
            tryVerify(() => popup.input.input.field.activeFocus)
            return popup
        }

        function test_typeClearAndOpenInTheDialog() {
            const popup = open(0)
            compare(popup.sheet, false)
            compare(popup.width, 560)
            compare(popup.session.count, 6)
            typeText("MEET")
            tryCompare(popup.session, "count", 1)
            verify(findChild(popup.contentItem, "searchRow_a0"))
            // The row without description shows one line; with it, two.
            verify(findChild(findChild(popup.contentItem, "searchRow_a0"), "resultSubtitle").visible)
            typeText("zz")
            tryCompare(popup.session, "count", 0)
            compare(findChild(popup.contentItem, "searchEmptyText").text, "Nothing found in activities")
            mouseClick(findChild(popup.contentItem, "clearSearch"))
            tryCompare(popup.session, "count", 6)
            compare(popup.session.query, "")
            typeText("report")
            tryCompare(popup.session, "count", 1)
            const row = rowOf(popup, "a1")
            verify(!findChild(row, "locateButton").visible)
            mouseClick(row, 80, row.height / 2)
            tryCompare(log, "length", 1)
            compare(log[0], "activity:a1")
            tryVerify(() => !findChild(window, "searchOverlay"))
        }

        function test_emptyQueryShowsTheFirstTwenty() {
            Harness.reset(false, 40)
            const popup = open(0)
            compare(popup.session.count, 20)
            typeText("meeting")
            tryCompare(popup.session, "count", 30)
            keyClick(Qt.Key_Return)
            wait(50)
            verify(popup.opened)
            compare(log.length, 0)
        }

        function test_pagesAndTags() {
            let popup = open(1)
            typeText("garden")
            tryCompare(popup.session, "count", 1)
            mouseClick(rowOf(popup, "p3"))
            tryCompare(log, "length", 1)
            compare(log[0], "page:p3")
            tryVerify(() => !findChild(window, "searchOverlay"))
            popup = open(2)
            compare(findChild(popup.contentItem, "searchInput").hint, "Search tags...")
            typeText("read")
            tryCompare(popup.session, "count", 1)
            mouseClick(rowOf(popup, "reading"))
            tryCompare(log, "length", 2)
            compare(log[1], "tag:reading")
        }

        function test_emptyListText() {
            Harness.reset(true)
            const popup = open(2)
            compare(popup.session.count, 0)
            compare(findChild(popup.contentItem, "searchEmptyText").text, "No tags")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !findChild(window, "searchOverlay"))
            compare(log.length, 0)
        }

        function test_sheetOnNarrowWindows() {
            window.width = 400
            const popup = open(0)
            compare(popup.sheet, true)
            typeText("team")
            tryCompare(popup.session, "count", 1)
            const row = rowOf(popup, "a0")
            verify(findChild(row, "locateButton").visible)
            // A tap on the row locates the activity; the open button opens it.
            mouseClick(row, 80, row.height / 2)
            tryCompare(log, "length", 1)
            compare(log[0], "locate:a0")
            const again = open(0)
            typeText("team")
            tryCompare(again.session, "count", 1)
            mouseClick(findChild(rowOf(again, "a0"), "openButton"))
            tryCompare(log, "length", 2)
            compare(log[1], "activity:a0")
        }
    }
}
