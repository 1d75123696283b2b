import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Activities
import Quelta.ActivitiesTest

Item {
    id: scene
    width: 1000
    height: 900

    FakeActivitiesFeed { id: fakeFeed }

    Component {
        id: pageComponent
        StatisticsPage {
            anchors.fill: parent
            feed: fakeFeed
            russian: false
            today: new Date(2026, 5, 10)
        }
    }
    Component {
        id: heatmapComponent
        YearHeatmap { width: 300 }
    }
    Component {
        id: stackComponent
        FadeScaleStackView {
            anchors.fill: parent
            initialItem: Rectangle { objectName: "stackRoot" }
        }
    }

    function key(date) { return ActivityRules.dayKey(date) }

    // Among the items shown only: a grid that was rebuilt leaves its old cells behind until they go.
    function shownChild(item, name) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                return child
            const found = scene.shownChild(child, name)
            if (found)
                return found
        }
        return null
    }

    TestCase {
        name: "Statistics"
        when: windowShown

        function habits() {
            // Every day from 1 June; done on the 8th and 9th.
            return [{ id: "h", title: "Read", type: 0, daily: true, day: new Date(2026, 5, 1),
                      completedOn: [new Date(2026, 5, 8), new Date(2026, 5, 9)] }]
        }

        function test_progressUntilLoaded() {
            fakeFeed.loaded = false
            const page = createTemporaryObject(pageComponent, scene)
            verify(findChild(page, "statsProgress").visible)
            verify(!findChild(page, "statsScroll").visible)
            compare(findChild(page, "statsTitle").text, "Statistics")
            fakeFeed.load(habits())
            tryCompare(findChild(page, "statsScroll"), "visible", true)
            verify(!findChild(page, "statsProgress").visible)
        }

        function test_daySelectionMovesEverySection() {
            fakeFeed.load(habits())
            const page = createTemporaryObject(pageComponent, scene, { day: new Date(2026, 5, 9, 18, 30) })
            tryCompare(page.model, "ready", true)
            compare(key(page.model.selectedDay), "2026-06-09")
            const title = findChild(page, "dayTitle")
            compare(title.text, "Tuesday, 9 June")
            verify(findChild(page, "todayLink").visible)

            mouseClick(findChild(page, "nextDay"))
            compare(key(page.model.selectedDay), "2026-06-10")
            compare(title.text, "Wednesday, 10 June")
            verify(!findChild(page, "todayLink").visible)
            const bars = findChild(page, "weekBars")
            compare(key(bars.days[6].date), "2026-06-10")
            compare(key(findChild(page, "statsCalendar").selectedDate), "2026-06-10")

            mouseClick(findChild(page, "previousDay"))
            mouseClick(findChild(page, "previousDay"))
            compare(key(page.model.selectedDay), "2026-06-08")
            compare(key(bars.days[6].date), "2026-06-08")

            // A bar selects its day; the bars then end on it.
            mouseClick(findChild(bars, "barColumn3"))
            compare(key(page.model.selectedDay), "2026-06-05")
            compare(key(bars.days[6].date), "2026-06-05")
            compare(key(findChild(page, "statsCalendar").selectedDate), "2026-06-05")

            // A calendar day selects it too.
            // The rebuilt grid places its cells when it is next drawn.
            verify(Frames.drawn(page))
            mouseClick(scene.shownChild(findChild(page, "statsCalendar"), "day20"))
            compare(key(page.model.selectedDay), "2026-06-20")
            compare(title.text, "Saturday, 20 June")
            mouseClick(findChild(page, "todayLink"))
            compare(key(page.model.selectedDay), "2026-06-10")
        }

        function test_barsGrowOnlyAfterTheEntrance() {
            fakeFeed.load(habits())
            const stack = createTemporaryObject(stackComponent, scene)
            const page = stack.push(pageComponent, { day: new Date(2026, 5, 9) })
            tryCompare(page.model, "ready", true)
            const bars = findChild(page, "weekBars")
            const last = findChild(findChild(bars, "barColumn6"), "bar")
            if (stack.busy) {
                compare(page.play, false)
                compare(last.height, 0)
            }
            tryCompare(stack, "busy", false)
            tryCompare(page, "play", true)
            // 1 of 1 done on the 9th: a full bar in the success colour, grown over 500 ms.
            tryCompare(last, "height", 104, 2000)
            compare(last.color, Theme.colors.success)
            // Nothing done on the 7th: the stub.
            tryCompare(findChild(findChild(bars, "barColumn4"), "bar"), "height", 6, 2000)
        }

        // One painted item; an equal list of colours does not paint it again, a changed day does.
        function test_heatmapRepaintsOnlyOnChange() {
            const colors = []
            for (let i = 0; i < 367; ++i)
                colors.push(i % 3 ? "#ff8800" : "#dddddd")
            const map = createTemporaryObject(heatmapComponent, scene, { colors: colors })
            const canvas = findChild(map, "heatmapCanvas")
            compare(canvas.width, 53 * 15 - 3)
            compare(canvas.height, 102)
            // Scrolled to the newest weeks.
            compare(map.contentX, canvas.width - 300)
            verify(Frames.drawn(map))
            tryVerify(() => canvas.paintCount > 0)
            const painted = canvas.paintCount
            map.colors = colors.slice()
            verify(Frames.drawn(map))
            wait(50)
            compare(canvas.paintCount, painted)
            const changed = colors.slice()
            changed[366] = "#22aa22"
            map.colors = changed
            tryVerify(() => canvas.paintCount > painted)
        }

        function test_columnsOnlyWithStreaks() {
            fakeFeed.load([{ id: "t", title: "Call", day: new Date(2026, 5, 9) }])
            const plain = createTemporaryObject(pageComponent, scene)
            tryCompare(plain.model, "ready", true)
            compare(plain.twoColumns, false)
            verify(!findChild(plain, "streaksSectionInline").visible)
            verify(!findChild(plain, "streaksSectionRight").visible)
            plain.destroy()

            fakeFeed.load(habits())
            const wide = createTemporaryObject(pageComponent, scene)
            tryCompare(wide.model, "ready", true)
            compare(wide.twoColumns, true)
            verify(findChild(wide, "streaksSectionRight").visible)
            verify(!findChild(wide, "streaksSectionInline").visible)
            scene.Window.window.width = 700
            wait(0)
            compare(wide.twoColumns, false)
            verify(findChild(wide, "streaksSectionInline").visible)
            scene.Window.window.width = 1000
        }
    }
}
