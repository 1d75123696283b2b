import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Activities
import Quelta.ActivitiesTest

Item {
    id: scene
    width: 800
    height: 700

    FakeActivitiesFeed { id: fakeFeed }
    SignalSpy { id: completedSpy; signalName: "completed" }
    SignalSpy { id: tappedSpy; signalName: "completionTapped" }

    Component {
        id: swipeInList
        Flickable {
            id: list
            property alias swipe: swipe
            width: 300
            height: 400
            contentHeight: 2000
            flickableDirection: Flickable.VerticalFlick
            SwipeToCompleteCard {
                id: swipe
                y: 20
                width: 300
                color: "#3366cc"
                radius: 24
                Rectangle { width: 300; height: 60; radius: 24; color: "#dddddd" }
            }
        }
    }
    Component {
        id: cardComponent
        ActivityCard {
            width: 360
            day: new Date(2026, 5, 10)
            timeFormat: "h24"
            russian: false
        }
    }
    Component {
        id: headerComponent
        DayColumnsHeader { width: 700; russian: false }
    }
    Component {
        id: nowLineComponent
        NowLineHorizontal { width: 200 }
    }

    TestCase {
        name: "SharedViews"
        when: windowShown

    function drag(item, fromX, fromY, dx, dy, steps, release) {
            mousePress(item, fromX, fromY)
            for (let i = 1; i <= steps; ++i)
                mouseMove(item, fromX + dx * i / steps, fromY + dy * i / steps, 5)
            if (release !== false)
                mouseRelease(item, fromX + dx, fromY + dy)
        }

        function init() {
            completedSpy.clear()
            tappedSpy.clear()
        }

        // A sideways swipe past the threshold (99 on a 300 wide card) completes, in either direction; one
        // short of it springs back without completing; a vertical drag scrolls the list instead.
        function test_swipeInsideAScrollingList() {
            const list = createTemporaryObject(swipeInList, scene)
            const swipe = list.swipe
            completedSpy.target = swipe
            compare(swipe.threshold, 99)

            drag(swipe, 40, 30, 78, 0, 8)
            compare(completedSpy.count, 0)
            verify(swipe.offset > 0)
            tryCompare(swipe, "offset", 0, 1000)

            drag(swipe, 200, 30, -150, 6, 10, false)
            verify(swipe.dragging)
            const check = findChild(swipe, "swipeCheck")
            verify(check.x > swipe.width / 2)
            mouseRelease(swipe, 50, 36)
            compare(completedSpy.count, 1)
            tryCompare(swipe, "offset", 0, 1000)

            // A new drag during the spring-back goes on from where the card is.
            drag(swipe, 40, 30, 150, 0, 10)
            compare(completedSpy.count, 2)
            verify(swipe.settling)
            wait(60)
            const resting = swipe.offset
            verify(resting > 0)
            drag(swipe, 60, 30, 30, 0, 3, false)
            verify(!swipe.settling)
            verify(swipe.offset > 30)
            mouseRelease(swipe, 90, 30)
            tryCompare(swipe, "offset", 0, 1000)

            // Mostly down: the list scrolls and nothing completes.
            drag(swipe, 100, 50, 20, -200, 20)
            verify(list.contentY > 50)
            compare(completedSpy.count, 2)
            compare(swipe.offset, 0)
        }

        function test_cardOnWideAndCompactWindows() {
            const running = fakeFeed.make({ id: "a", title: "Write the report", day: new Date(2026, 5, 10),
                                            time: new Date(2026, 5, 10, 9, 0), endTime: new Date(2026, 5, 10, 10, 0) })
            const card = createTemporaryObject(cardComponent, scene, { activity: running, compact: false,
                                                                       elapsedFraction: 0.25 })
            tappedSpy.target = card
            compare(card.height, 54)
            compare(findChild(card, "cardSubtitle").text, "09:00–10:00 (1h)")
            compare(findChild(card, "elapsedFill").width, 90)
            const box = findChild(card, "completionBox")
            verify(box.visible)
            verify(!findChild(card, "completionCheck").visible)
            mouseClick(box)
            compare(tappedSpy.count, 1)
            compare(card.radius, 20)

            card.compact = true
            card.showHint = true
            verify(!box.visible)
            verify(findChild(card, "swipeHint").visible)
            compare(card.radius, 24)

            const done = fakeFeed.make({ id: "b", title: "A title that runs to thirty chr", daily: true,
                                         day: new Date(2026, 5, 1), completedOn: [new Date(2026, 5, 10)],
                                         icon: "no_such_icon_name" })
            const other = createTemporaryObject(cardComponent, scene, { activity: done, compact: true, showHint: true,
                                                                        elapsedFraction: 1, parentTitle: "Home" })
            compare(other.height, 58)
            verify(!findChild(other, "elapsedFill").visible)
            verify(!findChild(other, "swipeHint").visible)
            compare(findChild(other, "cardIcon").name, "alarm")
            compare(findChild(other, "cardSubtitle").text, "↳ Home")
        }

        function test_dayColumnsHeader() {
            const monday = new Date(2026, 5, 8)
            const days = []
            for (let i = 0; i < 7; ++i)
                days.push(new Date(2026, 5, 8 + i))
            const header = createTemporaryObject(headerComponent, scene, { days: days, today: new Date(2026, 5, 10, 15, 0) })
            compare(header.height, 47)
            const names = []
            for (let i = 0; i < 7; ++i)
                names.push(findChild(findChild(header, "dayHeaderCell" + i), "weekday").text)
            compare(names.join(" "), "MON TUE WED THU FRI SAT SUN")
            verify(Qt.colorEqual(findChild(findChild(header, "dayHeaderCell2"), "dayCircle").color, Theme.colors.accent))
            verify(Qt.colorEqual(findChild(findChild(header, "dayHeaderCell3"), "dayCircle").color, "transparent"))
            header.today = new Date(2026, 6, 1)
            for (let i = 0; i < 7; ++i)
                verify(Qt.colorEqual(findChild(findChild(header, "dayHeaderCell" + i), "dayCircle").color, "transparent"))
            header.textScale = 1.5
            compare(header.height, 66.5)
        }

        // A hidden line (a days grid without today's column) does not pulse: each pulse step would redraw
        // its dot's glow, unseen, for as long as the grid stays open. Shown, it pulses.
        function test_hiddenNowLineRests() {
            const line = createTemporaryObject(nowLineComponent, scene, { visible: false })
            const pulse = findChild(line, "pulse")
            verify(!pulse.running)
            wait(200)
            compare(line.pulse, 0)
            line.visible = true
            verify(pulse.running)
            tryVerify(() => line.pulse > 0)
            line.visible = false
            verify(!pulse.running)
        }

        function test_nowLinesPulseOnTheirOwn() {
            const first = createTemporaryObject(nowLineComponent, scene)
            wait(700)
            const second = createTemporaryObject(nowLineComponent, scene)
            wait(100)
            verify(first.pulse - second.pulse > 0.2)
        }

        // Each pulse step redraws the window: the lines on screen step together, at most 15 times a second
        // however many there are, and a line that stood out of view comes back on its own phase (that of
        // a line made with it) rather than where it stopped or from the start.
        function test_nowLinesStepTogetherAndKeepTheirPhase() {
            const window = scene.Window.window
            const shown = createTemporaryObject(nowLineComponent, scene)
            const hidden = createTemporaryObject(nowLineComponent, scene, { y: 40 })
            wait(300)
            createTemporaryObject(nowLineComponent, scene, { y: 80 })
            hidden.visible = false
            let frames = 0
            const count = () => ++frames
            window.frameSwapped.connect(count)
            wait(2000)
            window.frameSwapped.disconnect(count)
            verify(frames > 0, "the lines pulse")
            verify(frames <= 32, frames + " frames over 2 s")
            hidden.visible = true
            verify(Math.abs(hidden.pulse - shown.pulse) < 0.05, hidden.pulse + " vs " + shown.pulse)
        }

        // The sheet from opening to Save, and dismissed.
        function test_rescheduleSheet() {
            const activity = fakeFeed.make({ id: "a", title: "Dentist", day: new Date(2026, 5, 10),
                                             time: new Date(2026, 5, 10, 10, 58) })
            const today = new Date()
            let answers = []
            const popup = ActivitySheets.showTimelineRescheduleSheet(scene, activity, today, r => answers.push(r), "h24")
            verify(popup)
            const sheet = popup.body
            tryCompare(popup, "opened", true)
            compare(findChild(findChild(sheet, "startPill"), "pillText").text, "11:00")
            compare(findChild(findChild(sheet, "endPill"), "pillText").text, "-- : --")
            verify(findChild(sheet, "dayPill0").selected)

            mouseClick(findChild(sheet, "endPill"))
            compare(findChild(findChild(sheet, "endPill"), "pillText").text, "12:00")
            tryCompare(findChild(sheet, "hoursTumbler"), "currentIndex", 12)

            mouseClick(findChild(sheet, "startPill"))
            const hours = findChild(sheet, "hoursTumbler")
            tryCompare(hours, "currentIndex", 11)
            // One step of the wheel up moves the start and the end with it.
            mouseDrag(hours, hours.width / 2, hours.height / 2, 0, -hours.height / 5 - 2)
            tryCompare(findChild(findChild(sheet, "startPill"), "pillText"), "text", "12:00")
            compare(findChild(findChild(sheet, "endPill"), "pillText").text, "13:00")

            mouseClick(findChild(sheet, "dayPill2"))
            verify(findChild(sheet, "dayPill2").selected)
            mouseClick(findChild(sheet, "saveButton"))
            tryCompare(answers, "length", 1)
            const answer = answers[0]
            compare(answer.date.getDate(), new Date(today.getFullYear(), today.getMonth(), today.getDate() + 2).getDate())
            compare(answer.start.hour, 12)
            compare(answer.start.minute, 0)
            compare(answer.end.hour, 13)

            answers = []
            const again = ActivitySheets.showTimelineRescheduleSheet(scene, activity, new Date(2020, 0, 1),
                                                                    r => answers.push(r), "h24")
            tryCompare(again, "opened", true)
            for (let i = 0; i < 14; ++i)
                verify(!findChild(again.body, "dayPill" + i).selected)
            keyClick(Qt.Key_Escape)
            tryCompare(answers, "length", 1)
            compare(answers[0], undefined)
        }
    }
}
