/*
 * Table-driven checks of the timeline's arithmetic: pixels to times and back, growth and
 * scrolling, dragging, line and label placement, pill geometry, confetti and the lookup of visible
 * spans. Most tests have a companion that fills a table of rows, and the test body reads one row,
 * calls a free function or a small value type and compares the result. The x values share one
 * strip layout: a day is 1200 px, an hour 50 px, and with seven days before the anchor, offset 0
 * starts at 8400. Tests share no state, so each can run alone. Only the drag tests feed one object
 * a sequence of calls whose order matters.
 */
#include "shared/timeline/confetti.h"
#include "shared/timeline/drag_tracker.h"
#include "shared/timeline/infinite_scroll.h"
#include "shared/timeline/pill_card.h"
#include "shared/timeline/scroll_aids.h"
#include "shared/timeline/span_window.h"
#include "shared/timeline/timeline_layers.h"
#include "shared/timeline/timeline_metrics.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace quelta;
using namespace Qt::StringLiterals;

using OptDouble = std::optional<double>;
// Qt Test carries table columns through QMetaType, so a type used with addColumn and QFETCH has to
// be known to it. The macro specialises a Qt template and therefore has to stand at global scope,
// outside the namespace below.
Q_DECLARE_METATYPE(OptDouble)
Q_DECLARE_METATYPE(quelta::CalendarDate)
Q_DECLARE_METATYPE(TimelineGrowth)

namespace {
// Taken from the metrics, while many rows below write 1200, 8400 or 18000 out as numbers. A change
// of the day width needs those rows worked out again.
constexpr double kDay = TimelineMetrics::dayWidth;
// Gives times a readable form for failure messages. Seconds are not printed, so two times within
// the same minute compare as equal here.
QString text(const DateTime& t) {
  const DateFields f = t.fields();
  return QStringLiteral("%1-%2-%3 %4:%5")
      .arg(f.year)
      .arg(f.month, 2, 10, QLatin1Char('0'))
      .arg(f.day, 2, 10, QLatin1Char('0'))
      .arg(f.hour, 2, 10, QLatin1Char('0'))
      .arg(f.minute, 2, 10, QLatin1Char('0'));
}
}  // namespace

// Registered once per test time zone: the strip steps by calendar days, so the faults hide in zones whose
// clocks change (Berlin in March and October, Sao Paulo's former midnight changes, none in Kolkata).
class TestTimelineRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test pairs a slot with its table by name: the slot ending in _data runs first, then the
  // test runs once for each row. Renaming one without the other cuts the test off from its rows.
  void widthForSpan_data();
  void widthForSpan();
  void widthOfASpanAcrossFarYears();
  void dateTimeAt_data();
  void dateTimeAt();
  void snappedTimeOn_data();
  void snappedTimeOn();
  void everyColumnIsADifferentDayAcrossClockChanges_data();
  void everyColumnIsADifferentDayAcrossClockChanges();
  void growthStartsOnlyNearAnEndWhenAllowed_data();
  void growthStartsOnlyNearAnEndWhenAllowed();
  void pastGrowthKeepsTheTimeUnderThePointer();
  void includeDayOffsetsWidensAndShifts_data();
  void includeDayOffsetsWidensAndShifts();
  void clampToLowerNeverInverts_data();
  void clampToLowerNeverInverts();
  void dragTracker_data();
  void dragTracker();
  void autoScroll_data();
  void autoScroll();
  void snapFling_data();
  void snapFling();
  void visibleDaysFollowTheViewport_data();
  void visibleDaysFollowTheViewport();
  void sameDrawingAWholeDayAway_data();
  void sameDrawingAWholeDayAway();
  void verticalLinesOnlyInView();
  void hourLabelsCulledAndWeighted();
  void gridFrameFollowsScroll_data();
  void gridFrameFollowsScroll();
  void nowLines_data();
  void nowLines();
  void nowPulse_data();
  void nowPulse();
  void dayHeaders_data();
  void dayHeaders();
  void pinnedDayHeaders_data();
  void pinnedDayHeaders();
  void pillTitleWidth_data();
  void pillTitleWidth();
  void pillContentRect_data();
  void pillContentRect();
  void pillColors();
  void confettiStartsAtTheOriginAndFalls();
  void confettiMotion_data();
  void confettiMotion();
  void spanWindowRunFollowsTheWindow();
};

void TestTimelineRules::widthForSpan_data() {
  QTest::addColumn<qint64>("seconds");  // -1: no end
  QTest::addColumn<double>("width");
  QTest::newRow("no end") << qint64(-1) << 120.0;
  // 10 minutes would be 600 / 3600 * 50 = 8.33 px; the width is held at 12.5 px, which is what 15
  // minutes take.
  QTest::newRow("10 min is the minimum") << qint64(600) << 12.5;
  QTest::newRow("90 min") << qint64(5400) << 75.0;
  // A negative span gets the minimum too, so a pill never has a negative width.
  QTest::newRow("end before start") << qint64(-3600 * 2) << 12.5;
  // Whole minutes count and the seconds are cut off: 29 / 60 * 50 = 24.17 px, not the 25 px that
  // rounding to 30 minutes would give.
  QTest::newRow("29:59 counts 29 min") << qint64(29 * 60 + 59) << 29 / 60.0 * 50;
  QTest::newRow("no upper bound") << qint64(3 * 86400) << 3 * 1200.0;
}

void TestTimelineRules::widthForSpan() {
  QFETCH(qint64, seconds);
  QFETCH(double, width);
  // In Berlin this is an hour before the clocks jump from 02:00 to 03:00. The ends are made by
  // adding elapsed seconds, so 90 minutes must stay 75 px although the wall clock moves on by two
  // and a half hours.
  const DateTime start = DateTime::local(2026, 3, 29, 1, 0);
  const std::optional<DateTime> end =
      seconds == -1 ? std::nullopt : std::optional(start.add(std::chrono::seconds(seconds)));
  // QCOMPARE on doubles allows a tiny relative error, so thirds such as 29 / 60 pass. An expected
  // 0.0 gets no such slack and has to be met exactly, which matters for the zero rows in the
  // tables below.
  QCOMPARE(TimelineMetrics::widthForSpan(start, end), width);
}

