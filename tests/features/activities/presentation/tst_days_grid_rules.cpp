/*
 * Checks the layout and time arithmetic of a calendar grid with one column per day: how
 * overlapping blocks get their slots, how wide and tall they become, and how pixels turn into
 * clock times. Small builders turn spans such as 09:00-10:30 into activities; the slot tests feed
 * these through resolveDayBlockSlots and look the results up by id, while the projection test
 * starts from a whole snapshot. An hour is 80 px throughout, so a day is 1920 px tall. Several
 * cases are repeated on clock-change dates, where wall-clock time and elapsed time differ.
 */
#include "features/activities/domain/activity_fixtures.h"
#include "features/activities/presentation/days/day_activities_projection.h"
#include "features/activities/presentation/days/day_block_slots.h"
#include "features/activities/presentation/days/days_grid_rules.h"

#include <QLocale>
#include <QSet>
#include <QTest>

// QTest keeps table cells as metatype values, and activities and dates are used as column types
// below.
Q_DECLARE_METATYPE(quelta::Activity)
Q_DECLARE_METATYPE(quelta::CalendarDate)

using namespace quelta;
using namespace quelta::fixtures;
using namespace Qt::StringLiterals;

namespace {

// "09:00-10:30" (or "09:00" for an open block) on `day`.
Activity timed(const QString& id, const CalendarDate& onDay, const QString& span) {
  // The parts are cut at fixed positions, so hours need two digits: "9:00" would read as hour 0.
  // Both times are put on onDay, so a block that runs past midnight needs its endTime set by hand,
  // as the overnight cases do.
  Activity a = oneOff(id, onDay);
  const QStringList parts = span.split(u'-');
  const auto at = [&](const QString& hhmm) {
    return DateTime::local(onDay.year(), onDay.month(), onDay.day(), hhmm.left(2).toInt(),
                           hhmm.mid(3, 2).toInt());
  };
  a.dueTime = at(parts[0]);
  if (parts.size() > 1)
    a.endTime = at(parts[1]);
  return a;
}

// Ids follow the position: the first span becomes a, the second b and so on. The tests find their
// blocks by these letters.
QList<Activity> blocks(const CalendarDate& onDay, const QStringList& spans) {
  QList<Activity> out;
  for (qsizetype i = 0; i < spans.size(); ++i)
    out << timed(QString(QChar(char16_t(u'a' + i))), onDay, spans[i]);
  return out;
}

DaySlots slotsOf(const QList<Activity>& list, const DateTime& onDay) {
  // The list already holds activities, so the accessor hands each one back unchanged.
  return DaySlotRules::resolveDayBlockSlots(
      list, [](const Activity& a) { return a; }, onDay);
}

// "depth/maxDepth/index/groupSize/order" of each listed activity, in list order.
QStringList described(const QList<Activity>& list, const DaySlots& slots) {
  QStringList out;
  for (const Activity& a : list) {
    // Looked up by id, because the slots are sorted by start while the expected strings follow the
    // input order. A block that got no slot yields a dash, so it fails the comparison instead of
    // being read through a null entry.
    const DaySlotEntry* e = DaySlotRules::find(slots, a.id);
    out << (e ? u"%1/%2/%3/%4/%5"_s.arg(e->slot.depth)
                    .arg(e->slot.maxDepth)
                    .arg(e->slot.index)
                    .arg(e->slot.groupSize)
                    .arg(e->slot.order)
              : u"-"_s);
  }
  return out;
}

// The revision is given apart from the contents, so a test can repeat it with the same data or
// raise it with nothing else changed.
ActivitiesSnapshotValue snapshotOf(QList<Activity> activities, quint64 revision,
                                   QList<ActivityException> rows = {}) {
  ActivitiesSnapshot s;
  s.activities = std::move(activities);
  s.exceptions = ActivityExceptionIndex::of(rows);
  s.revision = revision;
  return ActivitiesSnapshotValue(std::move(s));
}

QStringList ids(const QList<Activity>& list) {
  QStringList out;
  for (const Activity& a : list)
    out << a.id;
  return out;
}

QString hhmm(const DateTime& t) {
  return u"%1:%2"_s.arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}
QString dayAndTime(const DateTime& t) {
  return CalendarDate(t).toIso8601String().left(10) + u' ' + hhmm(t);
}

// Days where dates matter: an ordinary one and the two European clock changes.
const QList<CalendarDate> testDays = {CalendarDate(2026, 6, 10), CalendarDate(2026, 3, 29),
                                      CalendarDate(2026, 10, 25)};

}  // namespace

