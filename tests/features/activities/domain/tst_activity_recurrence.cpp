/*
 * Checks on which days a repeating activity occurs, in two ways. Hand-picked tables and ranges pin
 * down single rules, such as how weeks are counted, what an absent due date means and whether an
 * end day is included. A seeded random test then compares ActivityRecurrence with ReferenceRules,
 * a slow day-by-day model, over 900 days for each sample. Both entry points are covered:
 * occursOnDay for one day and getOccurrencesInRange for a list, which must agree with the same
 * expected days.
 */
#include "activity_fixtures.h"
#include "features/activities/domain/activity_recurrence.h"

#include <QTest>

#include <limits>
#include <random>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

using fixtures::day;
using fixtures::series;

// The rules read literally: every step on CalendarDate, the repeat count found by walking from the due
// date. The engine must give exactly these answers while computing them another way.
class ReferenceRules {
 public:
  // Keeps a reference, so the activity must outlive this object, and a later change to it is seen
  // by the next call. The due date must be set, since it is read without a check.
  explicit ReferenceRules(const Activity& a) : a_(a) {}

  // Expects a day on or after the due date. An earlier one gives a negative day count, and the
  // weekly test "at most 6" would then pass for the wrong days. Neither the end date nor the
  // repeat count is looked at here; occurrences() applies both.
  bool rule(const CalendarDate& d) const {
    const CalendarDate due = *a_.dueDate;
    // Zero and negative intervals become 1, which also keeps the remainders below from dividing by
    // zero.
    const int n = int(std::max<qint64>(a_.repeatInterval, 1));
    const int days = daysBetween(due, d);
    const int weekday = d.weekday();
    switch (a_.periodicity) {
      case ActivityPeriodicity::none:
        return days == 0;
      case ActivityPeriodicity::daily:
        return days % n == 0;
      case ActivityPeriodicity::weekdays:
        // The interval counts calendar days, not working days. Every 2 days from Friday 2 January
        // 2026 gives Sunday the 4th, which the weekday test drops, then Tuesday the 6th.
        return days % n == 0 && weekday <= 5;
      case ActivityPeriodicity::weekends:
        return days % n == 0 && weekday >= 6;
      case ActivityPeriodicity::weekly: {
        const bool dayMatches =
            a_.repeatDays.isEmpty() ? weekday == due.weekday() : a_.repeatDays.contains(weekday);
        // Weeks are blocks of seven days starting on the due date, not on Monday. With n = 2, days
        // 0 to 6 pass, 7 to 13 fail and 14 to 20 pass again.
        return days % (7 * n) <= 6 && dayMatches;
      }
      case ActivityPeriodicity::monthly: {
        // Only year and month enter this distance, so 31 January to 1 February already counts as
        // one month.
        const int months = (d.year() - due.year()) * 12 + d.month() - due.month();
        if (months % n != 0)
          return false;
        switch (a_.monthlyPattern.value_or(MonthlyPattern::dayOfMonth)) {
          case MonthlyPattern::dayOfMonth:
            return a_.repeatDays.isEmpty() ? d.day() == due.day() : a_.repeatDays.contains(d.day());
          case MonthlyPattern::weekOfMonth:
            if (weekday != due.weekday() || !a_.weekOfMonth)
              return false;
            // Week -1 means the last such weekday: seven days later is another month. Otherwise
            // days 1 to 7 are week 1, 8 to 14 week 2, and 29 to 31 week 5. Values such as 0 or 6
            // match no day.
            return (*a_.weekOfMonth == -1 && d.addDays(7).month() != d.month()) ||
                   (d.day() - 1) / 7 + 1 == *a_.weekOfMonth;
          case MonthlyPattern::lastDayOfMonth:
            return d.addDays(1).month() != d.month();
        }
        return false;
      }
      case ActivityPeriodicity::yearly:
        return (d.year() - due.year()) % n == 0 && d.month() == due.month() && d.day() == due.day();
      case ActivityPeriodicity::custom: {
        if (a_.repeatDays.isEmpty() || !a_.repeatDays.contains(weekday))
          return false;
        // Both dates are moved back to their Monday, so the difference is a whole number of weeks.
        // Wednesday 7 January 2026 has weekday 3 and moves by -2 to the 5th.
        const CalendarDate dueMonday = due.addDays(1 - due.weekday());
        const CalendarDate dayMonday = d.addDays(1 - weekday);
        return (daysBetween(dueMonday, dayMonday) / 7) % n == 0;
      }
    }
    return false;
  }