// 400,000 years is more than 64 bits of microseconds hold: the span counts as the longest one that fits.
void TestTimelineRules::widthOfASpanAcrossFarYears() {
  const double width =
      TimelineMetrics::widthForSpan(DateTime::utc(-200000, 1, 1), DateTime::utc(200000, 1, 1));
  // The integer division comes first because the span is cut to whole minutes: 153,722,867,280
  // minutes are 2,562,047,788 hours, or 128,102,389,400 px.
  QCOMPARE(width, double(std::numeric_limits<qint64>::max() / 60'000'000) / 60 * 50);
}

void TestTimelineRules::dateTimeAt_data() {
  QTest::addColumn<CalendarDate>("origin");
  QTest::addColumn<double>("x");
  QTest::addColumn<QString>("expected");
  const CalendarDate plain(2026, 6, 10);
  QTest::newRow("anchor midnight") << plain << 7 * kDay << u"2026-06-10 00:00"_s;
  // 637.5 px into the day is 637.5 / 50 = 12.75 hours, already on a quarter hour.
  QTest::newRow("12:45") << plain << 7 * kDay + 637.5 << u"2026-06-10 12:45"_s;
  // 1195 / 50 = 23.9 hours or 1434 minutes, which is 95.6 quarters. That rounds to 96, the
  // midnight that belongs to the next day.
  QTest::newRow("23:54 rolls to the next day") << plain << 7 * kDay + 1195 << u"2026-06-11 00:00"_s;
  // 1190 px are 1428 minutes or 95.2 quarters, so rounding gives 95 and the day is kept.
  QTest::newRow("23:45 stays") << plain << 7 * kDay + 1190 << u"2026-06-10 23:45"_s;
  QTest::newRow("strip start") << plain << 0.0 << u"2026-06-03 00:00"_s;
  // Positions before the strip go on counting days backwards: -600 is the middle of the column
  // before 3 June. Truncating the division toward zero instead of flooring it would pick the wrong
  // day.
  QTest::newRow("left of the strip") << plain << -600.0 << u"2026-06-02 12:00"_s;
  // Berlin springs forward on 29 March, Sao Paulo's last change was in February 2019: the columns after
  // them must still be the next calendar days.
  const CalendarDate spring(2026, 3, 26);
  // Column 10 is offset 3 from 26 March, and 600 px in is noon by the wall clock. Adding 3.5 times
  // 24 hours to the anchor's midnight would give 13:00 in Berlin.
  QTest::newRow("after spring forward") << spring << 10 * kDay + 600 << u"2026-03-29 12:00"_s;
  QTest::newRow("after fall back") << CalendarDate(2026, 10, 22) << 11 * kDay + 900 << u"2026-10-26 18:00"_s;
  QTest::newRow("Sao Paulo 2018 change")
      << CalendarDate(2018, 10, 31) << 11 * kDay + 300 << u"2018-11-04 06:00"_s;
}

void TestTimelineRules::dateTimeAt() {
  QFETCH(CalendarDate, origin);
  QFETCH(double, x);
  QFETCH(QString, expected);
  QCOMPARE(text(TimelineMetrics::dateTimeAt(origin, 7, x)), expected);
}

void TestTimelineRules::snappedTimeOn_data() {
  QTest::addColumn<double>("minutes");
  QTest::addColumn<QString>("expected");
  QTest::newRow("half goes away from zero") << 7.5 << u"2026-06-10 00:15"_s;
  QTest::newRow("below half") << 7.4 << u"2026-06-10 00:00"_s;
  // Minutes are not limited to one day: 1440 carries into the next date, and 3000 minutes, being
  // 50 hours, land two days and two hours on.
  QTest::newRow("1440 is the next midnight") << 1440.0 << u"2026-06-11 00:00"_s;
  QTest::newRow("beyond the next day") << 3000.0 << u"2026-06-12 02:00"_s;
  // -7.5 rounds to -15 minutes, not to 0, so the result falls on the evening before. Rounding
  // halves upward would give midnight of the 10th.
  QTest::newRow("negative half") << -7.5 << u"2026-06-09 23:45"_s;
}

void TestTimelineRules::snappedTimeOn() {
  QFETCH(double, minutes);
  QFETCH(QString, expected);
  QCOMPARE(text(TimelineMetrics::snappedTimeOn(CalendarDate(2026, 6, 10), minutes)), expected);
}

void TestTimelineRules::everyColumnIsADifferentDayAcrossClockChanges_data() {
  QTest::addColumn<CalendarDate>("anchor");
  QTest::newRow("March") << CalendarDate(2026, 3, 29);
  QTest::newRow("October") << CalendarDate(2026, 10, 25);
  // Sao Paulo's clocks went forward at midnight on this date, so the day has no 00:00. Code that
  // builds a column from its local midnight has to cope with that.
  QTest::newRow("Sao Paulo November 2018") << CalendarDate(2018, 11, 4);
  // The clocks went back at the midnight ending this day, so it has 25 hours and its last hour
  // occurs twice.
  QTest::newRow("Sao Paulo February 2019") << CalendarDate(2019, 2, 16);
}

void TestTimelineRules::everyColumnIsADifferentDayAcrossClockChanges() {
  QFETCH(CalendarDate, anchor);
  // A week to either side puts the clock change in the middle, so columns before, on and after it
  // are checked.
  for (int offset = -7; offset <= 7; ++offset) {
    const double start = TimelineMetrics::dayStart(7, offset);
    const CalendarDate day = anchor.addDays(offset);
    // The middle of the column is noon of its own day; a time of that day maps back into the column.
    const DateTime noon = TimelineMetrics::dateTimeAt(anchor, 7, start + 600);
    // The date is checked apart from the hour: a day counted as 24 hours could repeat or skip a
    // date near the change.
    QCOMPARE(CalendarDate(noon), day);
    QCOMPARE(noon.hour(), 12);
    const DateTime evening = DateTime::local(day.year(), day.month(), day.day(), 18, 30);
    // The way back uses the wall clock: 18:30 is 925 px into the column even on a day of 23 or 25
    // hours. Elapsed time since midnight would be 50 px off on such a day.
    QCOMPARE(TimelineMetrics::xForTime(anchor, 7, evening), start + 18.5 * 50);
  }
}

