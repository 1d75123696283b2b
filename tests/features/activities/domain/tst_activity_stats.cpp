/*
 * Checks the daily lists, range totals and streaks worked out from activities and their
 * exceptions. Most tests build an ActivityStatsIndex and ask it about single days, ranges or
 * streaks; others fill a DayStats by hand or call the free functions that need no index. Several
 * tests compare two ways to the same totals, which must agree: the count and the day lists, or the
 * index and the direct count. The index answers for the activities and exceptions it was built
 * from, so tests that change them build a new one.
 */
#include "activity_fixtures.h"
#include "features/activities/domain/activity_stats_index.h"

#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;

namespace quelta {

using fixtures::at;
using fixtures::day;

namespace {

// Keeps the order of the list, so comparing its result checks the order of activities as well as
// which ones are there.
QStringList idsOf(const QList<Activity>& list) {
  QStringList ids;
  for (const Activity& a : list)
    ids.append(a.id);
  return ids;
}

// A daily habit that starts on 1 January 2026. The numbers are days of that month and are added as
// given, unsorted and with any duplicates, which the streak tests use.
Activity dailyHabit(const QString& id, QList<int> januaryDaysDone) {
  Activity a = fixtures::series(id, ActivityPeriodicity::daily, day(2026, 1, 1));
  a.type = ActivityType::habit;
  for (const int d : januaryDaysDone)
    a.completedDates.append(day(2026, 1, d));
  return a;
}

}  // namespace

class TestActivityStats : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The key holds year, month and day as decimal digits: 2026, 12 and 31 give 20261231. Comparing
  // two keys therefore compares dates, also across a year end, and the time of day doesn't take
  // part.
  void dayKeysOrderLikeDays() {
    QCOMPARE(ActivityStatsIndex::dayKey(day(2026, 12, 31)), 20261231);
    QVERIFY(ActivityStatsIndex::dayKey(day(2026, 12, 31)) < ActivityStatsIndex::dayKey(day(2027, 1, 1)));
    QVERIFY(ActivityStatsIndex::dayKey(day(2026, 12, 31)) >
            ActivityStatsIndex::dayKey(at(2026, 12, 30, 23, 59)));
  }

  // A one-off with an end date is planned on each day from due to end, both included, and its
  // completed status marks each of those days as done. The undated activity appears on none of
  // them.
  void multiDayOneOff() {
    Activity a = fixtures::oneOff(u"a"_s, day(2026, 3, 10));
    a.endDate = day(2026, 3, 12);
    a.status = ActivityStatus::completed;
    Activity undated = fixtures::oneOff(u"u"_s, day(2026, 3, 10));
    undated.dueDate.reset();
    const auto index = ActivityStatsIndex::build({a, undated}, ActivityExceptionIndex::empty());
    for (const int d : {10, 11, 12}) {
      const DayStats stats = index.dayStats(at(2026, 3, d, 13));
      QCOMPARE(idsOf(stats.planned), QStringList{u"a"_s});
      QCOMPARE(idsOf(stats.completed), QStringList{u"a"_s});
      QCOMPARE(stats.day, day(2026, 3, d));
    }
    QVERIFY(index.dayStats(day(2026, 3, 13)).planned.isEmpty());
    QVERIFY(index.dayStats(day(2026, 3, 9)).planned.isEmpty());
  }

  // On the 5th, f is missing because a series whose status is completed plans no more days, and e
  // because it ended on the 4th. The cancelled one-off is still planned. On the 6th the tombstone
  // removes h, and c was due only the day before, which leaves o.
  void plannedAndCompleted() {
    Activity removedDay = dailyHabit(u"h"_s, {5});
    Activity finished = dailyHabit(u"f"_s, {});
    finished.status = ActivityStatus::completed;
    Activity cancelled = fixtures::oneOff(u"c"_s, day(2026, 1, 5));
    cancelled.status = ActivityStatus::cancelled;
    Activity overridden = dailyHabit(u"o"_s, {});
    ActivityException done = fixtures::row(u"r"_s, u"o"_s, day(2026, 1, 5));
    done.overrideStatus = ActivityStatus::completed;
    Activity ended = dailyHabit(u"e"_s, {});
    ended.repeatEndDate = day(2026, 1, 4);
    const auto exceptions =
        ActivityExceptionIndex::of({fixtures::tombstone(u"t"_s, u"h"_s, day(2026, 1, 6)), done});
    const auto index =
        ActivityStatsIndex::build({removedDay, finished, cancelled, overridden, ended}, exceptions);

    const DayStats fifth = index.dayStats(day(2026, 1, 5));
    QCOMPARE(idsOf(fifth.planned), (QStringList{u"h"_s, u"c"_s, u"o"_s}));
    // A status override does not complete an occurrence here; only a completed day does.
    QCOMPARE(idsOf(fifth.completed), QStringList{u"h"_s});
    QCOMPARE(idsOf(index.dayStats(day(2026, 1, 6)).planned), QStringList{u"o"_s});
    QVERIFY(index.isDeletedOccurrence(u"h"_s, day(2026, 1, 6)));
    QVERIFY(index.isCompletedOn(u"h"_s, at(2026, 1, 5, 22)));
    QVERIFY(!index.isCompletedOn(u"o"_s, day(2026, 1, 5)));
  }