  // The occurrence answer for every day from the due date for `count` days.
  QList<bool> occurrences(int count) const {
    QList<bool> result;
    int seen = 0;
    CalendarDate d = *a_.dueDate;
    for (int i = 0; i < count; ++i, d = d.addDays(1)) {
      // The end date itself still counts, and the rule is tested before the counter moves, so only
      // real occurrences use up the repeat count. A count below 1 sets no limit.
      bool occurs = !(a_.repeatEndDate && d > *a_.repeatEndDate) && rule(d);
      if (occurs && a_.repeatCount && *a_.repeatCount >= 1)
        occurs = ++seen <= *a_.repeatCount;
      result.append(occurs);
    }
    return result;
  }

 private:
  const Activity& a_;
};

// Gives a braced list its type, so that an empty one can be written in a test row, and keeps its
// commas inside parentheses where QCOMPARE would otherwise split them.
QList<CalendarDate> days(std::initializer_list<CalendarDate> list) {
  return QList<CalendarDate>(list);
}

}  // namespace

class TestActivityRecurrence : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void occursOnDay_data() {
    QTest::addColumn<Activity>("activity");
    QTest::addColumn<QList<CalendarDate>>("occurs");
    QTest::addColumn<QList<CalendarDate>>("doesNotOccur");

    Activity noDue = series(u"a"_s, ActivityPeriodicity::daily, day(2026, 1, 1));
    noDue.dueDate.reset();
    QTest::newRow("series without due date") << noDue << days({}) << days({day(2026, 1, 1), day(2026, 6, 1)});

    Activity oneOff = fixtures::oneOff(u"a"_s, day(2026, 3, 10));
    QTest::newRow("one-off") << oneOff << days({day(2026, 3, 10)})
                             << days({day(2026, 3, 9), day(2026, 3, 11)});
    // occursOnDay respects the end date even for a one-off. getOccurrencesInRange does not, as
    // rangeOfOneOffIgnoresRepeatEnd shows, so the two differ for such an activity.
    oneOff.repeatEndDate = day(2026, 3, 9);
    QTest::newRow("one-off ended before due") << oneOff << days({}) << days({day(2026, 3, 10)});

    for (const int interval : {0, -3}) {
      Activity everyDay = series(u"a"_s, ActivityPeriodicity::daily, day(2026, 1, 1));
      everyDay.repeatInterval = interval;
      QTest::addRow("interval %d counts as 1", interval)
          << everyDay << days({day(2026, 1, 1), day(2026, 1, 2), day(2026, 1, 3)})
          << days({day(2025, 12, 31)});
    }

    // An interval beyond 32 bits is kept, and leaves only the first day of each rule.
    for (const ActivityPeriodicity periodicity :
         {ActivityPeriodicity::daily, ActivityPeriodicity::weekdays, ActivityPeriodicity::weekly,
          ActivityPeriodicity::monthly, ActivityPeriodicity::yearly, ActivityPeriodicity::custom}) {
      Activity rare = series(u"a"_s, periodicity, day(2026, 1, 7));
      rare.repeatDays = {periodicity == ActivityPeriodicity::monthly ? 7 : 3};  // the due day
      // Cut to 32 bits this value would read as -1 and count as 1. Each rule would then repeat on
      // one of the excluded days: daily on the 8th, weekly on the 14th, monthly on 7 February,
      // yearly on 7 January 2027. Multiplying it by 7 would overflow 64 bits as well.
      rare.repeatInterval = std::numeric_limits<qint64>::max();
      rare.repeatCount = qint64(1) << 40;
      QTest::addRow("interval beyond 32 bits, rule %d", int(periodicity))
          << rare << days({day(2026, 1, 7)})
          << days({day(2026, 1, 8), day(2026, 1, 14), day(2026, 2, 7), day(2027, 1, 7), day(2100, 1, 7)});
    }

