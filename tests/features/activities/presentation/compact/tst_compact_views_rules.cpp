/*
 * Checks the rules behind the compact timeline and calendar as plain functions over lists of
 * activities, without any view. For the timeline, a day's timed occurrences are picked first, then
 * resolved into visible rows, and rows in that form feed the gap, folding, last-ended and now-line
 * rules. The calendar part covers month arithmetic, day marks and the agenda, and the two caches
 * are judged by how often they compute. Activities are built at wall-clock times on fixed dates,
 * so the results don't depend on the day the tests run.
 */
#include "features/activities/presentation/compact/compact_day_rules.h"

#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// A negative endHour means no end. The end falls on the same day as the start, so a test that
// needs a longer span sets endTime itself.
Activity timed(const QString& id, const CalendarDate& day, int hour, int minute, int endHour = -1,
               int endMinute = 0) {
  Activity a;
  a.id = id;
  a.title = id;
  a.createdAt = DateTime::local(2026, 1, 1);
  a.dueDate = day;
  a.dueTime = DateTime::local(day.year(), day.month(), day.day(), hour, minute);
  if (endHour >= 0)
    a.endTime = DateTime::local(day.year(), day.month(), day.day(), endHour, endMinute);
  return a;
}

// Works on a copy, so the activity passed in stays without a parent.
Activity childOf(Activity a, const QString& parent) {
  a.parentActivityId = parent;
  return a;
}

QStringList ids(const QList<Activity>& list) {
  QStringList out;
  for (const Activity& a : list)
    out << a.id;
  return out;
}

// Runs both steps that lead to a day's rows, with no exceptions: the timed occurrences of the day
// first, then the ones that stay visible. An activity without a time is already dropped by the
// first step.
QList<Activity> rowsOn(const QList<Activity>& all, const CalendarDate& day) {
  const ActivityExceptionIndex index;
  return TimelineDayRules::resolveVisibleActivities(
      TimelineDayRules::timedActivitiesForDay(all, index, day, false, {}), day);
}