  void legacyLastCompletedOnCounts() {
    Activity a = dailyHabit(u"h"_s, {});
    // completedDates stays empty here, so the day counts as done through lastCompletedOn alone.
    a.lastCompletedOn = day(2026, 1, 3);
    const auto index = ActivityStatsIndex::build({a}, ActivityExceptionIndex::empty());
    QVERIFY(index.isCompletedOn(u"h"_s, day(2026, 1, 3)));
    QCOMPARE(index.dayStats(day(2026, 1, 3)).completed.size(), 1);
  }

  void repeatedActivities() {
    const Activity series = dailyHabit(u"h"_s, {});
    const Activity once = fixtures::oneOff(u"o"_s, day(2026, 1, 5));
    // A series id that comes twice is listed once, while a one-off is listed each time it is
    // given.
    const auto index =
        ActivityStatsIndex::build({series, once, series, once}, ActivityExceptionIndex::empty());
    QCOMPARE(idsOf(index.dayStats(day(2026, 1, 5)).planned), (QStringList{u"h"_s, u"o"_s, u"o"_s}));
  }

  void dayStatsGetters() {
    Activity a = fixtures::oneOff(u"a"_s, day(2026, 1, 1));
    Activity b = fixtures::oneOff(u"b"_s, day(2026, 1, 1));
    b.type = ActivityType::habit;
    Activity c = fixtures::oneOff(u"c"_s, day(2026, 1, 1));
    DayStats stats{day(2026, 1, 1), {a, b, c}, {b}};
    QCOMPARE(stats.fraction(), 1.0 / 3.0);
    QVERIFY(!stats.isComplete());
    QCOMPARE(idsOf(stats.remaining()), (QStringList{u"a"_s, u"c"_s}));
    QCOMPARE(idsOf(stats.plannedOf(ActivityType::task)), (QStringList{u"a"_s, u"c"_s}));
    QCOMPARE(idsOf(stats.completedOf(ActivityType::habit)), QStringList{u"b"_s});
    // A completed entry that is another record of a planned id removes that id from what remains.
    Activity bChanged = b;
    // remaining() has to match by id: bChanged differs from b in its title, so comparing whole
    // records would leave b among the remaining.
    bChanged.title = u"other"_s;
    QCOMPARE(idsOf(DayStats{day(2026, 1, 1), {a, b}, {bChanged}}.remaining()), QStringList{u"a"_s});

    // With nothing planned the fraction is 0 instead of a division by zero, and the day doesn't
    // count as complete even though nothing remains.
    const DayStats empty{day(2026, 1, 1), {}, {}};
    QCOMPARE(empty.fraction(), 0.0);
    QVERIFY(!empty.isComplete());
    QVERIFY((DayStats{day(2026, 1, 1), {a}, {a}}.isComplete()));
  }

