import QtQuick
import QtTest
import Quelta.Timeline

Item {
    id: scene
    width: 800
    height: 400

    Component {
        id: stripComponent
        TimelineStrip {
            width: 800
            height: 400
            anchorDay: new Date(2026, 2, 27)   // Berlin moves its clocks two days later
            now: new Date(2026, 2, 27, 9, 30)
            contentHeight: 600
        }
    }

    // A strip on a page that scrolls it, as a tag's page holds its timeline.
    Component {
        id: heldStripComponent
        Flickable {
            property alias strip: held
            width: 800
            height: 400
            clip: true
            contentHeight: 1200
            TimelineStrip {
                id: held
                y: 300
                width: 600
                height: 400
                anchorDay: new Date(2026, 2, 27)
                now: new Date(2026, 2, 27, 9, 30)
                contentHeight: 600
            }
        }
    }

    Component {
        id: layerComponent
        Item {
            property alias createLayer: layer
            property var created: []
            property int presses: 0
            x: -9000
            width: 20000
            height: 200
            TapHandler { onTapped: parent.presses++ }   // a layer underneath still sees the clicks
            TimelineCreateLayer {
                id: layer
                anchors.fill: parent
                originDay: new Date(2026, 5, 10)
                daysBefore: 7
                onCreateRequested: at => parent.created.push(at)
            }
        }
    }

    Component {
        id: windowComponent
        Item {
            id: host
            property alias model: spanModel
            property alias repeater: repeater
            property int made: 0
            // 300 spans 30 px apart in scattered order, 40 to 160 px wide.
            readonly property var xs: Array.from({ length: 300 }, (_, i) => (i * 7 % 300) * 30)
            readonly property var widths: Array.from({ length: 300 }, (_, i) => 40 + (i % 4) * 40)
            TimelineSpanWindowModel {
                id: spanModel
                windowWidth: 600
                margin: 100
            }
            Repeater {
                id: repeater
                model: spanModel
                Item {
                    required property int sourceIndex
                    required property real spanX
                    required property real spanWidth
                    x: spanX
                    width: spanWidth
                    Component.onCompleted: host.made++
                }
            }
            Component.onCompleted: spanModel.setSpans(host.xs, host.widths)
        }
    }

    TestCase {
        name: "TimelineStrip"
        when: windowShown

        function timeAt(strip, viewportX) {
            return Timeline.dateTimeAt(strip.anchorDay, strip.daysBefore, strip.h + viewportX).getTime()
        }

        function test_growsIntoThePastAndKeepsTheTimeUnderThePointer() {
            const strip = createTemporaryObject(stripComponent, scene)
            tryCompare(strip.infiniteScroll, "ready", true)
            // The first scroll puts the current time a third into the viewport.
            fuzzyCompare(strip.h, 7 * 1200 + 9.5 * 50 - 800 / 3, 0.5)
            compare(strip.daysBefore, 7)
            strip.flickable.contentX = strip.flickable.originX + 6000
            wait(50)
            compare(strip.daysBefore, 7, "exactly five days from the start grows nothing")
            const pointer = 437
            strip.flickable.contentX = strip.flickable.originX + 5999
            const before = timeAt(strip, pointer)
            tryCompare(strip, "daysBefore", 12)
            compare(strip.h, 11999)
            compare(timeAt(strip, pointer), before)
            compare(strip.stripWidth, (12 + 7 + 1) * 1200)
            // While the step pauses, scrolling to the very start adds nothing; after it, the next step runs.
            strip.flickable.contentX = strip.flickable.originX + 100
            compare(strip.infiniteScroll.growing, true)
            wait(20)
            compare(strip.daysBefore, 12)
            tryCompare(strip.infiniteScroll, "growing", false)
            strip.flickable.contentX = strip.flickable.originX + 101
            tryCompare(strip, "daysBefore", 17)
            compare(strip.h, 6101)
        }

        function test_growsIntoTheFutureWithoutMoving() {
            const strip = createTemporaryObject(stripComponent, scene)
            tryCompare(strip.infiniteScroll, "ready", true)
            const max = strip.stripWidth - strip.width
            strip.flickable.contentX = strip.flickable.originX + max - 10
            tryCompare(strip, "daysAfter", 12)
            compare(strip.h, max - 10)
            compare(strip.daysBefore, 7)
        }

        function test_noGrowthDuringADrag() {
            const strip = createTemporaryObject(stripComponent, scene)
            tryCompare(strip.infiniteScroll, "ready", true)
            strip.dragging = true
            strip.flickable.contentX = strip.flickable.originX + 50
            wait(50)
            compare(strip.daysBefore, 7)
        }

        function test_hostGoneBeforeTheDeferredStepRuns() {
            const strip = createTemporaryObject(stripComponent, scene)
            tryCompare(strip.infiniteScroll, "ready", true)
            const growth = strip.infiniteScroll
            strip.flickable.contentX = strip.flickable.originX + 10
            verify(growth.growing)
            strip.destroy()
            wait(150)   // the deferred step and the pause would have run by now
        }

        function test_includeDayOffsetsWidensAndKeepsTheView() {
            const strip = createTemporaryObject(stripComponent, scene)
            tryCompare(strip.infiniteScroll, "ready", true)
            const h = strip.h
            strip.infiniteScroll.includeDayOffsets(3, 20)
            compare(strip.daysBefore, 7)
            compare(strip.daysAfter, 20)
            compare(strip.h, h)
            strip.infiniteScroll.includeDayOffsets(10, 0)
            compare(strip.daysBefore, 10)
            compare(strip.h, h + 3600)
        }

        function test_layersFollowTheScroll() {
            const strip = createTemporaryObject(stripComponent, scene)
            tryCompare(strip.infiniteScroll, "ready", true)
            const separator = findChild(strip, "axisSeparator")
            const pinned = findChild(strip, "pinnedAxis")
            const scrolling = findChild(strip, "scrollingNowLine")
            const pinnedNow = findChild(strip, "pinnedNowLine")
            compare(separator.y, 70)
            compare(pinned.visible, false)
            verify(scrolling.visible)
            compare(scrolling.x, strip.nowX - strip.h - 5)
            strip.flickable.contentY = 45
            compare(separator.y, 50)
            compare(pinned.opacity, 0.5)
            strip.flickable.contentY = 70.5
            verify(!scrolling.visible)
            verify(pinnedNow.visible)
            compare(pinnedNow.y, 44)
            // The anchor day is today and highlighted: the plate reads "Today", its boundary the date.
            strip.highlightedDay = 0
            strip.localeName = "en_US"
            compare(findChild(strip, "day_plate_header_0").text, "Today")
            compare(findChild(strip, "day_header_0").text, "27 Mar")
            // Only the days in view have labels, however long the strip.
            verify(findChild(strip, "day_header_-7") === null)
        }

        // The now dot pulses while a now line shows it, and stands still (drawing nothing) while the current
        // time is scrolled out of view or the strip is hidden.
        function test_theNowDotPulsesOnlyWhileShown() {
            const strip = createTemporaryObject(stripComponent, scene)
            tryCompare(strip.infiniteScroll, "ready", true)
            const pulse = findChild(strip, "pulse")
            verify(pulse.running)
            strip.scrollToX(strip.nowX + 1200, 0.5)
            verify(!findChild(strip, "scrollingNowLine").visible)
            verify(!pulse.running)
            // The pinned line is clipped rather than hidden out of view.
            strip.flickable.contentY = 70.5
            verify(!pulse.running)
            strip.scrollToNow()
            verify(findChild(strip, "pinnedNowLine").visible)
            verify(pulse.running)
            strip.visible = false
            verify(!pulse.running)
        }

        // A page scrolled so that the strip lies outside it stops the dot; scrolled back, the dot pulses.
        function test_theNowDotStopsWhileItsPageScrollsTheStripAway() {
            const page = createTemporaryObject(heldStripComponent, scene)
            tryCompare(page.strip.infiniteScroll, "ready", true)
            const pulse = findChild(page.strip, "pulse")
            tryVerify(() => pulse.running)
            // Over the page beside the strip, wheel by wheel, as a person scrolls the page down.
            for (let turns = 0; page.contentY < 700 && turns < 40; ++turns) {
                mouseWheel(page, 750, 200, 0, -120)
                wait(30)
            }
            tryVerify(() => page.contentY >= 700 && !page.moving, 3000, "the page scrolled past the strip")
            tryVerify(() => !pulse.running)
            page.contentY = 0
            tryVerify(() => pulse.running)
        }

        function test_doubleClickCreatesAtTheSnappedTime_data() {
            return [
                { tag: "23:45", x: 8400 + 1190, expected: new Date(2026, 5, 10, 23, 45) },
                { tag: "next midnight", x: 8400 + 1195, expected: new Date(2026, 5, 11, 0, 0) },
                { tag: "12:45", x: 8400 + 637.5, expected: new Date(2026, 5, 10, 12, 45) },
            ]
        }

        function test_doubleClickCreatesAtTheSnappedTime(data) {
            const item = createTemporaryObject(layerComponent, scene)
            mouseDoubleClickSequence(item.createLayer, data.x, 50)
            compare(item.created.length, 1)
            compare(item.created[0].getTime(), data.expected.getTime())
            verify(item.presses > 0, "the clicks reach the layer beneath")
        }

        function test_singleClickCreatesNothing() {
            const item = createTemporaryObject(layerComponent, scene)
            mouseClick(item.createLayer, 9300, 50)
            wait(400)
            compare(item.created.length, 0)
        }

        // The delegates show every span that reaches into the window and its margins at its own place, and
        // no other span in sight, however the window moves; a step along the strip gives the delegates of the
        // spans that go out to the spans that come in instead of making new ones.
        function test_spanWindowShowsTheSpansInTheWindow() {
            const host = createTemporaryObject(windowComponent, scene)
            function check(windowX) {
                host.model.windowX = windowX
                const shown = {}
                for (let r = 0; r < host.repeater.count; ++r) {
                    const item = host.repeater.itemAt(r)
                    const i = item.sourceIndex
                    verify(!(i in shown), "span " + i + " shown twice")
                    shown[i] = true
                    compare(item.x, host.xs[i])
                    compare(item.width, host.widths[i])
                    const inRun = host.xs[i] + 160 >= windowX - 100 && host.xs[i] < windowX + 700
                    verify(inRun || item.x + item.width < windowX - 100 || item.x >= windowX + 700,
                           "span " + i + " in sight but kept as a spare")
                }
                let wanted = 0
                for (let i = 0; i < host.xs.length; ++i) {
                    if (host.xs[i] + 160 >= windowX - 100 && host.xs[i] < windowX + 700) {
                        verify(i in shown, "span " + i + " missing with the window at " + windowX)
                        ++wanted
                    }
                }
                verify(host.repeater.count <= wanted + 16, host.repeater.count + " rows for " + wanted + " spans")
            }
            check(1000)
            const madeAtStart = host.made
            for (let x = 1000; x <= 4000; x += 37)
                check(x)
            for (let x = 4000; x >= 2000; x -= 53)
                check(x)
            verify(host.made - madeAtStart <= 4, "made " + (host.made - madeAtStart) + " delegates while scrolling")
            check(8000)     // a jump past the whole run
            check(8990)     // the end of the strip
            check(-5000)    // before its start: nothing in sight
            check(0)        // the start of the strip
            check(500)
        }
    }
}