void TestTimelineRules::growthStartsOnlyNearAnEndWhenAllowed_data() {
  QTest::addColumn<double>("offset");
  QTest::addColumn<bool>("growing");
  QTest::addColumn<bool>("dragging");
  QTest::addColumn<bool>("ready");
  QTest::addColumn<TimelineGrowth>("growth");
  // A 15-day strip 18,000 wide in a 1,000 wide viewport: max extent 17,000.
  QTest::newRow("5999 grows the past") << 5999.0 << false << false << true << TimelineGrowth::past;
  // Both limits are strict. Growth of the past needs an offset below 6000, growth of the future
  // one above 17000 - 6000 = 11000.
  QTest::newRow("exactly 6000 grows nothing") << 6000.0 << false << false << true << TimelineGrowth::none;
  QTest::newRow("middle") << 8400.0 << false << false << true << TimelineGrowth::none;
  QTest::newRow("near the end grows the future")
      << 11001.0 << false << false << true << TimelineGrowth::future;
  QTest::newRow("exactly max - 6000") << 11000.0 << false << false << true << TimelineGrowth::none;
  // The last three rows sit at 100, deep in the zone that grows the past, so it is the flag alone
  // that prevents growth.
  QTest::newRow("during a step") << 100.0 << true << false << true << TimelineGrowth::none;
  QTest::newRow("during a drag") << 100.0 << false << true << true << TimelineGrowth::none;
  QTest::newRow("before the initial scroll") << 100.0 << false << false << false << TimelineGrowth::none;
}

void TestTimelineRules::growthStartsOnlyNearAnEndWhenAllowed() {
  QFETCH(double, offset);
  QFETCH(bool, growing);
  QFETCH(bool, dragging);
  QFETCH(bool, ready);
  QFETCH(TimelineGrowth, growth);
  QCOMPARE(growthForScroll(offset, 17000, {growing, dragging, ready, true}), growth);
  // The same row with the last flag off must give none, whatever the offset and the other flags
  // say.
  QCOMPARE(growthForScroll(offset, 17000, {growing, dragging, ready, false}), TimelineGrowth::none);
}

void TestTimelineRules::pastGrowthKeepsTheTimeUnderThePointer() {
  const CalendarDate anchor(2026, 3, 27);  // Berlin's clock change is two days later
  // Default counts are seven days on each side; the expected shifts here and in the next test rest
  // on that.
  TimelineDayCounts counts;
  const double offset = 5999;
  const double pointer = 437.5;
  // Has to be read before the counts change. 5999 + 437.5 = 6436.5 lies in column 5, two days
  // before the anchor, at 08:45 after snapping.
  const DateTime before = TimelineMetrics::dateTimeAt(anchor, counts.before, offset + pointer);
  // Changes the counts in place and returns how far the content moved to the right. Five added
  // days give 5 * 1200 = 6000, which the caller has to add to the scroll offset.
  const double shift = includeDayOffsets(counts, counts.before + kTimelineGrowthDays, counts.after);
  QCOMPARE(shift, 6000.0);
  QCOMPARE(offset + shift, 11999.0);
  // Uses the widened count: 12436.5 is now in column 10 of a strip with 12 days before the anchor,
  // again offset -2, so the time under the pointer is unchanged.
  QCOMPARE(TimelineMetrics::dateTimeAt(anchor, counts.before, offset + shift + pointer), before);
}

void TestTimelineRules::includeDayOffsetsWidensAndShifts_data() {
  QTest::addColumn<int>("before");
  QTest::addColumn<int>("after");
  QTest::addColumn<int>("daysBefore");
  QTest::addColumn<int>("daysAfter");
  QTest::addColumn<double>("shift");
  QTest::newRow("only the future") << 3 << 20 << 7 << 20 << 0.0;
  // Three days more than the default seven are put in front, 3 * 1200 = 3600 px. Days added at the
  // end move nothing, hence the 0 in the row above.
  QTest::newRow("the past moves the offset") << 10 << 0 << 10 << 7 << 3600.0;
  QTest::newRow("never narrows") << 2 << 2 << 7 << 7 << 0.0;
}

void TestTimelineRules::includeDayOffsetsWidensAndShifts() {
  QFETCH(int, before);
  QFETCH(int, after);
  QFETCH(int, daysBefore);
  QFETCH(int, daysAfter);
  QFETCH(double, shift);
  TimelineDayCounts counts;
  QCOMPARE(includeDayOffsets(counts, before, after), shift);
  QCOMPARE(counts.before, daysBefore);
  QCOMPARE(counts.after, daysAfter);
}

void TestTimelineRules::clampToLowerNeverInverts_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<double>("lower");
  QTest::addColumn<double>("upper");
  QTest::addColumn<double>("expected");
  QTest::newRow("inside") << 5.0 << 0.0 << 10.0 << 5.0;
  QTest::newRow("below") << -5.0 << 0.0 << 10.0 << 0.0;
  QTest::newRow("above") << 50.0 << 0.0 << 10.0 << 10.0;
  // With the bounds crossed the lower one wins, which keeps a block's start in view. std::clamp
  // has undefined behaviour when the upper bound is below the lower one, so it can't simply take
  // this function's place.
  QTest::newRow("block wider than the strip") << 50.0 << 0.0 << -300.0 << 0.0;
  QTest::newRow("inverted, value below both") << -500.0 << 0.0 << -300.0 << 0.0;
}

void TestTimelineRules::clampToLowerNeverInverts() {
  QFETCH(double, value);
  QFETCH(double, lower);
  QFETCH(double, upper);
  QFETCH(double, expected);
  QCOMPARE(clampToLower(value, lower, upper), expected);
}

