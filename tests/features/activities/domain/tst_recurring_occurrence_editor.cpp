/*
 * Checks the functions that plan edits to a repeating activity: retiming one occurrence, moving
 * one occurrence to another day, and changing the times of the whole series. A test passes in the
 * activity, an index of exception rows, an id source and a fixed clock value, then compares the
 * returned plan; no repository is involved. CountingIds hands out id-1, id-2 and so on and counts
 * its calls, which is how the tests tell a reused row from a new one.
 */
#include "activity_fixtures.h"
#include "core/time/wall_clock.h"
#include "features/activities/domain/recurring_occurrence_editor.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace quelta {

using fixtures::at;
using fixtures::day;
using fixtures::row;
using fixtures::tombstone;

namespace {

// Passed in as the current time, so createdAt and updatedAt can be compared exactly.
const DateTime kNow = DateTime::local(2026, 4, 1, 12, 0);

// Sets the repeat limits, a completed day and a tag as well as the times, so that
// movedOccurrenceBecomesOneOff can tell fields that are reset from fields that are copied.
Activity dailySeries() {
  Activity a = fixtures::series(u"s"_s, ActivityPeriodicity::daily, day(2026, 4, 1));
  a.dueTime = at(2026, 4, 1, 9);
  a.endTime = at(2026, 4, 1, 10);
  a.repeatEndDate = day(2026, 12, 31);
  a.repeatCount = 100;
  a.completedDates = {day(2026, 4, 2)};
  a.tagIds = {u"t"_s};
  return a;
}

QStringList idsOf(const QList<ActivityException>& rows) {
  QStringList ids;
  for (const ActivityException& r : rows)
    ids.append(r.id);
  return ids;
}

}  // namespace

