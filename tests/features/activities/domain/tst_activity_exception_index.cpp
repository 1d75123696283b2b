/*
 * Checks how an index built from a list of activity exceptions answers questions about one series
 * on one calendar day. Each test makes its rows with the fixture helpers, hands them to
 * ActivityExceptionIndex::of and compares lookups, removals and effective values with answers
 * worked out by hand. Two sorts of row matter: tombstones, which remove a day, and live rows,
 * whose set overrides replace the activity's own values. The last test reads copies of one index
 * from several threads.
 */
#include "activity_fixtures.h"
#include "features/activities/domain/activity_exception_index.h"

#include <QTest>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace quelta {

using fixtures::at;
using fixtures::day;
using fixtures::row;
using fixtures::tombstone;

class TestActivityExceptionIndex : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void newestLiveRowWins_data() {
    QTest::addColumn<QList<ActivityException>>("rows");
    QTest::addColumn<QString>("winner");
    const ActivityException early = row(u"b"_s, u"s"_s, day(2026, 1, 5), at(2026, 1, 1, 10));
    const ActivityException late = row(u"a"_s, u"s"_s, day(2026, 1, 5), at(2026, 1, 1, 11));
    QTest::newRow("later first") << QList{late, early} << u"a"_s;
    QTest::newRow("later last") << QList{early, late} << u"a"_s;
    ActivityException sameTime = late;
    sameTime.id = u"c"_s;
    QTest::newRow("equal times: greater id, first") << QList{sameTime, late} << u"c"_s;
    QTest::newRow("equal times: greater id, last") << QList{late, sameTime} << u"c"_s;
    // The twin shares both time and id with late, so comparing the winner's id can't tell them
    // apart. Its title does: the check that the found row has no override title fails if the
    // second twin replaces the first.
    ActivityException twin = late;
    twin.overrideTitle = u"second"_s;
    QTest::newRow("equal time and id: first seen stays") << QList{late, twin} << u"a"_s;
  }
  void newestLiveRowWins() {
    QFETCH(QList<ActivityException>, rows);
    QFETCH(QString, winner);
    const auto index = ActivityExceptionIndex::of(rows);
    // The rows are made for a plain date and asked for at 17:00, so the lookup must go by the day
    // alone.
    const auto found = index.findForSeries(u"s"_s, at(2026, 1, 5, 17));
    QVERIFY(found);
    QCOMPARE(found->id, winner);
    QVERIFY(!found->overrideTitle);
    // Losing rows stay in rows(), in the order given; only the lookup picks a winner.
    QCOMPARE(index.rows(), rows);
  }

  // A tombstone and a live row on the same day don't hide each other: one answers
  // isOccurrenceDeleted, the other findForSeries. The live row is made with 9:30 and found by its
  // date.
  void tombstoneRemovesButLiveRowStillFound() {
    const auto index = ActivityExceptionIndex::of(
        {tombstone(u"t"_s, u"s"_s, day(2026, 1, 5)), row(u"r"_s, u"s"_s, at(2026, 1, 5, 9, 30))});
    QVERIFY(index.isOccurrenceDeleted(u"s"_s, day(2026, 1, 5)));
    QVERIFY(!index.isOccurrenceDeleted(u"s"_s, day(2026, 1, 6)));
    QVERIFY(!index.isOccurrenceDeleted(u"other"_s, day(2026, 1, 5)));
    QCOMPARE(index.findForSeries(u"s"_s, day(2026, 1, 5))->id, u"r"_s);
  }

  void activityFindsRowsOfItsSeries() {
    const auto index = ActivityExceptionIndex::of({row(u"r"_s, u"root"_s, day(2026, 1, 5))});
    Activity member = fixtures::series(u"member"_s, ActivityPeriodicity::daily, day(2026, 1, 1));
    // The member's own id doesn't lead to the row. Once rootSeriesId is set, the lookup goes by
    // that id, so a row of one root reaches an activity with another id.
    QVERIFY(!index.findForActivity(member, day(2026, 1, 5)));
    member.rootSeriesId = u"root"_s;
    QCOMPARE(index.findForActivity(member, day(2026, 1, 5))->id, u"r"_s);
  }

  void effectiveStatus_data() {
    QTest::addColumn<ActivityPeriodicity>("periodicity");
    QTest::addColumn<std::optional<ActivityStatus>>("override");
    QTest::addColumn<ActivityStatus>("expected");
    QTest::newRow("series without row: not started")
        << ActivityPeriodicity::daily << std::optional<ActivityStatus>() << ActivityStatus::notStarted;
    QTest::newRow("one-off without row: its own")
        << ActivityPeriodicity::none << std::optional<ActivityStatus>() << ActivityStatus::inProgress;
    QTest::newRow("series with override")
        << ActivityPeriodicity::daily << std::optional(ActivityStatus::cancelled)
        << ActivityStatus::cancelled;
  }
  void effectiveStatus() {
    QFETCH(ActivityPeriodicity, periodicity);
    QFETCH(std::optional<ActivityStatus>, override);
    QFETCH(ActivityStatus, expected);
    Activity a = fixtures::series(u"s"_s, periodicity, day(2026, 1, 1));
    // The row is in the index in each case; only its status override is empty or set. inProgress
    // differs from the other two results, so it shows which source answered: with no override a
    // series gives notStarted, while a one-off keeps its own status.
    a.status = ActivityStatus::inProgress;
    ActivityException r = row(u"r"_s, u"s"_s, day(2026, 1, 5));
    r.overrideStatus = override;
    const auto index = ActivityExceptionIndex::of({r});
    QCOMPARE(index.effectiveStatusFor(a, day(2026, 1, 5)), expected);
    QCOMPARE(index.applyExceptionTo(a, day(2026, 1, 5)).status, expected);
  }

  void applyReplacesOnlyPresentOverrides() {
    Activity a = fixtures::series(u"s"_s, ActivityPeriodicity::daily, day(2026, 1, 1));
    a.dueTime = at(2026, 1, 1, 9);
    a.tagIds = {u"t1"_s};
    a.description = u"series"_s;
    ActivityException r = row(u"r"_s, u"s"_s, day(2026, 1, 5));
    r.overrideTitle = u"Changed"_s;
    // A present but empty list is an override and clears the tags; an absent one would leave t1 in
    // place.
    r.overrideTagIds = QStringList();
    const auto index = ActivityExceptionIndex::of({r});

    Activity expected = a;
    expected.title = u"Changed"_s;
    expected.tagIds.clear();
    QCOMPARE(index.applyExceptionTo(a, at(2026, 1, 5, 12)), expected);
    QCOMPARE(index.effectiveTitleFor(a, day(2026, 1, 5)), u"Changed"_s);
    QCOMPARE(index.effectiveDescriptionFor(a, day(2026, 1, 5)), u"series"_s);
    // The due time stays the series' own, 1 January at 9:00; it isn't moved to the day asked
    // about.
    QCOMPARE(index.effectiveDueTimeFor(a, day(2026, 1, 5)), a.dueTime);
  }

  void applyCopiesEveryOverride() {
    const Activity a = fixtures::series(u"s"_s, ActivityPeriodicity::daily, day(2026, 1, 1));
    ActivityException r = row(u"r"_s, u"s"_s, day(2026, 1, 5));
    r.overrideDueTime = at(2026, 1, 5, 7);
    r.overrideEndTime = at(2026, 1, 5, 8);
    r.overrideNotificationMinutesBefore = 15;
    r.overrideIconName = u"check_circle"_s;
    r.overrideDescription = u"d"_s;
    r.overrideType = ActivityType::habit;
    r.overridePriority = ActivityPriority::critical;
    r.overrideColorValue = 0xFF112233;
    r.overrideKnowledgeItemIds = QStringList{u"k"_s};
    const Activity shown = ActivityExceptionIndex::of({r}).applyExceptionTo(a, day(2026, 1, 5));
    QCOMPARE(shown.dueTime, r.overrideDueTime);
    QCOMPARE(shown.endTime, r.overrideEndTime);
    QCOMPARE(shown.notificationMinutesBefore, std::optional<qint64>(15));
    QCOMPARE(shown.iconName, r.overrideIconName);
    QCOMPARE(shown.description, u"d"_s);
    QCOMPARE(shown.type, ActivityType::habit);
    QCOMPARE(shown.priority, ActivityPriority::critical);
    QCOMPARE(shown.colorValue, r.overrideColorValue);
    QCOMPARE(shown.knowledgeItemIds, QStringList{u"k"_s});
    QCOMPARE(shown.id, a.id);
    QCOMPARE(shown.dueDate, a.dueDate);
  }

  void emptyIndexAnswersTheActivitysOwnValues() {
    const ActivityExceptionIndex& index = ActivityExceptionIndex::empty();
    Activity a = fixtures::oneOff(u"a"_s, day(2026, 1, 1));
    a.status = ActivityStatus::inProgress;
    a.notificationMinutesBefore = 10;
    QVERIFY(!index.findForActivity(a, day(2026, 1, 1)));
    QVERIFY(!index.isOccurrenceDeleted(u"a"_s, day(2026, 1, 1)));
    QCOMPARE(index.effectiveTitleFor(a, day(2026, 1, 1)), a.title);
    QCOMPARE(index.effectiveNotificationMinutesFor(a, day(2026, 1, 1)), std::optional<qint64>(10));
    QCOMPARE(index.applyExceptionTo(a, day(2026, 1, 1)), a);
    QVERIFY(ActivityExceptionIndex().rows().isEmpty());
  }

  void readsFromSeveralThreads() {
    QList<ActivityException> rows;
    for (int i = 1; i <= 28; ++i)
      rows.append(row(u"r%1"_s.arg(i), u"s"_s, day(2026, 2, i)));
    const auto index = ActivityExceptionIndex::of(rows);
    std::atomic<int> found = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      // Each thread holds its own copy of the index, while the counter is shared by reference and
      // so must be atomic. Every copy has to find all 28 rows, which makes 112 in total.
      threads.emplace_back([&, copy = index] {
        for (int i = 1; i <= 28; ++i)
          found += copy.findForSeries(u"s"_s, day(2026, 2, i)).has_value();
      });
    }
    // Joining comes before the check because only then is the total final, and destroying a thread
    // that is still joinable ends the program.
    for (auto& thread : threads)
      thread.join();
    QCOMPARE(found.load(), 4 * 28);
  }
};

}  // namespace quelta

QTEST_GUILESS_MAIN(quelta::TestActivityExceptionIndex)
#include "tst_activity_exception_index.moc"
