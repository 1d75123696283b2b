/*
 * Drives the desktop and mobile shell states through the calls their controls would make, and
 * checks what they then report: mode, shown day, day count, calendar month, header flag and scroll
 * jump. No view is built. The states take their time from a ManualClock set to a fixed moment, so
 * today is known. A state keeps what earlier calls left in it, so the order of calls within a test
 * is part of what is tested. Rows around clock changes check that days are counted on the calendar
 * and not in steps of 24 hours.
 */
#include "core/time/calendar_date.h"
#include "core/time/clock.h"
#include "features/activities/presentation/shell/day_range_label.h"
#include "features/activities/presentation/shell/desktop_shell_state.h"
#include "features/activities/presentation/shell/mobile_shell_state.h"

#include <QTest>

#include <chrono>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Builds an activity with just enough set for the progress count. Without a time it is due on the
// day as a whole.
Activity dueOn(const QString& id, const CalendarDate& day, std::optional<DateTime> time = std::nullopt) {
  Activity a;
  a.id = id;
  a.title = id;
  a.createdAt = DateTime::local(2024, 1, 1);
  a.dueDate = day;
  a.dueTime = time;
  return a;
}

// The revision is given by hand, so a test can offer the same activities under a new number and
// see whether the state computes again.
ActivitiesSnapshot snapshotOf(QList<Activity> activities, quint64 revision) {
  ActivitiesSnapshot snapshot;
  snapshot.activities = std::move(activities);
  snapshot.revision = revision;
  return snapshot;
}

// The desktop state's selected day is a moment with a time of day; this drops the time so that
// tests compare dates only.
CalendarDate dateOf(const DateTime& value) {
  return CalendarDate(value);
}

}  // namespace