class TestRecurringOccurrenceEditor : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The first plan finds no row and draws an id. The second gets that row through the index and
  // must update it, keeping id and createdAt and changing only updatedAt and the times.
  void retimingTwiceKeepsOneRow() {
    fixtures::CountingIds ids;
    const Activity a = dailySeries();
    const ActivityException first =
        planUpdateRecurringOccurrenceTime(a, ActivityExceptionIndex::empty(), at(2026, 4, 6, 15),
                                          at(2026, 4, 6, 11), at(2026, 4, 6, 12), ids, kNow);
    QCOMPARE(first.id, u"id-1"_s);
    QCOMPARE(first.seriesId, u"s"_s);
    // The occurrence was given as 15:00 on 6 April, but the row stores the bare day. The second
    // call passes only the day and still has to find this row.
    QCOMPARE(first.originalDate, DateTime(day(2026, 4, 6)));
    QCOMPARE(first.createdAt, kNow);
    QVERIFY(!first.isDeleted);

    const DateTime later = kNow.add(std::chrono::hours(1));
    const ActivityException second =
        planUpdateRecurringOccurrenceTime(a, ActivityExceptionIndex::of({first}), day(2026, 4, 6),
                                          at(2026, 4, 6, 14), std::nullopt, ids, later);
    QCOMPARE(second.id, u"id-1"_s);
    QCOMPARE(second.createdAt, kNow);
    QCOMPARE(second.updatedAt, later);
    QCOMPARE(second.overrideDueTime, std::optional(at(2026, 4, 6, 14)));
    // No new end given: the row keeps the earlier one.
    QCOMPARE(second.overrideEndTime, std::optional(at(2026, 4, 6, 12)));
    // Still one after two plans: a second call would mean two rows for the same day.
    QCOMPARE(ids.calls(), 1);
  }

  // Retiming a day that already has a row may touch only its times. The title override and the id
  // r must survive, since the planned row replaces nothing else the user changed.
  void retimingKeepsOtherOverrides() {
    ActivityException titled = row(u"r"_s, u"s"_s, day(2026, 4, 6));
    titled.overrideTitle = u"Special"_s;
    fixtures::CountingIds ids;
    const ActivityException planned =
        planUpdateRecurringOccurrenceTime(dailySeries(), ActivityExceptionIndex::of({titled}),
                                          day(2026, 4, 6), at(2026, 4, 6, 7), at(2026, 4, 6, 8), ids, kNow);
    QCOMPARE(planned.id, u"r"_s);
    QCOMPARE(planned.overrideTitle, std::optional(u"Special"_s));
    QCOMPARE(planned.overrideDueTime, std::optional(at(2026, 4, 6, 7)));
  }

  // The moved activity always takes one new id. So newIds is 2 when a tombstone has to be created
  // as well, and 1 when an existing row is turned into the tombstone.
  void movingHidesTheOccurrenceDay_data() {
    QTest::addColumn<QList<ActivityException>>("rows");
    QTest::addColumn<QStringList>("savedIds");
    QTest::addColumn<int>("newIds");
    QTest::newRow("no row: a new tombstone") << QList<ActivityException>{} << QStringList{u"id-1"_s} << 2;
    // Dated 09:00 rather than midnight, so the row is found only if rows are matched by calendar
    // day.
    ActivityException titled = row(u"live"_s, u"s"_s, at(2026, 4, 13, 9));
    titled.overrideTitle = u"x"_s;
    QTest::newRow("live row becomes the tombstone") << QList{titled} << QStringList{u"live"_s} << 1;
    // Two rows cover the same day here. The live one is turned into the tombstone and is the only
    // one saved; the old tombstone is not written again.
    QTest::newRow("tombstone and live row: one row")
        << QList{tombstone(u"old"_s, u"s"_s, day(2026, 4, 13)), titled} << QStringList{u"live"_s} << 1;
    // One row has the right series but the wrong day, the other the right day but the wrong
    // series. Neither may be reused or saved, so the result equals the case without rows.
    QTest::newRow("rows of other days and series are left")
        << QList{row(u"other-day"_s, u"s"_s, day(2026, 4, 14)),
                 row(u"other-series"_s, u"z"_s, day(2026, 4, 13))}
        << QStringList{u"id-1"_s} << 2;
  }
  void movingHidesTheOccurrenceDay() {
    QFETCH(QList<ActivityException>, rows);
    QFETCH(QStringList, savedIds);
    QFETCH(int, newIds);
    // Weekly, so that only the source day needs hiding. With a daily series the target day would
    // need a tombstone too, as in movedOccurrenceBecomesOneOff.
    Activity weekly = dailySeries();
    weekly.periodicity = ActivityPeriodicity::weekly;
    weekly.dueDate = day(2026, 4, 6);  // Mondays
    fixtures::CountingIds ids;
    // Monday 13 April to Wednesday 15 April, a day on which the series does not occur.
    const MoveOccurrencePlan plan =
        planMoveThisRecurringOccurrence(weekly, ActivityExceptionIndex::of(rows), day(2026, 4, 15),
                                        at(2026, 4, 15, 16), std::nullopt, ids, kNow, at(2026, 4, 13, 9));
    QCOMPARE(idsOf(plan.exceptionsToSave), savedIds);
    for (const ActivityException& r : plan.exceptionsToSave) {
      QVERIFY(r.isDeleted);
      QCOMPARE(r.updatedAt, kNow);
      // Compares days, not moments, because a reused row may carry a time of day, as live does
      // with 09:00.
      QVERIFY(DateOnlyExtensions::isSameDay(r.originalDate, day(2026, 4, 13)));
    }
    QCOMPARE(ids.calls(), newIds);
    // The one-off is a record of its own and must not share an id with a tombstone.
    QVERIFY(!savedIds.contains(plan.activity.id));
  }

  void movedOccurrenceBecomesOneOff() {
    fixtures::CountingIds ids;
    const Activity series = dailySeries();
    const MoveOccurrencePlan plan =
        planMoveThisRecurringOccurrence(series, ActivityExceptionIndex::empty(), day(2026, 4, 8),
                                        at(2026, 4, 8, 16), std::nullopt, ids, kNow, day(2026, 4, 6));
    // The daily series also occurs on the target day, which is hidden too.
    QCOMPARE(plan.exceptionsToSave.size(), 2);
    // The order is part of the expectation: source day first, then target day. The check of
    // exceptionsToSave[0] further down relies on it.
    QVERIFY(DateOnlyExtensions::isSameDay(plan.exceptionsToSave[0].originalDate, day(2026, 4, 6)));
    QVERIFY(DateOnlyExtensions::isSameDay(plan.exceptionsToSave[1].originalDate, day(2026, 4, 8)));

    // Starts from a copy of the series, so whatever is not overwritten below must be carried over
    // unchanged, such as the tags and, as no new end was given, the end time.
    Activity expected = series;
    // The two tombstones took id-1 and id-2 before the activity got its own.
    expected.id = u"id-3"_s;
    expected.dueDate = day(2026, 4, 8);
    expected.dueTime = at(2026, 4, 8, 16);
    expected.periodicity = ActivityPeriodicity::none;
    expected.repeatEndDate.reset();
    expected.repeatCount.reset();
    expected.createdAt = kNow;
    expected.updatedAt = kNow;
    QCOMPARE(plan.activity, expected);

    // A member points to its series through rootSeriesId. The tombstone must be filed under that
    // root rather than the member's own id, while the one-off leaves the series and loses the
    // link.
    Activity member = series;
    member.rootSeriesId = u"root"_s;
    const MoveOccurrencePlan memberPlan =
        planMoveThisRecurringOccurrence(member, ActivityExceptionIndex::empty(), day(2026, 4, 8),
                                        at(2026, 4, 8, 16), at(2026, 4, 8, 17), ids, kNow, day(2026, 4, 6));
    QVERIFY(!memberPlan.activity.rootSeriesId);
    QCOMPARE(memberPlan.exceptionsToSave[0].seriesId, u"root"_s);
    QCOMPARE(memberPlan.activity.endTime, std::optional(at(2026, 4, 8, 17)));
  }

  // The rows of the edited day and later go; earlier days keep their own edits, removed days stay removed.
  void seriesTimeChangeDropsLiveRowsFromTheEditedDayOn() {
    // Traced against 5 April: a is earlier, t and u are tombstones, z belongs to another series.
    // That leaves b and c to delete.
    const auto index = ActivityExceptionIndex::of(
        {row(u"a"_s, u"s"_s, day(2026, 4, 3)), tombstone(u"t"_s, u"s"_s, day(2026, 4, 4)),
         row(u"b"_s, u"s"_s, at(2026, 4, 5, 23, 30)), row(u"z"_s, u"other"_s, day(2026, 4, 5)),
         tombstone(u"u"_s, u"s"_s, day(2026, 4, 6)), row(u"c"_s, u"s"_s, day(2026, 4, 9))});
    const ApplySeriesTimePlan plan = planApplyTimeChangesToSeries(
        dailySeries(), {}, index, at(2026, 4, 1, 7), at(2026, 4, 1, 8), kNow, at(2026, 4, 5, 15));
    QCOMPARE(plan.exceptionIdsToDelete, (QStringList{u"b"_s, u"c"_s}));
    QCOMPARE(plan.root.dueTime, std::optional(at(2026, 4, 1, 7)));
    QCOMPARE(plan.root.endTime, std::optional(at(2026, 4, 1, 8)));
    QCOMPARE(plan.root.updatedAt, std::optional(kNow));
  }

  // The edit starts from member m1, yet the plan must find the root through rootSeriesId and give
  // the root and both members the same times. Unlike retiming one occurrence, leaving out the end
  // here removes it.
  void seriesTimeChangeRewritesRootAndMembers() {
    Activity root = dailySeries();
    // Differs from the title of the given record, so the check below proves that the root came
    // from the list and was not built from m1.
    root.title = u"stored root"_s;
    Activity given = dailySeries();
    given.id = u"m1"_s;
    given.rootSeriesId = u"s"_s;
    Activity otherMember = given;
    otherMember.id = u"m2"_s;
    // Not part of the series; it must stay out of the members.
    Activity stranger = fixtures::oneOff(u"x"_s, day(2026, 4, 1));
    stranger.dueTime = at(2026, 4, 1, 5);

    const ApplySeriesTimePlan plan = planApplyTimeChangesToSeries(
        given, {stranger, given, root, otherMember}, ActivityExceptionIndex::empty(), std::nullopt,
        std::nullopt, kNow, day(2026, 4, 6));
    QCOMPARE(plan.root.id, u"s"_s);
    QCOMPARE(plan.root.title, u"stored root"_s);
    // No new start keeps the old one; no new end clears it everywhere.
    QCOMPARE(plan.root.dueTime, std::optional(at(2026, 4, 1, 9)));
    QVERIFY(!plan.root.endTime);
    // The root is returned separately and not repeated here; the members keep their order from the
    // list.
    QCOMPARE(plan.members.size(), 2);
    QCOMPARE(plan.members[0].id, u"m1"_s);
    QCOMPARE(plan.members[1].id, u"m2"_s);
    for (const Activity& m : plan.members) {
      QVERIFY(!m.endTime);
      QCOMPARE(m.dueTime, plan.root.dueTime);
      QCOMPARE(m.updatedAt, std::optional(kNow));
    }

    // Without the root among the current activities the given record is rewritten.
    const ApplySeriesTimePlan alone = planApplyTimeChangesToSeries(
        given, {}, ActivityExceptionIndex::empty(), at(2026, 4, 1, 6), std::nullopt, kNow, day(2026, 4, 6));
    // The fallback uses the record itself, with its own id m1, although its rootSeriesId still
    // names s.
    QCOMPARE(alone.root.id, u"m1"_s);
  }
};

}  // namespace quelta

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(quelta::TestRecurringOccurrenceEditor)
#include "tst_recurring_occurrence_editor.moc"