// Pointer sequences: "p x y" press (primary mouse), "s x y" press with the secondary button, "t x y" a touch
// press, "m x y" move, "r" release, "c" cancel. Reports: "S" start, "U dx" update, "E" end, "C" cancel.
void TestTimelineRules::dragTracker_data() {
  QTest::addColumn<QString>("events");
  QTest::addColumn<QString>("reports");
  // Going more than 8 px sideways is not enough when the pointer also moves down: 10 across with 8
  // down stays silent, while 13 across with 8 down starts a drag.
  QTest::newRow("(10, 8) does not start") << u"p 0 0;m 10 8;r"_s << u""_s;
  // Updates carry the travel since the press, not since the last move and not less the 8 px
  // threshold. The first update is thus 13 and the next 20.
  QTest::newRow("(13, 8) starts with the whole travel") << u"p 0 0;m 13 8;m 20 8;r"_s << u"S;U 13;U 20;E"_s;
  QTest::newRow("exactly 8 does not start") << u"p 100 50;m 108 50;r"_s << u""_s;
  QTest::newRow("8.5 starts") << u"p 100 50;m 108.5 50;r"_s << u"S;U 8.5;E"_s;
  QTest::newRow("crossing at 9 reports 9") << u"p 0 0;m 5 0;m 9 0;r"_s << u"S;U 9;E"_s;
  QTest::newRow("leftwards") << u"p 0 0;m -12 0;m -30 2;r"_s << u"S;U -12;U -30;E"_s;
  // A cancelled drag ends in C and not in E, so a receiver can tell a drop to keep from one to
  // undo.
  QTest::newRow("cancel after the start reverts") << u"p 0 0;m 20 0;c"_s << u"S;U 20;C"_s;
  QTest::newRow("cancel before the start is silent") << u"p 0 0;m 4 0;c"_s << u""_s;
  QTest::newRow("secondary button is ignored") << u"s 0 0;m 40 0;r"_s << u""_s;
  QTest::newRow("touch is ignored") << u"t 0 0;m 40 0;r"_s << u""_s;
  // The second press counts from x = 100, so moving to 104 is 4 px of travel. Measured from the
  // first press it would be far over the threshold.
  QTest::newRow("a new press resets") << u"p 0 0;m 20 0;r;p 100 0;m 104 0;r"_s << u"S;U 20;E"_s;
  // A mainly vertical move doesn't rule the drag out for good: at (50, 30) the sideways travel is
  // large enough against the vertical one and the drag starts.
  QTest::newRow("vertical first, then sideways") << u"p 0 0;m 2 30;m 50 30;r"_s << u"S;U 50;E"_s;
}

void TestTimelineRules::dragTracker() {
  QFETCH(QString, events);
  QFETCH(QString, reports);
  TimelineDragTracker tracker;
  QStringList out;
  // Turns reports into the notation of the table. An empty optional adds nothing, so a tracker
  // that stays silent leaves an empty string to compare.
  auto note = [&](const std::optional<TimelineDragTracker::Report>& r) {
    if (!r)
      return;
    switch (r->kind) {
      case TimelineDragTracker::Report::Kind::start:
        out << u"S"_s;
        break;
      case TimelineDragTracker::Report::Kind::update:
        out << u"U "_s + QString::number(r->dx);
        break;
      case TimelineDragTracker::Report::Kind::end:
        out << u"E"_s;
        break;
      case TimelineDragTracker::Report::Kind::cancel:
        out << u"C"_s;
        break;
    }
  };
  for (const QString& e : events.split(u';')) {
    const QStringList parts = e.split(u' ');
    // Only presses and moves carry coordinates; for a release or a cancel the point stays at its
    // default and isn't used.
    const QPointF at = parts.size() == 3 ? QPointF(parts[1].toDouble(), parts[2].toDouble()) : QPointF();
    const QChar kind = parts[0][0];
    if (kind == u'p')
      QVERIFY(tracker.press(at, true, true));
    else if (kind == u's')
      QVERIFY(!tracker.press(at, true, false));
    else if (kind == u't')
      QVERIFY(!tracker.press(at, false, true));
    else if (kind == u'm') {
      // One move can yield both a start and an update. They are noted in that order because the
      // receiver must hear of the start before its first distance.
      const auto r = tracker.move(at);
      note(r.start);
      note(r.update);
    } else if (kind == u'r')
      note(tracker.release());
    else if (kind == u'c')
      note(tracker.cancel());
  }
  QCOMPARE(out.join(u';'), reports);
  // Each sequence ends with a release or a cancel, and either must leave the tracker ready for the
  // next press.
  QVERIFY(!tracker.started());
}

void TestTimelineRules::autoScroll_data() {
  QTest::addColumn<double>("pointer");
  QTest::addColumn<double>("extent");
  QTest::addColumn<int>("direction");
  QTest::newRow("start zone") << 79.9 << 600.0 << -1;
  QTest::newRow("exactly 80 is outside") << 80.0 << 600.0 << 0;
  QTest::newRow("end zone") << 520.1 << 600.0 << 1;
  QTest::newRow("exactly extent - 80 is outside") << 520.0 << 600.0 << 0;
  QTest::newRow("middle") << 300.0 << 600.0 << 0;
  // In a viewport of 120 px the two 80 px zones overlap between 40 and 80. The pointer at 70 is in
  // both, and the start zone is asked first.
  QTest::newRow("small viewport: start wins") << 70.0 << 120.0 << -1;
}

void TestTimelineRules::autoScroll() {
  QFETCH(double, pointer);
  QFETCH(double, extent);
  QFETCH(int, direction);
  QCOMPARE(autoScrollDirection(pointer, extent), direction);
  // One step is 14 px. The next line shows the clamp: 5 - 14 would be -9, so the target is 0.
  QCOMPARE(autoScrollTarget(100, 1, 0, 1000), OptDouble(114));
  QCOMPARE(autoScrollTarget(5, -1, 0, 1000), OptDouble(0));
  QCOMPARE(autoScrollTarget(1000, 1, 0, 1000), OptDouble());  // at the end: no movement
  QCOMPARE(autoScrollTarget(0, 1, 0, -50), OptDouble());      // content shorter than the viewport
}

void TestTimelineRules::snapFling_data() {
  QTest::addColumn<double>("pixels");
  QTest::addColumn<double>("velocity");
  QTest::addColumn<double>("naturalEnd");
  QTest::addColumn<double>("step");
  QTest::addColumn<int>("kind");
  QTest::addColumn<double>("target");
  using K = SnapFling::Kind;
  QTest::newRow("step 0 is the parent's") << 500.0 << 900.0 << 1234.0 << 0.0 << int(K::parent) << 0.0;
  QTest::newRow("rounds to the nearest step")
      << 500.0 << 900.0 << 1234.0 << 200.0 << int(K::spring) << 1200.0;
  QTest::newRow("half goes up") << 500.0 << 900.0 << 1300.0 << 200.0 << int(K::spring) << 1400.0;
  // 1210 / 200 = 6.05 snaps to 1200, only 0.2 from the current 1200.2 and so within the tolerance
  // of 0.5. The target stays the current position, which avoids a spring over a fraction of a
  // pixel.
  QTest::newRow("within tolerance stays") << 1200.2 << 10.0 << 1210.0 << 200.0 << int(K::stay) << 1200.2;
  // At an edge and moving outward, the fling is left to the parent, whose target is not compared;
  // the 0.0 only fills the column.
  QTest::newRow("backwards at the start edge") << 0.0 << -500.0 << -300.0 << 200.0 << int(K::parent) << 0.0;
  QTest::newRow("forwards at the end edge") << 4000.0 << 500.0 << 4400.0 << 200.0 << int(K::parent) << 0.0;
  // 9000 is a multiple of 300 but lies past the extent. The clamp comes after the snapping, so the
  // result 4000 need not be a multiple of the step.
  QTest::newRow("clamped to the extent") << 3900.0 << 800.0 << 9000.0 << 300.0 << int(K::spring) << 4000.0;
}

