/*
 * Checks how due date, times and end date turn into the days an activity covers, the hours it
 * fills on a day and the share of it that has elapsed, and then how a flat list of activities
 * becomes a tree. The date tests ask about one activity on a given day, where a repeating one has
 * its times moved to that day. The tree tests order the list first and pass the entries on to the
 * collapsing and counting functions. Entries are compared as "id@depth", so one expected list
 * fixes both order and nesting.
 */
#include "activity_fixtures.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/domain/activity_tree.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace quelta {

using fixtures::at;
using fixtures::day;

namespace {

Activity timed(const CalendarDate& due, const DateTime& start, const std::optional<DateTime>& end) {
  Activity a = fixtures::oneOff(u"a"_s, due);
  a.dueTime = start;
  a.endTime = end;
  return a;
}

Activity child(const QString& id, const std::optional<QString>& parent) {
  Activity a = fixtures::oneOff(id, day(2026, 1, 1));
  a.parentActivityId = parent;
  return a;
}

QStringList entryText(const QList<ActivityTreeEntry>& entries) {
  QStringList text;
  for (const ActivityTreeEntry& e : entries)
    text.append(u"%1@%2"_s.arg(e.activity.id).arg(e.depth));
  return text;
}

}  // namespace

class TestActivityDateRange : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void endAtMidnightClosesThePreviousDay() {
    // An end at 00:00 on the 12th belongs to the 11th. The activity fills 9 to 24 on the 10th and
    // 0 to 24 on the 11th, and does not touch the 12th.
    const Activity a = timed(day(2026, 3, 10), at(2026, 3, 10, 9), at(2026, 3, 12, 0));
    QCOMPARE(ActivityDateRange::endDay(a), std::optional(day(2026, 3, 11)));
    QVERIFY(ActivityDateRange::isMultiDay(a));
    QCOMPARE(ActivityDateRange::visibleHourRange(a, day(2026, 3, 10)), (HourRange{9, 24}));
    QCOMPARE(ActivityDateRange::visibleHourRange(a, at(2026, 3, 11, 12)), (HourRange{0, 24}));
    QVERIFY(ActivityDateRange::spansDay(a, day(2026, 3, 11)));
    QVERIFY(!ActivityDateRange::spansDay(a, day(2026, 3, 12)));
    QVERIFY(!ActivityDateRange::spansDay(a, day(2026, 3, 9)));
    QVERIFY(!ActivityDateRange::continuedBefore(a, day(2026, 3, 10)));
    // True from the second day on; the first day has nothing before it.
    QVERIFY(ActivityDateRange::continuedBefore(a, day(2026, 3, 11)));
  }

  void endDay_data() {
    QTest::addColumn<Activity>("activity");
    QTest::addColumn<std::optional<CalendarDate>>("expected");
    Activity undated = fixtures::oneOff(u"a"_s, day(2026, 3, 10));
    undated.dueDate.reset();
    // The end date is set to show that it does not help: without a due date there is no end day at
    // all.
    undated.endDate = day(2026, 3, 12);
    QTest::newRow("no due date") << undated << std::optional<CalendarDate>();
    QTest::newRow("due date only") << fixtures::oneOff(u"a"_s, day(2026, 3, 10))
                                   << std::optional(day(2026, 3, 10));
    Activity withEndDate = timed(day(2026, 3, 10), at(2026, 3, 10, 9), at(2026, 3, 14, 0));
    // The end date is taken as it stands. The midnight end time must not move it back a day, to
    // the 12th.
    withEndDate.endDate = day(2026, 3, 13);
    QTest::newRow("end date wins") << withEndDate << std::optional(day(2026, 3, 13));
    QTest::newRow("end time's day") << timed(day(2026, 3, 10), at(2026, 3, 10, 22), at(2026, 3, 11, 2))
                                    << std::optional(day(2026, 3, 11));
    // Start and end are the same midnight. Moving the end to the previous day would give the 9th,
    // before the due date, so the 10th is expected.
    QTest::newRow("midnight without a span")
        << timed(day(2026, 3, 10), at(2026, 3, 10, 0), at(2026, 3, 10, 0)) << std::optional(day(2026, 3, 10));
  }
  void endDay() {
    QFETCH(Activity, activity);
    QFETCH(std::optional<CalendarDate>, expected);
    QCOMPARE(ActivityDateRange::endDay(activity), expected);
  }

  void hourRanges() {
    const Activity noEnd = timed(day(2026, 3, 10), at(2026, 3, 10, 14, 30), std::nullopt);
    // Hours are fractions, so 14:30 is 14.5. With no end the range starts and ends there.
    QCOMPARE(ActivityDateRange::visibleHourRange(noEnd, day(2026, 3, 10)), (HourRange{14.5, 14.5}));
    const Activity noSpan = timed(day(2026, 3, 10), at(2026, 3, 10, 0), at(2026, 3, 10, 0));
    // A midnight end reads as 24 only when it closes a real span; here it must stay 0, or the
    // activity would fill the whole day.
    QCOMPARE(ActivityDateRange::visibleHourRange(noSpan, day(2026, 3, 10)), (HourRange{0, 0}));
    QVERIFY(!ActivityDateRange::isMultiDay(noSpan));

    // Ends at midnight, so it is a one-day activity of 22 to 24. Being daily, it gives the same
    // hours on 20 May as on its first day, and nothing on 30 April, before it starts.
    Activity evening = timed(day(2026, 5, 1), at(2026, 5, 1, 22), at(2026, 5, 2, 0));
    evening.periodicity = ActivityPeriodicity::daily;
    QCOMPARE(ActivityDateRange::visibleHourRange(evening, day(2026, 5, 20)), (HourRange{22, 24}));
    QVERIFY(!ActivityDateRange::isMultiDay(evening));
    QVERIFY(ActivityDateRange::spansDay(evening, day(2026, 5, 20)));
    QVERIFY(!ActivityDateRange::spansDay(evening, day(2026, 4, 30)));
  }

  void occurrenceEnds() {
    Activity overnight = timed(day(2026, 5, 1), at(2026, 5, 1, 22), at(2026, 5, 2, 2));
    QCOMPARE(ActivityDateRange::occurrenceEndOn(overnight, day(2026, 5, 1)),
             std::optional(at(2026, 5, 2, 2)));
    overnight.periodicity = ActivityPeriodicity::daily;
    // The end keeps its distance from the start: the occurrence of 4 May, three days after the
    // first, ends on 5 May at 02:00.
    QCOMPARE(ActivityDateRange::occurrenceEndOn(overnight, day(2026, 5, 4)),
             std::optional(at(2026, 5, 5, 2)));
    // An end before the start gives no end rather than one moved to the next day.
    const Activity backwards = timed(day(2026, 5, 1), at(2026, 5, 1, 10), at(2026, 5, 1, 9));
    QVERIFY(!ActivityDateRange::occurrenceEndOn(backwards, day(2026, 5, 1)));
  }

  void elapsedFraction_data() {
    QTest::addColumn<DateTime>("now");
    QTest::addColumn<std::optional<double>>("expected");
    // Before the start there is no value, which differs from the 0.0 at the start itself. After
    // the end the value stays at 1.0 and does not grow.
    QTest::newRow("a second before") << at(2026, 5, 4, 9, 59, 59) << std::optional<double>();
    QTest::newRow("at the start") << at(2026, 5, 4, 10) << std::optional(0.0);
    QTest::newRow("halfway") << at(2026, 5, 4, 10, 30) << std::optional(0.5);
    QTest::newRow("at the end") << at(2026, 5, 4, 11) << std::optional(1.0);
    QTest::newRow("after") << at(2026, 5, 5, 8) << std::optional(1.0);
  }
  void elapsedFraction() {
    QFETCH(DateTime, now);
    QFETCH(std::optional<double>, expected);
    // The span is 10:00 to 11:00, first on 1 May. Asking about 4 May moves it there, so 10:30 that
    // day is 30 of 60 minutes, or 0.5.
    Activity a = timed(day(2026, 5, 1), at(2026, 5, 1, 10), at(2026, 5, 1, 11));
    a.periodicity = ActivityPeriodicity::daily;
    QCOMPARE(ActivityDateRange::elapsedFraction(a, day(2026, 5, 4), now), expected);
  }

  void elapsedFractionOfASpanShorterThanASecond() {
    // The span has no whole second in it, so a count in whole seconds would divide by zero. At 200
    // of 500 milliseconds the expected value is 0.0, not 0.4.
    Activity a =
        timed(day(2026, 5, 4), at(2026, 5, 4, 10), at(2026, 5, 4, 10).add(std::chrono::milliseconds(500)));
    const auto fraction = ActivityDateRange::elapsedFraction(
        a, day(2026, 5, 4), at(2026, 5, 4, 10).add(std::chrono::milliseconds(200)));
    QCOMPARE(fraction, std::optional(0.0));
  }

  void childrenMap() {
    const auto map =
        buildChildrenMap({child(u"a"_s, std::nullopt), child(u"b"_s, u"a"_s), child(u"c"_s, u""_s),
                          child(u"d"_s, u"missing"_s), child(u"e"_s, u"a"_s)});
    // No parent and an empty parent id both mean no entry. That leaves "a" with b and e in input
    // order, and "missing", which is listed although no activity has that id.
    QCOMPARE(map.size(), 2);
    QCOMPARE(map.value(u"a"_s).size(), 2);
    QCOMPARE(map.value(u"a"_s)[1].id, u"e"_s);
    QCOMPARE(map.value(u"missing"_s).size(), 1);
  }

  void ordering_data() {
    QTest::addColumn<QList<Activity>>("activities");
    QTest::addColumn<QStringList>("expected");
    // A parent comes before its children even when it follows them in the input. Each child's
    // subtree is finished before its sibling, so g stands between c1 and c2, and siblings keep
    // input order.
    QTest::newRow("children after parents") << QList{child(u"c1"_s, u"p"_s), child(u"p"_s, std::nullopt),
                                                     child(u"g"_s, u"c1"_s), child(u"c2"_s, u"p"_s)}
                                            << QStringList{u"p@0"_s, u"c1@1"_s, u"g@2"_s, u"c2@1"_s};
    QTest::newRow("missing parent is a root")
        << QList{child(u"a"_s, u"gone"_s), child(u"b"_s, u""_s)} << QStringList{u"a@0"_s, u"b@0"_s};
    QTest::newRow("own parent is a root") << QList{child(u"a"_s, u"a"_s)} << QStringList{u"a@0"_s};
    // Neither a nor b has a root above it, so a walk from the roots alone would lose both. They
    // come after the real root r: a, first in the input, is taken as a root and b goes under it.
    QTest::newRow("two-cycle") << QList{child(u"a"_s, u"b"_s), child(u"b"_s, u"a"_s),
                                        child(u"r"_s, std::nullopt)}
                               << QStringList{u"r@0"_s, u"a@0"_s, u"b@1"_s};
  }
  void ordering() {
    QFETCH(QList<Activity>, activities);
    QFETCH(QStringList, expected);
    QCOMPARE(entryText(orderChildrenAfterParents(activities)), expected);
  }

  void deepChainDoesNotExhaustTheStack() {
    QList<Activity> chain{child(u"n0"_s, std::nullopt)};
    // Each activity is the child of the one before, so depth equals position and the last is at
    // 19999. A walk with one nested call per level would need 20000 stack frames.
    for (int i = 1; i < 20000; ++i)
      chain.append(child(u"n%1"_s.arg(i), u"n%1"_s.arg(i - 1)));
    const auto entries = orderChildrenAfterParents(chain);
    QCOMPARE(entries.size(), 20000);
    QCOMPARE(entries.last().depth, 19999);
  }

  void collapsing() {
    const auto entries =
        orderChildrenAfterParents({child(u"p"_s, std::nullopt), child(u"c"_s, u"p"_s), child(u"g"_s, u"c"_s),
                                   child(u"q"_s, std::nullopt), child(u"d"_s, u"q"_s)});
    auto allExpandedBut = [](const QString& collapsed) {
      // Copies the id, because the returned function is used after the argument has gone out of
      // scope. True means expanded.
      return [collapsed](const QString& id) { return id != collapsed; };
    };
    // Closing p hides g as well as c, although c itself counts as expanded. Closing c hides only
    // g, and with nothing expanded just the roots remain.
    QCOMPARE(entryText(visibleTreeEntries(entries, allExpandedBut(u"p"_s))),
             (QStringList{u"p@0"_s, u"q@0"_s, u"d@1"_s}));
    QCOMPARE(entryText(visibleTreeEntries(entries, allExpandedBut(u"c"_s))),
             (QStringList{u"p@0"_s, u"c@1"_s, u"q@0"_s, u"d@1"_s}));
    QCOMPARE(entryText(visibleTreeEntries(entries, [](const QString&) { return false; })),
             (QStringList{u"p@0"_s, u"q@0"_s}));

    // Only direct children count, so p has 1 and not 2, although g lies below it too. An activity
    // without children has no key at all, rather than a zero.
    const QHash<QString, int> counts = directChildCounts(entries);
    QCOMPARE(counts.value(u"p"_s), 1);
    QCOMPARE(counts.value(u"c"_s), 1);
    QCOMPARE(counts.value(u"q"_s), 1);
    QVERIFY(!counts.contains(u"g"_s));
  }
};

}  // namespace quelta

QTEST_GUILESS_MAIN(quelta::TestActivityDateRange)
#include "tst_activity_date_range.moc"