// The class has no fields. A slot that needs a state makes its own clock first and then the state
// on it, so the clock outlives the state and a later clock.set is seen through it.
class TestActivityShellsRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void dayRangeLabel_data() {
    QTest::addColumn<DateTime>("day");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("singleDay");  // -1 not given, 0 false, 1 true
    QTest::addColumn<QString>("expected");
    // The time, 08:30, differs from the 10:00 used as now, so the "today" rows also show that the
    // two are compared by date and not by moment.
    const DateTime may12 = DateTime::local(2025, 5, 12, 8, 30);
    QTest::newRow("today") << may12 << 1 << u"en"_s << -1 << u"Today, 12 May 2025"_s;
    QTest::newRow("today, late evening")
        << DateTime::local(2025, 5, 12, 23, 59) << 1 << u"en"_s << -1 << u"Today, 12 May 2025"_s;
    QTest::newRow("tomorrow, one day")
        << DateTime::local(2025, 5, 13) << 1 << u"en"_s << -1 << u"13 May 2025"_s;
    // A 0 asks for the range form even for one day, which writes the same date twice. The next row
    // does the opposite: a 1 gives the single-day label although the count is 3.
    QTest::newRow("one day as a range")
        << DateTime::local(2025, 5, 13) << 1 << u"en"_s << 0 << u"13\u201313 May 2025"_s;
    QTest::newRow("three days as one") << may12 << 3 << u"en"_s << 1 << u"Today, 12 May 2025"_s;
    QTest::newRow("in one month") << may12 << 3 << u"en"_s << -1 << u"12\u201314 May 2025"_s;
    QTest::newRow("across months") << DateTime::local(2025, 5, 30) << 4 << u"en"_s << -1
                                   << u"30 May \u2013 2 Jun 2025"_s;
    // 28 December plus six days is 3 January, and only the last day's year is written. Across
    // months the names are short, while a range inside one month has the full name, as in "24–30
    // October 2025".
    QTest::newRow("across the year") << DateTime::local(2025, 12, 28) << 7 << u"en"_s << -1
                                     << u"28 Dec \u2013 3 Jan 2026"_s;
    // The clocks go back on 26 October in Berlin and went back on 17 February 2018 in São Paulo.
    QTest::newRow("week with a clock change")
        << DateTime::local(2025, 10, 24) << 7 << u"en"_s << -1 << u"24\u201330 October 2025"_s;
    // The last day is the 14th plus six dates. Six steps of 24 hours from midnight would end at
    // 23:00 on the 19th in São Paulo, because one of those days has 25 hours, and the label would
    // be a day short.
    QTest::newRow("week with a southern clock change")
        << DateTime::local(2018, 2, 14) << 7 << u"en"_s << -1 << u"14\u201320 February 2018"_s;
    QTest::newRow("russian today") << may12 << 1 << u"ru"_s << -1 << u"Сегодня, 12 мая 2025"_s;
    QTest::newRow("russian range in one month") << may12 << 3 << u"ru"_s << -1 << u"12\u201314 мая 2025"_s;
    QTest::newRow("russian range across months")
        << DateTime::local(2025, 5, 30) << 4 << u"ru"_s << -1 << u"30 мая \u2013 2 июн. 2025"_s;
  }
  void dayRangeLabel() {
    QFETCH(DateTime, day);
    QFETCH(int, count);
    QFETCH(QString, locale);
    QFETCH(int, singleDay);
    QFETCH(QString, expected);
    const DateTime now = DateTime::local(2025, 5, 12, 10, 0);
    // The table can hold only a plain int, so −1 stands for an argument not given; the count then
    // decides between the day and the range form.
    const std::optional<bool> single = singleDay < 0 ? std::nullopt : std::optional<bool>(singleDay == 1);
    // The qualified name is required: inside this class a plain dayRangeLabel would find the test
    // slot and not the function under test.
    QCOMPARE(quelta::dayRangeLabel(day, count, now, locale, single), expected);
  }

  // Calendar, then list, then days: the list keeps the calendar's 30 days inside yet covers one day; the
  // days mode comes back to the slider's count.
  void desktopModesKeepTheirCounts() {
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    DesktopShellState state(clock);
    state.applyInitialMode(u"calendar"_s);
    QCOMPARE(state.mode(), DesktopDisplayMode::calendar);
    // The calendar sets the count to 30, but progress has no day range there, so progressDays is
    // empty.
    QCOMPARE(state.daysCount(), 30);
    QCOMPARE(state.progressDays(), std::nullopt);
    state.onModeChanged(DesktopDisplayMode::list);
    QCOMPARE(state.daysCount(), 30);
    QCOMPARE(state.progressDays(), 1);
    // One day forward although daysCount still says 30: the step in the list follows the single
    // day it covers.
    state.onNext();
    QCOMPARE(dateOf(state.selectedDay()), CalendarDate(2025, 5, 13));
    // The slider has not been touched yet, so the days mode opens with 1 and not with the
    // calendar's 30.
    state.onModeChanged(DesktopDisplayMode::days);
    QCOMPARE(state.daysCount(), 1);
    // The 5 has to survive the timeline, which itself covers one day. The state therefore keeps
    // the slider's count apart from the count now in use.
    state.onDaysCountChanged(5);
    state.onModeChanged(DesktopDisplayMode::timeline);
    QCOMPARE(state.daysCount(), 1);
    state.onModeChanged(DesktopDisplayMode::days);
    QCOMPARE(state.daysCount(), 5);
    // Steps are now five days: 13 May goes to the 18th, and two steps back pass the 13th and end
    // on the 8th.
    state.onNext();
    QCOMPARE(dateOf(state.selectedDay()), CalendarDate(2025, 5, 18));
    state.onPrev();
    state.onPrev();
    QCOMPARE(dateOf(state.selectedDay()), CalendarDate(2025, 5, 8));
    // The calendar takes the selected day's year and month and keeps its zoom.
    state.onCalendarZoomChanged(CalendarZoom::month);
    // The zoom was changed while the days mode was shown, and it must still hold when the calendar
    // opens. The month is stored as its first day, so 8 May gives 1 May.
    state.onModeChanged(DesktopDisplayMode::calendar);
    QCOMPARE(state.calendarZoom(), CalendarZoom::month);
    QCOMPARE(state.calendarMonth(), CalendarDate(2025, 5, 1));
  }

  // Sequences on the calendar: each row starts in the calendar mode on 12 May 2025 in the given zoom.
  void desktopCalendar_data() {
    // An op is a word, or a word and a date with one space between them. The year column is
    // checked in month zoom too, because the two have to move together.
    QTest::addColumn<CalendarZoom>("zoom");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<int>("year");
    QTest::addColumn<CalendarDate>("month");
    QTest::addColumn<CalendarZoom>("zoomAfter");
    // The day and the month zoom lead to December 2025; next then has to carry into January and
    // take the year to 2026.
    QTest::newRow("month zoom, December, next")
        << CalendarZoom::month << QStringList{u"day 2025-12-10"_s, u"month"_s, u"next"_s} << 2026
        << CalendarDate(2026, 1, 1) << CalendarZoom::month;
    QTest::newRow("then the year zoom shows the month's year")
        << CalendarZoom::month << QStringList{u"day 2025-12-10"_s, u"month"_s, u"next"_s, u"year"_s} << 2026
        << CalendarDate(2026, 1, 1) << CalendarZoom::year;
    // Five steps back from May pass April, March, February and January and end in December, so the
    // year drops to 2024.
    QTest::newRow("January, previous")
        << CalendarZoom::month << QStringList{u"prev"_s, u"prev"_s, u"prev"_s, u"prev"_s, u"prev"_s} << 2024
        << CalendarDate(2024, 12, 1) << CalendarZoom::month;
    // The shown year, 2027, is not the selected day's year, so the month zoom opens on January.
    // The next row stays in 2025 and opens on the selected day's May.
    QTest::newRow("year moved to 2027, then month zoom")
        << CalendarZoom::year << QStringList{u"next"_s, u"next"_s, u"month"_s} << 2027
        << CalendarDate(2027, 1, 1) << CalendarZoom::month;
    QTest::newRow("month zoom in the selected day's year")
        << CalendarZoom::year << QStringList{u"month"_s} << 2025 << CalendarDate(2025, 5, 1)
        << CalendarZoom::month;
    // Today brings the year and month back to those of the clock but leaves the zoom as it was;
    // the month zoom row below shows the same after three steps.
    QTest::newRow("year zoom moved, today") << CalendarZoom::year << QStringList{u"next"_s, u"today"_s}
                                            << 2025 << CalendarDate(2025, 5, 1) << CalendarZoom::year;
    QTest::newRow("month zoom moved, today")
        << CalendarZoom::month << QStringList{u"next"_s, u"next"_s, u"next"_s, u"today"_s} << 2025
        << CalendarDate(2025, 5, 1) << CalendarZoom::month;
    // A day picked in the year grid opens its month: 3 September switches the zoom to month and
    // shows 1 September.
    QTest::newRow("a day of the year grid") << CalendarZoom::year << QStringList{u"yearday 2025-09-03"_s}
                                            << 2025 << CalendarDate(2025, 9, 1) << CalendarZoom::month;
  }
  void desktopCalendar() {
    QFETCH(CalendarZoom, zoom);
    QFETCH(QStringList, ops);
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    DesktopShellState state(clock);
    state.applyInitialMode(u"calendar"_s);
    // A year row needs no call, as the calendar opens in the year zoom.
    if (zoom == CalendarZoom::month)
      state.onCalendarZoomChanged(CalendarZoom::month);
    for (const QString& op : ops) {
      const QStringList parts = op.split(u' ');
      // A lambda, so that the date is read only by the ops that have one. For a plain "next" the
      // split gives a single empty field, and f[1] would be out of range.
      const auto dayArg = [&] {
        const QStringList f = parts.value(1).split(u'-');
        return DateTime::local(f[0].toInt(), f[1].toInt(), f[2].toInt());
      };
      // A word that matches no branch changes nothing and reports nothing, so a new op in the
      // table needs a branch here.
      if (parts[0] == u"next")
        state.onNext();
      else if (parts[0] == u"prev")
        state.onPrev();
      else if (parts[0] == u"today")
        state.onToday();
      else if (parts[0] == u"month")
        state.onCalendarZoomChanged(CalendarZoom::month);
      else if (parts[0] == u"year")
        state.onCalendarZoomChanged(CalendarZoom::year);
      else if (parts[0] == u"day")
        state.onDaySelected(dayArg());
      else if (parts[0] == u"yearday")
        state.onYearDaySelected(dayArg());
    }
    // QTEST compares with the column of that name in the current row, which is why year, month and
    // zoomAfter are not fetched above.
    QTEST(state.calendarYear(), "year");
    QTEST(state.calendarMonth(), "month");
    QTEST(state.calendarZoom(), "zoomAfter");
    QCOMPARE(state.mode(), DesktopDisplayMode::calendar);
  }

  void desktopVisibleColumns() {
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    DesktopShellState state(clock);
    state.applyInitialMode(u"days"_s);
    state.onDaysCountChanged(7);
    QCOMPARE(state.visibleColumns(), 7);
    // Five columns were asked for, but a range of three days has only three to show, so the
    // smaller number counts.
    state.onVisibleColumnsChanged(5);
    state.onDaysCountChanged(3);
    QCOMPARE(state.visibleColumns(), 3);
    QCOMPARE(state.lastDaysCount(), 3);

    // A second state whose columns were not chosen: the setting stays empty through both slider
    // moves, and the visible columns follow the count.
    DesktopShellState unset(clock);
    unset.applyInitialMode(u"days"_s);
    unset.onDaysCountChanged(7);
    unset.onDaysCountChanged(3);
    QCOMPARE(unset.visibleColumnsSet(), std::nullopt);
    QCOMPARE(unset.visibleColumns(), 3);
  }

  void desktopInitialDueDate_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<std::optional<DateTime>>("expected");
    // The date comes from the selected day and the time from the clock; the selected 07:30 and the
    // clock's 450 milliseconds are both dropped.
    QTest::newRow("days") << u"days"_s << std::optional(DateTime::local(2025, 5, 14, 14, 5, 9));
    QTest::newRow("timeline") << u"timeline"_s << std::optional(DateTime::local(2025, 5, 14, 14, 5, 9));
    // The empty optional is spelled out with its type because a row's value must have exactly the
    // column's type, which std::nullopt has not.
    QTest::newRow("list") << u"list"_s << std::optional<DateTime>();
    QTest::newRow("calendar") << u"calendar"_s << std::optional<DateTime>();
  }
  void desktopInitialDueDate() {
    QFETCH(QString, mode);
    ManualClock clock(DateTime::local(2025, 5, 12, 9, 0));
    DesktopShellState state(clock);
    state.applyInitialMode(mode);
    state.onDaySelected(DateTime::local(2025, 5, 14, 7, 30));
    // The clock moves on after the day was selected, so the expected 14:05:09 shows that the time
    // is read when the due date is asked for.
    clock.set(DateTime::local(2025, 5, 12, 14, 5, 9, 450));
    QTEST(state.getInitialDueDateForNewActivity(), "expected");
  }

  // Next from midnight of a day on which the clocks go back: the following date, in every test zone.
  void desktopNextAcrossClockChange_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<CalendarDate>("from");
    QTest::addColumn<int>("days");
    QTest::addColumn<CalendarDate>("expected");
    // The 26th has 25 hours in Berlin: midnight plus 24 hours is 23:00 on the same date, and next
    // would seem to do nothing.
    QTest::newRow("timeline, Berlin")
        << u"timeline"_s << CalendarDate(2025, 10, 26) << 1 << CalendarDate(2025, 10, 27);
    QTest::newRow("list, São Paulo") << u"list"_s << CalendarDate(2018, 2, 17) << 1
                                     << CalendarDate(2018, 2, 18);
    QTest::newRow("days, a week") << u"days"_s << CalendarDate(2025, 10, 24) << 7
                                  << CalendarDate(2025, 10, 31);
    // Going back, the short day matters: in Berlin seven times 24 hours before midnight on 1 April
    // is 23:00 on 24 March, one date too early.
    QTest::newRow("days, back over the spring change")
        << u"days"_s << CalendarDate(2025, 4, 1) << -7 << CalendarDate(2025, 3, 25);
  }
  void desktopNextAcrossClockChange() {
    QFETCH(QString, mode);
    QFETCH(CalendarDate, from);
    QFETCH(int, days);
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    DesktopShellState state(clock);
    state.applyInitialMode(mode);
    // The sign of days only chooses next or previous, and its size sets the slider. The other
    // modes step by one day, so their rows use 1.
    if (mode == u"days")
      state.onDaysCountChanged(std::abs(days));
    state.onDaySelected(from.value());
    if (days > 0)
      state.onNext();
    else
      state.onPrev();
    QTEST(dateOf(state.selectedDay()), "expected");
  }

  void desktopProgressIsMemoised() {
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    DesktopShellState state(clock);
    state.applyInitialMode(u"timeline"_s);
    // One of the two activities on 12 May is completed, with both the status and that date set, so
    // the progress is 0.5.
    Activity done = dueOn(u"a"_s, CalendarDate(2025, 5, 12));
    done.status = ActivityStatus::completed;
    done.completedDates = {CalendarDate(2025, 5, 12)};
    const ActivitiesSnapshot first = snapshotOf({done, dueOn(u"b"_s, CalendarDate(2025, 5, 12))}, 1);
    QCOMPARE(state.rangeProgress(first), 0.5);
    QCOMPARE(state.rangeProgress(first), 0.5);
    QCOMPARE(state.progressComputations(), 1);
    // The kept result has to be found by date. If the moment were part of the key, pressing Today
    // would compute again.
    state.onToday();  // same date, another moment
    state.rangeProgress(first);
    QCOMPARE(state.progressComputations(), 1);
    // Nothing is due on the 13th, which gives 0.0, but this is a real computation and the counter
    // rises to 2.
    state.onNext();
    QCOMPARE(state.rangeProgress(first), 0.0);
    QCOMPARE(state.progressComputations(), 2);
    state.onPrev();
    // The activities are unchanged but the revision is 2, so the kept result must not be used. The
    // value is ignored here; only the counter matters.
    state.rangeProgress(snapshotOf(first.activities, 2));
    QCOMPARE(state.progressComputations(), 3);
    // The calendar has no progress range, so 0.0 comes back without a computation and the counter
    // stays at 3.
    state.onModeChanged(DesktopDisplayMode::calendar);
    QCOMPARE(state.rangeProgress(first), 0.0);
    QCOMPARE(state.progressComputations(), 3);
  }

  void mobileOpening_data() {
    QTest::addColumn<bool>("isList");
    QTest::addColumn<TimelineDisplayMode>("display");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("daysCount");
    QTest::addColumn<FloatingBarState>("bar");
    QTest::newRow("calendar") << false << TimelineDisplayMode::calendar << u"calendar"_s << 30
                              << FloatingBarState::calendar;
    QTest::newRow("days") << false << TimelineDisplayMode::days << u"days"_s << 1
                          << FloatingBarState::timelineOrDays;
    // The list view hides the display mode beneath it: the key and the bar are the list's although
    // the display is the timeline.
    QTest::newRow("list") << true << TimelineDisplayMode::timeline << u"list"_s << 1
                          << FloatingBarState::list;
  }
  void mobileOpening() {
    QFETCH(bool, isList);
    QFETCH(TimelineDisplayMode, display);
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    MobileShellState state(clock, isList, display);
    QCOMPARE(state.startDay(), CalendarDate(2025, 5, 12));
    QTEST(state.activeModeKey(), "key");
    QTEST(state.daysCount(), "daysCount");
    QTEST(state.floatingBarState(), "bar");
    // This holds for the calendar row too: opening on the calendar leaves the header open, while
    // choosing it later collapses it, as mobileCalendarChoice checks.
    QVERIFY(!state.headerCollapsed());
  }

  // Days display with 3 days, the list from the header's picker, then days again.
  void mobileListOverDays() {
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    MobileShellState state(clock, false, TimelineDisplayMode::timeline);
    QList<bool> told;
    // Collects what the state reports to its owner when the view changes between list and display.
    state.onViewModeChanged = [&](bool isList) { told << isList; };
    QCOMPARE(state.changeDisplayModeFromBar(TimelineDisplayMode::days), ShellScrollJump::toTopAfterFrame);
    QCOMPARE(state.onDaysCountChanged(3), ShellScrollJump::toTopAfterFrame);
    // With three days chosen, the bar steps three days: 12 May goes to the 15th.
    state.modeBarNext();
    QCOMPARE(state.startDay(), CalendarDate(2025, 5, 15));
    QCOMPARE(state.toggleViewModeFromBar(), ShellScrollJump::toTopNow);
    QCOMPARE(told, QList<bool>{true});
    // The list shows one day while the chosen three stay remembered, so the next step is a single
    // day, to the 16th.
    QCOMPARE(state.shownDaysCount(), 1);
    QCOMPARE(state.activeModeKey(), u"list"_s);
    QCOMPARE(state.floatingBarState(), FloatingBarState::list);
    state.modeBarNext();
    QCOMPARE(state.startDay(), CalendarDate(2025, 5, 16));
    state.floatingPrev();
    QCOMPARE(state.startDay(), CalendarDate(2025, 5, 15));
    // Back to days from the header: today, three days, no jump because the list was shown.
    QCOMPARE(state.changeDisplayModeFromBar(TimelineDisplayMode::days), ShellScrollJump::none);
    // The switch also leaves the list, brings back the remembered three days and drops the 15th
    // for today's date.
    QVERIFY(!state.isListMode());
    QCOMPARE(state.daysCount(), 3);
    QCOMPARE(state.startDay(), CalendarDate(2025, 5, 12));
    // The timeline from the header leaves the scroll alone.
    QCOMPARE(state.changeDisplayModeFromBar(TimelineDisplayMode::timeline), ShellScrollJump::none);
    QCOMPARE(state.daysCount(), 1);
  }

  void mobileCalendarChoice_data() {
    QTest::addColumn<bool>("fromFloatingBar");
    QTest::addColumn<CalendarDate>("startDay");
    // The start is moved to the 20th first, so that the kept day, the first of the month and
    // today, the 12th, can be told apart.
    QTest::newRow("floating bar keeps the day") << true << CalendarDate(2025, 5, 20);
    QTest::newRow("header picker takes the month's first day") << false << CalendarDate(2025, 5, 1);
  }
  void mobileCalendarChoice() {
    QFETCH(bool, fromFloatingBar);
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    MobileShellState state(clock, false, TimelineDisplayMode::timeline);
    state.setStartDay(DateTime::local(2025, 5, 20));
    if (fromFloatingBar)
      state.floatingSelectDisplayMode(TimelineDisplayMode::calendar);
    else
      state.changeDisplayModeFromBar(TimelineDisplayMode::calendar);
    QTEST(state.startDay(), "startDay");
    QCOMPARE(state.displayMode(), TimelineDisplayMode::calendar);
    QCOMPARE(state.daysCount(), 30);
    // Both ways of choosing the calendar end the same apart from the day: 30 days, a collapsed
    // header and no due date for a new activity.
    QVERIFY(state.headerCollapsed());
    QCOMPARE(state.getInitialDueDateForNewActivity(), std::nullopt);
  }

  // The floating bar in the calendar: the list comes over a one-day days display starting today.
  void mobileFloatingBarFromCalendar() {
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    MobileShellState state(clock, false, TimelineDisplayMode::calendar);
    QList<bool> told;
    state.onViewModeChanged = [&](bool isList) { told << isList; };
    // Away from today, so the 12 May expected below proves that the start day was reset.
    state.setStartDay(DateTime::local(2025, 6, 3));
    QCOMPARE(state.floatingSelectList(), ShellScrollJump::toTopNow);
    QCOMPARE(told, QList<bool>{true});
    QVERIFY(state.isListMode());
    // The display under the list becomes days here. That differs from selectMode, which in
    // mobileEmbeddedSelectMode keeps the calendar under the list.
    QCOMPARE(state.displayMode(), TimelineDisplayMode::days);
    QCOMPARE(state.daysCount(), 1);
    QCOMPARE(state.startDay(), CalendarDate(2025, 5, 12));
    QVERIFY(!state.headerCollapsed());

    // The same start but straight to the days display, which asks for the jump after the frame and
    // opens the header again.
    MobileShellState again(clock, false, TimelineDisplayMode::calendar);
    QCOMPARE(again.floatingSelectDisplayMode(TimelineDisplayMode::days), ShellScrollJump::toTopAfterFrame);
    QCOMPARE(again.displayMode(), TimelineDisplayMode::days);
    QVERIFY(!again.headerCollapsed());
  }

  // A display mode from the floating bar over a scrolled page clears the header flag until the next
  // scroll above 113 px.
  void mobileFloatingBarHidesAfterModeChange() {
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    MobileShellState state(clock, false, TimelineDisplayMode::timeline);
    QVERIFY(state.onScroll(400));
    QVERIFY(state.headerCollapsed());
    // No jump is asked for, so the flag can be clear while the page is still scrolled. It then
    // takes an offset above 113 to set it again: 100 is not enough, 114 is.
    QCOMPARE(state.floatingSelectDisplayMode(TimelineDisplayMode::days), ShellScrollJump::none);
    QVERIFY(!state.headerCollapsed());
    QVERIFY(!state.onScroll(100));
    QVERIFY(state.onScroll(114));
    // From the list's bar the flag follows the offset instead.
    state.toggleViewMode();
    // 90 is above the 80 px at which the header opens again, so leaving the list ends with the
    // flag set.
    state.setScrollOffset(90);
    state.floatingSelectDisplayMode(TimelineDisplayMode::days);
    QVERIFY(state.headerCollapsed());
  }

  void mobileHeaderCollapse_data() {
    QTest::addColumn<TimelineDisplayMode>("display");
    QTest::addColumn<QList<double>>("offsets");
    QTest::addColumn<QList<bool>>("flags");
    // The header collapses above 113 and opens again at 80 or less. Between them the flag keeps
    // its value: 100 leaves it open, while 90 after 120 leaves it collapsed. With a single limit,
    // small moves around it would make the header flicker.
    QTest::newRow("hysteresis") << TimelineDisplayMode::timeline << QList<double>{100, 120, 90, 79}
                                << QList<bool>{false, true, true, false};
    // Tests both limits from each side: 113 itself does not collapse the header, and 80 itself
    // opens it.
    QTest::newRow("at the edges") << TimelineDisplayMode::days << QList<double>{113, 113.5, 80.5, 80}
                                  << QList<bool>{false, true, true, false};
    QTest::newRow("never in the calendar")
        << TimelineDisplayMode::calendar << QList<double>{120, 0, 300} << QList<bool>{false, false, false};
  }
  void mobileHeaderCollapse() {
    QFETCH(TimelineDisplayMode, display);
    QFETCH(QList<double>, offsets);
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    MobileShellState state(clock, false, display);
    QList<bool> flags;
    // One state takes the offsets in turn, since the result for an offset depends on the ones
    // before it.
    for (double offset : offsets) {
      state.onScroll(offset);
      flags << state.headerCollapsed();
    }
    QTEST(flags, "flags");
    // An empty optional means there is no offset to judge, and onScroll answers false.
    QVERIFY(!state.onScroll(std::nullopt));
  }

  void mobileDaysSlider() {
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    MobileShellState state(clock, false, TimelineDisplayMode::days);
    QCOMPARE(state.onDaysCountChanged(5), ShellScrollJump::toTopAfterFrame);
    // Moving the slider down to 1 must not fall back to the timeline: the display stays days and
    // the slider stays available.
    QCOMPARE(state.onDaysCountChanged(1), ShellScrollJump::toTopAfterFrame);
    QCOMPARE(state.displayMode(), TimelineDisplayMode::days);
    QCOMPARE(state.daysCount(), 1);
    QVERIFY(state.modeBarHasDaysSlider());
    // One day in the timeline display changes nothing.
    MobileShellState timeline(clock, false, TimelineDisplayMode::timeline);
    QCOMPARE(timeline.onDaysCountChanged(1), ShellScrollJump::none);
    QCOMPARE(timeline.displayMode(), TimelineDisplayMode::timeline);
    QVERIFY(!timeline.modeBarHasDaysSlider());
    // Fourteen at most, kept while another display is shown.
    state.onDaysCountChanged(14);
    // The timeline covers one day, so the 14 has to be remembered apart from the count in use to
    // come back here.
    state.applyDisplayMode(TimelineDisplayMode::timeline);
    state.applyDisplayMode(TimelineDisplayMode::days);
    QCOMPARE(state.daysCount(), 14);
  }

  void mobileScrollToActivity_data() {
    QTest::addColumn<std::optional<CalendarDate>>("dueDate");
    QTest::addColumn<std::optional<DateTime>>("dueTime");
    QTest::addColumn<double>("maxOffset");
    QTest::addColumn<std::optional<CalendarDate>>("moveTo");
    QTest::addColumn<double>("target");
    const CalendarDate other(2025, 5, 20);
    // An hour is 80 px high and 140 px are kept above the activity: 9.5 × 80 − 140 = 620.
    QTest::newRow("another day at 09:30")
        << std::optional(other) << std::optional(DateTime::local(2025, 5, 20, 9, 30)) << 2000.0
        << std::optional(other) << 620.0;
    // The same 620, but the page can scroll no further than 500.
    QTest::newRow("clamped to the largest offset")
        << std::optional(other) << std::optional(DateTime::local(2025, 5, 20, 9, 30)) << 500.0
        << std::optional(other) << 500.0;
    // 1 × 80 − 140 is −60, held at 0. The activity is due on the day already shown, so there is no
    // day to move to.
    QTest::newRow("early in the day")
        << std::optional(CalendarDate(2025, 5, 12)) << std::optional(DateTime::local(2025, 5, 12, 1, 0))
        << 2000.0 << std::optional<CalendarDate>() << 0.0;
    // A date without a time goes to the top of its day; the current time is used only when there
    // is no date either.
    QTest::newRow("dated, no time") << std::optional(other) << std::optional<DateTime>() << 2000.0
                                    << std::optional(other) << 0.0;
    // Now is 10:45: (10.75 × 80) − 140.
    QTest::newRow("undated") << std::optional<CalendarDate>() << std::optional<DateTime>() << 2000.0
                             << std::optional<CalendarDate>() << 720.0;
  }
  void mobileScrollToActivity() {
    QFETCH(std::optional<CalendarDate>, dueDate);
    QFETCH(std::optional<DateTime>, dueTime);
    QFETCH(double, maxOffset);
    // The current time matters only to the undated row; the start day it gives, 12 May, is what
    // the due dates are compared with.
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 45));
    MobileShellState state(clock, false, TimelineDisplayMode::timeline);
    Activity activity;
    activity.id = u"a"_s;
    activity.dueDate = dueDate;
    activity.dueTime = dueTime;
    QTEST(state.dayToShowFor(activity), "moveTo");
    QTEST(state.scrollTargetFor(activity, maxOffset), "target");
  }

  // The due date takes the time of the clock's last renewal, in the list view over the timeline display.
  void mobileInitialDueDate() {
    ManualClock clock(DateTime::local(2025, 5, 1, 9, 0));
    MobileShellState state(clock, true, TimelineDisplayMode::timeline);
    state.setStartDay(DateTime::local(2025, 5, 3));
    clock.set(DateTime::local(2025, 5, 1, 10, 41, 7));
    // tick copies the clock into the state. The clock then moves to 10:42:30 without another tick,
    // so both results below keep 10:41:07. The desktop state differs: it needs no tick before it
    // gives the new time.
    state.tick();
    clock.set(DateTime::local(2025, 5, 1, 10, 42, 30));
    QCOMPARE(state.getInitialDueDateForNewActivity(), std::optional(DateTime::local(2025, 5, 3, 10, 41, 7)));
    QCOMPARE(state.now(), DateTime::local(2025, 5, 1, 10, 41, 7));
  }

  // The tag page's shell: the list over the calendar display, and its paging.
  void mobileEmbeddedSelectMode() {
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    MobileShellState state(clock, true, TimelineDisplayMode::timeline);
    // The list is already shown, so choosing it again asks for no jump.
    QCOMPARE(state.selectMode(u"list"_s), ShellScrollJump::none);
    state.selectMode(u"calendar"_s);
    QCOMPARE(state.activeModeKey(), u"calendar"_s);
    QCOMPARE(state.startDay(), CalendarDate(2025, 5, 1));
    // A page is a month while the calendar is shown, so −1 goes from 1 May to 1 April.
    state.shiftDaysByPage(-1);
    QCOMPARE(state.startDay(), CalendarDate(2025, 4, 1));
    QCOMPARE(state.selectMode(u"list"_s), ShellScrollJump::toTopNow);
    QCOMPARE(state.activeModeKey(), u"list"_s);
    QCOMPARE(state.displayMode(), TimelineDisplayMode::calendar);
    QCOMPARE(state.floatingBarState(), FloatingBarState::list);
    // The calendar is still the display under the list, and that is enough to give no due date;
    // over the timeline, in mobileInitialDueDate, the list does give one.
    QCOMPARE(state.getInitialDueDateForNewActivity(), std::nullopt);
    // In the list a page is one day even over the calendar: 1 April plus 2 is the 3rd.
    state.shiftDaysByPage(2);
    QCOMPARE(state.startDay(), CalendarDate(2025, 4, 3));
    // Choosing days starts again from today, 12 May. With four days to a page, −1 then gives 8
    // May.
    state.selectMode(u"days"_s);
    state.onDaysCountChanged(4);
    state.shiftDaysByPage(-1);
    QCOMPARE(state.startDay(), CalendarDate(2025, 5, 8));
  }

  void mobileNextAcrossClockChange_data() {
    QTest::addColumn<CalendarDate>("from");
    QTest::addColumn<CalendarDate>("expected");
    // As on the desktop, a step of 24 hours from midnight would end at 23:00 on the same date.
    QTest::newRow("Berlin autumn") << CalendarDate(2025, 10, 26) << CalendarDate(2025, 10, 27);
    QTest::newRow("São Paulo summer's end") << CalendarDate(2018, 2, 17) << CalendarDate(2018, 2, 18);
  }
  void mobileNextAcrossClockChange() {
    QFETCH(CalendarDate, from);
    ManualClock clock(DateTime::local(2025, 5, 12, 10, 0));
    MobileShellState state(clock, false, TimelineDisplayMode::timeline);
    state.setStartDay(from.value());
    state.floatingNext();
    QTEST(state.startDay(), "expected");
    // Goes back with the other bar's button, so the two bars have to agree on the size of a step.
    state.modeBarPrev();
    QCOMPARE(state.startDay(), from);
  }
};

// Called by a runner, as there is no main here; the result is qExec's, 0 when no test failed.
int runActivityShellsRules(int argc, char** argv) {
  TestActivityShellsRules test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_activity_shells_rules.moc"
