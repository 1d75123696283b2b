/*
 * Checks the month calendar functions: the layout of a month in whole weeks starting on Monday,
 * the tone of a day, stepping between months and the localised titles. A grid is built from the
 * month to show, the selected date, today and an optional minimum date. The result is a flat list
 * of cells, seven to a row, in which blank cells pad the first and last weeks. The tests find a
 * day by its index in that list, so they depend on the count of leading blanks as much as on the
 * dates.
 */
#include "shared/pickers/month_grid.h"

#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;
namespace R = MonthCalendarRules;

// The month grid in every test time zone: the grid is made of calendar days, so a clock change neither
// drops nor repeats one.
class TestMonthGrid : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Leading is the number of blank cells before the 1st, from 0 for Monday to 6 for Sunday. Rows
  // is (leading + days) / 7 rounded up, so the grid height varies from 4 to 6 weeks: February 2027
  // fills exactly 28 cells.
  void shape_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("leading");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("rows");
    QTest::newRow("starts Monday, 30 days") << 2026 << 6 << 0 << 30 << 5;
    QTest::newRow("starts Monday, 28 days") << 2027 << 2 << 0 << 28 << 4;
    QTest::newRow("starts Tuesday") << 2026 << 9 << 1 << 30 << 5;
    QTest::newRow("starts Wednesday") << 2026 << 4 << 2 << 30 << 5;
    QTest::newRow("starts Thursday") << 2026 << 1 << 3 << 31 << 5;
    QTest::newRow("starts Friday") << 2026 << 5 << 4 << 31 << 5;
    // 5 + 31 = 36 cells, one more than five weeks hold, so a sixth row is needed.
    QTest::newRow("starts Saturday") << 2026 << 8 << 5 << 31 << 6;
    QTest::newRow("starts Sunday, clocks go forward") << 2026 << 3 << 6 << 31 << 6;
    QTest::newRow("clocks go back") << 2026 << 10 << 3 << 31 << 5;
    // Where clocks go forward at midnight, the day has no 00:00 in local time, so dates derived
    // from local midnights could slip. 3 + 30 = 33 cells still make five rows.
    QTest::newRow("a day that starts at 01:00 somewhere") << 2018 << 11 << 3 << 30 << 5;
    QTest::newRow("leap February") << 2028 << 2 << 1 << 29 << 5;
  }

  void shape() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, leading);
    QFETCH(int, days);
    QFETCH(int, rows);
    const CalendarDate first(year, month, 1);
    // The month is passed as its 10th day, which the grid must reduce to the 1st. The selected
    // date lies 40 days after the 1st and today 5 days before it, both outside a month of any
    // length, so no cell may carry either mark.
    const MonthGrid grid = R::monthGrid(first.addDays(9), first.addDays(40), first.addDays(-5), std::nullopt);
    QCOMPARE(grid.month, first);
    QCOMPARE(grid.rows(), rows);
    QCOMPARE(grid.cells.size(), rows * 7);
    for (int i = 0; i < grid.cells.size(); ++i) {
      const MonthDayCell& cell = grid.cells[i];
      // With three leading blanks, index 2 gives day 0, a blank, and index 3 gives day 1.
      const int day = i - leading + 1;
      if (day < 1 || day > days) {
        // Padding must equal a default cell in full, so it carries no date, weekend mark or tone
        // left over from a neighbouring month.
        QCOMPARE(cell, MonthDayCell{});
        continue;
      }
      QCOMPARE(cell.day, day);
      QCOMPARE(cell.date.year(), year);
      QCOMPARE(cell.date.month(), month);
      QCOMPARE(cell.date.day(), day);
      // Monday-first columns: the column is the weekday.
      QCOMPARE(cell.date.weekday(), i % 7 + 1);
      QCOMPARE(cell.weekend, i % 7 >= 5);
      QVERIFY(!cell.today && !cell.selected && !cell.disabled);
    }
  }

  // The rows fix an order of precedence: disabled, then selected, today, weekend and normal. The
  // 14th is a Saturday, yet it turns to today, selected or disabled as soon as one of those
  // applies.
  void tones_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("today");
    QTest::addColumn<int>("minDay");  // 0: none
    QTest::addColumn<DayTone>("tone");
    // March 2026: the 14th is a Saturday, the 16th a Monday.
    QTest::newRow("plain") << 16 << 20 << 25 << 0 << DayTone::normal;
    QTest::newRow("weekend") << 14 << 20 << 25 << 0 << DayTone::weekend;
    QTest::newRow("today") << 14 << 20 << 14 << 0 << DayTone::today;
    QTest::newRow("selected today") << 14 << 14 << 14 << 0 << DayTone::selected;
    QTest::newRow("before the minimum") << 14 << 20 << 25 << 15 << DayTone::disabled;
    // The minimum is inclusive: the 15th stays available and shows its ordinary Sunday tone.
    QTest::newRow("the minimum itself") << 15 << 20 << 25 << 15 << DayTone::weekend;
    QTest::newRow("selected before the minimum") << 10 << 10 << 10 << 15 << DayTone::disabled;
  }

  void tones() {
    QFETCH(int, day);
    QFETCH(int, selected);
    QFETCH(int, today);
    QFETCH(int, minDay);
    QFETCH(DayTone, tone);
    // The minimum date's time of day does not matter, only its calendar day.
    const std::optional<CalendarDate> minDate =
        minDay ? std::optional(CalendarDate(DateTime::local(2026, 3, minDay, 23, 59))) : std::nullopt;
    const MonthGrid grid = R::monthGrid(CalendarDate(2026, 3, 1), CalendarDate(2026, 3, selected),
                                        CalendarDate(2026, 3, today), minDate);
    // March 2026 starts on a Sunday, so six blanks precede the 1st. The 16th sits at index 6 + 16
    // - 1 = 21, the Monday column of the fourth row.
    const MonthDayCell& cell = grid.cells[6 + day - 1];
    QCOMPARE(cell.day, day);
    QCOMPARE(cell.tone, tone);
    QCOMPARE(cell.disabled, tone == DayTone::disabled);
  }

  // The minimum applies to whole months as well: with 15 March as the minimum, each day of
  // February is disabled and none of April is.
  void earlierMonthsAreDisabled() {
    const MonthGrid february = R::monthGrid(CalendarDate(2026, 2, 1), CalendarDate(2026, 3, 20),
                                            CalendarDate(2026, 3, 20), CalendarDate(2026, 3, 15));
    // Blank cells have day 0 and stay in their default state, so they are exempt from the check.
    for (const MonthDayCell& cell : february.cells)
      QVERIFY(cell.day == 0 || cell.disabled);
    const MonthGrid april = R::monthGrid(CalendarDate(2026, 4, 1), CalendarDate(2026, 3, 20),
                                         CalendarDate(2026, 3, 20), CalendarDate(2026, 3, 15));
    for (const MonthDayCell& cell : april.cells)
      QVERIFY(!cell.disabled);
  }

  void stepping_data() {
    QTest::addColumn<CalendarDate>("from");
    QTest::addColumn<int>("delta");
    QTest::addColumn<CalendarDate>("to");
    QTest::newRow("back over new year") << CalendarDate(2026, 1, 1) << -1 << CalendarDate(2025, 12, 1);
    QTest::newRow("forward over new year") << CalendarDate(2026, 12, 1) << 1 << CalendarDate(2027, 1, 1);
    // The delta may exceed a year: December plus 13 months passes two year ends and lands in
    // January 2028.
    QTest::newRow("a year and one") << CalendarDate(2026, 12, 1) << 13 << CalendarDate(2028, 1, 1);
    QTest::newRow("into the clock change") << CalendarDate(2026, 2, 1) << 1 << CalendarDate(2026, 3, 1);
  }

  void stepping() {
    QFETCH(CalendarDate, from);
    QFETCH(int, delta);
    QFETCH(CalendarDate, to);
    QCOMPARE(R::stepMonth(from, delta), to);
    QCOMPARE(R::firstOfMonth(CalendarDate(2026, 3, 31)), CalendarDate(2026, 3, 1));
  }

  // The month on show may have been browsed away from the selection. The old and the new selection
  // are compared by year and month together: May 2026 and May 2027 count as different months.
  void selectionMovesTheMonth() {
    const CalendarDate browsed(2026, 8, 1);
    // A new day in the same month as before keeps where the arrows went.
    QCOMPARE(R::monthAfterSelection(browsed, CalendarDate(2026, 5, 3), CalendarDate(2026, 5, 20)), browsed);
    // Another month shows that month.
    QCOMPARE(R::monthAfterSelection(browsed, CalendarDate(2026, 5, 3), CalendarDate(2027, 5, 3)),
             CalendarDate(2027, 5, 1));
  }

  // Russian titles need the standalone form of the month name with a capital letter, "Декабрь",
  // not the genitive "декабря" used in full dates. Weekday labels run from Monday to Sunday in
  // both languages.
  void titles() {
    QCOMPARE(R::monthTitle(CalendarDate(2026, 12, 1), u"en"_s), u"December 2026"_s);
    QCOMPARE(R::monthTitle(CalendarDate(2026, 12, 1), u"ru"_s), u"Декабрь 2026"_s);
    QCOMPARE(R::monthTitle(CalendarDate(2026, 3, 1), u"ru"_s), u"Март 2026"_s);
    QCOMPARE(R::weekdayLabels(false).first(), u"Mo"_s);
    QCOMPARE(R::weekdayLabels(true).last(), u"Вс"_s);
  }
};

QTEST_MAIN(TestMonthGrid)

#include "tst_month_grid.moc"