void TestTimelineRules::snapFling() {
  QFETCH(double, pixels);
  QFETCH(double, velocity);
  QFETCH(double, naturalEnd);
  QFETCH(double, step);
  QFETCH(int, kind);
  QFETCH(double, target);
  // The namespace has to be written out, since the test method of the same name hides the free
  // function inside this class.
  const SnapFling s = quelta::snapFling(pixels, velocity, naturalEnd, step, 0, 4000, 0.5);
  QCOMPARE(int(s.kind), kind);
  if (s.kind != SnapFling::Kind::parent)
    QCOMPARE(s.target, target);
}

void TestTimelineRules::visibleDaysFollowTheViewport_data() {
  QTest::addColumn<double>("h");
  QTest::addColumn<double>("width");
  QTest::addColumn<int>("daysBefore");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("last");
  QTest::newRow("strip start") << 0.0 << 1000.0 << 7 << -7 << -7;
  QTest::newRow("a boundary in view") << 8000.0 << 1000.0 << 7 << -1 << 0;
  // The view covers 7200 to 8400. Day -2 ends exactly at 7200 and day 0 starts exactly at 8400,
  // and both are included.
  QTest::newRow("columns touching either edge count") << 7200.0 << 1200.0 << 7 << -2 << 0;
  // With 500 days before the anchor, day 0 starts at 600000, so the view from 600100 to 601100
  // lies wholly inside it.
  QTest::newRow("long strip, same count") << 600100.0 << 1000.0 << 500 << 0 << 0;
  // The view reaches 18500, past the strip's end at 18000, so the last day is held at 7.
  QTest::newRow("clipped at the end") << 17500.0 << 1000.0 << 7 << 7 << 7;
}

void TestTimelineRules::visibleDaysFollowTheViewport() {
  QFETCH(double, h);
  QFETCH(double, width);
  QFETCH(int, daysBefore);
  QFETCH(int, first);
  QFETCH(int, last);
  const DayWindow days = visibleDays(h, width, daysBefore, 7);
  QCOMPARE(days.first, first);
  QCOMPARE(days.last, last);
}

// A box 2400 px wide (a viewport a day wider) over a 15-day strip; day -7 starts at 0, day 7 ends at 18000.
void TestTimelineRules::sameDrawingAWholeDayAway_data() {
  QTest::addColumn<double>("from");
  QTest::addColumn<double>("to");
  QTest::addColumn<bool>("alike");
  QTest::newRow("a day on, mid-strip") << 8400.3 << 9600.3 << true;
  QTest::newRow("a day back") << 9600.0 << 8400.0 << true;
  QTest::newRow("a rounding hair apart") << 8400.3 << 8400.3 + 1e-9 << true;
  QTest::newRow("37 px on") << 8400.0 << 8437.0 << false;
  QTest::newRow("a day and a pixel on") << 8400.0 << 9601.0 << false;
  // At 1200 the box touches the end of the first day, and touching is enough to make the drawing
  // differ.
  QTest::newRow("into the first day") << 2400.0 << 1200.0 << false;
  // A box from 14400 is 2400 wide and reaches 16800, where the last day starts, so it counts as
  // touching the strip's far end.
  QTest::newRow("toward the last day") << 13200.0 << 14400.0 << false;
}

void TestTimelineRules::sameDrawingAWholeDayAway() {
  QFETCH(double, from);
  QFETCH(double, to);
  QFETCH(bool, alike);
  QCOMPARE(drawsAlikeAt(from, to, 2400, 7, 7), alike);
}

void TestTimelineRules::verticalLinesOnlyInView() {
  VerticalLines lines;
  // Day -1 ends at 8400: its 16:00 line (x = 7200 + 800 − 8000 = 0) is the first one in view.
  verticalLines(lines, 8000, 7, 7, QSizeF(1000, 100), 1);
  QCOMPARE(lines.dayLines.size(), std::size_t(1));
  QCOMPARE(lines.dayLines[0], QRectF(400, 0, 1, 100));
  // 20 hour lines (x = 0, 50, …, 1000 without the day line at 400), dots at y 4 … 96.
  QCOMPARE(lines.dots.size(), std::size_t(20 * 24));
  QCOMPARE(lines.dots.front(), QPointF(0.5, 4.5));
  // Dots at dpr 2: two device pixels, snapped; day lines half a logical pixel.
  verticalLines(lines, 8000.3, 7, 7, QSizeF(1000, 10), 2);
  // At a pixel ratio of 2 the smallest line is half a logical pixel. The day line belongs at 8400
  // - 8000.3 = 399.7, or 799.4 device pixels, which snaps to 799 and thus to 399.5.
  QCOMPARE(lines.dayLines[0].width(), 0.5);
  QCOMPARE(lines.dayLines[0].x(), 399.5);
  QCOMPARE(lines.dotSize, 1.0);
  // However long the strip, only the lines in view are made.
  verticalLines(lines, 1200 * 400 + 100, 500, 500, QSizeF(1000, 100), 1);
  // Each hour line has 24 dots at this height, so the division turns dots back into lines. The
  // object is reused for all three calls, so the total also shows that earlier contents are
  // replaced and not added to.
  QCOMPARE(lines.dayLines.size() + lines.dots.size() / 24, std::size_t(21));
}

void TestTimelineRules::hourLabelsCulledAndWeighted() {
  std::vector<HourLabelSlot> slots;
  visibleHourLabels(slots, 8400, 100, 7, 7);
  // x from −50 to 150: hours 23 of day −1 … 3 of day 0.
  QCOMPARE(slots.size(), std::size_t(5));
  // One hour beyond each edge of the 100 px view is kept, so a label whose position is just
  // outside doesn't vanish while part of it may still show.
  QCOMPARE(slots.front(), (HourLabelSlot{23, -50}));
  QCOMPARE(slots.back(), (HourLabelSlot{3, 150}));
  QVERIFY(isMajorHour(0) && isMajorHour(21) && !isMajorHour(22));
  QCOMPARE(pinnedHourLabel(7), u"07:00"_s);
  QCOMPARE(pinnedHourLabel(23), u"23:00"_s);
}