const CalendarDate kDay(2026, 10, 25);  // the autumn clock change in Europe

}  // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data supplies the rows for
// its namesake.
class TestCompactViewsRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void gaps_data() {
    QTest::addColumn<int>("nextHour");
    QTest::addColumn<int>("nextMinute");
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    // The first row runs 10:00 to 10:30.
    QTest::newRow("5 minutes: a spacer") << 10 << 35 << 12.0 << u"5 min"_s << u"5 мин"_s;
    // The limit lies between 5 and 6 minutes: up to 5 the gap is a bare spacer 12 high, from 6 on
    // it is 70 high and carries a label.
    QTest::newRow("6 minutes: labelled") << 10 << 36 << 70.0 << u"6 min"_s << u"6 мин"_s;
    // From 10:30 to 11:30 is 60 minutes; a whole hour is written without minutes.
    QTest::newRow("60 minutes") << 11 << 30 << 70.0 << u"1h"_s << u"1ч"_s;
    QTest::newRow("90 minutes") << 12 << 0 << 70.0 << u"1h 30min"_s << u"1ч 30мин"_s;
    // 125 minutes are two hours and 5 minutes over.
    QTest::newRow("125 minutes") << 12 << 35 << 70.0 << u"2h 5min"_s << u"2ч 5мин"_s;
    // The second row starts at 10:15, before the first ends at 10:30, so the gap is -15. It is
    // treated as a spacer like other short gaps.
    QTest::newRow("overlapping") << 10 << 15 << 12.0 << u"-15 min"_s << u"-15 мин"_s;
  }
  void gaps() {
    QFETCH(int, nextHour);
    QFETCH(int, nextMinute);
    QFETCH(double, height);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    // b goes in before a, so the order checked next has to come from the start times.
    const QList<Activity> rows =
        rowsOn({timed(u"b"_s, kDay, nextHour, nextMinute), timed(u"a"_s, kDay, 10, 0, 10, 30)}, kDay);
    QCOMPARE(ids(rows), (QStringList{u"a"_s, u"b"_s}));
    const int minutes = TimelineDayRules::gapMinutes(rows[0], rows[1]);
    QCOMPARE(TimelineDayRules::gapRowHeight(minutes), height);
    // A spacer shows no text, so the texts given for the 12 high rows are not compared.
    if (height > 12) {
      QCOMPARE(TimelineDayRules::formatGap(minutes, false), english);
      QCOMPARE(TimelineDayRules::formatGap(minutes, true), russian);
    }
  }

  void folding() {
    const Activity parent = timed(u"parent"_s, kDay, 9, 0);
    const Activity child = childOf(timed(u"child"_s, kDay, 9, 30), u"parent"_s);
    Activity done = childOf(timed(u"done"_s, kDay, 9, 45), u"parent"_s);
    done.status = ActivityStatus::completed;
    // Has a day but no time, so it can be a parent without having a row of its own.
    Activity untimedParent = timed(u"untimed"_s, kDay, 0, 0);
    untimedParent.dueTime.reset();
    const Activity orphan = childOf(timed(u"orphan"_s, kDay, 10, 0), u"untimed"_s);
    const Activity elsewhereParent = timed(u"elsewhere"_s, kDay.addDays(1), 8, 0);
    const Activity stray = childOf(timed(u"stray"_s, kDay, 11, 0), u"elsewhere"_s);
    // Deliberately out of order, so that the expected order must come from the rules.
    const QList<Activity> all{stray, orphan, child, parent, untimedParent, elsewhereParent, done};

    const ActivityExceptionIndex index;
    const QList<Activity> occurrences = TimelineDayRules::timedActivitiesForDay(all, index, kDay, false, {});
    const QList<Activity> rows = TimelineDayRules::resolveVisibleActivities(occurrences, kDay);
    // The completed child is not on the open day; the untimed parent has no row.
    QCOMPARE(ids(rows), (QStringList{u"parent"_s, u"child"_s, u"orphan"_s, u"stray"_s}));
    const auto children = TimelineDayRules::activeChildren(occurrences);
    // Only child counts: done was already left out of the occurrences.
    QCOMPARE(children.value(u"parent"_s).size(), 1);

    // With everything collapsed just child disappears. The parents of orphan and stray have no row
    // on this day, so nothing could expand them and they stay visible.
    const auto collapsed = [](const QString&) { return false; };
    QCOMPARE(ids(TimelineDayRules::shownRows(rows, collapsed)),
             (QStringList{u"parent"_s, u"orphan"_s, u"stray"_s}));
    const auto expanded = [](const QString& id) { return id == u"parent"_s; };
    QCOMPARE(ids(TimelineDayRules::shownRows(rows, expanded)),
             (QStringList{u"parent"_s, u"child"_s, u"orphan"_s, u"stray"_s}));

    // A completed child counts nowhere, even in the completed view's list of occurrences.
    QList<Activity> withDone = occurrences;
    // Added by hand, so that activeChildren itself has to look at the status.
    withDone << done;
    QCOMPARE(TimelineDayRules::activeChildren(withDone).value(u"parent"_s).size(), 1);
  }

  void foldingNested() {
    // A grandchild stays hidden while its grandparent is collapsed, even when its own parent is open.
    const QList<Activity> rows{timed(u"a"_s, kDay, 8, 0), childOf(timed(u"b"_s, kDay, 9, 0), u"a"_s),
                               childOf(timed(u"c"_s, kDay, 10, 0), u"b"_s),
                               childOf(timed(u"loop"_s, kDay, 11, 0), u"loop"_s)};
    const auto onlyB = [](const QString& id) { return id == u"b"_s; };
    // a is collapsed, so b is hidden and c with it, although b is open. The last row names itself
    // as its parent and is still shown, so the walk up the parents has to end on a cycle.
    QCOMPARE(ids(TimelineDayRules::shownRows(rows, onlyB)), (QStringList{u"a"_s, u"loop"_s}));
  }

  void multiDay() {
    // Monday 10:00 to Wednesday 12:00.
    const CalendarDate monday(2026, 10, 26);
    Activity trip = timed(u"trip"_s, monday, 10, 0);
    trip.type = ActivityType::event;
    trip.endTime = DateTime::local(2026, 10, 28, 12, 0);
    for (int offset = 0; offset < 3; ++offset) {
      const CalendarDate day = monday.addDays(offset);
      const QList<Activity> rows = rowsOn({trip}, day);
      QCOMPARE(rows.size(), 1);
      // The first day keeps the start at 10:00. Tuesday and Wednesday take the clock time of the
      // end, 12:00, as their row's time.
      QCOMPARE(rows[0].dueTime->hour(), offset == 0 ? 10 : 12);
      // Only the first day's row still has an end; on the later days the end has become the row's
      // time.
      QCOMPARE(rows[0].endTime.has_value(), offset == 0);
    }
    // The span includes its last day and no more: Thursday is empty, and so is the Sunday before.
    QVERIFY(rowsOn({trip}, monday.addDays(3)).isEmpty());
    QVERIFY(rowsOn({trip}, monday.addDays(-1)).isEmpty());
  }

  // An activity without a time makes the day count as having something to show, yet gives no row.
  // Code that asks whether a day is empty can't rely on the rows alone.
  void untimedOnly() {
    Activity undated = timed(u"u"_s, kDay, 0, 0);
    undated.dueTime.reset();
    const ActivityExceptionIndex index;
    QVERIFY(TimelineDayRules::hasVisibleActivities({undated}, index, kDay, false));
    QVERIFY(rowsOn({undated}, kDay).isEmpty());
  }

  void lastEnded() {
    const QList<Activity> rows{timed(u"early"_s, kDay, 8, 0, 10, 0), timed(u"same"_s, kDay, 9, 30, 10, 0),
                               timed(u"open"_s, kDay, 9, 45), timed(u"later"_s, kDay, 11, 0, 12, 0)};
    const DateTime now = DateTime::local(2026, 10, 25, 10, 30);
    // Both end at 10:00: the first keeps it; the one ending after now and the one without an end never win.
    QCOMPARE(TimelineDayRules::lastEndedId(rows, kDay, now), std::optional(u"early"_s));
    // An end equal to now counts as ended: later ends at 12:00 and wins over the two that ended at
    // 10:00.
    QCOMPARE(TimelineDayRules::lastEndedId(rows, kDay, DateTime::local(2026, 10, 25, 12, 0)),
             std::optional(u"later"_s));
    // At 9:00 no row has ended yet, so there is no id at all.
    QCOMPARE(TimelineDayRules::lastEndedId(rows, kDay, DateTime::local(2026, 10, 25, 9, 0)),
             std::optional<QString>());
  }

  void dots_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("fromRight");
    QTest::addColumn<QList<double>>("centres");
    // Centres lie 7 apart and begin half a step in, at 3.5. The next one, 24.5, would be beyond
    // the width of 20.
    QTest::newRow("from the left") << 20.0 << false << QList<double>{3.5, 10.5, 17.5};
    // Measured from the right edge: 20 - 3.5 = 16.5, then 9.5 and 2.5. One more step would give
    // -4.5, which is outside.
    QTest::newRow("from the right") << 20.0 << true << QList<double>{16.5, 9.5, 2.5};
    QTest::newRow("one dot") << 7.0 << true << QList<double>{3.5};
    // 3 - 3.5 = -0.5 is already outside, so no dot is left.
    QTest::newRow("too narrow from the right") << 3.0 << true << QList<double>{};
    QTest::newRow("narrow from the left") << 3.0 << false << QList<double>{};
    QTest::newRow("none") << 0.0 << false << QList<double>{};
  }
  void dots() {
    QFETCH(double, width);
    QFETCH(bool, fromRight);
    QFETCH(QList<double>, centres);
    QCOMPARE(TimelineDayRules::dotCentres(width, fromRight), centres);
  }

  void nowLine_data() {
    QTest::addColumn<DateTime>("now");
    QTest::addColumn<bool>("allMeasured");
    QTest::addColumn<double>("top");  // below 0: no line
    QTest::newRow("at the first row's start") << DateTime::local(2026, 10, 25, 9, 0) << true << 94.0;
    // The rows start at 9:00 and 11:00 with centres at 100 and 300. 10:00 is half of the way, so
    // the centre is 200, and the line's top lies 6 above it at 194.
    QTest::newRow("halfway") << DateTime::local(2026, 10, 25, 10, 0) << true << 194.0;
    // Both ends belong to the range: the line still shows at 11:00 exactly and is gone at 11:01.
    QTest::newRow("at the last row's start") << DateTime::local(2026, 10, 25, 11, 0) << true << 294.0;
    QTest::newRow("before the first row") << DateTime::local(2026, 10, 25, 8, 59) << true << -1.0;
    QTest::newRow("after the last row") << DateTime::local(2026, 10, 25, 11, 1) << true << -1.0;
    QTest::newRow("another day") << DateTime::local(2026, 10, 26, 10, 0) << true << -1.0;
    // Without the centre of b there is nothing to interpolate towards, so no line is drawn even
    // though the time fits.
    QTest::newRow("a row not measured yet") << DateTime::local(2026, 10, 25, 10, 0) << false << -1.0;
  }
  void nowLine() {
    QFETCH(DateTime, now);
    QFETCH(bool, allMeasured);
    QFETCH(double, top);
    const QList<Activity> rows{timed(u"a"_s, kDay, 9, 0), timed(u"b"_s, kDay, 11, 0)};
    QHash<QString, double> centres{{u"a"_s, 100}};
    if (allMeasured)
      centres.insert(u"b"_s, 300);
    const std::optional<double> y = TimelineDayRules::nowLineTop(rows, centres, kDay, now);
    // No line comes back as an empty optional, which is mapped to the -1 used in the table.
    QCOMPARE(y.value_or(-1), top);
  }

  void measurementTolerance() {
    const QHash<QString, double> held{{u"a"_s, 10}, {u"b"_s, 50}};
    // Shifts of 0.2 in either direction are taken as the same layout, while 0.3 in the next check
    // counts as a change.
    QVERIFY(!TimelineDayRules::centresChanged(held, {{u"a"_s, 10.2}, {u"b"_s, 49.8}}));
    QVERIFY(TimelineDayRules::centresChanged(held, {{u"a"_s, 10.3}, {u"b"_s, 50}}));
    QVERIFY(TimelineDayRules::centresChanged(held, {{u"a"_s, 10}}));
    // The number of rows is equal, but b has given way to c, so comparing sizes would not be
    // enough.
    QVERIFY(TimelineDayRules::centresChanged(held, {{u"a"_s, 10}, {u"c"_s, 50}}));
    QVERIFY(TimelineDayRules::centresChanged({}, {{u"a"_s, 10}}));
  }

  void emptyTexts_data() {
    QTest::addColumn<bool>("showCompleted");
    QTest::addColumn<bool>("hasActivities");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("completed view") << true << true << false << u"Nothing completed yet"_s
                                    << u"No activities for this day"_s;
    // Differs from the row above in whether there are activities, yet means the same texts: in the
    // completed view that flag has no effect.
    QTest::newRow("completed view, nothing at all")
        << true << false << true << u"Пока ничего не завершено"_s << u"На этот день нет активностей"_s;
    // Activities exist, only not on this day, so the title speaks of the plan and the message
    // doesn't ask for a first activity.
    QTest::newRow("nothing planned") << false << true << false << u"Nothing planned"_s
                                     << u"No activities for this day"_s;
    QTest::newRow("no activities") << false << false << false << u"No activities"_s
                                   << u"Add your first activity\nto plan your day"_s;
    QTest::newRow("no activities, Russian") << false << false << true << u"Нет активностей"_s
                                            << u"Добавьте первую активность,\nчтобы спланировать день"_s;
  }
  void emptyTexts() {
    QFETCH(bool, showCompleted);
    QFETCH(bool, hasActivities);
    QFETCH(bool, russian);
    QFETCH(QString, title);
    QFETCH(QString, message);
    const auto texts = MobileTimelineRules::emptyTexts(showCompleted, hasActivities, russian);
    QCOMPARE(texts.title, title);
    QCOMPARE(texts.message, message);
    // The button depends on the language alone, whichever texts stand above it.
    QCOMPARE(texts.button, russian ? u"Новая активность"_s : u"New activity"_s);
  }

  void reorder_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("third row to the top") << 2 << 0 << QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s};
    // The target is a slot counted before the row is taken out: slot 3 lies between c and d, so a
    // ends up there, at index 2 of the result.
    QTest::newRow("first row below the third") << 0 << 3 << QStringList{u"b"_s, u"c"_s, u"a"_s, u"d"_s};
    // Slot 4, one past the last index, means the end of the list.
    QTest::newRow("to the end") << 1 << 4 << QStringList{u"a"_s, u"c"_s, u"d"_s, u"b"_s};
    // There is no sixth row to move, so the order comes back unchanged.
    QTest::newRow("outside") << 5 << 0 << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
  }
  void reorder() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    QList<Activity> list;
    for (const QString& id : {u"a"_s, u"b"_s, u"c"_s, u"d"_s})
      list << timed(id, kDay, 9, 0);
    QCOMPARE(ids(MobileTimelineRules::reorderUntimed(list, from, to)), order);
  }

  void resolveCache() {
    ResolvedActivityCache cache;
    const ActivityExceptionIndex index;
    const Activity a = timed(u"a"_s, kDay, 9, 0);
    const Activity& first = cache.resolve(a, kDay, index, 1);
    // Same day at another hour: the time of day plays no part in the lookup.
    const Activity& second = cache.resolve(a, DateTime::local(2026, 10, 25, 18, 0), index, 1);
    // Compares addresses, not contents: the second call must hand out the stored object itself.
    QCOMPARE(&first, &second);
    QCOMPARE(cache.computations(), 1);
    cache.resolve(a, kDay.addDays(1), index, 1);
    QCOMPARE(cache.computations(), 2);
    // The first day was already resolved under 1. With 2 as the last argument it is computed
    // again, so a result from older data is not reused.
    cache.resolve(a, kDay, index, 2);
    QCOMPARE(cache.computations(), 3);
    QCOMPARE(MobileTimelineRules::resolveKey(u"a"_s, kDay), u"a_2026-10-25"_s);
  }

  // An end that reads earlier than the start belongs to the next calendar day. Where clocks go
  // back on 25 October, that day has 25 hours, so moving 00:30 on by 24 hours would give 23:30 of
  // the same evening instead of 00:30 on the 26th.
  void rescheduledTimes_data() {
    QTest::addColumn<CalendarDate>("date");
    QTest::addColumn<int>("endHour");  // below 0: no end
    QTest::addColumn<int>("endMinute");
    QTest::addColumn<CalendarDate>("endDay");
    // The start is always 23:30 of the chosen date.
    QTest::newRow("end after midnight") << kDay << 0 << 30 << kDay.addDays(1);
    // The end falls on the day Europe's clocks go forward, and must still read 00:30.
    QTest::newRow("end after midnight at the spring change")
        << CalendarDate(2026, 3, 28) << 0 << 30 << CalendarDate(2026, 3, 29);
    // 23:45 is after the 23:30 start, so the end stays on the chosen date.
    QTest::newRow("end later that evening") << kDay << 23 << 45 << kDay;
    QTest::newRow("no end") << kDay << -1 << 0 << kDay;
  }
  void rescheduledTimes() {
    QFETCH(CalendarDate, date);
    QFETCH(int, endHour);
    QFETCH(int, endMinute);
    QFETCH(CalendarDate, endDay);
    std::optional<MobileTimelineRules::ClockTime> end;
    if (endHour >= 0)
      end = MobileTimelineRules::ClockTime{endHour, endMinute};
    const auto times = MobileTimelineRules::rescheduledTimes(date, {23, 30}, end);
    QCOMPARE(times.start, DateTime::local(date.year(), date.month(), date.day(), 23, 30));
    QCOMPARE(times.end.has_value(), endHour >= 0);
    if (times.end) {
      QCOMPARE(*times.end, DateTime::local(endDay.year(), endDay.month(), endDay.day(), endHour, endMinute));
      // Holds for both kinds of end, rolled over or not.
      QVERIFY(times.end->isAfter(times.start));
    }
  }

  void monthIndex() {
    const DateTime anchor = DateTime::local(2026, 3, 14);
    // The 14th is dropped: each result is the first day of its month.
    QCOMPARE(MobileCalendarRules::monthAt(anchor, 0), CalendarDate(2026, 3, 1));
    QCOMPARE(MobileCalendarRules::monthAt(anchor, -1), CalendarDate(2026, 2, 1));
    // Three months back from March crosses the year boundary into December 2025.
    QCOMPARE(MobileCalendarRules::monthAt(anchor, -3), CalendarDate(2025, 12, 1));
    QCOMPARE(MobileCalendarRules::monthAt(anchor, -MobileCalendarRules::kMonthsBefore),
             CalendarDate(2006, 3, 1));
    // The last index is one below kMonthsAfter. The months run from March 2006 to February 2046,
    // forty years, which gives the 480 checked next.
    QCOMPARE(MobileCalendarRules::monthAt(anchor, MobileCalendarRules::kMonthsAfter - 1),
             CalendarDate(2046, 2, 1));
    QCOMPARE(MobileCalendarRules::kMonthCount, 480);
    // March 2026 begins on a Sunday: six blanks, 31 days; February 2028 has 29.
    QCOMPARE(MobileCalendarRules::leadingBlanks(CalendarDate(2026, 3, 1)), 6);
    QCOMPARE(MobileCalendarRules::daysInMonth(CalendarDate(2026, 3, 1)), 31);
    QCOMPARE(MobileCalendarRules::daysInMonth(CalendarDate(2028, 2, 1)), 29);
    // December is checked because the month after it belongs to another year.
    QCOMPARE(MobileCalendarRules::daysInMonth(CalendarDate(2026, 12, 1)), 31);
    QCOMPARE(MobileCalendarRules::dayKey(DateTime::local(2026, 3, 8, 23, 59)), u"2026-03-08"_s);
    // Only the first letter changes, and it has to work beyond Latin letters.
    QCOMPARE(MobileCalendarRules::upperFirst(u"среда, 14 мая"_s), u"Среда, 14 мая"_s);
  }

  void markedDays() {
    Activity daily = timed(u"daily"_s, CalendarDate(2026, 6, 1), 8, 0);
    daily.periodicity = ActivityPeriodicity::daily;
    daily.completedDates = {CalendarDate(2026, 6, 3)};
    // Hides the series from the timeline, which must not affect the calendar's marks.
    daily.showOnTimeline = false;
    Activity trip = timed(u"trip"_s, CalendarDate(2026, 6, 2), 9, 0);
    trip.endDate = CalendarDate(2026, 6, 4);
    const QList<Activity> all{daily, trip};
    // Asks at 15:00, after both start times, so a pass shows that only the date matters.
    const auto marked = [&](int day) {
      return ids(MobileCalendarRules::markedActivities(all, DateTime::local(2026, 6, day, 15, 0)));
    };
    QCOMPARE(marked(1), (QStringList{u"daily"_s}));
    // A completed occurrence (hidden from the timeline, too) still marks its day.
    QCOMPARE(marked(3), (QStringList{u"daily"_s, u"trip"_s}));
    QCOMPARE(marked(2), (QStringList{u"daily"_s, u"trip"_s}));
    QCOMPARE(marked(4), (QStringList{u"daily"_s, u"trip"_s}));
    // The trip's last day, the 4th, is still marked; from the 5th on only the daily series is
    // left.
    QCOMPARE(marked(5), (QStringList{u"daily"_s}));

    DayMarksCache cache;
    cache.marked(all, 1, DateTime::local(2026, 6, 2));
    // Another hour of the same day with the same number is answered from the cache.
    cache.marked(all, 1, DateTime::local(2026, 6, 2, 20, 0));
    QCOMPARE(cache.computations(), 1);
    // The number changes along with the list, so the cache must compute again and not return the
    // two activities it holds for this day.
    QCOMPARE(cache.marked({}, 2, DateTime::local(2026, 6, 2)).size(), 0);
    QCOMPARE(cache.computations(), 2);
  }

  void markedRemovedOccurrence() {
    Activity daily = timed(u"daily"_s, CalendarDate(2026, 6, 1), 8, 0);
    daily.periodicity = ActivityPeriodicity::daily;
    // Takes the occurrence of 2 June out of the series and leaves its other days alone.
    ActivityException tombstone;
    tombstone.id = u"x"_s;
    tombstone.seriesId = u"daily"_s;
    tombstone.originalDate = CalendarDate(2026, 6, 2);
    tombstone.isDeleted = true;
    const ActivityExceptionIndex index = ActivityExceptionIndex::of({tombstone});
    // Removed from the day's agenda, still marked on the calendar.
    QVERIFY(MobileCalendarRules::agendaRows({daily}, index, CalendarDate(2026, 6, 2), {}).isEmpty());
    // markedActivities is given no exceptions, so it has no way to know about the removed
    // occurrence.
    QCOMPARE(MobileCalendarRules::markedActivities({daily}, CalendarDate(2026, 6, 2)).size(), 1);
  }

  void agenda() {
    const CalendarDate day(2026, 5, 14);
    const Activity parent = timed(u"parent"_s, day, 9, 0);
    const Activity first = childOf(timed(u"first"_s, day, 10, 0), u"parent"_s);
    const Activity second = childOf(timed(u"second"_s, day, 11, 0), u"parent"_s);
    const Activity elsewhere = timed(u"Away parent"_s, day.addDays(3), 9, 0);
    const Activity lone = childOf(timed(u"lone"_s, day, 12, 0), u"Away parent"_s);
    // second stands before first, so the order of the children in the agenda has to come from
    // their times.
    const QList<Activity> all{second, lone, first, parent, elsewhere};
    const ActivityExceptionIndex index;

    // An empty map leaves parents collapsed. first and second are folded into their parent's count
    // of 2, which leaves two rows.
    QList<MobileCalendarRules::AgendaRow> rows = MobileCalendarRules::agendaRows(all, index, day, {});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].activity.id, u"parent"_s);
    QCOMPARE(rows[0].childCount, 2);
    QVERIFY(!rows[0].expanded);
    QCOMPARE(rows[1].activity.id, u"lone"_s);
    QCOMPARE(rows[1].depth, 0);
    // The parent is three days later and has no row here, so lone stands at the top level and
    // names its parent. The title is found in the full list, not among the day's activities.
    QCOMPARE(rows[1].parentTitle, std::optional(u"Away parent"_s));

    // Opening the parent puts its children directly below it: parent, first, second and then lone,
    // four rows.
    rows = MobileCalendarRules::agendaRows(all, index, day, {{u"parent"_s, true}});
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[1].activity.id, u"first"_s);
    QCOMPARE(rows[1].depth, 1);
    QCOMPARE(rows[2].activity.id, u"second"_s);
    // A child under its parent carries no parent line.
    QCOMPARE(rows[2].parentTitle, std::optional<QString>());
  }
};

// A plain function in place of a main macro, so the caller supplies main and the application
// object. The result is that of qExec, 0 when no test failed.
int runCompactViewsRules(int argc, char** argv) {
  TestCompactViewsRules test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_compact_views_rules.moc"