    // The due date is a Wednesday, and the days are Monday and Wednesday. The first block runs
    // from the 7th to the 13th and includes Monday the 12th; the next, with the 14th and 19th, is
    // skipped.
    Activity weekly = series(u"a"_s, ActivityPeriodicity::weekly, day(2026, 1, 7));
    weekly.repeatInterval = 2;
    weekly.repeatDays = {1, 3};
    QTest::newRow("weekly every 2 weeks, blocks from due")
        << weekly << days({day(2026, 1, 7), day(2026, 1, 12), day(2026, 1, 21), day(2026, 1, 26)})
        << days({day(2026, 1, 5), day(2026, 1, 14), day(2026, 1, 19)});
    // Same activity, but weeks now start on Monday. The due week is 5 to 11 January, so the 12th
    // falls in the skipped week and the 19th in the next counted one. The 5th matches the pattern
    // and is left out because it lies before the due date.
    Activity custom = weekly;
    custom.periodicity = ActivityPeriodicity::custom;
    QTest::newRow("custom every 2 weeks, weeks from Monday")
        << custom << days({day(2026, 1, 7), day(2026, 1, 19), day(2026, 1, 21)})
        << days({day(2026, 1, 5), day(2026, 1, 12), day(2026, 1, 26)});
    custom.repeatDays.clear();
    QTest::newRow("custom without days never occurs") << custom << days({}) << days({day(2026, 1, 7)});
    weekly.repeatDays.clear();
    weekly.repeatInterval = 1;
    QTest::newRow("weekly without days on due's weekday")
        << weekly << days({day(2026, 1, 14), day(2026, 1, 21)}) << days({day(2026, 1, 12), day(2026, 1, 15)});

    Activity workdays = series(u"a"_s, ActivityPeriodicity::weekdays, day(2026, 1, 2));
    QTest::newRow("weekdays") << workdays << days({day(2026, 1, 2), day(2026, 1, 5)})
                              << days({day(2026, 1, 3), day(2026, 1, 4)});
    Activity weekends = series(u"a"_s, ActivityPeriodicity::weekends, day(2026, 1, 3));
    QTest::newRow("weekends") << weekends << days({day(2026, 1, 3), day(2026, 1, 4), day(2026, 1, 10)})
                              << days({day(2026, 1, 5), day(2026, 1, 9)});