void TestTimelineRules::gridFrameFollowsScroll_data() {
  QTest::addColumn<double>("v");
  QTest::addColumn<double>("contentHeight");
  QTest::addColumn<double>("separator");
  QTest::addColumn<double>("opacity");
  QTest::addColumn<double>("lineHeight");
  QTest::addColumn<bool>("bottomShown");
  // The lines run from the separator to the end of the viewport or of the content, whichever comes
  // first: 600 - 70 = 530 here, and 300 - 70 = 230 for the short content.
  QTest::newRow("at rest") << 0.0 << 2000.0 << 70.0 << 0.0 << 530.0 << true;
  QTest::newRow("v 45") << 45.0 << 2000.0 << 50.0 << 0.5 << 550.0 << true;
  // By 20 px of scrolling the separator has moved from 70 to its resting place at 50, and the
  // pinned axis only starts to show after that.
  QTest::newRow("v 20") << 20.0 << 2000.0 << 50.0 << 0.0 << 550.0 << true;
  QTest::newRow("v 300") << 300.0 << 2000.0 << 50.0 << 1.0 << 550.0 << true;
  QTest::newRow("short content ends the lines") << 0.0 << 300.0 << 70.0 << 0.0 << 230.0 << true;
  // 50 px of content are left, ending just where the separator stands, so no line height remains.
  // The bottom line would be at 2000 - 1950 - 1 = 49, above the separator, and is dropped.
  QTest::newRow("scrolled to the content's end") << 1950.0 << 2000.0 << 50.0 << 1.0 << 0.0 << false;
}

void TestTimelineRules::gridFrameFollowsScroll() {
  QFETCH(double, v);
  QFETCH(double, contentHeight);
  QFETCH(double, separator);
  QFETCH(double, opacity);
  QFETCH(double, lineHeight);
  QFETCH(bool, bottomShown);
  QCOMPARE(axisSeparatorY(v, 1), separator);
  QCOMPARE(pinnedAxisOpacity(v), opacity);
  // The fourth argument is 40 larger than the content height so that mixing the two up shows: in
  // the last row the lines would be 40 px high instead of 0.
  const GridLinesFrame f = gridLinesFrame(8000, v, contentHeight, contentHeight + 40, 600, 1, 7, 0);
  QCOMPARE(f.top, separator);
  QCOMPARE(f.lineHeight, lineHeight);
  // Shown doesn't mean within the viewport: at rest the bottom line is at 1999, far below the 600
  // px that are visible.
  QCOMPARE(f.bottomShown, bottomShown);
  if (bottomShown)
    QCOMPARE(f.bottomY, contentHeight - v - 1);
  QCOMPARE(f.highlightShown, lineHeight > 0);
  if (f.highlightShown)
    QCOMPARE(f.highlightX, 7 * kDay - 8000);
  // A viewport taller than the content's rest: the clamps must not invert.
  const GridLinesFrame empty = gridLinesFrame(0, 5000, 100, 100, 50, 1, 7, std::nullopt);
  QCOMPARE(empty.lineHeight, 0.0);
  QVERIFY(!empty.highlightShown);
}

void TestTimelineRules::nowLines_data() {
  QTest::addColumn<double>("nowX");
  QTest::addColumn<double>("v");
  QTest::addColumn<bool>("scrolling");
  QTest::addColumn<double>("scrollingY");
  QTest::addColumn<bool>("pinned");
  QTest::newRow("at rest") << 8500.0 << 0.0 << true << 64.0 << false;
  // The hand-over is at v = 70, where the scrolling line still counts and stands at 64 - 70 = -6.
  // Just beyond it the pinned line takes over, so the two are not drawn together.
  QTest::newRow("v 70: scrolling from -6") << 8500.0 << 70.0 << true << -6.0 << false;
  QTest::newRow("v 70.5: pinned only") << 8500.0 << 70.5 << false << 0.0 << true;
  QTest::newRow("left of the viewport") << 7900.0 << 0.0 << false << 0.0 << false;
  QTest::newRow("right of the viewport") << 9100.0 << 0.0 << false << 0.0 << false;
}

void TestTimelineRules::nowLines() {
  QFETCH(double, nowX);
  QFETCH(double, v);
  QFETCH(bool, scrolling);
  QFETCH(double, scrollingY);
  QFETCH(bool, pinned);
  const NowLinePlacement s = scrollingNowLine(nowX, 8000, v, 1000, 1000);
  QCOMPARE(s.shown, scrolling);
  if (scrolling) {
    // The placement's left edge is 5 px before the time itself: 8500 - 8000 - 5 = 495.
    QCOMPARE(s.x, nowX - 8000 - 5);
    QCOMPARE(s.y, scrollingY);
    QCOMPARE(s.height, 1000.0 - 64);
  }
  const NowLinePlacement p = pinnedNowLine(nowX, 8000, v, 1000);
  QCOMPARE(p.shown, pinned);
  if (pinned) {
    QCOMPARE(p.y, 44.0);
    // The pinned line shrinks as the content scrolls away: at v = 70.5 it is 1000 - 70.5 - 50 + 6
    // = 885.5 px high.
    QCOMPARE(p.height, 1000 - v - 50 + 6);
  }
  QVERIFY(!pinnedNowLine(nowX, 8000, 990, 1000).shown);  // nothing left of the content below the axis
}

// Linear, two seconds up and two down, over and over; never outside 0..1.
void TestTimelineRules::nowPulse_data() {
  QTest::addColumn<qint64>("ms");
  QTest::addColumn<double>("pulse");
  QTest::newRow("start") << qint64(0) << 0.0;
  QTest::newRow("a quarter up") << qint64(500) << 0.25;
  QTest::newRow("top") << qint64(2000) << 1.0;
  QTest::newRow("on the way down") << qint64(3000) << 0.5;
  QTest::newRow("back at the start") << qint64(4000) << 0.0;
  // A thousand full cycles of 4000 ms are dropped and 1500 of the 2000 ms upward remain, giving
  // 0.75.
  QTest::newRow("the next cycle") << qint64(4000 * 1000 + 1500) << 0.75;
  // In C++ the remainder of a negative number is negative, so a time before the start needs its
  // own handling to stay within 0 to 1.
  QTest::newRow("before the start") << qint64(-700) << 0.0;
}