  void rangeStatsStepByCalendarDays_data() {
    QTest::addColumn<CalendarDate>("first");
    QTest::newRow("spring change") << day(2026, 3, 25);
    QTest::newRow("autumn change") << day(2026, 10, 22);
    QTest::newRow("year end") << day(2026, 12, 28);
  }
  void rangeStatsStepByCalendarDays() {
    QFETCH(CalendarDate, first);
    Activity habit = fixtures::series(u"h"_s, ActivityPeriodicity::daily, day(2026, 1, 1));
    // Done on the second and fourth day of the range, so every row expects 2 of 10, a fraction of
    // 0.2. Without activities the fraction must be 0.
    habit.completedDates = {first.addDays(1), first.addDays(3)};
    const auto index = ActivityStatsIndex::build({habit}, ActivityExceptionIndex::empty());
    const RangeStats range = index.rangeStats(10, first);
    QCOMPARE(range.days.size(), 10);
    for (int i = 0; i < 10; ++i)
      QCOMPARE(range.days[i].day, first.addDays(i));
    QCOMPARE(range.plannedCount(), 10);
    QCOMPARE(range.completedCount(), 2);
    QCOMPARE(computeRangeStats({habit}, 10, ActivityExceptionIndex::empty(), first), range);
    QCOMPARE(dayRangeCompletion({habit}, 10, ActivityExceptionIndex::empty(), first),
             (DayRangeCompletion{2, 10}));
    QCOMPARE(dayRangeCompletionFraction({habit}, 10, ActivityExceptionIndex::empty(), first), 0.2);
    QCOMPARE(dayRangeCompletionFraction({}, 10, ActivityExceptionIndex::empty(), first), 0.0);
  }

  // The totals come from the day lists when those are known and are counted otherwise: both agree, on a
  // mix of every kind of entry, and the index keeps answering for the list it was built from after the
  // caller changes its own copy.
  void rangeCompletionCountsWhatRangeStatsLists() {
    // Planned from 1 to 7 January: h on six days, the 2nd being removed, the one-off on two and e
    // on three, which makes 11. Done: h on the 1st and 5th, the one-off twice and e once, which
    // makes 5. f is finished and the second h is a repeat, so neither adds a day.
    Activity once = fixtures::oneOff(u"o"_s, day(2026, 1, 3));
    once.endDate = day(2026, 1, 4);
    once.status = ActivityStatus::completed;
    Activity ended = dailyHabit(u"e"_s, {2});
    ended.repeatEndDate = day(2026, 1, 3);
    Activity finished = dailyHabit(u"f"_s, {2});
    finished.status = ActivityStatus::completed;
    QList<Activity> activities{dailyHabit(u"h"_s, {1, 2, 5}), once, ended, finished, dailyHabit(u"h"_s, {})};
    const auto exceptions =
        ActivityExceptionIndex::of({fixtures::tombstone(u"t"_s, u"h"_s, day(2026, 1, 2))});
    const auto index = ActivityStatsIndex::build(activities, exceptions);
    // These changes must not reach the index. The direct count at the end does see them: h has no
    // done days left and the one-off has moved to 2027, so 1 of 9 remains.
    activities[0].completedDates.clear();
    activities[1].dueDate = day(2027, 1, 1);

    // This call has to come before rangeStats, since no day lists are known yet and the totals are
    // counted directly. Asking again afterwards takes them from the lists.
    const auto counted = index.rangeCompletion(7, day(2026, 1, 1));
    const RangeStats range = index.rangeStats(7, day(2026, 1, 1));
    QCOMPARE(counted, (DayRangeCompletion{range.completedCount(), range.plannedCount()}));
    QCOMPARE(counted, (DayRangeCompletion{5, 11}));
    // Now every day is kept; a range reaching past them counts the rest.
    QCOMPARE(index.rangeCompletion(7, day(2026, 1, 1)), counted);
    // Starts two days earlier and ends on the same 7 January. Nothing is planned on the two added
    // days, so the totals don't change.
    QCOMPARE(index.rangeCompletion(9, day(2025, 12, 30)), (DayRangeCompletion{5, 11}));
    QCOMPARE(dayRangeCompletion(activities, 7, exceptions, day(2026, 1, 1)), (DayRangeCompletion{1, 9}));
  }