    Activity monthly = series(u"a"_s, ActivityPeriodicity::monthly, day(2026, 1, 31));
    QTest::newRow("monthly day 31 without clamping")
        << monthly << days({day(2026, 1, 31), day(2026, 3, 31), day(2026, 5, 31)})
        << days({day(2026, 2, 28), day(2026, 4, 30), day(2026, 6, 30)});
    // The listed days replace the due date's own 31st. January is a counted month, yet its 15th is
    // excluded for lying before the due date; February and April are an odd number of months away.
    monthly.repeatDays = {1, 15};
    monthly.repeatInterval = 2;
    QTest::newRow("monthly days of month every 2 months")
        << monthly << days({day(2026, 3, 1), day(2026, 3, 15), day(2026, 5, 1)})
        << days({day(2026, 1, 15), day(2026, 2, 1), day(2026, 4, 15)});
    Activity lastDay = series(u"a"_s, ActivityPeriodicity::monthly, day(2026, 1, 31));
    lastDay.monthlyPattern = MonthlyPattern::lastDayOfMonth;
    QTest::newRow("monthly last day")
        << lastDay << days({day(2026, 2, 28), day(2026, 3, 31), day(2026, 4, 30)})
        << days({day(2026, 4, 29), day(2026, 5, 1)});
    // The 26th is January's last Monday. In February, the 23rd plus seven days is 2 March, so it
    // is the last; the 16th plus seven is still February.
    Activity lastMonday = series(u"a"_s, ActivityPeriodicity::monthly, day(2026, 1, 26));
    lastMonday.monthlyPattern = MonthlyPattern::weekOfMonth;
    lastMonday.weekOfMonth = -1;
    QTest::newRow("monthly last Monday") << lastMonday << days({day(2026, 2, 23), day(2026, 5, 25)})
                                         << days({day(2026, 2, 16), day(2026, 5, 18), day(2026, 3, 23)});
    Activity firstMonday = lastMonday;
    firstMonday.dueDate = day(2026, 1, 5);
    firstMonday.weekOfMonth = 1;
    QTest::newRow("monthly first Monday")
        << firstMonday << days({day(2026, 2, 2), day(2026, 3, 2), day(2026, 6, 1)})
        << days({day(2026, 2, 9), day(2026, 3, 9), day(2026, 2, 3)});
    firstMonday.weekOfMonth.reset();
    QTest::newRow("monthly week of month absent") << firstMonday << days({}) << days({day(2026, 1, 5)});

    Activity leap = series(u"a"_s, ActivityPeriodicity::yearly, day(2024, 2, 29));
    QTest::newRow("yearly on 29 February") << leap << days({day(2024, 2, 29), day(2028, 2, 29)})
                                           << days({day(2025, 2, 28), day(2025, 3, 1), day(2027, 2, 28)});

    // The due day is the first of the three: 1, 3 and 5 January use up the count, so the 7th fits
    // the interval but no longer occurs.
    Activity counted = series(u"a"_s, ActivityPeriodicity::daily, day(2026, 1, 1));
    counted.repeatInterval = 2;
    counted.repeatCount = 3;
    QTest::newRow("daily with repeat count")
        << counted << days({day(2026, 1, 1), day(2026, 1, 3), day(2026, 1, 5)})
        << days({day(2026, 1, 7), day(2026, 1, 2)});
    counted.repeatCount = 0;
    QTest::newRow("repeat count 0 has no end")
        << counted << days({day(2026, 1, 7), day(2030, 1, 2)}) << days({});
    Activity ended = series(u"a"_s, ActivityPeriodicity::daily, day(2026, 1, 1));
    ended.repeatEndDate = day(2026, 1, 10);
    QTest::newRow("repeat end day included") << ended << days({day(2026, 1, 10)}) << days({day(2026, 1, 11)});