void TestTimelineRules::nowPulse() {
  QFETCH(qint64, ms);
  QFETCH(double, pulse);
  QCOMPARE(nowPulseAt(ms), pulse);
}

void TestTimelineRules::dayHeaders_data() {
  QTest::addColumn<int>("today");  // offset of today from the anchor
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QStringList>("labels");  // key=text for day offsets −1 … 1
  // The highlighted day has two labels, one at its start and a plate in its middle. When that day
  // is today only the plate says so, and the label at the start keeps the date.
  QTest::newRow("anchor is today") << 0 << u"en_US"_s
                                   << QStringList{u"day_header_-1=9 Jun"_s, u"day_header_0=10 Jun"_s,
                                                  u"day_plate_header_0=Today"_s, u"day_header_1=11 Jun"_s};
  // The highlight remains on the anchor while today is the day after, so now the label at the
  // start of day 1 says Today and the plate shows a date.
  QTest::newRow("today is not the anchor")
      << 1 << u"en_US"_s
      << QStringList{u"day_header_-1=9 Jun"_s, u"day_header_0=10 Jun"_s, u"day_plate_header_0=10 Jun"_s,
                     u"day_header_1=Today"_s};
  QTest::newRow("Russian") << 0 << u"ru_RU"_s
                           << QStringList{u"day_header_-1=9 июн."_s, u"day_header_0=10 июн."_s,
                                          u"day_plate_header_0=Сегодня"_s, u"day_header_1=11 июн."_s};
}

void TestTimelineRules::dayHeaders() {
  QFETCH(int, today);
  QFETCH(QString, locale);
  QFETCH(QStringList, labels);
  const CalendarDate anchor(2026, 6, 10);
  std::vector<DayHeaderLabel> out;
  dayHeaderLabels(out, anchor, anchor.addDays(today), 7, {-1, 1}, 0, locale);
  QStringList got;
  for (const DayHeaderLabel& l : out)
    got << l.key + u"="_s + l.text;
  // The order counts as well as the text: a plate comes right after the label of its own day,
  // which is why indices 1 and 2 below are the two labels of day 0.
  QCOMPARE(got, labels);
  // Labels are centred in a width of 120: one around the day's start at 8400, the other around its
  // middle at 9000, which gives 8340 and 8940.
  QCOMPARE(out[1].x, 7 * kDay - 60);
  QCOMPARE(out[2].x, 7 * kDay + 540);
}

void TestTimelineRules::pinnedDayHeaders_data() {
  QTest::addColumn<double>("h");          // strip x of the viewport's left edge; day 0 starts at 8400
  QTest::addColumn<QList<double>>("xs");  // boundary labels of days −1 … 1
  // The day before ends at 8400: its label already left the viewport, pushed by day 0's.
  QTest::newRow("a day starts in view: as placed") << 8340.0 << QList<double>{8220, 8340, 9540};
  // Day -1 ended at 8400, left of the view's edge, so its label stays at 7140. Day 0 covers the
  // edge and its label is moved from 8340 to 8850.
  QTest::newRow("mid-day: day 0 rests at the edge") << 8850.0 << QList<double>{7140, 8850, 9540};
  // Resting at the edge would put the label at 9500, overlapping the next one at 9540. It is
  // pushed back to 9540 - 120 = 9420, partly out of view.
  QTest::newRow("next label close: pushed out") << 9500.0 << QList<double>{7140, 9420, 9540};
  // Day -1 is pushed by the next label's unpinned place, 8340 - 120 = 8220, and not by the 8345
  // that label is moved to.
  QTest::newRow("just past a start: moved in") << 8345.0 << QList<double>{8220, 8345, 9540};
}

void TestTimelineRules::pinnedDayHeaders() {
  QFETCH(double, h);
  QFETCH(QList<double>, xs);
  const CalendarDate anchor(2026, 6, 10);
  std::vector<DayHeaderLabel> out;
  dayHeaderLabels(out, anchor, anchor, 7, {-1, 1}, 0, u"en_US"_s);
  pinDayHeaders(out, 7, h);
  QList<double> got;
  for (const DayHeaderLabel& l : out) {
    // Plates are left out since pinning must not move them; the one of day 0 is checked on its own
    // below.
    if (!l.plate)
      got << l.x;
  }
  QCOMPARE(got, xs);
  // The plate of the highlighted day keeps its place in the day's middle.
  QCOMPARE(out[2].x, 7 * kDay + 540);
}

void TestTimelineRules::pillTitleWidth_data() {
  QTest::addColumn<OptDouble>("available");
  QTest::addColumn<double>("title");
  QTest::addColumn<double>("content");
  // Icon and gap take 32 px beside the title, so an unbounded title of 300 makes 332 and a room of
  // 60 leaves 28.
  QTest::newRow("unbounded") << OptDouble() << 300.0 << 332.0;
  QTest::newRow("60") << OptDouble(60) << 28.0 << 60.0;
  // 30 is less than the 32 needed before a title gets any room, so the gap goes too and the 24 px
  // icon remains. It is never squeezed, and with less room the content is wider than what is
  // available.
  QTest::newRow("30: icon alone") << OptDouble(30) << 0.0 << 24.0;
  QTest::newRow("negative room") << OptDouble(-10) << 0.0 << 24.0;
}

void TestTimelineRules::pillTitleWidth() {
  QFETCH(OptDouble, available);
  QFETCH(double, title);
  QFETCH(double, content);
  QCOMPARE(TimelinePill::titleWidthFor(available), title);
  QCOMPARE(TimelinePill::contentWidthFor(available), content);
}

void TestTimelineRules::pillContentRect_data() {
  QTest::addColumn<double>("width");
  QTest::addColumn<bool>("alignEnd");
  QTest::addColumn<QRectF>("rect");
  QTest::newRow("spills right") << 20.0 << false << QRectF(8, 4, 200, 28.5);
  // The content keeps its 200 px and is aligned by its end: the right edge is at 20 - 8 = 12, so
  // the left one is at -188.
  QTest::newRow("spills left") << 20.0 << true << QRectF(12 - 200, 4, 200, 28.5);
  // 10 - 8 = 2 would put the right edge inside the left padding, so it is held at 8 and the
  // content starts at -192.
  QTest::newRow("narrower than the padding") << 10.0 << true << QRectF(8 - 200, 4, 200, 28.5);
  QTest::newRow("wide pill") << 400.0 << false << QRectF(8, 4, 200, 28.5);
}