  // The count made without an index answers as the index does, over a mix of every kind of entry and
  // ranges before, across and after them.
  void directRangeCountAnswersAsTheIndex_data() {
    QTest::addColumn<CalendarDate>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("one day inside") << day(2026, 1, 2) << 1;
    QTest::newRow("week across the ends") << day(2025, 12, 29) << 7;
    QTest::newRow("before everything") << day(2025, 6, 1) << 3;
    QTest::newRow("after the ended series") << day(2026, 1, 8) << 14;
    QTest::newRow("a year") << day(2025, 12, 1) << 366;
    QTest::newRow("empty range") << day(2026, 1, 1) << 0;
  }
  void directRangeCountAnswersAsTheIndex() {
    QFETCH(CalendarDate, first);
    QFETCH(int, count);
    // This set-up covers overlaps the rows can cut through. On 2 January, for example, h is
    // removed, f is finished and the others have no occurrence, so only e is planned, and it is
    // done: 1 of 1.
    Activity span = fixtures::oneOff(u"o"_s, day(2026, 1, 3));
    span.endDate = day(2026, 1, 9);
    span.status = ActivityStatus::completed;
    Activity open = fixtures::oneOff(u"p"_s, day(2026, 1, 1));
    Activity undated = fixtures::oneOff(u"u"_s, day(2026, 1, 1));
    undated.dueDate.reset();
    Activity ended = dailyHabit(u"e"_s, {2, 3});
    ended.repeatEndDate = day(2026, 1, 5);
    Activity finished = dailyHabit(u"f"_s, {2});
    finished.status = ActivityStatus::completed;
    // Repeats on Tuesdays. The 6th is done through lastCompletedOn and the 13th is removed by a
    // tombstone, so a range over both tests each of them.
    Activity weekly = fixtures::series(u"w"_s, ActivityPeriodicity::weekly, day(2025, 12, 30));
    weekly.lastCompletedOn = day(2026, 1, 6);
    // Starts after h's removed day, so that tombstone can't change its totals even though it
    // shares h's root.
    Activity child = fixtures::series(u"c"_s, ActivityPeriodicity::daily, day(2026, 1, 4));
    child.rootSeriesId = u"h"_s;
    // A second copy of a series' id counts once; its completed days still count for the first.
    Activity copy = dailyHabit(u"h"_s, {4});
    const QList<Activity> activities{
        dailyHabit(u"h"_s, {1, 2, 5}), span, open, undated, ended, finished, weekly, child, copy};
    const auto exceptions =
        ActivityExceptionIndex::of({fixtures::tombstone(u"t"_s, u"h"_s, day(2026, 1, 2)),
                                    fixtures::tombstone(u"s"_s, u"w"_s, day(2026, 1, 13))});
    // The expected value comes from the index, so this test proves agreement only; the fixed
    // totals are checked in rangeCompletionCountsWhatRangeStatsLists.
    const DayRangeCompletion expected =
        ActivityStatsIndex::build(activities, exceptions).rangeCompletion(count, first);
    QCOMPARE(dayRangeCompletion(activities, count, exceptions, first), expected);
  }

  // All rows are asked on 8 January. With 1 to 5 and 7 done, the missed 6th ends a run of five,
  // and the 8th is still open, so the current streak is 1. With only the 3rd done, the missed 7th
  // leaves 0. In the last row the 6th and 7th count once each, and the 9th and 10th lie ahead and
  // are ignored.
  void dailyStreaks_data() {
    QTest::addColumn<QList<int>>("done");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("best");
    QTest::newRow("open today does not break") << QList<int>{1, 2, 3, 4, 5, 7} << 1 << 5;
    QTest::newRow("done today") << QList<int>{1, 2, 3, 4, 5, 7, 8} << 2 << 5;
    QTest::newRow("nothing done") << QList<int>{} << 0 << 0;
    QTest::newRow("one day") << QList<int>{3} << 0 << 1;
    QTest::newRow("duplicates and future days") << QList<int>{6, 7, 7, 6, 9, 10} << 2 << 2;
  }
  void dailyStreaks() {
    QFETCH(QList<int>, done);
    QFETCH(int, current);
    QFETCH(int, best);
    const auto index = ActivityStatsIndex::build({dailyHabit(u"h"_s, done)}, ActivityExceptionIndex::empty());
    const QList<StreakStats> streaks = index.streaks(at(2026, 1, 8, 20));
    QCOMPARE(streaks.size(), 1);
    QCOMPARE(streaks[0].current, current);
    QCOMPARE(streaks[0].best, best);
  }