// Qt Test runs a slot named x once for each row added by x_data, so rows and checks have to be
// read in pairs. A slot without such a partner runs once.
class TestDaysGridRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void slots_data() {
    QTest::addColumn<QStringList>("spans");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("none") << QStringList{} << QStringList{};
    // Blocks with the same start stand side by side. The longer one takes index 0 and order 0
    // although it is listed second, and both report a group of 2.
    QTest::newRow("one start, longer first")
        << QStringList{u"09:00-09:30"_s, u"09:00-10:00"_s} << QStringList{u"0/0/1/2/1"_s, u"0/0/0/2/0"_s};
    // The 10:00 block lies one level deeper than the one it starts inside. The lower block stays
    // at depth 0 and shows the overlap in its maxDepth of 1.
    QTest::newRow("later start inside")
        << QStringList{u"09:00-11:00"_s, u"10:00-10:30"_s} << QStringList{u"0/1/0/1/0"_s, u"1/1/0/1/1"_s};
    // An open block lasts 42 minutes for the layout.
    QTest::newRow("open block, start inside")
        << QStringList{u"09:00"_s, u"09:30-10:00"_s} << QStringList{u"0/1/0/1/0"_s, u"1/1/0/1/1"_s};
    // 09:00 plus 42 minutes is 09:42. A start at 09:30 falls inside that, as in the row before,
    // but a start at 09:42 does not: the end is exclusive.
    QTest::newRow("open block, start at its end")
        << QStringList{u"09:00"_s, u"09:42-10:00"_s} << QStringList{u"0/0/0/1/0"_s, u"0/0/0/1/1"_s};
    // The two-member group counts once.
    QTest::newRow("two groups running")
        << QStringList{u"09:00-12:00"_s, u"09:00-12:00"_s, u"10:00-12:00"_s, u"11:00-11:30"_s}
        << QStringList{u"0/2/0/2/0"_s, u"0/2/1/2/1"_s, u"1/2/0/1/2"_s, u"2/2/0/1/3"_s};
    QTest::newRow("a block ending at a start does not count")
        << QStringList{u"09:00-10:00"_s, u"10:00-11:00"_s} << QStringList{u"0/0/0/1/0"_s, u"0/0/0/1/1"_s};
    QTest::newRow("equal start and length keep list order")
        << QStringList{u"09:00-10:00"_s, u"09:00-10:00"_s} << QStringList{u"0/0/0/2/0"_s, u"0/0/1/2/1"_s};
  }
  void slots() {
    QFETCH(QStringList, spans);
    QFETCH(QStringList, expected);
    // The same spans must give the same slots on 23-hour and 25-hour days, in a zone that has
    // these changes. The day is passed as a moment 15 hours after midnight, so its time of day
    // must not matter either.
    for (const CalendarDate& onDay : testDays) {
      const QList<Activity> list = blocks(onDay, spans);
      const DaySlots slots = slotsOf(list, onDay.value().add(std::chrono::hours(15)));
      QCOMPARE(described(list, slots), expected);
      // Other rules sweep over the slots by start, so the list has to come back sorted whatever
      // order went in.
      for (qsizetype i = 1; i < slots.size(); ++i)
        QVERIFY(slots[i - 1].slot.start <= slots[i].slot.start);
    }
  }

  void blockGeometry() {
    const CalendarDate d(2026, 10, 25);
    {
      // Two blocks share a 200 px column. Each gets 100 px, of which 1 px stays free on the left,
      // so x is 1 and 101 and both are 99 px wide.
      const QList<Activity> list = blocks(d, {u"09:00-10:00"_s, u"09:00-09:30"_s});
      const DaySlots slots = slotsOf(list, d);
      QCOMPARE(DaySlotRules::blockRect(DaySlotRules::find(slots, u"a"_s)->slot, 200), (DayBlockRect{1, 99}));
      QCOMPARE(DaySlotRules::blockRect(DaySlotRules::find(slots, u"b"_s)->slot, 200),
               (DayBlockRect{101, 99}));
    }
    const QList<Activity> list = blocks(d, {u"09:00-11:00"_s, u"10:00-10:30"_s});
    const DaySlots slots = slotsOf(list, d);
    // One level of depth moves the block in by 16 px on top of the 1 px gap: x is 17, and 200 - 17
    // leaves 183 px.
    QCOMPARE(DaySlotRules::blockRect(DaySlotRules::find(slots, u"b"_s)->slot, 200), (DayBlockRect{17, 183}));
    // Paint order: later starts over earlier ones; the raised block over them; the moved one on top.
    QCOMPARE(ids(QList<Activity>() << DaySlotRules::paintOrder(slots, {}, {})[0].activity
                                   << DaySlotRules::paintOrder(slots, {}, {})[1].activity),
             (QStringList{u"a"_s, u"b"_s}));
    // The second argument names the moved block, the third the raised one. With both set, the
    // moved b still ends up over the raised a.
    QCOMPARE(DaySlotRules::paintOrder(slots, {}, u"a"_s).last().activity.id, u"a"_s);
    QCOMPARE(DaySlotRules::paintOrder(slots, u"b"_s, u"a"_s).last().activity.id, u"b"_s);
    // Heights: open blocks and short ones take 56 px, others 80 px an hour.
    const HourRange h{9, 9.25};
    // 56 px at 80 px an hour is 42 minutes, the length an open block has in the slot layout, so
    // the drawn height and the overlap agree. The quarter of an hour in the next line would be 20
    // px and is lifted to 56.
    QCOMPARE(DaySlotRules::blockHeight(timed(u"x"_s, d, u"09:00"_s), d, h), 56.0);
    QCOMPARE(DaySlotRules::blockHeight(timed(u"x"_s, d, u"09:00-09:15"_s), d, h), 56.0);
    QCOMPARE(DaySlotRules::blockHeight(timed(u"x"_s, d, u"09:00-11:00"_s), d, HourRange{9, 11}), 160.0);
  }

  // A block without an end time is the smallest block, except on the days a one-off still runs on
  // past: there it fills the day from its start (or midnight) to midnight.
  void blockHeight_data() {
    QTest::addColumn<Activity>("activity");
    QTest::addColumn<CalendarDate>("day");
    QTest::addColumn<double>("height");
    const CalendarDate first(2026, 6, 10);
    Activity open = timed(u"o"_s, first, u"20:00"_s);
    // Differs from the open block in its last day alone. On 10 June 20:00 to midnight is 4 hours,
    // or 320 px; the 11th is filled with 1920 px; on the 12th nothing follows any more, so it
    // falls back to 56.
    Activity multiDay = open;
    multiDay.endDate = first.addDays(2);
    Activity overnight = timed(u"n"_s, first, u"22:00"_s);
    overnight.endTime = DateTime::local(2026, 6, 11, 2, 0);
    // For a series the end date closes the repetition, not the single block. An occurrence without
    // an end time therefore stays at 56 px, even with more days to come.
    Activity daily = series(u"s"_s, ActivityPeriodicity::daily, first);
    daily.dueTime = *open.dueTime;
    daily.endDate = first.addDays(2);
    QTest::newRow("open, one day") << open << first << 56.0;
    QTest::newRow("open over three days, first day") << multiDay << first << 4 * 80.0;
    QTest::newRow("open over three days, middle day") << multiDay << first.addDays(1) << 24 * 80.0;
    QTest::newRow("open over three days, last day") << multiDay << first.addDays(2) << 56.0;
    QTest::newRow("overnight, first day") << overnight << first << 2 * 80.0;
    QTest::newRow("open series with an end date") << daily << first << 56.0;
  }
  void blockHeight() {
    QFETCH(Activity, activity);
    QFETCH(CalendarDate, day);
    QFETCH(double, height);
    // The hours come from the row's own activity and day, so both steps are tested together. For
    // the overnight block 22:00 to midnight counts as 2 hours, or 160 px; the two hours after
    // midnight belong to the next day.
    const HourRange hours = ActivityDateRange::visibleHourRange(activity, day);
    QCOMPARE(DaySlotRules::blockHeight(activity, day, hours), height);
  }

  void raisedAndCovered() {
    const CalendarDate d(2026, 10, 25);
    const QList<Activity> lone = blocks(d, {u"09:00-10:00"_s});
    const DaySlots loneSlots = slotsOf(lone, d);
    // With nothing above it, the block keeps a group of 1 and goes from depth 0 to depth 1.
    const DayBlockSlot raisedLone = DaySlotRules::raisedSlot(loneSlots[0].slot, loneSlots);
    QCOMPARE(raisedLone.groupSize, 1);
    QCOMPARE(raisedLone.depth, 1);

    // a 09:00-12:00 under b, c (a pair at 10:00) and d at 12:00.
    const QList<Activity> list =
        blocks(d, {u"09:00-12:00"_s, u"10:00-11:00"_s, u"10:00-11:00"_s, u"12:00-13:00"_s});
    const DaySlots slots = slotsOf(list, d);
    const DayBlockSlot& a = DaySlotRules::find(slots, u"a"_s)->slot;
    // Being above means starting later and inside. b and c start together and so stand beside each
    // other, and d starts at 12:00, the minute a ends, so it is free of the overlap and stays at
    // depth 0.
    QVERIFY(DaySlotRules::hasBlocksAbove(a, slots));
    QVERIFY(!DaySlotRules::hasBlocksAbove(DaySlotRules::find(slots, u"b"_s)->slot, slots));
    QVERIFY(!DaySlotRules::hasBlocksAbove(DaySlotRules::find(slots, u"d"_s)->slot, slots));
    QCOMPARE(DaySlotRules::find(slots, u"d"_s)->slot.depth, 0);
    // Raising a puts it one level past the blocks above it, maxDepth 1 + 1 = 2, and gives it the
    // group size of the pair at 10:00, 2 instead of its own 1. Its order stays as it was.
    const DayBlockSlot raised = DaySlotRules::raisedSlot(a, slots);
    QCOMPARE(raised.groupSize, 2);
    QCOMPARE(raised.depth, a.maxDepth + 1);
    QCOMPARE(raised.order, a.order);

    // The last argument is a minute of the day: 600 is 10:00, when b and c start, 659 is 10:59,
    // and 560 is 09:20, when nothing lies over a yet.
    QVERIFY(DaySlotRules::isCoveredAt(list[0], slots, {}, 600));
    QVERIFY(DaySlotRules::isCoveredAt(list[0], slots, {}, 659));
    QVERIFY(!DaySlotRules::isCoveredAt(list[0], slots, {}, 660));  // the end minute of b and c
    QVERIFY(!DaySlotRules::isCoveredAt(list[0], slots, {}, 560));
    QVERIFY(!DaySlotRules::isCoveredAt(list[0], slots, u"a"_s, 600));  // the raised block itself
    QVERIFY(DaySlotRules::isCoveredAt(list[1], slots, u"a"_s, 610));   // now under the raised one
    // An activity that has no slot in this day counts as uncovered rather than as an error.
    QVERIFY(!DaySlotRules::isCoveredAt(timed(u"gone"_s, d, u"10:00"_s), slots, {}, 610));

    // Readable widths: one block 91; three starting together 273; the raised form counts.
    QCOMPARE(DaySlotRules::requiredWidth(DaySlots{}), 0.0);
    // The raised form is not counted for a block with nothing over it. Raised to depth 1 it would
    // need 90 + 16 + 1 = 107 px, yet the day asks for 91.
    QCOMPARE(DaySlotRules::requiredWidth(loneSlots), 91.0);
    QCOMPARE(DaySlotRules::requiredWidth(slotsOf(blocks(d, {u"09:00"_s, u"09:00"_s, u"09:00"_s}), d)), 273.0);
    // a raised: 2 × 90 + 2 × 16 + 1 + 1.
    QCOMPARE(DaySlotRules::requiredWidth(slots), 214.0);
  }

  // The sweeps over the sorted day give what a scan of every block gives: which blocks have blocks above,
  // each group's depth, and the width the day needs with any block raised.
  void crowdedDayMatchesScans() {
    const CalendarDate d(2026, 6, 10);
    QStringList spans;
    for (int i = 0; i < 60; ++i) {
      // Every seventh block starts with the one before, so start groups of two and three occur.
      const int start = i % 7 == 6 ? ((i - 1) * 37) % (22 * 60) : (i * 37) % (22 * 60);
      // Lengths run from 15 to 194 minutes. For i = 1 the start is 37 (00:37) and the end is 37 +
      // 15 + 53 = 105 (01:45). The limit of 1439 (23:59) below keeps an end within the day,
      // because timed() gives both ends the same date.
      const int end = start + 15 + (i * 53) % 180;
      spans << u"%1:%2-%3:%4"_s.arg(start / 60, 2, 10, QLatin1Char('0'))
                   .arg(start % 60, 2, 10, QLatin1Char('0'))
                   .arg(std::min(end, 1439) / 60, 2, 10, QLatin1Char('0'))
                   .arg(std::min(end, 1439) % 60, 2, 10, QLatin1Char('0'));
    }
    const DaySlots slots = slotsOf(blocks(d, spans), d);
    double widest = 0;
    for (const DaySlotEntry& e : slots) {
      // The reference answer compares every pair. The start must be strictly later, which leaves
      // out the block itself and those that share its start, and must come before this block's
      // end.
      bool scan = false;
      for (const DaySlotEntry& s : slots)
        scan = scan || (s.slot.start > e.slot.start && s.slot.start < e.slot.end);
      QCOMPARE(DaySlotRules::hasBlocksAbove(e.slot, slots), scan);
      // A group runs on while its longest block does.
      QSet<double> earlierGroups;
      // The set holds each earlier start once, so a group of two adds one level and not two.
      for (const DaySlotEntry& s : slots) {
        if (s.slot.start < e.slot.start)
          earlierGroups.insert(s.slot.start);
      }
      int depth = 0;
      for (const double start : earlierGroups) {
        double groupEnd = 0;
        for (const DaySlotEntry& s : slots) {
          if (s.slot.start == start)
            groupEnd = std::max(groupEnd, s.slot.end);
        }
        // A group that ends exactly at this start adds nothing, in line with the exclusive end in
        // slots_data.
        depth += groupEnd > e.slot.start ? 1 : 0;
      }
      QCOMPARE(e.slot.depth, depth);
      widest = std::max(widest, DaySlotRules::requiredWidth(e.slot));
      // A block with nothing above it is measured in its resting form alone, because requiredWidth
      // leaves out its raised form too.
      if (scan)
        widest = std::max(widest, DaySlotRules::requiredWidth(DaySlotRules::raisedSlot(e.slot, slots)));
    }
    // Checks the generated data itself: without a shared start the comparisons above would have
    // seen single blocks alone.
    QVERIFY(std::any_of(slots.cbegin(), slots.cend(),
                        [](const DaySlotEntry& e) { return e.slot.groupSize > 1; }));
    QCOMPARE(DaySlotRules::requiredWidth(slots), widest);
  }

  void projection() {
    const CalendarDate d(2026, 10, 25);
    Activity plain = timed(u"plain"_s, d, u"09:00-10:00"_s);
    Activity untimed = oneOff(u"untimed"_s, d);
    Activity hidden = timed(u"hidden"_s, d, u"11:00-12:00"_s);
    // It has a time and lies on the right day, so this flag alone keeps it out of both lists
    // below.
    hidden.showOnTimeline = false;
    Activity daily = series(u"daily"_s, ActivityPeriodicity::daily, CalendarDate(2026, 10, 1));
    daily.dueTime = DateTime::local(2026, 10, 1, 7, 0);
    daily.endTime = DateTime::local(2026, 10, 1, 7, 30);
    // Moves the 25 October occurrence of the series from 07:00 to 18:00. It therefore sorts after
    // the 09:00 block; unmoved it would come first.
    ActivityException moved = row(u"x1"_s, u"daily"_s, d);
    moved.overrideDueTime = DateTime::local(2026, 10, 25, 18, 0);
    moved.overrideEndTime = DateTime::local(2026, 10, 25, 19, 0);
    moved.overrideTitle = u"Evening"_s;
    const QList<Activity> all{plain, untimed, hidden, daily};

    DayActivitiesProjection p;
    QVERIFY(p.update(snapshotOf(all, 1, {moved}), false));
    QStringList shown = ids(p.forDay(d));
    shown.sort();
    QCOMPARE(shown, (QStringList{u"daily"_s, u"plain"_s, u"untimed"_s}));
    QCOMPARE(ids(p.timedForDay(d.value().add(std::chrono::hours(15)))),
             (QStringList{u"plain"_s, u"daily"_s}));
    const Activity evening = p.timedForDay(d)[1];
    QCOMPARE(evening.title, u"Evening"_s);
    QCOMPARE(hhmm(*evening.dueTime), u"18:00"_s);
    // Two slots, though forDay lists three activities: the one without a time gets none.
    QCOMPARE(p.slotsFor(d).size(), 2);
    // Midnight and 15:30 share the cached layout.
    p.slotsFor(d.value().add(std::chrono::minutes(15 * 60 + 30)));
    QCOMPARE(p.cachedDays(), 1);
    // The blocks at 09:00 and 18:00 do not overlap, so the width of one readable block is enough.
    QCOMPARE(p.requiredColumnWidth({d.value()}), 91.0);
    QCOMPARE(p.requiredColumnWidth({d.addDays(30).value()}), 91.0);  // the daily series
    // 1 September lies before the start of the series, so the day is empty and asks for no width.
    QCOMPARE(p.requiredColumnWidth({CalendarDate(2026, 9, 1).value()}), 0.0);

    // The same data again changes nothing; a new revision with equal contents empties the caches.
    QVERIFY(!p.update(snapshotOf(all, 1, {moved}), false));
    // The width queries have added two days to the one cached before, and the empty 1 September
    // counts as well.
    QCOMPARE(p.cachedDays(), 3);
    QVERIFY(p.update(snapshotOf(all, 2, {moved}), false));
    QCOMPARE(p.cachedDays(), 0);

    // The completed view: a habit completed that day shows, a completed one-off never does.
    Activity habit = daily;
    habit.type = ActivityType::habit;
    habit.completedDates = {d};
    Activity done = plain;
    done.status = ActivityStatus::completed;
    QVERIFY(p.update(snapshotOf({habit, done}, 3), true));
    // The completed one-off is still in the day's full list; it drops out of the timed list, which
    // feeds the grid.
    QCOMPARE(ids(p.forDay(d)), (QStringList{u"daily"_s, u"plain"_s}));
    QCOMPARE(ids(p.timedForDay(d)), (QStringList{u"daily"_s}));
    // The revision is the same but the view is not, and update() has to report that as a change
    // too. Back in the normal view, both activities count as completed on this day, so nothing
    // timed is left.
    QVERIFY(p.update(snapshotOf({habit, done}, 3), false));
    QCOMPARE(ids(p.timedForDay(d)), QStringList{});
  }

  void columnWidth_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<double>("required");
    QTest::addColumn<int>("visible");
    QTest::addColumn<double>("width");
    // 980 px of grid leave 900 for the columns.
    QTest::newRow("three share") << 3 << 0.0 << 0 << 300.0;
    // 900 / 7 is about 129 px, below the minimum of 200, so the minimum wins and the seven columns
    // together are wider than the grid.
    QTest::newRow("seven at the minimum") << 7 << 0.0 << 0 << 200.0;
    // Two visible columns share the 900 px, which gives 450 each, with all seven days still in the
    // grid.
    QTest::newRow("visible columns ignore the minimum and the blocks") << 7 << 273.0 << 2 << 450.0;
    QTest::newRow("three blocks starting together") << 7 << 273.0 << 0 << 273.0;
    QTest::newRow("visible columns below 1 count as absent") << 3 << 0.0 << -1 << 300.0;
  }
  void columnWidth() {
    QFETCH(int, days);
    QFETCH(double, required);
    QFETCH(int, visible);
    QFETCH(double, width);
    // In the table 0 stands for no value at all, while -1 is passed on as a number, to check that
    // it has the same effect as none.
    QCOMPARE(DaysGridRules::columnWidth(980, days, 200, required,
                                        visible != 0 ? std::optional(visible) : std::nullopt),
             width);
  }

  // The hour rows start below the shared header plus 20.
  void headerInset() {
    QCOMPARE(DaysGridRules::gridTopInsetFor(1), 67.0);
    // 67 × 1.5 would be 100.5, so only a part of the inset grows with the argument and the rest
    // stays fixed.
    QCOMPARE(DaysGridRules::gridTopInsetFor(1.5), 86.5);
  }

  // The axis writes hours as the other views write times: the user's format in the app's language,
  // whatever the system's locale says.
  void hourLabels_data() {
    QTest::addColumn<std::optional<TimeFormat>>("format");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("midnight");
    QTest::addColumn<QString>("afternoon");
    // Until the settings are loaded the labels use 24 hours. With the system format the language
    // decides instead: English gives 12 AM and Russian 00:00.
    QTest::newRow("settings not loaded") << std::optional<TimeFormat>() << false << u"00:00"_s << u"13:00"_s;
    QTest::newRow("24-hour") << std::optional(TimeFormat::h24) << false << u"00:00"_s << u"13:00"_s;
    QTest::newRow("12-hour") << std::optional(TimeFormat::h12) << false << u"12 AM"_s << u"1 PM"_s;
    QTest::newRow("system, English") << std::optional(TimeFormat::system) << false << u"12 AM"_s << u"1 PM"_s;
    QTest::newRow("system, Russian") << std::optional(TimeFormat::system) << true << u"00:00"_s << u"13:00"_s;
    QTest::newRow("24-hour, Russian") << std::optional(TimeFormat::h24) << true << u"00:00"_s << u"13:00"_s;
  }
  void hourLabels() {
    QFETCH(std::optional<TimeFormat>, format);
    QFETCH(bool, russian);
    QFETCH(QString, midnight);
    QFETCH(QString, afternoon);
    // A system locale unlike both languages: nothing of it may show.
    const QLocale system;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList labels = DaysGridRules::hourLabels(format, russian);
    // Put back before the first check, because a failing QCOMPARE leaves the function at once and
    // the German default would then leak into the tests that follow.
    QLocale::setDefault(system);
    QCOMPARE(labels.size(), 24);
    QCOMPARE(labels[0], midnight);
    QCOMPARE(labels[13], afternoon);
  }

  void tapTime_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("time");
    QTest::newRow("07:30") << 10.0 << 600.0 << 0 << u"07:30"_s;
    // 610 / 80 is 7.625 hours, or 07:37.5, halfway between two quarters, and goes up to 07:45. The
    // 625 px of the next row are 07:48.75 and go down to the same quarter.
    QTest::newRow("07:37.5") << 10.0 << 610.0 << 0 << u"07:45"_s;
    QTest::newRow("07:49") << 10.0 << 625.0 << 0 << u"07:45"_s;
    QTest::newRow("07:56") << 10.0 << 635.0 << 0 << u"08:00"_s;
    // The last quarter of the day stays in it (it used to give 23:00).
    QTest::newRow("23:56") << 10.0 << 1915.0 << 0 << u"23:45"_s;
    QTest::newRow("23:53") << 10.0 << 1906.7 << 0 << u"23:45"_s;
    // 1920 px is 24:00, which already belongs to the next day, so the time is held at the last
    // quarter.
    QTest::newRow("bottom edge") << 10.0 << 1920.0 << 0 << u"23:45"_s;
    QTest::newRow("above the day") << 10.0 << -4.0 << 0 << u"00:00"_s;
    QTest::newRow("second column") << 250.0 << 80.0 << 1 << u"01:00"_s;
    // 600 / 200 gives 3, one past the last of the three columns, so it is limited to 2. In the
    // next row x = -1 is limited to column 0 in the same way.
    QTest::newRow("right edge of the last column") << 600.0 << 80.0 << 2 << u"01:00"_s;
    QTest::newRow("left of the first") << -1.0 << 80.0 << 0 << u"01:00"_s;
  }
  void tapTime() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, column);
    QFETCH(QString, time);
    const DaysGridRules::TapTime tap = DaysGridRules::tapTime(x, y, 200, 3);
    QCOMPARE(tap.column, column);
    for (const CalendarDate& d : testDays) {
      // The hour and minute are set as wall-clock time. Adding them to midnight as elapsed time
      // would go wrong on a clock-change day: 7.5 hours into a 23-hour day can read 08:30 instead
      // of 07:30.
      const DateTime at = DaysGridRules::clockOnDay(d, tap.hour, tap.minute);
      QCOMPARE(hhmm(at), time);
      QCOMPARE(CalendarDate(at), d);
    }
  }

  void label_data() {
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("parent");
    QTest::addColumn<double>("cardHeight");
    QTest::addColumn<double>("cardWidth");
    QTest::addColumn<QString>("plan");  // lines/time/parent/inline
    QTest::newRow("smallest block, wide enough for the time")
        << false << false << 50.0 << 178.0 << u"1/1/0/1"_s;
    // The card heights here are 6 px less than the blocks: 56 gives 50, one hour of 80 gives 74
    // and three hours of 240 give 234. At 178 px the time still fits beside the title, and one
    // pixel less drops it.
    QTest::newRow("smallest block, too narrow") << false << false << 50.0 << 177.0 << u"1/0/0/1"_s;
    QTest::newRow("one hour") << false << false << 74.0 << 300.0 << u"2/1/0/0"_s;
    // The parent line takes the room of one title line, so the 2 lines of the row before become 1.
    QTest::newRow("one hour with a parent") << false << true << 74.0 << 300.0 << u"1/1/1/0"_s;
    QTest::newRow("three hours") << false << false << 234.0 << 300.0 << u"4/1/0/0"_s;
    QTest::newRow("tall and narrow") << false << false << 234.0 << 117.0 << u"4/0/0/0"_s;
    QTest::newRow("compact one hour") << true << false << 74.0 << 200.0 << u"3/1/0/0"_s;
    QTest::newRow("compact smallest") << true << false << 50.0 << 120.0 << u"1/1/0/0"_s;
    QTest::newRow("compact child keeps no parent line") << true << true << 234.0 << 200.0 << u"4/1/0/0"_s;
  }
  void label() {
    QFETCH(bool, compact);
    QFETCH(bool, parent);
    QFETCH(double, cardHeight);
    QFETCH(double, cardWidth);
    QFETCH(QString, plan);
    // resolveLabel is not told whether the card is compact. It gets the inner box, with the
    // paddings taken off, and the fonts of that size, and the parent is dropped before the call.
    const DaysGridRules::BlockSizes s = DaysGridRules::blockSizes(compact);
    const DaysGridRules::BlockLabel l =
        DaysGridRules::resolveLabel(parent && !compact, cardHeight - s.padTop - s.padBottom,
                                    cardWidth - s.padLeft - s.padRight, 1, s.timeFont, s.titleFont);
    QCOMPARE(
        u"%1/%2/%3/%4"_s.arg(l.titleLines).arg(int(l.showTime)).arg(int(l.showParent)).arg(int(l.inlineTime)),
        plan);
  }

  // The card's time names what the block stands for on its day: a one-off that runs on with no end time
  // stands at midnight on its later days and shows no time there.
  void timeText_data() {
    QTest::addColumn<Activity>("activity");
    QTest::addColumn<CalendarDate>("day");
    QTest::addColumn<QString>("text");
    const CalendarDate d(2026, 10, 25);
    Activity open = timed(u"o"_s, d, u"20:00"_s);
    open.endDate = d.addDays(2);
    Activity overnight = timed(u"n"_s, d, u"20:00"_s);
    overnight.endTime = DateTime::local(2026, 10, 27, 10, 0);
    Activity daily = series(u"s"_s, ActivityPeriodicity::daily, d);
    daily.dueTime = *open.dueTime;
    QTest::newRow("range") << timed(u"a"_s, d, u"09:05-10:30"_s) << d << u"09:05–10:30"_s;
    QTest::newRow("start alone") << timed(u"a"_s, d, u"21:00"_s) << d << u"21:00"_s;
    QTest::newRow("no time") << oneOff(u"a"_s, d) << d << QString();
    QTest::newRow("open over three days, first day") << open << d << u"20:00"_s;
    QTest::newRow("open over three days, middle day") << open << d.addDays(1) << QString();
    QTest::newRow("open over three days, last day") << open << d.addDays(2) << QString();
    // With an end time the text names the ends of the whole activity, not the part that falls on
    // this day: 20:00 belongs to the 25th and 10:00 to the 27th.
    QTest::newRow("with an end, last day") << overnight << d.addDays(2) << u"20:00–10:00"_s;
    // An occurrence of a series starts anew on its own day, so the start is shown there, unlike on
    // the later days of a one-off.
    QTest::newRow("open series, a later day") << daily << d.addDays(2) << u"20:00"_s;
  }
  void timeText() {
    QFETCH(Activity, activity);
    QFETCH(CalendarDate, day);
    QFETCH(QString, text);
    QCOMPARE(DaysGridRules::blockTimeText(activity, day), text);
  }

  void dragLimits() {
    // Top: follows pointer and scroll, inside the day.
    QCOMPARE(DaysGridRules::movedTop(720, -110, 0, 120), 610.0);
    // Pointer and scroll distance add up: 720 - 100 + 40 = 660. The result is held between 0 and
    // 1920 minus the block's height, which is 1800 for 120 px.
    QCOMPARE(DaysGridRules::movedTop(720, -100, 40, 120), 660.0);
    QCOMPARE(DaysGridRules::movedTop(80, -500, 0, 120), 0.0);
    QCOMPARE(DaysGridRules::movedTop(1700, 500, 0, 120), 1800.0);
    // Columns: 1.6 to the right, kept inside the shown days; one day never moves sideways.
    QCOMPARE(DaysGridRules::columnOffset(320, 200, 0, 3), 1.6);
    // 900 / 200 is 4.5 columns, but from column 0 of 3 there are just 2 to the right. From column
    // 1 there is one to the left, so -1.5 becomes -1. Fractions such as 1.6 stay, and droppedTimes
    // rounds them to whole days.
    QCOMPARE(DaysGridRules::columnOffset(900, 200, 0, 3), 2.0);
    QCOMPARE(DaysGridRules::columnOffset(-300, 200, 1, 3), -1.0);
    QCOMPARE(DaysGridRules::columnOffset(320, 200, 0, 1), 0.0);
    // Resize: at least the smallest block, at most to the end of the day.
    QCOMPARE(DaysGridRules::resizedHeight(120, -200, 720), 56.0);
    // A block that starts at 720 px, or 09:00, has 1920 - 720 = 1200 px left until midnight.
    QCOMPARE(DaysGridRules::resizedHeight(120, 5000, 720), 1200.0);
    QCOMPARE(DaysGridRules::resizedHeight(120, 40, 720), 160.0);
  }

  void droppedAndResized_data() {
    QTest::addColumn<CalendarDate>("day");
    for (const CalendarDate& d : testDays)
      QTest::addRow("%s", qPrintable(d.toIso8601String().left(10))) << d;
  }
  void droppedAndResized() {
    QFETCH(CalendarDate, day);
    const Activity a = timed(u"a"_s, day, u"09:00-10:30"_s);
    // A drop at 610 px (07:37.5) snaps to 07:45 and keeps the 90 minutes.
    auto t = DaysGridRules::droppedTimes(a, day, 720, 610, 0, 1);
    QCOMPARE(dayAndTime(t.start), day.toIso8601String().left(10) + u" 07:45"_s);
    // The end follows the snapped start: 07:45 plus 90 minutes is 09:15.
    QCOMPARE(hhmm(*t.end), u"09:15"_s);
    // 1.6 columns to the right drops on the third day.
    t = DaysGridRules::droppedTimes(a, day, 720, 720, 1.6, 3);
    // 1.6 rounds to 2 columns. The top has not changed from 720 px, so the time stays at 09:00.
    QCOMPARE(dayAndTime(t.start), day.addDays(2).toIso8601String().left(10) + u" 09:00"_s);
    // One day shown: never another day.
    t = DaysGridRules::droppedTimes(a, day, 720, 720, 1.6, 1);
    QCOMPARE(CalendarDate(t.start), day);
    // An open block stays open.
    t = DaysGridRules::droppedTimes(timed(u"o"_s, day, u"09:00"_s), day, 720, 800, 0, 1);
    QCOMPARE(hhmm(t.start), u"10:00"_s);
    QVERIFY(!t.end);
    // A resize to the bottom of the grid ends at the next midnight; the start stays.
    t = DaysGridRules::resizedTimes(a, day, 9, 1920 - 720);
    // 1200 px are 15 hours and 9 + 15 is 24, which has to come out as 00:00 on the next date and
    // not as an invalid hour.
    QCOMPARE(dayAndTime(t.start), day.toIso8601String().left(10) + u" 09:00"_s);
    QCOMPARE(dayAndTime(*t.end), day.addDays(1).toIso8601String().left(10) + u" 00:00"_s);
    t = DaysGridRules::resizedTimes(a, day, 9, 140);
    // 140 / 80 is 1.75 hours, which takes the end from 09:00 to 10:45.
    QCOMPARE(hhmm(*t.end), u"10:45"_s);
  }

  void laterDayOfMultiDay() {
    // 22:00 on the 24th to 02:00 on the 26th, across the autumn clock change; its block on the 25th
    // starts at midnight.
    Activity a = oneOff(u"m"_s, CalendarDate(2026, 10, 24));
    a.dueTime = DateTime::local(2026, 10, 24, 22, 0);
    a.endTime = DateTime::local(2026, 10, 26, 2, 0);
    const CalendarDate second(2026, 10, 25);
    QVERIFY(DaysGridRules::isLaterDayOfMultiDay(a, second));
    QVERIFY(!DaysGridRules::isLaterDayOfMultiDay(a, CalendarDate(2026, 10, 24)));

    // Released in place: nothing moves.
    auto t = DaysGridRules::droppedTimes(a, second, 0, 0, 0, 3);
    // On this day the block's top at 0 px stands for midnight, while the activity starts at 22:00
    // the evening before. A drop therefore applies the distance moved and not the new position;
    // otherwise letting go in place would move the start by two hours.
    QCOMPARE(t.start, *a.dueTime);
    QCOMPARE(t.end, a.endTime);
    // Dragged down by 80 px and one column right: an hour and a calendar day later, both ends.
    t = DaysGridRules::droppedTimes(a, second, 0, 80, 1.2, 3);
    // 1.2 columns round to one day. Day and hour are moved on the calendar: 25 elapsed hours after
    // 22:00 on the 24th would read 22:00, not 23:00, where the clock goes back that night.
    QCOMPARE(dayAndTime(t.start), u"2026-10-25 23:00"_s);
    QCOMPARE(dayAndTime(*t.end), u"2026-10-27 03:00"_s);
    // A resize on that day changes only the end.
    t = DaysGridRules::resizedTimes(a, second, 0, 800);
    QCOMPARE(t.start, *a.dueTime);
    // 800 px from midnight are 10 hours, so the end comes back from the 26th to 10:00 on the 25th.
    QCOMPARE(dayAndTime(*t.end), u"2026-10-25 10:00"_s);
  }

  void shownDays_data() {
    QTest::addColumn<DateTime>("first");
    // The days have to be counted on the calendar, as steps of 24 hours can miss: from midnight on
    // 25 October such a step ends at 23:00 on the same date where the clock goes back, and that
    // day would appear twice.
    QTest::newRow("autumn change") << DateTime::local(2026, 10, 24, 23, 30);
    QTest::newRow("spring change") << DateTime::local(2026, 3, 28, 0, 0);
    QTest::newRow("Brazil's old change") << DateTime::local(2018, 11, 3, 12, 0);
    QTest::newRow("year end") << DateTime::local(2026, 12, 30, 9, 0);
  }
  void shownDays() {
    QFETCH(DateTime, first);
    const QList<CalendarDate> days = DaysGridRules::shownDays(first, 4);
    QCOMPARE(days.size(), 4);
    QCOMPARE(days[0], CalendarDate(first));
    for (int i = 1; i < days.size(); ++i) {
      QCOMPARE(daysBetween(days[i - 1], days[i]), 1);
      // In the row that starts on 30 December the day number runs up to 33, so this check relies
      // on CalendarDate carrying the excess into January.
      QCOMPARE(days[i], CalendarDate(first.year(), first.month(), first.day() + i));
    }
  }
};

// There is no main() in this test. The caller gets the result of qExec, which is zero when all
// tests passed, and has to hand it on for a failure to count.
int runDaysGridRules(int argc, char** argv) {
  TestDaysGridRules test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_days_grid_rules.moc"