void TestTimelineRules::pillContentRect() {
  QFETCH(double, width);
  QFETCH(bool, alignEnd);
  QFETCH(QRectF, rect);
  QCOMPARE(TimelinePill::contentRect(width, 36.5, 200.0, alignEnd), rect);
}

void TestTimelineRules::pillColors() {
  const AppColors& c = AppColors::light();
  const QColor accent(0xFF007AFFu);
  const auto plain = timelinePillColors(c, accent, false, false);
  QCOMPARE(plain.background, c.raisedSurface);
  QCOMPARE(plain.border, faded(c.border, FadeLevel::half));
  const auto both = timelinePillColors(c, accent, true, true);
  QCOMPARE(both.border, faded(accent, FadeLevel::strong));  // selection wins over the family highlight
  // The faint accent is mixed into the card's colour instead of being used as a translucent fill,
  // so whatever lies behind the pill can't show through.
  QCOMPARE(both.background, blendOver(faded(accent, FadeLevel::faint), c.raisedSurface));
  QCOMPARE(timelinePillColors(c, accent, false, true).border, faded(accent, FadeLevel::soft));
  QCOMPARE(both.progressFill, faded(accent, FadeLevel::tint));
  // Blending over an opaque card stays opaque and moves toward the accent.
  QCOMPARE(both.background.alpha(), 255);
  // The accent has no red and full blue, so even a faint mix lowers red while blue stays at 255.
  QVERIFY(both.background.red() < 255 && both.background.blue() == 255);
}

void TestTimelineRules::confettiStartsAtTheOriginAndFalls() {
  int draws = 0;
  // Repeatable draws from 0.0 to 0.9 replace a random source, and the counter shows how often it
  // was asked: six times for each of the 30 particles.
  const auto particles = makeConfetti(QPointF(0.5, 0.5), [&] { return (draws++ % 10) / 10.0; });
  QCOMPARE(particles.size(), std::size_t(30));
  QCOMPARE(draws, 30 * 6);
  for (const ConfettiParticle& p : particles) {
    QVERIFY(p.vx >= -1 && p.vx < 1);
    // The open and closed ends are swapped against the other ranges: draws are below 1 and the
    // speed runs from -1 down, so -1 can occur and -3 cannot. Negative is upward.
    QVERIFY(p.vy > -3 && p.vy <= -1);
    QVERIFY(p.size >= 4 && p.size < 12);
    QVERIFY(p.spin >= -2 && p.spin < 2);
    QVERIFY(std::find(confettiPalette().begin(), confettiPalette().end(), p.color) !=
            confettiPalette().end());
    // The origin is a fraction of the layer, so 0.5 of 400 by 300 gives (200, 150). Opacity falls
    // from 0.9 at the start to 0 at the end of the run.
    const ConfettiPiece start = confettiPieceAt(p, 0, 400, 300);
    QCOMPARE(start.centre, QPointF(200, 150));
    QCOMPARE(start.opacity, 0.9);
    QCOMPARE(confettiPieceAt(p, 1, 400, 300).opacity, 0.0);
    QCOMPARE(start.height, 0.6 * p.size);
  }
  // The largest draw picks the last palette entry, never one past it.
  const auto last = makeConfetti(QPointF(0, 0), [] { return std::nextafter(1.0, 0.0); });
  QCOMPARE(last.front().color, confettiPalette().back());
}

void TestTimelineRules::confettiMotion_data() {
  QTest::addColumn<double>("vy");
  QTest::addColumn<double>("t");
  QTest::addColumn<double>("above");  // how far above its start, in layer heights
  QTest::newRow("fast piece still rising at the end") << -3.0 << 1.0 << 0.95;
  // The rows fit a rise of 0.4 * |vy| * t - 0.25 * t * t: here 0.32 - 0.16 = 0.16, the highest
  // point. With a speed of 3 the top would come at t = 2.4, after the end, so that piece never
  // turns.
  QTest::newRow("slow piece at its top") << -1.0 << 0.8 << 0.16;
  QTest::newRow("slow piece at the end") << -1.0 << 1.0 << 0.15;
}

void TestTimelineRules::confettiMotion() {
  QFETCH(double, vy);
  QFETCH(double, t);
  QFETCH(double, above);
  ConfettiParticle p;
  p.vy = vy;
  const double height = 1000;
  // Relies on a default particle starting at half the height. The bound is absolute because the
  // rise comes from a subtraction, whose rounding error doesn't shrink with the result.
  QVERIFY(std::abs((0.5 * height - confettiPieceAt(p, t, 1000, height).centre.y()) - above * height) < 1e-9);
}

void TestTimelineRules::spanWindowRunFollowsTheWindow() {
  SpanWindow window;
  std::vector<SpanWindow::Span> spans;
  // 7919 and 2000 have no common factor, so the products hit each slot from 0 to 1999 once, in
  // mixed order. The widths run from 60 to 100.
  for (int i = 0; i < 2000; ++i)
    spans.push_back({(i * 7919 % 2000) * 18.0, 60.0 + i % 5 * 10, i});  // scattered order, 18 px apart
  window.setSpans(spans);
  // Positions refer to the spans as ordered by their left edge, not as passed in. Index 50 is the
  // left edge 50 * 18 = 900, and the end is one past index 111 at 1998.
  const auto run = window.runFor(1000, 2000);
  // Lefts from 1000 − 100 (the widest) to below 2000: 900 … 1998 step 18.
  QCOMPARE(run.begin, 50);
  QCOMPARE(run.end, 112);
  for (int i = run.begin; i < run.end; ++i) {
    const auto& s = window.spans()[static_cast<std::size_t>(i)];
    // Tests against the widest span, not each one's own width: the span at 900 is 60 wide and ends
    // at 960, yet it is in the run. A run may hold a few spans outside the window but must not
    // miss one inside.
    QVERIFY(s.x + 100 >= 1000 && s.x < 2000);
  }
  // A window without width gives the default run, so a loop over it does nothing.
  QCOMPARE(window.runFor(5, 5), (SpanWindow::Run{}));
}

// The functions under test work on plain values, so a QCoreApplication without a display is
// enough. A test added here that needs windows or fonts would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestTimelineRules)
#include "tst_timeline_rules.moc"
