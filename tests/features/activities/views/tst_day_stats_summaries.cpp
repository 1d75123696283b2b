/*
 * Runs DayStatsSummaries::summarize on small days built from a table and compares the texts and
 * numbers it returns. Each row names the planned types in order and how many of them, counted from
 * the front, are done; the test body turns that into a DayStats. A day with nothing planned has a
 * case of its own, because its completed share can't be worked out by division.
 */
#include "features/activities/views/day_stats_summaries.h"

#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

// One day's statistics as the day statistics panel's summary: counts, chips per type and the two lists.
class TestDayStatsSummaries : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void daySummaries_data() {
    QTest::addColumn<QList<ActivityType>>("planned");
    QTest::addColumn<int>("completed");  // the first n planned are completed
    // The most titles the completed list may show; the surplus is expected as a count, such as +2.
    QTest::addColumn<int>("maxItems");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QStringList>("chips");
    QTest::addColumn<QString>("completedMore");
    QTest::addColumn<int>("remainingShown");
    QTest::addColumn<bool>("complete");
    using T = ActivityType;
    const QList<T> five{T::task, T::task, T::habit, T::event, T::task};
    // The chips don't follow the order of planning: five starts with a task, yet Habits comes
    // first, then Tasks and Events.
    QTest::newRow("all done") << five << 5 << 8 << false << u"5/5"_s
                              << QStringList{u"Habits 1/1"_s, u"Tasks 3/3"_s, u"Events 1/1"_s} << u""_s << 0
                              << true;
    QTest::newRow("none done") << five << 0 << 8 << false << u"0/5"_s
                               << QStringList{u"Habits 0/1"_s, u"Tasks 0/3"_s, u"Events 0/1"_s} << u""_s << 5
                               << false;
    // Types with nothing planned get no chip at all, not one reading 0/0.
    QTest::newRow("only tasks") << QList<T>{T::task, T::task} << 0 << 4 << false << u"0/2"_s
                                << QStringList{u"Tasks 0/2"_s} << u""_s << 2 << false;
    QTest::newRow("only tasks, russian") << QList<T>{T::task, T::task} << 1 << 4 << true << u"1/2"_s
                                         << QStringList{u"Задачи 1/2"_s} << u""_s << 1 << false;
    // Seven habits, six done, limit 4: four completed titles are shown, 6 - 4 = 2 go into +2, and
    // 7 - 6 = 1 remains.
    QTest::newRow("more than shown") << QList<T>(7, T::habit) << 6 << 4 << false << u"6/7"_s
                                     << QStringList{u"Habits 6/7"_s} << u"+2"_s << 1 << false;
  }

  void daySummaries() {
    QFETCH(QList<ActivityType>, planned);
    QFETCH(int, completed);
    QFETCH(int, maxItems);
    QFETCH(bool, russian);
    QFETCH(QString, centre);
    QFETCH(QStringList, chips);
    QFETCH(QString, completedMore);
    QFETCH(int, remainingShown);
    QFETCH(bool, complete);
    DayStats stats;
    for (int i = 0; i < planned.size(); ++i) {
      Activity activity;
      activity.id = u"a%1"_s.arg(i);
      activity.title = u"Activity %1"_s.arg(i);
      activity.type = planned[i];
      stats.planned.append(activity);
      // A completed activity stays in planned as well, with the same id, so the remaining ones are
      // those found in planned alone.
      if (i < completed)
        stats.completed.append(activity);
    }
    const DayStatsSummary summary = DayStatsSummaries::summarize(stats, maxItems, russian);
    QVERIFY(!summary.nothingPlanned);
    QCOMPARE(summary.centre, centre);
    QStringList chipTexts;
    for (const auto& chip : summary.breakdown)
      chipTexts.append(chip.text);
    QCOMPARE(chipTexts, chips);
    QCOMPARE(summary.completedList.more, completedMore);
    QCOMPARE(summary.completedList.titles.size(), qMin(completed, maxItems));
    QCOMPARE(summary.remainingList.titles.size(), remainingShown);
    QCOMPARE(summary.complete, complete);
    // The cast forces floating-point division; with integers 6 / 7 would be 0.
    QCOMPARE(summary.fraction, double(completed) / planned.size());
  }

  // Dividing by the planned count would be 0 / 0 here, so the fraction is expected to be exactly
  // 0. An empty day isn't complete either, even though nothing is left to do.
  void nothingPlanned() {
    const DayStatsSummary summary = DayStatsSummaries::summarize(DayStats{}, 4, false);
    QVERIFY(summary.nothingPlanned);
    QVERIFY(!summary.complete);
    QCOMPARE(summary.fraction, 0.0);
    QVERIFY(summary.breakdown.isEmpty());
  }
};

QTEST_MAIN(TestDayStatsSummaries)

#include "tst_day_stats_summaries.moc"