  void streaksCountOccurrencesNotDays() {
    Activity twiceAWeek = fixtures::series(u"w"_s, ActivityPeriodicity::weekly, day(2026, 1, 5));
    // Mondays and Thursdays from Monday the 5th. The six done days are consecutive occurrences, so
    // the days between them don't break the streak.
    twiceAWeek.repeatDays = {1, 4};
    for (const int d : {5, 8, 12, 15, 19, 22})
      twiceAWeek.completedDates.append(day(2026, 1, d));
    // 24 January is a Saturday: the last occurrence, Thursday the 22nd, is done.
    auto index = ActivityStatsIndex::build({twiceAWeek}, ActivityExceptionIndex::empty());
    QCOMPARE(index.streaks(day(2026, 1, 24)).first(), (StreakStats{twiceAWeek, 6, 6}));

    // A removed occurrence is skipped rather than breaking the streak.
    twiceAWeek.completedDates.removeAll(day(2026, 1, 12));
    // The index must be built again, since the old one still answers for the list it was given.
    // Without the 12th five done occurrences are left, and they form one streak because the
    // tombstone takes that day out.
    index = ActivityStatsIndex::build(
        {twiceAWeek}, ActivityExceptionIndex::of({fixtures::tombstone(u"t"_s, u"w"_s, day(2026, 1, 12))}));
    QCOMPARE(index.streaks(day(2026, 1, 24)).first(), (StreakStats{twiceAWeek, 5, 5}));

    // Days that are no longer occurrences (the rule changed) are ignored.
    Activity changed = twiceAWeek;
    // Only Mondays are occurrences now. The 5th and 12th are neighbours and give 2; Thursday the
    // 8th neither adds to the streak nor breaks it.
    changed.repeatDays = {1};
    changed.completedDates = {day(2026, 1, 5), day(2026, 1, 8), day(2026, 1, 12)};
    index = ActivityStatsIndex::build({changed}, ActivityExceptionIndex::empty());
    QCOMPARE(index.streaks(day(2026, 1, 13)).first().best, 2);
  }

  // The tenth and last occurrence is 9 March 2020. The weeks from then until 1 June hold no
  // occurrences, so nothing is missed and the current streak stays 10.
  void streaksWithRepeatCountStopAtTheLastOccurrence() {
    Activity counted = fixtures::series(u"c"_s, ActivityPeriodicity::weekly, day(2020, 1, 6));
    counted.repeatCount = 10;
    for (int i = 0; i < 10; ++i)
      counted.completedDates.append(day(2020, 1, 6).addDays(7 * i));
    const auto index = ActivityStatsIndex::build({counted}, ActivityExceptionIndex::empty());
    const StreakStats streak = index.streaks(day(2020, 6, 1)).first();
    QCOMPARE(streak.current, 10);
    QCOMPARE(streak.best, 10);
  }

  void streakListing() {
    Activity five = dailyHabit(u"five"_s, {1, 2, 3, 4, 5});
    Activity threeOpen = dailyHabit(u"three-open"_s, {1, 2, 3});
    Activity threeCurrent = dailyHabit(u"three-current"_s, {6, 7, 8});
    Activity finished = dailyHabit(u"finished"_s, {1});
    finished.status = ActivityStatus::completed;
    Activity undated = dailyHabit(u"undated"_s, {});
    undated.dueDate.reset();
    const Activity oneOff = fixtures::oneOff(u"once"_s, day(2026, 1, 1));
    // The input order differs from the expected one, so the result must be sorted. The best streak
    // decides first: five leads although its current streak is 0. The two with a best of 3 are
    // ordered by the current one, 3 before 0. Finished, undated and one-off activities are left
    // out.
    const auto index = ActivityStatsIndex::build({threeOpen, oneOff, finished, threeCurrent, undated, five},
                                                 ActivityExceptionIndex::empty());
    QStringList order;
    for (const StreakStats& s : index.streaks(day(2026, 1, 8)))
      order.append(s.activity.id);
    QCOMPARE(order, (QStringList{u"five"_s, u"three-current"_s, u"three-open"_s}));
  }

  void oneIndexFromSeveralThreads() {
    QList<Activity> activities;
    for (int i = 0; i < 20; ++i)
      activities.append(dailyHabit(u"h%1"_s.arg(i), {1, 2, 3}));
    const auto index = ActivityStatsIndex::build(activities, ActivityExceptionIndex::empty());
    std::vector<std::thread> threads;
    // Sized in advance so that each thread writes only its own element and needs no lock; the
    // vector must not grow while they run.
    std::vector<int> planned(4, 0);
    for (int t = 0; t < 4; ++t) {
      // All threads read the same index by reference, unlike the exception index test, which gives
      // each a copy. The loop variable is captured by value because it changes while earlier
      // threads may still be running.
      threads.emplace_back(
          [&, t] { planned[size_t(t)] = index.rangeStats(60, day(2026, 1, 1)).plannedCount(); });
    }
    for (auto& thread : threads)
      thread.join();
    // Each of the 20 habits is planned on all 60 days; days already done stay planned.
    for (const int p : planned)
      QCOMPARE(p, 20 * 60);
  }
};

}  // namespace quelta

QTEST_GUILESS_MAIN(quelta::TestActivityStats)
#include "tst_activity_stats.moc"
