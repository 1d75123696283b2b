#include "features/activities/presentation/statistics_model.h"
#include "features/activities/presentation/year_day_counts.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Enough recurring activities that a year's count takes a while on the worker.
ActivitiesSnapshotValue busySnapshot(quint64 revision, int count = 100) {
  ActivitiesSnapshot snapshot;
  for (int i = 0; i < count; ++i) {
    Activity a;
    a.id = u"a"_s + QString::number(i);
    a.title = a.id;
    a.createdAt = DateTime::local(2024, 1, 1);
    a.periodicity = i % 2 ? ActivityPeriodicity::daily : ActivityPeriodicity::weekdays;
    a.dueDate = CalendarDate(2024, 1, 1 + i % 28);
    snapshot.activities << a;
  }
  snapshot.revision = revision;
  return ActivitiesSnapshotValue(std::move(snapshot));
}

}  // namespace

class TestActivitiesBackground : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Two quick year switches: only the second computation's counts are applied.
  void yearSwitchedTwiceAppliesTheLastOnly() {
    YearDayCounts counts;
    counts.classBegin();
    counts.setSnapshot(busySnapshot(1));
    counts.setYear(2025);
    counts.componentComplete();
    QSignalSpy applied(&counts, &YearDayCounts::countsChanged);
    // The worker is slow on a loaded machine: the waits are generous, what they check is the order.
    QTRY_COMPARE_WITH_TIMEOUT(counts.appliedGeneration(), 1, 60000);
    applied.clear();
    counts.setYear(2026);
    counts.setYear(2027);
    QTRY_COMPARE_WITH_TIMEOUT(counts.appliedGeneration(), 3, 60000);
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20);
    QCOMPARE(applied.count(), 1);
    QCOMPARE(counts.generation(), 3);
    QVERIFY(counts.counts().contains(u"2027-06-01"_s));
    QVERIFY(!counts.counts().contains(u"2026-06-01"_s));
  }

  // A view gone while its counts are computed takes no result (the sanitizers watch the worker's end).
  void destroyedWhileComputingTakesNothing() {
    auto counts = std::make_unique<YearDayCounts>();
    counts->classBegin();
    counts->setSnapshot(busySnapshot(1, 1000));
    counts->setYear(2026);
    counts->componentComplete();
    counts.reset();
    auto stats = std::make_unique<StatisticsModel>();
    stats->classBegin();
    stats->setSnapshot(busySnapshot(1, 1000));
    stats->componentComplete();
    stats.reset();
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20);
  }

  // New data while the statistics are worked out: only the newest result counts.
  void statisticsApplyTheNewestOnly() {
    StatisticsModel stats;
    stats.classBegin();
    stats.setToday(QDateTime(QDate(2026, 6, 10), QTime(12, 0)));
    stats.setSnapshot(busySnapshot(1));
    stats.componentComplete();
    QSignalSpy computed(&stats, &StatisticsModel::computed);
    stats.setSnapshot(busySnapshot(2, 0));
    QTRY_COMPARE_WITH_TIMEOUT(stats.appliedGeneration(), 2, 60000);
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20);
    QCOMPARE(computed.count(), 1);
    QVERIFY(stats.ready());
    QCOMPARE(stats.streaks().size(), 0);
    QCOMPARE(stats.heatmapDays(), 364 + 3);  // 10 June 2026 is a Wednesday
  }
};

QTEST_GUILESS_MAIN(TestActivitiesBackground)
#include "tst_activities_background.moc"