    // 31 March is 30 calendar days after the due date and fits an interval of 2. Dividing elapsed
    // local hours by 24 would give 29 in a zone that lost an hour in between, and would shift the
    // pattern.
    Activity acrossSpring = series(u"a"_s, ActivityPeriodicity::daily, day(2026, 3, 1));
    acrossSpring.repeatInterval = 2;
    QTest::newRow("pattern kept across the spring clock change")
        << acrossSpring << days({day(2026, 3, 31), day(2026, 10, 27)})
        << days({day(2026, 3, 30), day(2026, 10, 26)});
  }

  void occursOnDay() {
    QFETCH(Activity, activity);
    QFETCH(QList<CalendarDate>, occurs);
    QFETCH(QList<CalendarDate>, doesNotOccur);
    for (const CalendarDate& d : occurs) {
      QVERIFY2(ActivityRecurrence::occursOnDay(activity, d), qPrintable(d.toIso8601String()));
      // Any time of the day is the same day.
      QVERIFY(
          ActivityRecurrence::occursOnDay(activity, DateTime::local(d.year(), d.month(), d.day(), 23, 59)));
    }
    for (const CalendarDate& d : doesNotOccur) {
      QVERIFY2(!ActivityRecurrence::occursOnDay(activity, d), qPrintable(d.toIso8601String()));
    }
  }

  void rangeOfOneOffIgnoresRepeatEnd() {
    Activity a = fixtures::oneOff(u"a"_s, day(2026, 3, 10));
    a.repeatEndDate = day(2026, 3, 1);
    QCOMPARE(ActivityRecurrence::getOccurrencesInRange(a, day(2026, 3, 1), day(2026, 3, 31)),
             days({day(2026, 3, 10)}));
    QCOMPARE(ActivityRecurrence::getOccurrencesInRange(a, day(2026, 3, 11), day(2026, 3, 31)), days({}));
    a.dueDate.reset();
    QCOMPARE(ActivityRecurrence::getOccurrencesInRange(a, day(2026, 3, 1), day(2026, 3, 31)), days({}));
  }

  // 22:00 on the 3rd to 1:00 on the 5th is only 27 hours, yet it covers three calendar days, all
  // listed. A reversed range, or one that ends before the due date, gives an empty list rather
  // than an error.
  void rangeCutsToCalendarDays() {
    const Activity a = series(u"a"_s, ActivityPeriodicity::daily, day(2026, 1, 1));
    QCOMPARE(ActivityRecurrence::getOccurrencesInRange(a, fixtures::at(2026, 1, 3, 22),
                                                       fixtures::at(2026, 1, 5, 1)),
             days({day(2026, 1, 3), day(2026, 1, 4), day(2026, 1, 5)}));
    QCOMPARE(ActivityRecurrence::getOccurrencesInRange(a, day(2026, 1, 5), day(2026, 1, 4)), days({}));
    QCOMPARE(ActivityRecurrence::getOccurrencesInRange(a, day(2025, 12, 30), day(2025, 12, 31)), days({}));
  }

  void rangesAcrossClockChangesListEachDayOnce_data() {
    QTest::addColumn<CalendarDate>("from");
    QTest::addColumn<CalendarDate>("to");
    // Northern spring and autumn, and the southern hemisphere's dates of past years.
    QTest::newRow("March 2026") << day(2026, 3, 20) << day(2026, 4, 5);
    QTest::newRow("October 2026") << day(2026, 10, 20) << day(2026, 11, 5);
    QTest::newRow("Sao Paulo 2018 spring") << day(2018, 10, 30) << day(2018, 11, 10);
    QTest::newRow("Sao Paulo 2019 autumn") << day(2019, 2, 10) << day(2019, 2, 24);
  }
  void rangesAcrossClockChangesListEachDayOnce() {
    QFETCH(CalendarDate, from);
    QFETCH(CalendarDate, to);
    const Activity a = series(u"a"_s, ActivityPeriodicity::daily, day(2018, 1, 1));
    const QList<CalendarDate> listed = ActivityRecurrence::getOccurrencesInRange(a, from, to);
    // Both ends belong to the range, hence the plus one. With the check of each entry below, a day
    // that is missing or listed twice at a clock change can't pass.
    QCOMPARE(listed.size(), daysBetween(from, to) + 1);
    for (qsizetype i = 0; i < listed.size(); ++i)
      QCOMPARE(listed[i], from.addDays(int(i)));
  }

  // Old series with a repeat count are answered without walking from the due date; the answers must stay
  // those of the walk, for every rule.
  void agreesWithTheLiteralRules() {
    // The fixed seed makes a failing sample come back on the next run with the same standard
    // library. Some picks are made only under a condition, so adding, removing or reordering one
    // changes the samples after it.
    std::mt19937 random(20260101);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const QList<CalendarDate> dues = {day(2026, 1, 31),  day(2024, 2, 29), day(2025, 12, 29), day(2026, 3, 1),
                                      day(2026, 10, 25), day(2023, 8, 30), day(2018, 10, 28)};
    // The same lists serve as weekdays for some rules and as days of the month for others. They
    // include a duplicate, a 0, and numbers no weekday has, which must neither count twice nor
    // match.
    const QList<QList<qint64>> dayLists = {
        {}, {1}, {3, 6}, {1, 2, 3, 4, 5, 6, 7}, {7, 7, 9}, {29, 30, 31}, {0, 15, 31}, {29}, {30}};
    constexpr int kDays = 900;
    for (int sample = 0; sample < 400; ++sample) {
      // The cast relies on the enum values 1 to 7 being the repeating rules, as the one for the
      // monthly pattern relies on 0 to 2. Renumbering either enum changes what is sampled.
      Activity a = series(u"a"_s, ActivityPeriodicity(pick(1, 7)), dues[pick(0, int(dues.size()) - 1)]);
      a.repeatInterval = pick(-1, 4);
      a.repeatDays = dayLists[pick(0, int(dayLists.size()) - 1)];
      if (pick(0, 4) == 0)
        a.repeatEndDate = a.dueDate->addDays(pick(0, kDays));
      a.monthlyPattern = std::optional<MonthlyPattern>(MonthlyPattern(pick(0, 2)));
      if (pick(0, 3) == 0)
        a.monthlyPattern.reset();
      // -2 leaves the field as the fixture made it. The others reach past the useful values on
      // purpose: -1 is the last week, while 0 and 6 match nothing.
      const int weekOfMonth = pick(-2, 6);
      if (weekOfMonth != -2)
        a.weekOfMonth = weekOfMonth;
      // A repeat count that runs out inside the window, where a miscount shows.
      const QList<bool> unlimited = ReferenceRules(a).occurrences(kDays);
      const int total = int(unlimited.count(true));
      // -2 and -1 become counts of -1 and 0, which mean no limit; 0 leaves the count unset; 1 to 8
      // pick a limit. With a total of 0 there is nothing to limit, so it also stays unset.
      const int count = pick(-2, 8);
      if (count < 0) {
        a.repeatCount = count + 1;  // 0 and -1: no limit
      } else if (count > 0 && total > 0) {
        a.repeatCount = pick(1, total);
      }

      // Worked out again because the repeat count may have been set since the first pass.
      const QList<bool> expected = ReferenceRules(a).occurrences(kDays);
      QList<CalendarDate> expectedDays;
      CalendarDate d = *a.dueDate;
      for (int i = 0; i < kDays; ++i, d = d.addDays(1)) {
        if (expected[i])
          expectedDays.append(d);
        if (ActivityRecurrence::occursOnDay(a, d) != expected[i]) {
          QFAIL(qPrintable(
              u"sample %1, %2 on %3"_s.arg(sample).arg(enumName(a.periodicity), d.toIso8601String())));
        }
      }
      QCOMPARE(ActivityRecurrence::getOccurrencesInRange(a, *a.dueDate, a.dueDate->addDays(kDays - 1)),
               expectedDays);
      // A range that starts late counts the occurrences before it.
      const int skip = pick(1, kDays - 1);
      // The expected tail is cut from the full list, so earlier occurrences have already used up
      // part of the count. An engine that began counting at the start of the range would list too
      // many days.
      QList<CalendarDate> tail;
      for (const CalendarDate& e : expectedDays) {
        if (daysBetween(*a.dueDate, e) >= skip)
          tail.append(e);
      }
      QCOMPARE(ActivityRecurrence::getOccurrencesInRange(a, a.dueDate->addDays(skip),
                                                         a.dueDate->addDays(kDays - 1)),
               tail);
    }
  }
};

}  // namespace quelta

QTEST_GUILESS_MAIN(quelta::TestActivityRecurrence)
#include "tst_activity_recurrence.moc"
