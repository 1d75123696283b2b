import QtQuick
import QtTest
import Quelta.Theme
import Quelta.Shared
import Quelta.Navigation
import Quelta.Activities
import Quelta.ActivitiesTest

// The day column, the compact day views and the compact calendar at a narrow window, with real input.
Item {
    id: scene
    width: 400
    height: 760

    readonly property date day: new Date(2026, 4, 14)

    FakeActivitiesFeed { id: fakeFeed }
    RecordingReschedulePort { id: recordingPort }

    // Records what the views send to the activities feed.
    QtObject {
        id: recordingFeed
        property var completions: []
        property var undone: []
        property var reorders: []
        property var done: ({})
        function completeOccurrence(a, day) {
            if (recordingFeed.done[a.id])
                return 0
            recordingFeed.completions = recordingFeed.completions.concat([{ id: a.id, day: day }])
            return 7
        }
        function undoCompletion(token) { recordingFeed.undone = recordingFeed.undone.concat([token]) }
        function reorder(list) { recordingFeed.reorders = recordingFeed.reorders.concat([list.map(a => a.id)]) }
        function reset() {
            recordingFeed.completions = []
            recordingFeed.undone = []
            recordingFeed.reorders = []
            recordingFeed.done = {}
        }
    }

    function at(hour, minute) { return new Date(2026, 4, 14, hour, minute) }

    function loadDay() {
        fakeFeed.load([
            { id: "standup", title: "Standup", day: scene.day, time: at(9, 0), endTime: at(9, 30) },
            { id: "notes", title: "Notes", day: scene.day, time: at(9, 30), endTime: at(9, 45), parent: "standup" },
            { id: "review", title: "Review", day: scene.day, time: at(11, 0), endTime: at(12, 0) },
            { id: "gym", title: "Gym", type: 0, day: scene.day, time: at(14, 0) },
            { id: "undated", title: "Someday" }
        ])
    }

    Component {
        id: stackComponent
        FadeScaleStackView {
            anchors.fill: parent
            initialItem: Flickable {
                id: page
                objectName: "modePage"
                property alias mode: timelineMode
                contentHeight: timelineMode.implicitHeight
                MobileTimelineMode {
                    id: timelineMode
                    width: 400
                    snapshot: fakeFeed.snapshot
                    feed: recordingFeed
                    port: recordingPort
                    day: scene.day
                    now: scene.at(10, 0)
                    timeFormat: "h24"
                    russian: false
                    availableHeight: 700
                }
            }
        }
    }
    Component {
        id: standInComponent
        MobileShell {
            width: 400
            height: 760
            snapshot: fakeFeed.snapshot
        }
    }
    Component {
        id: calendarComponent
        MobileCalendarMode {
            width: 400
            height: 760
            snapshot: fakeFeed.snapshot
            feed: recordingFeed
            startDay: scene.day
            now: scene.at(10, 0)
            timeFormat: "h24"
            russian: false
            onDaySelected: day => startDay = day
        }
    }

    TestCase {
        name: "CompactViews"
        when: windowShown

        function init() {
            recordingFeed.reset()
            recordingPort.clear()
            scene.loadDay()
        }

        function makeMode() {
            const stack = createTemporaryObject(stackComponent, scene)
            verify(stack)
            const mode = stack.currentItem.mode
            tryVerify(() => findChild(mode, "row-review") !== null)
            verify(Frames.drawn(stack))
            return { stack: stack, mode: mode }
        }
        function card(mode, id) {
            const row = findChild(mode, "row-" + id)
            verify(row, id)
            return findChild(row, "cardFeedback")
        }
        function labelCentre(mode, id) {
            const label = findChild(findChild(mode, "row-" + id), "timeLabel")
            const column = findChild(mode, "timelineRows")
            return label.mapToItem(column, 0, 0).y + label.height / 2
        }

        // The square of that day of the anchor month.
        function dayOf(calendar, day) {
            const month = findChild(calendar, "month0")
            return month ? findChild(month, "day-" + day) : null
        }
        function textIn(item, text) {
            if (!item)
                return false
            if (item.text === text)
                return true
            for (let i = 0; i < item.children.length; ++i) {
                if (textIn(item.children[i], text))
                    return true
            }
            return false
        }

        function test_tapOpensTheFormForTheDay() {
            const made = makeMode()
            const feedback = card(made.mode, "review")
            mouseClick(feedback, feedback.width / 2, feedback.height / 2)
            tryCompare(made.stack, "depth", 2)
            const form = made.stack.currentItem
            compare(form.activity.id, "review")
            compare(form.day.getDate(), 14)
            compare(form.initialDueDate.getDate(), 14)
            tryCompare(made.stack, "busy", false)
            form.close(undefined)
            tryCompare(made.stack, "depth", 1)
        }

        function test_swipeCompletesWithTheUndoPlate() {
            const made = makeMode()
            const feedback = card(made.mode, "gym")
            mouseDrag(feedback, 20, feedback.height / 2, 260, 0)
            tryCompare(recordingFeed.completions, "length", 1)
            compare(recordingFeed.completions[0].id, "gym")
            compare(recordingFeed.completions[0].day.getDate(), 14)
            const overlay = ViewUtils.overlayFor(made.mode)
            tryVerify(() => findChild(overlay, "secondsLeft") !== null)
        }

        // An occurrence already done that day is left alone: no write and no plate whose undo would
        // reopen it.
        function test_swipeOnADoneOccurrenceChangesNothing() {
            const made = makeMode()
            recordingFeed.done = { gym: true }
            const feedback = card(made.mode, "gym")
            const overlay = ViewUtils.overlayFor(made.mode)
            // A plate left by an earlier test may still go meanwhile, so only a new one counts.
            const before = Array.from(overlay.children)
            mouseDrag(feedback, 20, feedback.height / 2, 260, 0)
            wait(100)
            compare(recordingFeed.completions.length, 0)
            compare(Array.from(overlay.children).filter(child => before.indexOf(child) < 0).length, 0)
        }

        function test_holdOpensTheSheetAndItsAnswerReschedules() {
            const made = makeMode()
            const feedback = card(made.mode, "review")
            mousePress(feedback, feedback.width / 2, feedback.height / 2)
            tryVerify(() => made.mode.rescheduleSheet !== null, 2000)
            mouseRelease(feedback, feedback.width / 2, feedback.height / 2)
            const sheet = made.mode.rescheduleSheet
            // The end lies before the start's time of day: the next day's.
            sheet.finish({ date: new Date(2026, 4, 15), start: { hour: 23, minute: 30 }, end: { hour: 0, minute: 30 } })
            tryCompare(recordingPort, "count", 1)
            const call = recordingPort.calls[0]
            compare(call.id, "review")
            compare(call.startAt.getTime(), new Date(2026, 4, 15, 23, 30).getTime())
            compare(call.endAt.getTime(), new Date(2026, 4, 16, 0, 30).getTime())
            compare(call.dayAt.getDate(), 14)
            compare(made.stack.depth, 1)
        }

        function test_dismissedSheetWritesNothing() {
            const made = makeMode()
            const sheet = made.mode.rescheduleActivity(fakeFeed.make({ id: "review", day: scene.day, time: at(11, 0) }))
            verify(sheet)
            tryCompare(sheet, "opened", true)
            sheet.finish(undefined)
            wait(50)
            compare(recordingPort.count, 0)
        }

        // The mode went away while its sheet was open: the answer changes nothing.
        function test_sheetAnsweredAfterTheModeIsGone() {
            const made = makeMode()
            const sheet = made.mode.rescheduleActivity(fakeFeed.snapshot.find("review"))
            verify(sheet)
            tryCompare(sheet, "opened", true)
            const handler = sheet.resultHandler
            made.stack.destroy()
            wait(50)
            handler({ date: new Date(2026, 4, 15), start: { hour: 8, minute: 0 } })
            wait(50)
            compare(recordingPort.count, 0)
        }

        function test_reorderSendsTheUndatedOrderThroughTheFeed() {
            const made = makeMode()
            const list = [fakeFeed.make({ id: "a" }), fakeFeed.make({ id: "b" }), fakeFeed.make({ id: "c" })]
            made.mode.reorderUntimed(2, 0, list)
            made.mode.reorderUntimed(0, 3, list)
            compare(recordingFeed.reorders, [["c", "a", "b"], ["b", "c", "a"]])
        }

        // A row that leaves (done elsewhere) collapses in place before it goes.
        function test_removedRowCollapses() {
            const made = makeMode()
            const leaving = findChild(made.mode, "row-gym")
            verify(leaving)
            // Seen as it happens: on a loaded machine the collapse can end between two looks at it.
            const slot = leaving.parent.parent
            const full = leaving.height
            let collapsed = false
            slot.heightChanged.connect(() => { collapsed = collapsed || slot.height < full })
            fakeFeed.load([
                { id: "standup", title: "Standup", day: scene.day, time: at(9, 0), endTime: at(9, 30) },
                { id: "review", title: "Review", day: scene.day, time: at(11, 0), endTime: at(12, 0) }
            ])
            tryVerify(() => findChild(made.mode, "row-gym") === null, 1000)
            verify(collapsed, "the row collapsed before it went")
        }

        function test_shellHostsTheDayTheCalendarAndTheList() {
            const shell = createTemporaryObject(standInComponent, scene)
            tryVerify(() => shell.navigation.started)
            shell.navigation.setStartDay(scene.day)
            tryVerify(() => findChild(shell, "timelineDayView") !== null)
            tryVerify(() => findChild(shell, "row-review") !== null)
            shell.selectMode("calendar")
            tryVerify(() => findChild(shell, "monthList") !== null)
            shell.selectMode("list")
            tryVerify(() => findChild(shell, "mobileTimelineList") !== null)
            compare(shell.activeModeKey(), "list")
        }

        function test_badgeAndLeftAreaFoldTheChildren() {
            const made = makeMode()
            verify(findChild(made.mode, "row-notes") === null)
            const badge = findChild(findChild(made.mode, "row-standup"), "childBadge")
            verify(badge.visible)
            mouseClick(badge)
            tryVerify(() => findChild(made.mode, "row-notes") !== null)
            // The left 80 px of the parent's row fold them again.
            const row = findChild(made.mode, "row-standup")
            mouseClick(row, 40, row.height / 2 + 10)
            tryVerify(() => findChild(made.mode, "row-notes") === null, 1000)
        }

        function test_nowLine() {
            const made = makeMode()
            const line = findChild(made.mode, "nowLine")
            const column = findChild(made.mode, "timelineRows")
            made.mode.now = at(9, 0)
            tryVerify(() => line.visible)
            tryCompare(line, "y", column.y + labelCentre(made.mode, "standup") - 6)
            made.mode.now = at(10, 0)
            const halfway = (labelCentre(made.mode, "standup") + labelCentre(made.mode, "review")) / 2
            tryCompare(line, "y", column.y + halfway - 6)
            made.mode.day = new Date(2026, 4, 15)
            tryVerify(() => !findChild(made.mode, "nowLine") || !findChild(made.mode, "nowLine").visible)
        }

        // Each pulse step of the now dot redraws the window: scrolled out of view with the rows, it rests.
        function test_theNowDotPulsesOnlyInView() {
            const made = makeMode()
            const page = made.stack.currentItem
            const line = findChild(made.mode, "nowLine")
            const pulse = findChild(line, "pulse")
            tryVerify(() => line.visible && pulse.running)
            const top = line.mapToItem(page.contentItem, 0, 0).y
            for (const where of ["above", "below"]) {
                page.contentY = where === "above" ? top + line.height + 20 : top - page.height - 20
                tryVerify(() => !pulse.running, 3000, where)
                page.contentY = 0
                tryVerify(() => pulse.running, 3000, "back from " + where)
            }
        }

        function test_gapRows() {
            const made = makeMode()
            // 9:30 to 11:00 and 12:00 to 14:00.
            const first = findChild(made.mode, "gap-standup")
            compare(findChild(first, "gapText").text, "1h 30min")
            compare(findChild(findChild(made.mode, "gap-review"), "gapText").text, "2h")
        }

        function test_emptyStates_data() {
            return [
                { tag: "completed view", data: true, completed: true, title: "Nothing completed yet" },
                { tag: "nothing planned", data: true, completed: false, title: "Nothing planned" },
                { tag: "no activities", data: false, completed: false, title: "No activities" }
            ]
        }
        function test_emptyStates(row) {
            if (!row.data)
                fakeFeed.load([])
            const stack = createTemporaryObject(stackComponent, scene)
            const mode = stack.currentItem.mode
            mode.day = new Date(2026, 4, 20)
            mode.showCompleted = row.completed
            tryVerify(() => findChild(mode, "timelineEmptyState") !== null)
            const state = findChild(mode, "timelineEmptyState")
            verify(textIn(state, row.title), row.title)
            verify(textIn(state, "New activity"))
        }

        function test_timedRowsOnlyAndTheListView() {
            fakeFeed.load([{ id: "undated", title: "Someday", day: scene.day }])
            const stack = createTemporaryObject(stackComponent, scene)
            const mode = stack.currentItem.mode
            tryVerify(() => findChild(mode, "noTimedActivities") !== null)
            verify(findChild(mode, "noTimedActivities").visible)
            mode.viewIsList = true
            tryVerify(() => findChild(mode, "mobileTimelineList") !== null)
        }

        function test_resolveIsCachedUntilTheDataChanges() {
            const made = makeMode()
            const state = made.mode.timelineState
            const activity = fakeFeed.snapshot.find("gym")
            const before = state.computations
            made.mode.resolveActivity(activity, scene.day)
            made.mode.resolveActivity(activity, scene.day)
            compare(state.computations, before + (before > 0 ? 0 : 1))
            scene.loadDay()
            made.mode.resolveActivity(activity, scene.day)
            verify(state.computations > before)
        }

        function test_calendarAgenda() {
            const calendar = createTemporaryObject(calendarComponent, scene)
            tryVerify(() => dayOf(calendar, 14) !== null)
            const day14 = dayOf(calendar, 14)
            verify(findChild(day14, "dayDot").visible)
            mouseClick(day14)
            compare(calendar.selectedDay.getDate(), 14)
            const agenda = findChild(calendar, "agenda")
            tryCompare(findChild(calendar, "agendaSlot"), "height", calendar.height * 0.45)
            compare(findChild(agenda, "agendaTitle").text, "Thursday, 14 May")
            // The parent folds its child; the undated activity is not listed.
            compare(agenda.model.rowCount(), 3)
            const badge = findChild(findChild(agenda, "agendaRow-standup"), "rowBadge")
            verify(badge && badge.visible)
            // The row's positioner places the badge when the next frame is prepared; a click before that
            // lands where the badge is not.
            verify(Frames.drawn(agenda))
            mouseClick(badge)
            tryVerify(() => agenda.model.rowCount() === 4)
            tryVerify(() => findChild(agenda, "agendaRow-notes") !== null)
            // Another day forgets it.
            mouseClick(dayOf(calendar, 15))
            mouseClick(dayOf(calendar, 14))
            compare(agenda.model.rowCount(), 3)
            mouseClick(dayOf(calendar, 14))
            tryCompare(findChild(calendar, "agendaSlot"), "height", 0)
            mouseClick(dayOf(calendar, 14))
            compare(calendar.selectedDay.getDate(), 14)
            mouseClick(dayOf(calendar, 14))
            compare(calendar.selectedDay, null)
            tryCompare(findChild(calendar, "agendaSlot"), "height", 0)
            mouseClick(dayOf(calendar, 14))
            mouseClick(dayOf(calendar, 15))
            compare(calendar.selectedDay.getDate(), 15)
            compare(calendar.startDay.getDate(), 15)
            compare(findChild(agenda, "agendaTitle").text, "Friday, 15 May")
            tryCompare(findChild(calendar, "agendaSlot"), "height", calendar.height * 0.45)
            verify(findChild(agenda, "agendaEmpty").visible)
            mouseClick(findChild(agenda, "agendaClose"))
            compare(calendar.selectedDay, null)
        }

        // Embedded in a 400 px page the agenda is 180 px high; Russian names the day with the month's
        // genitive and the month list with its nominative.
        function test_embeddedRussianAgenda() {
            const calendar = createTemporaryObject(calendarComponent, scene, { height: 400, russian: true })
            tryVerify(() => dayOf(calendar, 14) !== null)
            compare(findChild(findChild(calendar, "month0"), "monthTitle").text, "Май 2026")
            mouseClick(dayOf(calendar, 14))
            tryCompare(findChild(calendar, "agendaSlot"), "height", 180)
            compare(findChild(findChild(calendar, "agenda"), "agendaTitle").text, "Четверг, 14 мая")
        }

        function test_agendaRowCompletesAndLeaves() {
            const calendar = createTemporaryObject(calendarComponent, scene)
            tryVerify(() => dayOf(calendar, 14) !== null)
            mouseClick(dayOf(calendar, 14))
            const agenda = findChild(calendar, "agenda")
            tryVerify(() => findChild(agenda, "agendaRow-gym") !== null)
            tryCompare(findChild(calendar, "agendaSlot"), "height", calendar.height * 0.45)
            const row = findChild(agenda, "agendaRow-gym")
            mouseDrag(row, 30, row.height / 2, 260, 0)
            tryCompare(recordingFeed.completions, "length", 1)
            compare(recordingFeed.completions[0].id, "gym")
            // The holder answers with the occurrence done.
            fakeFeed.load([
                { id: "standup", title: "Standup", day: scene.day, time: at(9, 0) },
                { id: "review", title: "Review", day: scene.day, time: at(11, 0) },
                { id: "gym", title: "Gym", day: scene.day, time: at(14, 0), status: 2 }
            ])
            tryVerify(() => findChild(agenda, "agendaRow-gym") === null)
            compare(agenda.model.rowCount(), 2)
        }

        // A day tapped in another month becomes the anchor; the month list keeps that month where it was.
        function test_tapInAnotherMonthKeepsTheListInPlace() {
            const calendar = createTemporaryObject(calendarComponent, scene)
            const list = calendar.list
            tryVerify(() => findChild(calendar, "month0") !== null)
            list.positionViewAtIndex(calendar.months.anchorIndex + 1, ListView.Beginning)
            tryVerify(() => findChild(calendar, "month1") !== null)
            const june = findChild(calendar, "month1")
            const before = june.mapToItem(calendar, 0, 0).y
            mouseClick(findChild(june, "day-10"))
            compare(calendar.startDay.getMonth(), 5)
            tryVerify(() => findChild(calendar, "month0") && findChild(findChild(calendar, "month0"), "monthTitle").text === "June 2026")
            const moved = findChild(calendar, "month0")
            compare(Math.round(moved.mapToItem(calendar, 0, 0).y), Math.round(before))
            compare(calendar.selectedDay.getDate(), 10)
        }

        function test_monthListOpensAtTheAnchorAndScrolls() {
            const calendar = createTemporaryObject(calendarComponent, scene)
            const list = calendar.list
            tryVerify(() => findChild(calendar, "month0") !== null)
            compare(list.indexAt(10, list.contentY + 30), calendar.months.anchorIndex)
            compare(findChild(findChild(calendar, "month0"), "monthTitle").text, "May 2026")
            mouseWheel(list, 100, 200, 0, 120)
            tryVerify(() => findChild(calendar, "month-1") !== null)
            compare(findChild(findChild(calendar, "month-1"), "monthTitle").text, "April 2026")
            list.positionViewAtBeginning()
            tryVerify(() => findChild(calendar, "month-240") !== null)
            compare(findChild(findChild(calendar, "month-240"), "monthTitle").text, "May 2006")
            list.positionViewAtEnd()
            tryVerify(() => findChild(calendar, "month239") !== null)
            compare(findChild(findChild(calendar, "month239"), "monthTitle").text, "April 2046")
        }
    }
}
