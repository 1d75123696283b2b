/*
 * Checks the functions that mark days as done, prepare exception rows for a status change, and
 * decide whether an occurrence exists, is live, is shown or is past. The tests build activities
 * and exception indexes by hand and pass the current time in, so results can be compared exactly
 * and no database is needed. A day's state comes from several places, namely the activity's
 * status, its completed days, its last completed day and a row's override, and many cases check
 * which of them decides.
 */
#include "activity_fixtures.h"
#include "features/activities/domain/activity_completion.h"
#include "features/activities/domain/occurrence_queries.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace quelta {

using fixtures::at;
using fixtures::day;
using fixtures::row;

namespace {

// Differs from the updatedAt that habit() sets, 1 January at 08:00, so a changed copy can be told
// from an untouched one.
const DateTime kNow = DateTime::local(2026, 2, 10, 12, 0);

Activity habit() {
  Activity a = fixtures::series(u"h"_s, ActivityPeriodicity::daily, day(2026, 1, 1));
  a.updatedAt = at(2026, 1, 1, 8);
  return a;
}

QStringList titles(const QList<Activity>& list) {
  QStringList result;
  for (const Activity& a : list)
    result.append(a.title);
  return result;
}

}  // namespace

class TestActivityCompletion : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void markingAnAlreadyCompletedDayChangesNothing() {
    Activity a = habit();
    a.completedDates = {day(2026, 1, 5)};
    // The whole activity is compared, so updatedAt must stay as it was too. The 18:00 in the
    // argument does not matter: the 5th is matched as a day.
    QCOMPARE(ActivityCompletion::markCompletedOnDay(a, at(2026, 1, 5, 18), kNow), a);
  }

  void markingAppendsAndMovesLastCompletedOn() {
    Activity a = habit();
    a = ActivityCompletion::markCompletedOnDay(a, day(2026, 1, 5), kNow);
    a = ActivityCompletion::markCompletedOnDay(a, at(2026, 1, 3, 20), kNow);
    // Days are appended in the order of the calls and are not sorted, so the 5th stays ahead of
    // the 3rd.
    QCOMPARE(a.completedDates, (QList<CalendarDate>{day(2026, 1, 5), day(2026, 1, 3)}));
    // Follows the latest call, not the latest date: the 3rd was marked after the 5th.
    QCOMPARE(a.lastCompletedOn, std::optional(day(2026, 1, 3)));
    QCOMPARE(a.updatedAt, std::optional(kNow));
  }

  void unmarking() {
    Activity a = habit();
    // Not in date order. Taking out the 7th must leave the other two in their places, and the last
    // completed day falls back to the 5th.
    a.completedDates = {day(2026, 1, 7), day(2026, 1, 2), day(2026, 1, 5)};
    a.lastCompletedOn = day(2026, 1, 7);
    a = ActivityCompletion::unmarkCompletedOnDay(a, day(2026, 1, 7), kNow);
    QCOMPARE(a.completedDates, (QList<CalendarDate>{day(2026, 1, 2), day(2026, 1, 5)}));
    QCOMPARE(a.lastCompletedOn, std::optional(day(2026, 1, 5)));
    QCOMPARE(a.updatedAt, std::optional(kNow));

    // With its only day taken out, the activity must not keep a last completed day that the list
    // no longer backs.
    Activity single = habit();
    single.completedDates = {day(2026, 1, 2)};
    single.lastCompletedOn = day(2026, 1, 2);
    single = ActivityCompletion::unmarkCompletedOnDay(single, day(2026, 1, 2), kNow);
    QVERIFY(single.completedDates.isEmpty());
    QVERIFY(!single.lastCompletedOn);
    // A day that was not completed still gives a fresh copy.
    QCOMPARE(ActivityCompletion::unmarkCompletedOnDay(habit(), day(2026, 1, 9), kNow).updatedAt,
             std::optional(kNow));
  }

  void legacyLastCompletedOnCountsOneDay() {
    Activity a = habit();
    // The list of completed days is empty here, so this field alone makes 1 February count as
    // done, and only that day.
    a.lastCompletedOn = day(2026, 2, 1);
    QVERIFY(ActivityCompletion::isCompletedOnDay(a, at(2026, 2, 1, 23, 59)));
    QVERIFY(!ActivityCompletion::isCompletedOnDay(a, day(2026, 2, 2)));
    // Once the list has an entry, it decides: 1 February no longer counts, although the last
    // completed day still names it.
    a.completedDates = {day(2026, 2, 3)};
    QVERIFY(!ActivityCompletion::isCompletedOnDay(a, day(2026, 2, 1)));
    QVERIFY(!ActivityCompletion::isActivityCompleted(a, day(2026, 2, 1)));
    // A completed status makes the activity count as completed even on a day its list does not
    // hold.
    a.status = ActivityStatus::completed;
    QVERIFY(ActivityCompletion::isActivityCompleted(a, day(2026, 2, 1)));
  }

  void isSameDay() {
    // A missing date is the same day as nothing. The next two lines show that the calendar day
    // counts, not the distance: 01:00 and 23:00 match, while 23:00 and the midnight one hour later
    // do not.
    QVERIFY(!ActivityCompletion::isSameDay(at(2026, 1, 1), std::nullopt));
    QVERIFY(ActivityCompletion::isSameDay(at(2026, 1, 1, 1), at(2026, 1, 1, 23)));
    QVERIFY(!ActivityCompletion::isSameDay(at(2026, 1, 1, 23), at(2026, 1, 2, 0)));
  }

  void toggleOneOff() {
    Activity a = fixtures::oneOff(u"a"_s, day(2026, 1, 1));
    a.status = ActivityStatus::inProgress;
    // A one-off activity records completion in its status and leaves the list of days empty. The
    // 15:00 is dropped, so the last completed day is plain 1 January. The empty list holds no
    // current version, so the activity passed in is used.
    const Activity done = toggleActivityCompletion({}, true, at(2026, 1, 1, 15), a, kNow);
    QCOMPARE(done.status, ActivityStatus::completed);
    QCOMPARE(done.lastCompletedOn, std::optional(day(2026, 1, 1)));
    QVERIFY(done.completedDates.isEmpty());
    const Activity reopened = toggleActivityCompletion({}, false, day(2026, 1, 1), done, kNow);
    // Reopening gives notStarted; the inProgress status from before the completion is not brought
    // back.
    QCOMPARE(reopened.status, ActivityStatus::notStarted);
    QVERIFY(!reopened.lastCompletedOn);
  }

  void toggleWorksOnTheCurrentVersion() {
    Activity stale = habit();
    Activity current = habit();
    current.title = u"renamed"_s;
    current.completedDates = {day(2026, 1, 2)};
    // Both versions have the id "h". The result must carry the new title and the completion of 2
    // January, so the toggle has to start from the version in the list; starting from the stale
    // one would lose both.
    const Activity done = toggleActivityCompletion({current}, true, day(2026, 1, 3), stale, kNow);
    QCOMPARE(done.title, u"renamed"_s);
    QCOMPARE(done.completedDates, (QList<CalendarDate>{day(2026, 1, 2), day(2026, 1, 3)}));
  }

  void completionWrites_data() {
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<std::optional<ActivityStatus>>("override");
    QTest::addColumn<bool>("completed");
    // Whether a changed row comes back without its status override. The next column is the status
    // that an undo would have to put back.
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<std::optional<ActivityStatus>>("undo");
    // Completing the day takes the override off the row and reports inProgress as the status to
    // restore.
    QTest::newRow("in progress override") << true << std::optional(ActivityStatus::inProgress) << true << true
                                          << std::optional(ActivityStatus::inProgress);
    // A completed override is taken off as well, but it leaves no status to restore.
    QTest::newRow("completed override") << true << std::optional(ActivityStatus::completed) << true << true
                                        << std::optional<ActivityStatus>();
    QTest::newRow("row without override")
        << true << std::optional<ActivityStatus>() << true << false << std::optional<ActivityStatus>();
    QTest::newRow("no row") << false << std::optional<ActivityStatus>() << true << false
                            << std::optional<ActivityStatus>();
    // The cancelled override stays, because un-completing a day writes no row.
    QTest::newRow("un-completing leaves rows alone") << true << std::optional(ActivityStatus::cancelled)
                                                     << false << false << std::optional<ActivityStatus>();
  }
  void completionWrites() {
    QFETCH(bool, withRow);
    QFETCH(std::optional<ActivityStatus>, override);
    QFETCH(bool, completed);
    QFETCH(bool, cleared);
    QFETCH(std::optional<ActivityStatus>, undo);
    // Series id and day must match habit() and the completed day, or the index would not find the
    // row. The title override is there to show that clearing the status leaves other overrides
    // alone.
    ActivityException r = row(u"r"_s, u"h"_s, day(2026, 1, 5));
    r.overrideStatus = override;
    r.overrideTitle = u"kept"_s;
    const auto index = withRow ? ActivityExceptionIndex::of({r}) : ActivityExceptionIndex::empty();

    const ActivityCompletionWrites writes =
        activityCompletionWrites({}, completed, day(2026, 1, 5), habit(), index, kNow);
    QCOMPARE(ActivityCompletion::isCompletedOnDay(writes.activity, day(2026, 1, 5)), completed);
    QCOMPARE(writes.clearedException.has_value(), cleared);
    if (cleared) {
      QVERIFY(!writes.clearedException->overrideStatus);
      QCOMPARE(writes.clearedException->overrideTitle, std::optional(u"kept"_s));
      QCOMPARE(writes.clearedException->updatedAt, kNow);
    }
    // Comparing presence first makes the dereference below valid whenever a status is expected.
    QCOMPARE(writes.undoStatus.has_value(), undo.has_value());
    if (undo)
      QCOMPARE(*writes.undoStatus, (ActivityCompletionWrites::UndoStatus{u"r"_s, *undo}));
  }

  void occurrenceStatusException() {
    fixtures::CountingIds ids;
    Activity member = habit();
    // Exceptions belong to the root of a series, so the new row must carry "root" and not the
    // member's own id "h".
    member.rootSeriesId = u"root"_s;
    // The qualifier is needed: inside this slot the plain name would find the slot itself, not the
    // function under test.
    const ActivityException made = quelta::occurrenceStatusException(member, at(2026, 1, 5, 18), std::nullopt,
                                                                     ActivityStatus::inProgress, kNow, ids);
    QCOMPARE(made.id, u"id-1"_s);
    QCOMPARE(made.seriesId, u"root"_s);
    // The 18:00 passed in is cut to the start of the day, the same form that a row built from a
    // plain date has.
    QCOMPARE(made.originalDate, DateTime(day(2026, 1, 5)));
    QCOMPARE(made.overrideStatus, std::optional(ActivityStatus::inProgress));
    QCOMPARE(made.createdAt, kNow);
    QVERIFY(!made.isDeleted);

    ActivityException existing = row(u"r"_s, u"root"_s, day(2026, 1, 5));
    existing.overrideTitle = u"t"_s;
    // An existing row is changed rather than replaced, so its id and title override survive and
    // only the status and update time move.
    const ActivityException changed = quelta::occurrenceStatusException(member, day(2026, 1, 5), existing,
                                                                        ActivityStatus::cancelled, kNow, ids);
    QCOMPARE(changed.id, u"r"_s);
    QCOMPARE(changed.overrideTitle, std::optional(u"t"_s));
    QCOMPARE(changed.overrideStatus, std::optional(ActivityStatus::cancelled));
    QCOMPARE(changed.updatedAt, kNow);
    // Still one, from the first call: changing an existing row must not use up an id.
    QCOMPARE(ids.calls(), 1);
    QVERIFY(!clearedOccurrenceStatusOverride(std::nullopt, kNow));
  }

  void occurrenceExistence() {
    Activity a = habit();
    const auto index = ActivityExceptionIndex::of({fixtures::tombstone(u"t"_s, u"h"_s, day(2026, 1, 5))});
    // The habit starts on 1 January, so the 4th exists. The 5th is taken out by its tombstone, and
    // 31 December lies before the start.
    QVERIFY(occurrenceExistsOn(a, index, day(2026, 1, 4)));
    QVERIFY(!occurrenceExistsOn(a, index, day(2026, 1, 5)));
    QVERIFY(!occurrenceExistsOn(a, index, day(2025, 12, 31)));
    // Here the status ends the whole series: even the 4th, which is in the completed days, no
    // longer exists and appears on neither the done nor the open timeline.
    a.status = ActivityStatus::completed;
    a.completedDates = {day(2026, 1, 4)};
    QVERIFY(!occurrenceExistsOn(a, index, day(2026, 1, 4)));
    QVERIFY(!shouldShowOnTimeline(a, index, day(2026, 1, 4), true));
    QVERIFY(!shouldShowOnTimeline(a, index, day(2026, 1, 4), false));
    // A one-off activity exists every day; its span is the day filter.
    QVERIFY(occurrenceExistsOn(fixtures::oneOff(u"o"_s, day(2026, 1, 1)), index, day(2027, 5, 5)));
  }

  void overrideCompletedCountsAsDone() {
    // The completed days stay empty, so the row's override alone makes the 5th done and not live.
    // The 6th has no row and stays live.
    ActivityException r = row(u"r"_s, u"h"_s, day(2026, 1, 5));
    r.overrideStatus = ActivityStatus::completed;
    const auto index = ActivityExceptionIndex::of({r});
    QVERIFY(isOccurrenceCompletedOn(habit(), index, day(2026, 1, 5)));
    QVERIFY(shouldShowOnTimeline(habit(), index, day(2026, 1, 5), true));
    QVERIFY(!isOccurrenceLiveOn(habit(), index, day(2026, 1, 5)));
    QVERIFY(isOccurrenceLiveOn(habit(), index, day(2026, 1, 6)));
  }

  void showInLinks() {
    const auto& index = ActivityExceptionIndex::empty();
    Activity undated = fixtures::oneOff(u"u"_s, day(2026, 1, 1));
    // Without a due date the activity shows in links on a day years away, until it is deleted. The
    // dated one below shows on its own day and drops out once completed.
    undated.dueDate.reset();
    QVERIFY(shouldShowInLinks(undated, index, day(2030, 1, 1)));
    undated.isDeleted = true;
    QVERIFY(!shouldShowInLinks(undated, index, day(2030, 1, 1)));
    Activity dated = fixtures::oneOff(u"d"_s, day(2026, 1, 1));
    QVERIFY(shouldShowInLinks(dated, index, day(2026, 1, 1)));
    QVERIFY(!shouldShowInLinks(dated, index, day(2026, 1, 2)));
    dated.status = ActivityStatus::completed;
    QVERIFY(!shouldShowInLinks(dated, index, day(2026, 1, 1)));
  }

  // Untimed activities keep their places; each run of timed ones between them is ordered by start, then
  // by creation.
  void activitiesForDayOrder_data() {
    QTest::addColumn<QList<Activity>>("input");
    QTest::addColumn<QStringList>("expected");
    // The creation minute decides between equal start times, so each case can set it apart from
    // the input order.
    auto timed = [](const QString& title, int hour, int minute, int createdMinute) {
      Activity a = fixtures::oneOff(title, day(2026, 3, 2));
      a.dueTime = at(2026, 3, 2, hour, minute);
      a.createdAt = at(2026, 1, 1, 0, createdMinute);
      return a;
    };
    auto untimed = [](const QString& title) { return fixtures::oneOff(title, day(2026, 3, 2)); };
    // The two 09:15 entries were created at minutes 5 and 2, so "a" comes before "b" although it
    // is later in the input.
    QTest::newRow("timed only") << QList{timed(u"10:00"_s, 10, 0, 1), timed(u"09:15 b"_s, 9, 15, 5),
                                         timed(u"09:15 a"_s, 9, 15, 2)}
                                << QStringList{u"09:15 a"_s, u"09:15 b"_s, u"10:00"_s};
    // The untimed u1 and u2 split the timed entries into three runs: 11, then 10 and 08, then 07.
    // Only the middle run changes, so 11 stays first although 07 starts earlier.
    QTest::newRow("untimed keep their places")
        << QList{timed(u"11"_s, 11, 0, 1), untimed(u"u1"_s), timed(u"10"_s, 10, 0, 1),
                 timed(u"08"_s, 8, 0, 1),  untimed(u"u2"_s), timed(u"07"_s, 7, 0, 1)}
        << QStringList{u"11"_s, u"u1"_s, u"08"_s, u"10"_s, u"u2"_s, u"07"_s};
    QTest::newRow("untimed first and last")
        << QList{untimed(u"u1"_s), timed(u"12"_s, 12, 0, 1), timed(u"06"_s, 6, 0, 1), untimed(u"u2"_s)}
        << QStringList{u"u1"_s, u"06"_s, u"12"_s, u"u2"_s};
    // Both sort keys are equal, so the sort has to be stable for x to stay ahead of y.
    QTest::newRow("equal start and creation keep input order")
        << QList{timed(u"x"_s, 9, 0, 1), timed(u"y"_s, 9, 0, 1)} << QStringList{u"x"_s, u"y"_s};
  }
  void activitiesForDayOrder() {
    QFETCH(QList<Activity>, input);
    QFETCH(QStringList, expected);
    const auto identity = [](const Activity& a) { return a; };
    // The day is passed as 15:00, yet activities that start earlier are still listed: the time of
    // day must not act as a limit.
    QCOMPARE(titles(activitiesForDay(input, ActivityExceptionIndex::empty(), at(2026, 3, 2, 15), identity)),
             expected);
  }

  void activitiesForDayFiltersAndMaps() {
    Activity series = habit();
    series.title = u"series"_s;
    ActivityException r = row(u"r"_s, u"h"_s, day(2026, 1, 5));
    r.overrideTitle = u"changed"_s;
    const auto index = ActivityExceptionIndex::of({r});
    Activity hidden = fixtures::oneOff(u"hidden"_s, day(2026, 1, 5));
    hidden.showOnTimeline = false;
    Activity otherDay = fixtures::oneOff(u"other"_s, day(2026, 1, 6));
    Activity done = fixtures::oneOff(u"done"_s, day(2026, 1, 5));
    done.status = ActivityStatus::completed;
    // One title is left in each list. The hidden one is off the timeline, the other falls on the
    // 6th, and the finished one appears only when the last argument asks for completed ones. The
    // series comes out under the title its row gives it.
    const QList<Activity> all{series, hidden, otherDay, done};
    const auto apply = [&](const Activity& a) { return index.applyExceptionTo(a, day(2026, 1, 5)); };
    QCOMPARE(titles(activitiesForDay(all, index, day(2026, 1, 5), apply)), QStringList{u"changed"_s});
    QCOMPARE(titles(activitiesForDay(all, index, day(2026, 1, 5), apply, true)), QStringList{u"done"_s});
  }

  void isActivityPast_data() {
    QTest::addColumn<DateTime>("dueTime");
    QTest::addColumn<std::optional<DateTime>>("endTime");
    QTest::addColumn<DateTime>("now");
    QTest::addColumn<bool>("past");
    // Without an end, an activity counts as half an hour long and the limit itself is not yet
    // past: 10:30 is still open, 10:31 is over.
    const DateTime ten = at(2026, 5, 4, 10);
    QTest::newRow("half an hour: at 10:30")
        << ten << std::optional<DateTime>() << at(2026, 5, 4, 10, 30) << false;
    QTest::newRow("half an hour: at 10:31")
        << ten << std::optional<DateTime>() << at(2026, 5, 4, 10, 31) << true;
    QTest::newRow("with end: before it")
        << ten << std::optional(at(2026, 5, 4, 12)) << at(2026, 5, 4, 11, 59) << false;
    QTest::newRow("with end: after it")
        << ten << std::optional(at(2026, 5, 4, 12)) << at(2026, 5, 4, 12, 1) << true;
    // At 23:30 the 06:00 end must be read as next morning, or the activity would look finished.
    // From 5 May on the earlier day alone decides, so 03:00 is past even though 06:00 has not
    // come.
    const DateTime late = at(2026, 5, 4, 22);
    QTest::newRow("overnight: late that evening")
        << late << std::optional(at(2026, 5, 5, 6)) << at(2026, 5, 4, 23, 30) << false;
    QTest::newRow("overnight: a later day")
        << late << std::optional(at(2026, 5, 5, 6)) << at(2026, 5, 5, 3) << true;
    QTest::newRow("an earlier day is past")
        << ten << std::optional<DateTime>() << at(2026, 5, 5, 0, 1) << true;
    QTest::newRow("a later day is not") << ten << std::optional<DateTime>() << at(2026, 5, 3, 23) << false;
    // Half an hour from 23:45 reaches 00:15. Compared as a bare time of day, that would lie before
    // 23:50 and make the activity past five minutes after its start.
    const DateTime lateStart = at(2026, 5, 4, 23, 45);
    QTest::newRow("23:45 without end, before it starts")
        << lateStart << std::optional<DateTime>() << at(2026, 5, 4, 20) << false;
    QTest::newRow("23:45 without end, just after it starts")
        << lateStart << std::optional<DateTime>() << at(2026, 5, 4, 23, 50) << false;
  }
  void isActivityPast() {
    QFETCH(DateTime, dueTime);
    QFETCH(std::optional<DateTime>, endTime);
    QFETCH(DateTime, now);
    QFETCH(bool, past);
    Activity a = fixtures::oneOff(u"a"_s, day(2026, 5, 4));
    a.dueTime = dueTime;
    a.endTime = endTime;
    // The day asked about stays 4 May in each case; the current time is what moves around it.
    QCOMPARE(quelta::isActivityPast(a, day(2026, 5, 4), now), past);
  }
};

}  // namespace quelta

QTEST_GUILESS_MAIN(quelta::TestActivityCompletion)
#include "tst_activity_completion.moc"
