/*
 * Checks the desktop timeline layer by layer: activities are grouped into days, days become rows
 * of placed blocks, a drag controller turns pointer movement into new times, and a list model
 * offers the blocks near the viewport. The pixel numbers share one scale: 1200 px a day, 50 px an
 * hour, rows 38 px high, and a strip starting seven days before the anchor, which puts the
 * anchor's midnight at x 8400. The helpers at the top build activities and layouts; the fixture at
 * the bottom joins the controller to a port that records its calls.
 */
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/presentation/recording_reschedule_port.h"

#include "features/activities/presentation/timeline/desktop_timeline_marks.h"
#include "features/activities/presentation/timeline/desktop_timeline_model.h"
#include "features/activities/presentation/timeline/timeline_drag_rules.h"
#include "features/activities/presentation/timeline/timeline_drag_selection.h"
#include "features/activities/presentation/timeline/timeline_grouping.h"
#include "features/activities/presentation/timeline/timeline_row_layout.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace quelta;
using namespace Qt::StringLiterals;

// QTest carries column values in variants, so the types used as columns must be known to the
// metatype system. The declarations have to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(quelta::Activity)
Q_DECLARE_METATYPE(quelta::CalendarDate)
Q_DECLARE_METATYPE(quelta::TimelineBlockZone)

namespace {

// A Monday, so day offsets read as weekdays.
const CalendarDate anchor(2026, 6, 8);

// Takes a clock time, not a distance from midnight, so 9 means 09:00 even on a day when the clocks
// change.
DateTime at(const CalendarDate& day, int hour, int minute = 0) {
  return DateTime::local(day.year(), day.month(), day.day(), hour, minute);
}

// A negative length leaves the end empty, while 0 gives an end equal to the start. The end is the
// start plus elapsed time, so it may fall on the next day: 23:00 and 180 minutes end at 02:00. The
// creation time is the same for each activity made here, which leaves ties to the id unless a test
// changes it.
Activity timed(const QString& id, const CalendarDate& day, int hour, int minute = 0, int minutes = -1) {
  Activity a;
  a.id = id;
  a.title = id;
  a.createdAt = DateTime::local(2026, 1, 1, 8);
  a.dueDate = day;
  a.dueTime = at(day, hour, minute);
  if (minutes >= 0)
    a.endTime = a.dueTime->add(Microseconds(qint64(minutes) * 60'000'000));
  return a;
}

// The given day is the first of the series, and the end describes that first occurrence. Other
// days get their times from the grouping or the layout.
Activity daily(const QString& id, const CalendarDate& from, int hour, int minute = 0, int minutes = -1) {
  Activity a = timed(id, from, hour, minute, minutes);
  a.periodicity = ActivityPeriodicity::daily;
  return a;
}

QStringList idsOf(const QList<Activity>& list) {
  QStringList ids;
  for (const Activity& a : list)
    ids << a.id;
  return ids;
}

// Gives text like "2026-06-08 10:00", or "none", so a missing time can be compared in the same
// string as a present one.
QString clock(const std::optional<DateTime>& t) {
  return t ? test::RecordingReschedulePort::text(*t) : u"none"_s;
}

// The result points into the given list and is null when no block has the key; it holds only as
// long as that list lives and is not changed.
const TimelineBlockPlacement* find(const QList<TimelineBlockPlacement>& placements, const QString& key) {
  for (const TimelineBlockPlacement& p : placements) {
    if (p.key() == key)
      return &p;
  }
  return nullptr;
}

// Lays out days with nothing folded away, since the visible and the full lists are the same.
// Titles all measure the given width, which makes the expected pixels computable. The default time
// lies in the year 2000, before the blocks used here, so no hint appears unless a test passes its
// own time.
QList<TimelineBlockPlacement> layoutOf(const QMap<int, QList<Activity>>& byDay, double titleWidth,
                                       const QList<Activity>& activities = {},
                                       DateTime now = DateTime::local(2000, 1, 1)) {
  TimelineRowLayoutInput input;
  input.visibleByDay = byDay;
  input.allByDay = byDay;
  input.openChildren = TimelineRowLayout::openChildrenByParent(activities);
  input.anchorDay = anchor;
  input.daysBefore = 7;
  input.now = now;
  input.measureTitleWidth = [titleWidth](const QString&) { return titleWidth; };
  return TimelineRowLayout::layout(input);
}

// Records the key presses that reach it, to show that the timeline's Escape handling lets them through.
class KeyWitness : public QObject {
 public:
  int seen = 0;
  // Counts the press and then hands the event on, so the witness does not change how it is
  // delivered.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::KeyPress)
      ++seen;
    return QObject::event(e);
  }
};

}  // namespace

class TestActivitiesTimeline : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // ---- grouping ----

  void groupingOrdersRowsByTimeThenCreationThenId() {
    // Three one-off activities at 09:00, with ids chosen against the expected order: "b" would
    // come first by id but was created last. Only "a" and "z" tie on creation, so only they fall
    // back to the id.
    Activity late = timed(u"b"_s, anchor, 9);
    late.createdAt = DateTime::local(2026, 2, 1);
    Activity early = timed(u"z"_s, anchor, 9);
    early.createdAt = DateTime::local(2026, 1, 1);
    Activity sameCreated = timed(u"a"_s, anchor, 9);
    sameCreated.createdAt = early.createdAt;
    // A series at 09:00 whose Tuesday occurrence an exception moves to 07:00, ahead of a series at 08:00.
    const Activity moved = daily(u"s"_s, anchor.addDays(-3), 9);
    const Activity eight = daily(u"r"_s, anchor.addDays(-3), 8);
    ActivityException row;
    row.id = u"x1"_s;
    // The row is tied to its occurrence by the series and the original date, not by the new time.
    // Only the due time is overridden.
    row.seriesId = u"s"_s;
    row.originalDate = anchor.addDays(1).value();
    row.overrideDueTime = at(anchor.addDays(1), 7);
    const ActivityExceptionIndex index = ActivityExceptionIndex::of({row});
    // Monday 22:00 to Tuesday 02:00: on Monday only.
    Activity overnight = timed(u"n"_s, anchor, 22);
    overnight.endTime = at(anchor.addDays(1), 2);

    const TimelineDayActivities g = groupTimelineActivities(
        {late, moved, early, sameCreated, overnight, eight}, anchor, false, 7, 7, index, {});
    // "a" and "z" share a creation time; the series was made later that morning, "b" a month later.
    QCOMPARE(idsOf(g.visibleByDay.value(0)), (QStringList{u"r"_s, u"a"_s, u"z"_s, u"s"_s, u"b"_s, u"n"_s}));
    // At 07:00 the moved occurrence passes "r" at 08:00, while on Sunday and Monday it stays
    // behind it. The overnight block is absent although it runs until 02:00 on this day.
    QCOMPARE(idsOf(g.visibleByDay.value(1)), (QStringList{u"s"_s, u"r"_s}));
    QCOMPARE(g.visibleByDay.value(1).first().dueTime->hour(), 7);
    QCOMPARE(idsOf(g.visibleByDay.value(-1)), (QStringList{u"r"_s, u"s"_s}));
    // The series starts three days before the anchor; no other day has anything.
    QCOMPARE(g.allByDay.keys(), (QList<int>{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}));
  }

  // A series' own status never shows on its occurrences, on any day; a day's exception row still sets
  // that day's.
  void groupingClearsTheSeriesStatusOnEveryDay() {
    Activity series = daily(u"s"_s, anchor.addDays(-2), 9);
    series.status = ActivityStatus::inProgress;
    ActivityException row;
    row.id = u"x1"_s;
    row.seriesId = u"s"_s;
    row.originalDate = anchor.value();
    row.overrideStatus = ActivityStatus::cancelled;
    Activity one = timed(u"one"_s, anchor, 8);
    one.status = ActivityStatus::inProgress;
    TimelineGroupingCache cache;
    const QList<Activity> list{series, one};
    const TimelineDayActivities g =
        cache.group(list, ActivityExceptionIndex::of({row}), 1, anchor, false, 2, 2, {});
    QCOMPARE(g.visibleByDay.keys(), (QList<int>{-2, -1, 0, 1, 2}));
    // The series at 09:00 is last on each day: on the anchor it follows the one-off at 08:00, and
    // on the others it is alone. So the exception's status may appear only where n is 0.
    for (int n = -2; n <= 2; ++n) {
      const Activity shown = g.visibleByDay.value(n).last();
      QCOMPARE(shown.id, u"s"_s);
      QCOMPARE(shown.status, n == 0 ? ActivityStatus::cancelled : ActivityStatus::notStarted);
    }
    // A one-off activity keeps its own.
    QCOMPARE(g.visibleByDay.value(0).first().status, ActivityStatus::inProgress);
    // Clearing happens on the occurrences handed out; the caller's own series must keep its
    // status.
    QCOMPARE(list.first().status, ActivityStatus::inProgress);
  }

  void groupingFollowsTheCompletedView_data() {
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("completedView");
    QTest::addColumn<bool>("shown");
    QTest::newRow("open, normal view") << false << false << true;
    QTest::newRow("open, completed view") << false << true << false;
    QTest::newRow("done, normal view") << true << false << false;
    QTest::newRow("done, completed view") << true << true << true;
  }
  void groupingFollowsTheCompletedView() {
    QFETCH(bool, done);
    QFETCH(bool, completedView);
    QFETCH(bool, shown);
    Activity a = timed(u"a"_s, anchor, 10);
    Activity hidden = timed(u"h"_s, anchor, 11);
    // This one and the untimed one can never show: one is switched off for the timeline, the other
    // has a day but no time. They get the same status as "a" below, so the completed view cannot
    // be the reason they are missing.
    hidden.showOnTimeline = false;
    Activity untimed = timed(u"u"_s, anchor, 12);
    untimed.dueTime.reset();
    if (done) {
      a.status = ActivityStatus::completed;
      hidden.status = ActivityStatus::completed;
      untimed.status = ActivityStatus::completed;
    }
    const TimelineDayActivities g =
        groupTimelineActivities({a, hidden, untimed}, anchor, completedView, 7, 7, {}, {});
    QCOMPARE(idsOf(g.visibleByDay.value(0)), shown ? QStringList{u"a"_s} : QStringList{});
    // A day without timed activities has no entry.
    QCOMPARE(g.allByDay.contains(0), shown);
  }

  void groupingHidesChildrenOfCollapsedAncestors_data() {
    QTest::addColumn<QStringList>("expanded");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("all collapsed") << QStringList{} << QStringList{u"p"_s, u"o"_s};
    QTest::newRow("parent open") << QStringList{u"p"_s} << QStringList{u"p"_s, u"c"_s, u"o"_s};
    QTest::newRow("parent and child open")
        << QStringList{u"p"_s, u"c"_s} << QStringList{u"p"_s, u"c"_s, u"g"_s, u"o"_s};
    // The whole chain of parents present that day must be open. "g" sits under "c", which is open,
    // but "c" itself is hidden by the closed "p", so both stay away.
    QTest::newRow("only the child open") << QStringList{u"c"_s} << QStringList{u"p"_s, u"o"_s};
  }
  void groupingHidesChildrenOfCollapsedAncestors() {
    QFETCH(QStringList, expanded);
    QFETCH(QStringList, visible);
    Activity p = timed(u"p"_s, anchor, 8);
    Activity c = timed(u"c"_s, anchor, 9);
    c.parentActivityId = u"p"_s;
    Activity g = timed(u"g"_s, anchor, 10);
    g.parentActivityId = u"c"_s;
    // Its parent is not on this day: the child stays.
    Activity orphan = timed(u"o"_s, anchor, 11);
    orphan.parentActivityId = u"elsewhere"_s;
    // The question is asked per day: a parent opened on one day is still closed on the others.
    const auto isExpanded = [&](const QString& id, int offset) {
      return offset == 0 && expanded.contains(id);
    };
    const TimelineDayActivities result =
        groupTimelineActivities({p, c, g, orphan}, anchor, false, 7, 7, {}, isExpanded);
    QCOMPARE(idsOf(result.visibleByDay.value(0)), visible);
    // Folding touches only the visible list. The full list keeps all four activities, so a closed
    // parent can still count its children.
    QCOMPARE(result.allByDay.value(0).size(), 4);
  }

  void groupingCacheGroupsOnlyNewDays() {
    // The series covers each day of the range, so no day is empty and a comparison of the days
    // really tests them. "a" lies on day 9, which enters only when the range grows.
    const QList<Activity> list{daily(u"d"_s, anchor.addDays(-30), 9), timed(u"a"_s, anchor.addDays(9), 10)};
    TimelineGroupingCache cache;
    cache.group(list, {}, 1, anchor, false, 7, 7, {});
    // Seven days before, the anchor and seven after make 15. Growing to twelve after adds days 8
    // to 12, so the count goes to 20; grouping all again would have made it 35.
    QCOMPARE(cache.computedDays(), 15);
    const TimelineDayActivities grown = cache.group(list, {}, 1, anchor, false, 7, 12, {});
    QCOMPARE(cache.computedDays(), 20);
    const TimelineDayActivities full = groupTimelineActivities(list, anchor, false, 7, 12, {}, {});
    QCOMPARE(grown.allByDay.keys(), full.allByDay.keys());
    QCOMPARE(idsOf(grown.visibleByDay.value(9)), (QStringList{u"d"_s, u"a"_s}));
    // New data starts over.
    cache.group(list, {}, 2, anchor, false, 7, 12, {});
    // The new revision drops the cached days and restarts the count: 7 + 1 + 12 = 20, not 40.
    QCOMPARE(cache.computedDays(), 20);
  }

  // ---- geometry ----

  void blockKeys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("offset");
    QTest::newRow("negative") << TimelineBlockGeometry::blockKey(u"x"_s, -2) << true << u"x"_s << -2;
    // The split is at the last underscore, since an id may contain some itself: "a_b_3" is id
    // "a_b" on day 3.
    QTest::newRow("id with underscore") << u"a_b_3"_s << true << u"a_b"_s << 3;
    QTest::newRow("no separator") << u"ab"_s << false << QString() << 0;
    // An empty id is refused even though the number after it is readable.
    QTest::newRow("separator first") << u"_3"_s << false << QString() << 0;
    QTest::newRow("not a number") << u"a_x"_s << false << QString() << 0;
  }
  void blockKeys() {
    QFETCH(QString, key);
    QFETCH(bool, valid);
    QFETCH(QString, id);
    QFETCH(int, offset);
    const auto parsed = TimelineBlockGeometry::parseBlockKey(key);
    QCOMPARE(parsed.has_value(), valid);
    if (valid) {
      QCOMPARE(parsed->first, id);
      QCOMPARE(parsed->second, offset);
    }
    // The separator and the minus sign stand side by side; reading the key back gives -2, as the
    // first row shows.
    QCOMPARE(TimelineBlockGeometry::blockKey(u"x"_s, -2), u"x_-2"_s);
    for (const int n :
         {0, 7, 10, -1, -10, 123456, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
      QCOMPARE(TimelineBlockGeometry::blockKey(u"a_b"_s, n), u"a_b_"_s + QString::number(n));
  }

  void keysInRectNeedsStrictOverlap_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QStringList>("keys");
    // Row 0: "a" 10:00-11:00 at x 8900..8950; row 1: "b" at 10:00 open-ended, 8900..9020.
    QTest::newRow("touches the top of row 1")
        << QRectF(QPointF(8900, 0), QPointF(8910, 38)) << QStringList{u"a_0"_s};
    QTest::newRow("reaches into row 1")
        << QRectF(QPointF(8900, 0), QPointF(8910, 38.5)) << QStringList{u"a_0"_s, u"b_0"_s};
    QTest::newRow("touches the right edge") << QRectF(QPointF(8950, 0), QPointF(8960, 10)) << QStringList{};
    // Both the width and the height are negative here. It has to be read as x 8890 to 9010 and y
    // 20 to 70, which overlaps both rows.
    QTest::newRow("dragged backwards")
        << QRectF(QPointF(9010, 70), QPointF(8890, 20)) << QStringList{u"a_0"_s, u"b_0"_s};
  }
  void keysInRectNeedsStrictOverlap() {
    QFETCH(QRectF, rect);
    QFETCH(QStringList, keys);
    QMap<int, QList<Activity>> byDay{{0, {timed(u"a"_s, anchor, 10, 0, 60), timed(u"b"_s, anchor, 10)}}};
    // Seven days before the anchor and ten hours: 7 × 1200 + 10 × 50 = 8900.
    QCOMPARE(TimelineBlockGeometry::leftFor(byDay[0][0], 0, 7), 8900.0);
    // A block without an end is drawn 120 px wide. That is only its look; the activity still has
    // no end.
    QCOMPARE(TimelineBlockGeometry::widthFor(byDay[0][1]), 120.0);
    QCOMPARE(TimelineBlockGeometry::keysInRect(byDay, 7, rect), keys);
  }

  void nowLinePosition_data() {
    QTest::addColumn<QList<int>>("minutes");
    QTest::addColumn<QList<double>>("ys");
    QTest::addColumn<int>("now");
    QTest::addColumn<double>("y");  // NaN: none
    const double none = std::numeric_limits<double>::quiet_NaN();
    // The line is placed in proportion between the two rows around it: 570 is halfway from 540 to
    // 600, so y is halfway from 100 to 200.
    QTest::newRow("between") << QList<int>{540, 600} << QList<double>{100, 200} << 570 << 150.0;
    QTest::newRow("on the last") << QList<int>{540, 600} << QList<double>{100, 200} << 600 << 200.0;
    QTest::newRow("before the first") << QList<int>{540, 600} << QList<double>{100, 200} << 530 << none;
    QTest::newRow("after the last") << QList<int>{540, 600} << QList<double>{100, 200} << 601 << none;
    // The first row of a time counts. Starting from the second one at 130 would give 165 instead
    // of 150.
    QTest::newRow("repeated time ignored")
        << QList<int>{540, 540, 600} << QList<double>{100, 130, 200} << 570 << 150.0;
    QTest::newRow("no rows") << QList<int>{} << QList<double>{} << 570 << none;
  }
  void nowLinePosition() {
    QFETCH(QList<int>, minutes);
    QFETCH(QList<double>, ys);
    QFETCH(int, now);
    QFETCH(double, y);
    QList<TimelineRowPoint> points;
    for (qsizetype i = 0; i < minutes.size(); ++i)
      points.append({minutes[i], ys[i]});
    const std::optional<double> result = calcNowLinePosition(points, now);
    // NaN stands for "no line" because it is never equal to a number; the presence is compared
    // first, the value only when there is one.
    QCOMPARE(result.has_value(), !std::isnan(y));
    if (result)
      QCOMPARE(*result, y);
  }

  void gapMinutes_data() {
    QTest::addColumn<Activity>("previous");
    QTest::addColumn<Activity>("next");
    QTest::addColumn<int>("gap");
    // Measured from the end of the earlier activity: 10:00 to 10:30 is 30.
    QTest::newRow("after an end") << timed(u"a"_s, anchor, 9, 0, 60) << timed(u"b"_s, anchor, 10, 30) << 30;
    // An activity without an end counts from its start, not from the edge of its drawn block.
    QTest::newRow("without an end") << timed(u"a"_s, anchor, 9) << timed(u"b"_s, anchor, 9, 20) << 20;
    // The first runs until 10:30, the next starts at 10:00. The overlap is reported as -30 and not
    // cut to 0.
    QTest::newRow("overlapping") << timed(u"a"_s, anchor, 9, 0, 90) << timed(u"b"_s, anchor, 10) << -30;
  }
  void gapMinutes() {
    QFETCH(Activity, previous);
    QFETCH(Activity, next);
    QFETCH(int, gap);
    QCOMPARE(gapMinutesBetween(previous, next), gap);
  }

  // ---- row layout ----

  void narrowBlockSpillsItsTitle_data() {
    QTest::addColumn<QList<Activity>>("day0");
    QTest::addColumn<QList<Activity>>("day1");
    QTest::addColumn<QList<Activity>>("dayMinus1");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("alignEnd");
    QTest::addColumn<double>("maxContent");  // NaN: unbounded
    QTest::addColumn<double>("contentStartFromLeft");
    QTest::addColumn<double>("contentWidth");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<double>("overflowWidth");
    const double none = std::numeric_limits<double>::quiet_NaN();
    const CalendarDate tue = anchor.addDays(1);
    const CalendarDate sun = anchor.addDays(-1);
    // A quarter of an hour is 12.5 px. The content is 24 + 8 + 100 = 132 px wide and starts 8 px
    // inside the block, so it ends 140 px from the left, 127.5 px past the right edge.
    QTest::newRow("alone: runs right")
        << QList<Activity>{timed(u"a"_s, anchor, 10, 0, 15)} << QList<Activity>{} << QList<Activity>{}
        << u"a_0"_s << false << none << 8.0 << 132.0 << false << 127.5;
    // 23:30 on Monday and 00:18 on Tuesday are neighbours in lane 0, 40 px apart.
    QTest::newRow("next block 40 px on: runs left")
        << QList<Activity>{timed(u"a"_s, anchor, 23, 30, 15)}
        << QList<Activity>{timed(u"b"_s, tue, 0, 18, 15)} << QList<Activity>{} << u"a_0"_s << true << none
        << 12.5 - 8 - 132 << 132.0 << false << 127.5;
    // 34 px of room to the right (Tuesday's first block), 14 to the left (Sunday's block running into
    // Monday 22:39): right wins and the title is cut to 34 - 32 = 2 px.
    QTest::newRow("both sides tight: cut")
        << QList<Activity>{timed(u"a"_s, anchor, 23, 0, 15)} << QList<Activity>{timed(u"b"_s, tue, 0, 0, 60)}
        << QList<Activity>{[&] {
             Activity p = timed(u"p"_s, sun, 22, 0);
             p.endTime = at(anchor, 22, 39);
             return p;
           }()}
        << u"a_0"_s << false << 34.0 << 8.0 << 34.0 << true << 29.5;
  }
  void narrowBlockSpillsItsTitle() {
    QFETCH(QList<Activity>, day0);
    QFETCH(QList<Activity>, day1);
    QFETCH(QList<Activity>, dayMinus1);
    QFETCH(QString, key);
    QFETCH(bool, alignEnd);
    QFETCH(double, maxContent);
    QFETCH(double, contentStartFromLeft);
    QFETCH(double, contentWidth);
    QFETCH(bool, cut);
    QFETCH(double, overflowWidth);
    QMap<int, QList<Activity>> byDay;
    // The neighbouring days are entered only when they have blocks, as in the grouping, where an
    // empty day has no entry.
    if (!dayMinus1.isEmpty())
      byDay.insert(-1, dayMinus1);
    byDay.insert(0, day0);
    if (!day1.isEmpty())
      byDay.insert(1, day1);
    const QList<TimelineBlockPlacement> placements = layoutOf(byDay, 100);
    const TimelineBlockPlacement* p = find(placements, key);
    QVERIFY(p);
    QCOMPARE(p->alignEnd, alignEnd);
    if (std::isnan(maxContent))
      QVERIFY(!p->maxContentWidth);
    else
      QCOMPARE(*p->maxContentWidth, maxContent);
    QCOMPARE(p->contentStart - p->left, contentStartFromLeft);
    QCOMPARE(p->contentEnd - p->contentStart, contentWidth);
    QCOMPARE(p->cut, cut);
    QVERIFY(p->overflowX);
    QCOMPARE(p->overflowWidth, overflowWidth);
    // The part outside begins where the content leaves the block: at the content's start when it
    // runs left, at the block's right edge when it runs right.
    QCOMPARE(*p->overflowX, alignEnd ? p->contentStart : p->right());
    QVERIFY(p->outerGrips);
  }

  void wideBlockKeepsItsTitleInside() {
    // The open-ended block is 120 px wide and the content ends at 8 + 24 + 8 + 60 = 100, so
    // nothing spills and the grips fit inside.
    const QList<TimelineBlockPlacement> placements = layoutOf({{0, {timed(u"a"_s, anchor, 10)}}}, 60);
    QCOMPARE(placements.size(), 1);
    QCOMPARE(placements[0].width, 120.0);
    QVERIFY(!placements[0].alignEnd);
    QVERIFY(!placements[0].overflowX);
    QVERIFY(!placements[0].outerGrips);
    QVERIFY(!placements[0].cut);
  }

  void parentToggleCountsOpenChildrenOfTheDay() {
    Activity parent = timed(u"p"_s, anchor, 9, 0, 60);
    Activity open = timed(u"c1"_s, anchor, 10);
    open.parentActivityId = u"p"_s;
    Activity done = timed(u"c2"_s, anchor, 11);
    done.parentActivityId = u"p"_s;
    done.status = ActivityStatus::completed;
    QMap<int, QList<Activity>> byDay{{0, {parent}}};
    TimelineRowLayoutInput input;
    // The parent is closed, so its child is missing from the visible rows but present among all of
    // the day. The toggle's count must come from there.
    input.visibleByDay = byDay;
    input.allByDay = {{0, {parent, open}}};
    // The completed child is passed in as well and must be left out: the count below is 1, not 2.
    input.openChildren = TimelineRowLayout::openChildrenByParent({parent, open, done});
    input.anchorDay = anchor;
    input.measureTitleWidth = [](const QString&) { return 20.0; };
    input.isParentExpanded = [](const QString&, int) { return false; };
    const QList<TimelineBlockPlacement> placements = TimelineRowLayout::layout(input);
    QCOMPARE(placements[0].childCount, 1);
    QVERIFY(placements[0].toggleX);
    // Past the title that runs out of the block.
    QCOMPARE(placements[0].contentEnd, placements[0].left + 8 + 24 + 8 + 20);
    QCOMPARE(*placements[0].toggleX, placements[0].contentEnd + 4);
    // While it is dragged it has no toggle.
    input.draggedId = u"p"_s;
    input.draggedDayOffset = 0;
    QVERIFY(!TimelineRowLayout::layout(input)[0].toggleX);
  }

  void hintGoesToTheLastEndedOpenOccurrence() {
    // At 15:00 three blocks have ended, at 10:00, 13:00 and 14:00. The last of them is completed,
    // so the hint falls back to the one of 13:00. One block is still running, and one has no end
    // and so can never be overdue.
    const DateTime now = at(anchor, 15);
    Activity first = timed(u"first"_s, anchor, 9, 0, 60);
    Activity last = timed(u"last"_s, anchor, 12, 0, 60);
    Activity running = timed(u"running"_s, anchor, 14, 30, 60);
    Activity noEnd = timed(u"noend"_s, anchor, 13, 30);
    Activity done = timed(u"done"_s, anchor, 13, 0, 60);
    done.status = ActivityStatus::completed;
    QMap<int, QList<Activity>> byDay{{0, {first, last, done, noEnd, running}}};
    QCOMPARE(TimelineRowLayout::hintTarget(byDay, anchor, now), u"last_0"_s);
    const QList<TimelineBlockPlacement> placements = layoutOf(byDay, 40, {}, now);
    // Its left slot is free: 4 + 24 before the block.
    QCOMPARE(*find(placements, u"last_0"_s)->hintX, find(placements, u"last_0"_s)->left - 28);
    QVERIFY(!find(placements, u"first_0"_s)->hintX);
    // With only an open-ended and a completed block left, there is no target at all.
    QVERIFY(!TimelineRowLayout::hintTarget({{0, {noEnd, done}}}, anchor, now));
  }

  // A series' end on its day is worked out from the day's midnight on days of 24 hours; on every kind of
  // day it must be the domain's end to the microsecond, through the hint function and the layout alike.
  void hintEndOfASeriesIsTheDomainsOnEveryKindOfDay_data() {
    QTest::addColumn<CalendarDate>("day");
    // Clock times that fall in an hour a day repeats are left out: the C library answers such a time
    // with either instant depending on its previous call, so there is no one end to compare with.
    QTest::addColumn<QList<int>>("minutes");
    const QList<int> all{0, 30, 90, 150, 180, 720, 1410};
    QTest::newRow("ordinary") << anchor << all;
    QTest::newRow("before the spring change") << CalendarDate(2026, 3, 28) << all;
    QTest::newRow("spring change (Berlin)") << CalendarDate(2026, 3, 29) << all;
    // 150 is missing because 02:30 happens twice on this date in Berlin.
    QTest::newRow("autumn change (Berlin)")
        << CalendarDate(2026, 10, 25) << QList<int>{0, 30, 90, 180, 720, 1410};
    QTest::newRow("midnight skipped (Sao Paulo 2018)") << CalendarDate(2018, 11, 4) << all;
    // Midnight falls back to 23:00 on this date, so 1410, which is 23:30, is left out.
    QTest::newRow("midnight repeated (Sao Paulo 2018)")
        << CalendarDate(2018, 2, 17) << QList<int>{0, 30, 90, 150, 180, 720};
  }
  void hintEndOfASeriesIsTheDomainsOnEveryKindOfDay() {
    QFETCH(CalendarDate, day);
    QFETCH(QList<int>, minutes);
    for (const int m : minutes) {
      const int hour = m / 60;
      const int minute = m % 60;
      // The series begins on the first day of 2018, before each tested date, and lasts 75 minutes.
      // A start at 1410 thus ends at 00:45 on the day after.
      const Activity series = daily(u"s"_s, CalendarDate(2018, 1, 1), hour, minute, 75);
      // The expected end is the domain's answer in the zone the process runs in, so a row meets a
      // clock change only where that zone has one on that date.
      const DateTime end = *ActivityDateRange::occurrenceEndOn(series, day);
      const QMap<int, QList<Activity>> byDay{{0, {series}}};
      const QString at = QString::number(hour) + u':' + QString::number(minute);
      // The end itself already counts as over, and one microsecond earlier does not. Asking at
      // both instants fixes the end exactly, without reading it from the function.
      QVERIFY2(TimelineRowLayout::hintTarget(byDay, day, end) == std::optional(u"s_0"_s), qPrintable(at));
      QVERIFY2(!TimelineRowLayout::hintTarget(byDay, day, end.add(Microseconds(-1))), qPrintable(at));
      TimelineRowLayoutInput input;
      input.visibleByDay = byDay;
      input.allByDay = byDay;
      input.anchorDay = day;
      // The same two instants again, now through the layout, which has to agree with the hint
      // function.
      input.now = end;
      QVERIFY2(TimelineRowLayout::layout(input)[0].hintX, qPrintable(at));
      input.now = end.add(Microseconds(-1));
      QVERIFY2(!TimelineRowLayout::layout(input)[0].hintX, qPrintable(at));
    }
  }

  // Selection is by key; only the exact key a block makes selects it.
  void selectionMatchesExactKeysOnly() {
    TimelineRowLayoutInput input;
    input.visibleByDay = {
        {0, {timed(u"a"_s, anchor, 9), timed(u"b_1"_s, anchor, 10), timed(u"c"_s, anchor, 11)}},
        {-1, {timed(u"a"_s, anchor.addDays(-1), 9)}}};
    input.allByDay = input.visibleByDay;
    input.anchorDay = anchor;
    // "c_00" and "c_+0" could both be read as day 0, yet neither is the text "c_0" and so they
    // select nothing. "b_1_0" is the block of id "b_1". Only day 0 is named, so the "a" of the day
    // before stays unselected.
    input.selectedKeys = {u"a_0"_s, u"b_1_0"_s, u"c_00"_s, u"c_+0"_s, u"a_x"_s};
    QStringList selected;
    for (const TimelineBlockPlacement& p : TimelineRowLayout::layout(input)) {
      if (p.selected)
        selected << p.key();
    }
    QCOMPARE(selected, QStringList({u"a_0"_s, u"b_1_0"_s}));
  }

  void hintIsNotDrawnWhereItHasNoRoom() {
    // The first block of the strip: its left slot is at -28.
    const CalendarDate first = anchor.addDays(-7);
    const QList<TimelineBlockPlacement> atStart =
        layoutOf({{-7, {timed(u"a"_s, first, 0, 0, 60)}}}, 20, {}, at(anchor, 12));
    // The block would be the hint's target, being open and long ended, but the slot would lie left
    // of x 0.
    QCOMPARE(atStart[0].left, 0.0);
    QVERIFY(!atStart[0].hintX);
    // A long block of the day before covers the left slot of Tuesday's first block in the same lane.
    Activity overnight = timed(u"n"_s, anchor, 22);
    overnight.endTime = at(anchor.addDays(1), 2);
    // Completed, so that it cannot take the hint itself; the target is "b", which ended at 01:15.
    overnight.status = ActivityStatus::completed;
    const CalendarDate tue = anchor.addDays(1);
    const QList<TimelineBlockPlacement> covered =
        layoutOf({{0, {overnight}}, {1, {timed(u"b"_s, tue, 1, 0, 15)}}}, 20, {}, at(tue, 12));
    // "b" starts at x 9650, so its slot would be at 9622, while the overnight block reaches to
    // 9700.
    QVERIFY(!find(covered, u"b_1"_s)->hintX);
  }

  // ---- live drag geometry and drops ----

  void liveGeometry_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("newLeft");
    QTest::addColumn<double>("newWidth");
    // Seven days before the anchor, the anchor and seven after: 18000 px.
    const double strip = 15 * 1200;
    QTest::newRow("move") << int(TimelineBlockDragMode::move) << 500.0 << 50.0 << 30.0 << 530.0 << 50.0;
    QTest::newRow("move past the start")
        << int(TimelineBlockDragMode::move) << 500.0 << 50.0 << -900.0 << 0.0 << 50.0;
    // The limit is the strip's end less the block's width, 17950, so the whole block stays on the
    // strip and keeps its size.
    QTest::newRow("move past the end")
        << int(TimelineBlockDragMode::move) << 500.0 << 50.0 << strip << strip - 50 << 50.0;
    // Here that limit is negative, 18000 - 18600 = -600. The start at 0 must win over it, or the
    // block would jump left.
    QTest::newRow("wider than the strip")
        << int(TimelineBlockDragMode::move) << 0.0 << strip + 600 << 300.0 << 0.0 << strip + 600;
    QTest::newRow("resize left keeps the right edge")
        << int(TimelineBlockDragMode::resizeLeft) << 500.0 << 50.0 << 20.0 << 520.0 << 30.0;
    // The right edge stays at 550. The width stops at 12.5 px, a quarter of an hour, so the left
    // edge goes no further than 537.5.
    QTest::newRow("resize left stops at 12.5")
        << int(TimelineBlockDragMode::resizeLeft) << 500.0 << 50.0 << 90.0 << 537.5 << 12.5;
    QTest::newRow("resize right stops at 12.5")
        << int(TimelineBlockDragMode::resizeRight) << 500.0 << 50.0 << -90.0 << 500.0 << 12.5;
    // Unlike a move, a resize to the right is not held to the strip: the width becomes 18050.
    QTest::newRow("resize right has no end")
        << int(TimelineBlockDragMode::resizeRight) << 500.0 << 50.0 << strip << 500.0 << strip + 50;
  }
  void liveGeometry() {
    QFETCH(int, mode);
    QFETCH(double, left);
    QFETCH(double, width);
    QFETCH(double, x);
    QFETCH(double, newLeft);
    QFETCH(double, newWidth);
    const TimelineLiveGeometry g =
        TimelineDragRules::apply(TimelineBlockDragMode(mode), left, width, width, x, 15 * 1200);
    QCOMPARE(g.left, newLeft);
    QCOMPARE(g.width, newWidth);
  }

  void dropTimes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("hasEnd");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // The block: Monday 10:00 (x 8900), an hour long when it has an end.
    QTest::newRow("move keeps the duration") << int(TimelineBlockDragMode::move) << true << 8900 + 106.0
                                             << 50.0 << u"2026-06-08 12:00"_s << u"2026-06-08 13:00"_s;
    // A full day's width moves the date and keeps the clock time; the open end stays open in spite
    // of the 120 px drawn.
    QTest::newRow("move open-ended") << int(TimelineBlockDragMode::move) << false << 8900 + 1200.0 << 120.0
                                     << u"2026-06-09 10:00"_s << u"none"_s;
    QTest::newRow("resize left keeps the end")
        << int(TimelineBlockDragMode::resizeLeft) << true << 8900 - 25.0 << 75.0 << u"2026-06-08 09:30"_s
        << u"2026-06-08 11:00"_s;
    // The drawn right edge, 8925 + 95 = 9020, is 12:24 and snaps to 12:30. An open end becomes a
    // real one here because the user has shaped the block.
    QTest::newRow("resize left gives an open end its drawn edge")
        << int(TimelineBlockDragMode::resizeLeft) << false << 8900 + 25.0 << 95.0 << u"2026-06-08 10:30"_s
        << u"2026-06-08 12:30"_s;
    // 80 px from 10:00 reach 11:36, which snaps to 11:30.
    QTest::newRow("resize right keeps the start") << int(TimelineBlockDragMode::resizeRight) << true << 8900.0
                                                  << 80.0 << u"2026-06-08 10:00"_s << u"2026-06-08 11:30"_s;
  }
  void dropTimes() {
    QFETCH(int, mode);
    QFETCH(bool, hasEnd);
    QFETCH(double, left);
    QFETCH(double, width);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const Activity a = timed(u"a"_s, anchor, 10, 0, hasEnd ? 60 : -1);
    const TimelineDropTimes t =
        TimelineDragRules::dropTimes(TimelineBlockDragMode(mode), a, anchor, {left, width}, anchor, 7);
    QCOMPARE(clock(t.newStart), start);
    QCOMPARE(clock(t.newEnd), end);
  }

  // ---- the controller ----

  void groupMoveMovesEverySelectedBlockOnce() {
    // "a" has an end, while "b" and "c" have none. The drag starts on "b", and the others have to
    // follow it.
    Fixture f({{0, {timed(u"a"_s, anchor, 9, 0, 60), timed(u"b"_s, anchor, 10), timed(u"c"_s, anchor, 11)}}});
    f.select({u"a_0"_s, u"b_0"_s, u"c_0"_s});
    QSignalSpy batches(&f.selection, &TimelineDragSelection::batchUpdateRequested);
    QSignalSpy rescheduled(&f.selection, &TimelineDragSelection::rescheduled);
    // 50 px are one hour. The left edge given, 8900, is where a block of 10:00 stands.
    f.drag(u"b"_s, 8900, 120, TimelineBlockDragMode::move, 50);
    QVERIFY(f.selection.groupDrag());
    QCOMPARE(f.selection.groupDx(), 50.0);
    f.selection.endDrag(u"b"_s, 0);
    // The one-off members go out together in a single signal, so the receiver can write them at
    // once.
    QCOMPARE(batches.size(), 1);
    const QVariantList batch = batches[0][0].toList();
    QStringList moved;
    for (const QVariant& v : batch) {
      const Activity& a = v.value<ActivityValue>().activity();
      moved << a.id + u' ' + clock(a.dueTime) + u' ' + clock(a.endTime);
    }
    QCOMPARE(moved, (QStringList{u"a 2026-06-08 10:00 2026-06-08 11:00"_s, u"b 2026-06-08 11:00 none"_s,
                                 u"c 2026-06-08 12:00 none"_s}));
    // Children of each member move along, but never a member itself.
    QCOMPARE(f.port.count(), 3);
    QCOMPARE(f.port.at(0).value(u"call"_s).toString(), u"shiftActivityChildren"_s);
    QCOMPARE(f.port.at(0).value(u"deltaMinutes"_s).toInt(), 60);
    // Each shift names the whole group as excluded. A member that is also another member's child
    // would otherwise move twice, two hours in place of one.
    QCOMPARE(f.port.at(0).value(u"exclude"_s).toStringList(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // The blocks stay on their day, so their keys, made of id and day, are still right.
    QCOMPARE(f.selection.selectedKeys(), (QStringList{u"a_0"_s, u"b_0"_s, u"c_0"_s}));
    QCOMPARE(rescheduled.size(), 1);
    QCOMPARE(f.selection.groupDx(), 0.0);
    QVERIFY(!f.selection.dragInProgress());
  }

  void singleDragsAndResizes_data() {
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("selectionAfter");
    // Dragging a block outside the selection drops the selection as the drag starts; dragging a
    // member by its edge does not, and resizes that block alone.
    QTest::newRow("unselected block moves alone")
        << u"c"_s << int(TimelineBlockDragMode::move) << QStringList{};
    QTest::newRow("resize keeps the selection")
        << u"a"_s << int(TimelineBlockDragMode::resizeRight) << QStringList{u"a_0"_s, u"b_0"_s};
  }
  void singleDragsAndResizes() {
    QFETCH(QString, dragged);
    QFETCH(int, mode);
    QFETCH(QStringList, selectionAfter);
    Fixture f(
        {{0,
          {timed(u"a"_s, anchor, 9, 0, 60), timed(u"b"_s, anchor, 10), timed(u"c"_s, anchor, 11, 0, 60)}}});
    f.select({u"a_0"_s, u"b_0"_s});
    // 09:00 is at 8850 and 11:00 at 8950. The 25 px of the drag are half an hour.
    const double left = dragged == u"a"_s ? 8850 : 8950;
    f.drag(dragged, left, 50, TimelineBlockDragMode(mode), 25);
    QVERIFY(!f.selection.groupDrag());
    // Checked before the drop, because it is the start of the drag that settles the selection.
    QCOMPARE(f.selection.selectedKeys(), selectionAfter);
    f.selection.endDrag(dragged, 0);
    QCOMPARE(f.port.count(), 1);
    const QVariantMap call = f.port.at(0);
    QCOMPARE(call.value(u"call"_s).toString(), u"changeActivityTime"_s);
    QCOMPARE(call.value(u"id"_s).toString(), dragged);
    if (mode == int(TimelineBlockDragMode::move)) {
      QCOMPARE(call.value(u"start"_s).toString(), u"2026-06-08 11:30"_s);
      QCOMPARE(call.value(u"end"_s).toString(), u"2026-06-08 12:30"_s);
    } else {
      QCOMPARE(call.value(u"start"_s).toString(), u"2026-06-08 09:00"_s);
      QCOMPARE(call.value(u"end"_s).toString(), u"2026-06-08 10:30"_s);
    }
    QCOMPARE(f.selection.selectedKeys(), selectionAfter);
  }

  void groupMoveBackToTheStartWritesNothing() {
    Fixture f({{0, {timed(u"a"_s, anchor, 9), timed(u"b"_s, anchor, 10)}}});
    f.select({u"a_0"_s, u"b_0"_s});
    QSignalSpy batches(&f.selection, &TimelineDragSelection::batchUpdateRequested);
    // 5 px are six minutes, too little to reach the next step, so the drop equals the start and
    // must not cause a write.
    f.drag(u"a"_s, 8850, 120, TimelineBlockDragMode::move, 5);  // snaps back to 09:00
    f.selection.endDrag(u"a"_s, 0);
    QCOMPARE(f.port.count(), 0);
    QCOMPARE(batches.size(), 0);
    QCOMPARE(f.selection.selectedKeys(), (QStringList{u"a_0"_s, u"b_0"_s}));
  }

  void groupMoveSplitsOneOffsExceptionsAndDetachedCopies() {
    // The series began ten days earlier, so the occurrences on the anchor are ordinary ones and
    // not the first of their series.
    const CalendarDate from = anchor.addDays(-10);
    Fixture f(
        {{0,
          {timed(u"one"_s, anchor, 9), daily(u"stay"_s, from, 10, 0, 30), daily(u"late"_s, from, 22, 30)}}});
    f.select({u"one_0"_s, u"stay_0"_s, u"late_0"_s});
    QSignalSpy batches(&f.selection, &TimelineDragSelection::batchUpdateRequested);
    f.drag(u"one"_s, 8850, 120, TimelineBlockDragMode::move, 100);  // two hours later
    f.selection.endDrag(u"one"_s, 0);
    QCOMPARE(batches.size(), 1);
    // Only "one" is in the batch; occurrences of a series go through the port, as a batch of plain
    // activities could not describe a single day of them.
    QCOMPARE(batches[0][0].toList().size(), 1);
    QStringList calls;
    for (int i = 0; i < f.port.count(); ++i) {
      const QVariantMap c = f.port.at(i);
      // Children's shifts are left out here to keep the comparison to the calls that move the
      // members.
      if (c.value(u"call"_s) != u"shiftActivityChildren"_s)
        calls << c.value(u"call"_s).toString() + u' ' + c.value(u"id"_s).toString() + u' ' +
                     c.value(u"start"_s).toString();
    }
    // "stay" goes from 10:00 to 12:00 on its own day, which changes that occurrence's time. "late"
    // goes from 22:30 to 00:30 and changes day, so it is sent by the other call.
    QCOMPARE(calls, (QStringList{u"updateRecurringOccurrenceTime stay 2026-06-08 12:00"_s,
                                 u"moveThisRecurringOccurrence late 2026-06-09 00:30"_s}));
    // "late_0" is gone from the selection, since that occurrence no longer stands on day 0.
    QCOMPARE(f.selection.selectedKeys(), (QStringList{u"one_0"_s, u"stay_0"_s}));
  }

  void groupMoveKeepsClockTimesAcrossClockChanges_data() {
    QTest::addColumn<CalendarDate>("day");
    // Each row is the day before a European clock change, so a move by one day lands on the date
    // of the change.
    QTest::newRow("spring") << CalendarDate(2026, 3, 28);
    QTest::newRow("autumn") << CalendarDate(2026, 10, 24);
  }
  void groupMoveKeepsClockTimesAcrossClockChanges() {
    QFETCH(CalendarDate, day);
    // The base day is the row's own, so the blocks are on day 0 and 09:00 is at 8850 as elsewhere.
    Fixture f({{0, {timed(u"a"_s, day, 9, 0, 60), timed(u"b"_s, day, 14, 0, 90)}}}, day);
    f.select({u"a_0"_s, u"b_0"_s});
    QSignalSpy batches(&f.selection, &TimelineDragSelection::batchUpdateRequested);
    f.drag(u"a"_s, 8850, 50, TimelineBlockDragMode::move, 1200);  // one day on
    f.selection.endDrag(u"a"_s, 0);
    QStringList moved;
    for (const QVariant& v : batches.at(0).at(0).toList()) {
      const Activity& a = v.value<ActivityValue>().activity();
      // Drops the date from the clock text, leaving "09:00", and appends the due date separately,
      // so both the times and the stored day are checked. Moving by 24 elapsed hours would be an
      // hour off wherever the clocks change that night.
      moved << clock(a.dueTime).mid(11) + u'-' + clock(a.endTime).mid(11) + u' ' +
                   a.dueDate->toIso8601String().left(10);
    }
    const QString next = day.addDays(1).toIso8601String().left(10);
    QCOMPARE(moved, (QStringList{u"09:00-10:00 "_s + next, u"14:00-15:30 "_s + next}));
    // The selection follows the blocks to their new day, from offset 0 to 1.
    QCOMPARE(f.selection.selectedKeys(), (QStringList{u"a_1"_s, u"b_1"_s}));
  }

  void cancelledAndStaleEndsWriteNothing() {
    Fixture f({{0, {timed(u"a"_s, anchor, 9, 0, 60), timed(u"b"_s, anchor, 10)}}});
    f.select({u"a_0"_s, u"b_0"_s});
    f.drag(u"a"_s, 8850, 50, TimelineBlockDragMode::move, 200);
    // An end for another block (left over from before a rebuild) is ignored.
    f.selection.endDrag(u"b"_s, 0);
    QVERIFY(f.selection.dragInProgress());
    f.selection.cancelDrag();
    QVERIFY(!f.selection.dragInProgress());
    // Cancelling puts the drag's geometry back to where it began, so a view bound to it returns as
    // well.
    QCOMPARE(f.selection.dragLeft(), 8850.0);
    QCOMPARE(f.selection.groupDx(), 0.0);
    // A release arriving after the cancel has no drag to finish and must not write.
    f.selection.endDrag(u"a"_s, 0);
    QCOMPARE(f.port.count(), 0);
    QCOMPARE(f.selection.selectedKeys(), (QStringList{u"a_0"_s, u"b_0"_s}));
  }

  void dragFollowsTheScrollingStrip() {
    Fixture f({{0, {timed(u"a"_s, anchor, 9, 0, 60)}}});
    // The offset at the start is the reference: the strip scrolls 14 px under a pointer that moved
    // 10, so the block is at 8850 + 10 + 14 = 8874.
    f.selection.setScrollOffset(1000);
    f.drag(u"a"_s, 8850, 50, TimelineBlockDragMode::move, 10);
    f.selection.setScrollOffset(1014);
    // Scrolling brings no pointer event, so the last movement is applied again with the new
    // offset.
    f.selection.reapply();
    QCOMPARE(f.selection.dragLeft(), 8874.0);
  }

  void marqueeReplacesTheSelectionStepByStep() {
    // Row 0: a at 09:00 (8850..8900); row 1: b at 09:00 (8850..8970).
    Fixture f({{0, {timed(u"a"_s, anchor, 9, 0, 60), timed(u"b"_s, anchor, 9, 30)}}});
    // A key selected beforehand that matches no block; the first step of the marquee has to remove
    // it, since it replaces the selection and does not add to it.
    f.select({u"zz_3"_s});
    QSignalSpy changes(&f.selection, &TimelineDragSelection::selectionChanged);
    f.selection.updateMarquee(8900, 60);  // not armed: ignored
    QVERIFY(!f.selection.marqueeRect());
    f.selection.startMarquee(8860, 5);
    f.selection.updateMarquee(8870, 20);
    QCOMPARE(f.selection.selectedKeys(), (QStringList{u"a_0"_s}));
    f.selection.updateMarquee(8900, 60);
    QCOMPARE(f.selection.selectedKeys(), (QStringList{u"a_0"_s, u"b_0"_s}));
    f.selection.updateMarquee(8905, 60);  // the same blocks: no change
    // The spy began after the setup, so these are the step to "a" and the step to both; the
    // unchanged third step must stay silent.
    QCOMPARE(changes.size(), 2);
    f.selection.updateMarquee(8870, 30);  // back off b
    QCOMPARE(f.selection.selectedKeys(), (QStringList{u"a_0"_s}));
    // The rectangle runs from the press at (8860, 5) to the last point (8870, 30), hence 10 by 25.
    QCOMPARE(*f.selection.marqueeRect(), QRectF(8860, 5, 10, 25));
    f.selection.endMarquee();
    // Ending takes away the rectangle but leaves what it selected.
    QVERIFY(!f.selection.marqueeRect());
    QCOMPARE(f.selection.selectedKeys(), (QStringList{u"a_0"_s}));
  }

  void escapeClearsWithoutTakingTheKey() {
    Fixture f({{0, {timed(u"a"_s, anchor, 9)}}});
    f.selection.setEscapeClears(true);
    KeyWitness witness;
    QSignalSpy changes(&f.selection, &TimelineDragSelection::selectionChanged);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key is sent to an object that has nothing to do with the selection, as when the focus is
    // elsewhere. With nothing selected no change may be announced.
    QCoreApplication::sendEvent(&witness, &escape);
    QCOMPARE(changes.size(), 0);
    f.select({u"a_0"_s});
    QCoreApplication::sendEvent(&witness, &escape);
    QVERIFY(f.selection.selectedKeys().isEmpty());
    // Both presses arrived, the one that cleared the selection too, so other Escape handlers still
    // get their turn.
    QCOMPARE(witness.seen, 2);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    f.select({u"a_0"_s});
    QCoreApplication::sendEvent(&witness, &other);
    QCOMPARE(f.selection.selectedKeys(), (QStringList{u"a_0"_s}));
  }

  // ---- the model ----

  void modelKeepsRowsNearTheViewportAndChangesThemInPlace() {
    ActivitiesSnapshot data;
    for (int d = -7; d <= 7; ++d)
      data.activities << timed(u"a"_s + QString::number(d + 7), anchor.addDays(d), 10, 0, 60);
    data.revision = 1;
    DesktopTimelineModel model;
    model.setTitleMeasure([](const QString&) { return 40.0; });
    model.setAnchorDay(QDateTime(QDate(2026, 6, 8), QTime(0, 0)));
    model.setSnapshot(ActivitiesSnapshotValue(data));
    // The block count covers all the data, one block on each of 15 days, while the row count below
    // covers only those near the window.
    QCOMPARE(model.blockCount(), 15);
    model.setWindowWidth(1000);
    model.setWindowX(7 * 1200);
    QCOMPARE(model.count(), 1);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The window now begins at x 9000. Monday's block ended at 8950 but stays within the margin,
    // and Tuesday's at 10100 comes in, so one row is added and none replaced.
    model.setWindowX(7 * 1200 + 600);
    QCOMPARE(model.count(), 2);
    QCOMPARE(inserted.size(), 1);
    // New data with one block moved: that row changes, nothing is rebuilt.
    data.activities[7].dueTime = at(anchor, 11);
    data.activities[7].endTime = at(anchor, 12);
    data.revision = 2;
    model.setSnapshot(ActivitiesSnapshotValue(data));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(resets.size(), 0);
    // 11:00 is 550 px into the day; asking by key gives the new place at once.
    QCOMPARE(model.placementOf(u"a7_0"_s).value(u"left"_s).toDouble(), 7 * 1200 + 550.0);
    // The most rows on any one day: each day has a single block.
    QCOMPARE(model.rowCountMax(), 1);
  }

  // One row per occurrence of a day: only the rows near the window make items, touching edges included;
  // a vertical scroll swaps rows in and out without a reset.
  void modelKeepsOnlyRowsNearTheWindowVertically() {
    ActivitiesSnapshot data;
    for (int i = 0; i < 40; ++i)
      data.activities << timed(u"r"_s + QString::number(i), anchor, i / 4, (i % 4) * 15, 15);
    data.revision = 1;
    DesktopTimelineModel model;
    model.setTitleMeasure([](const QString&) { return 40.0; });
    model.setAnchorDay(QDateTime(QDate(2026, 6, 8), QTime(0, 0)));
    model.setSnapshot(ActivitiesSnapshotValue(data));
    model.setWindowWidth(1200);
    model.setWindowX(7 * 1200);
    // Without a margin the limits asserted below depend on the window alone.
    model.setMargin(0);
    // Unbounded until told: every row.
    QCOMPARE(model.count(), 40);
    // The window covers y 380 to 570. Row 9 ends at 380 and row 15 starts at 570, and both count
    // as near.
    model.setWindowY(10 * 38);
    model.setWindowHeight(5 * 38);
    // Rows 10-14, and rows 9 and 15 whose edges touch the window's.
    QCOMPARE(model.count(), 7);
    QCOMPARE(model.indexOfKey(u"r8_0"_s), -1);
    QVERIFY(model.indexOfKey(u"r9_0"_s) >= 0);
    QVERIFY(model.indexOfKey(u"r15_0"_s) >= 0);
    QCOMPARE(model.indexOfKey(u"r16_0"_s), -1);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setWindowY(30 * 38);
    QCOMPARE(model.count(), 7);
    QVERIFY(model.indexOfKey(u"r29_0"_s) >= 0 && model.indexOfKey(u"r35_0"_s) >= 0);
    QCOMPARE(model.indexOfKey(u"r15_0"_s), -1);
    // A reset would make the view drop and rebuild its items, including those that stay.
    QCOMPARE(resets.size(), 0);
  }

  // A window of a few rows places only the rows near it, yet every answer is the whole layout's: the
  // block count, any block asked for, and the rows kept after scrolling far away and back.
  void windowedModelAnswersAsTheWholeLayout_data() {
    QTest::addColumn<QList<double>>("path");
    QTest::newRow("top") << QList<double>{0};
    QTest::newRow("middle") << QList<double>{40 * 38};
    // More than 240 rows past the data, so no rows may be kept, while questions by key still have
    // to work.
    QTest::newRow("below every row") << QList<double>{500 * 38};
    // Returns to its first position, which shows that what was placed on the way does not alter
    // the result.
    QTest::newRow("far down and back") << QList<double>{10 * 38, 75 * 38, 2 * 38, 10 * 38};
    QTest::newRow("step by step") << QList<double>{0, 19, 38, 60, 200, 400, 900, 1500};
  }
  void windowedModelAnswersAsTheWholeLayout() {
    QFETCH(QList<double>, path);
    ActivitiesSnapshot data;
    // 80 rows on each of three days, of mixed times and lengths, so rows line up differently every day.
    for (int d = -1; d <= 1; ++d) {
      for (int i = 0; i < 80; ++i) {
        // The multipliers scatter the values in a fixed manner: hours run through all 24, lengths
        // from 15 to 254 minutes. The order in the data is thus not the order of the rows.
        data.activities << timed(u"d"_s + QString::number(d + 1) + u"r"_s + QString::number(i),
                                 anchor.addDays(d), (i * 7) % 24, (i * 13) % 60, 15 + (i * 37) % 240);
      }
    }
    // A parent at the bottom with an open child (a toggle), and a block crossing midnight into the next
    // day's lane.
    data.activities << timed(u"parent"_s, anchor, 23, 50, 5);
    Activity child = timed(u"child"_s, anchor, 23, 55, 5);
    child.parentActivityId = u"parent"_s;
    data.activities << child << timed(u"long"_s, anchor, 20, 0, 10 * 60);
    data.revision = 1;
    // Both models get the same data and horizontal window, so the vertical window is the only
    // difference between them.
    const auto setUp = [&](DesktopTimelineModel& model) {
      model.setTitleMeasure([](const QString& title) { return 9.0 * double(title.size()); });
      model.setAnchorDay(QDateTime(QDate(2026, 6, 8), QTime(0, 0)));
      // The hint goes to the block that ended last, on the last day.
      model.setNow(QDateTime(QDate(2026, 6, 9), QTime(23, 59)));
      model.setSnapshot(ActivitiesSnapshotValue(data));
      model.setWindowWidth(1200);
      model.setWindowX(7 * 1200 - 300);
      model.setMargin(100);
    };
    DesktopTimelineModel whole;
    setUp(whole);
    const QList<TimelineBlockPlacement> all = whole.placements();
    // 243 activities were added, but the child is folded under its parent and has no block.
    QCOMPARE(all.size(), 3 * 80 + 2);
    DesktopTimelineModel windowed;
    // Set before the data arrives, so this model already has a bounded window when it first lays
    // anything out.
    windowed.setWindowHeight(5 * 38);
    setUp(windowed);
    for (const double y : path) {
      windowed.setWindowY(y);
      QCOMPARE(windowed.blockCount(), all.size());
      // Shows that the window really saves work; without this the comparisons would also pass for
      // a model that places everything.
      QVERIFY(windowed.placements().size() < all.size());
      // Each placement made is the whole layout's for that block.
      for (const TimelineBlockPlacement& p : windowed.placements()) {
        const TimelineBlockPlacement* same = find(all, p.key());
        QVERIFY2(same && *same == p, qPrintable(p.key()));
      }
      // The rows kept are those of the whole layout near the window, in its order.
      const double top = y;
      const double bottom = y + 5 * 38;
      QStringList expected;
      for (const TimelineBlockPlacement& p : all) {
        // The horizontal window is 8100 to 9300 and the margin of 100 widens it to 8000 and 9400.
        // The extent, not the block's edges, decides, so a spilled title keeps its row alive.
        if (p.bottom() >= top && p.y() <= bottom && p.extentRight() >= 7 * 1200 - 400 &&
            p.extentLeft() <= 8 * 1200 - 200)
          expected << p.key();
      }
      QStringList kept;
      for (int i = 0; i < windowed.count(); ++i)
        kept << windowed.data(windowed.index(i), DesktopTimelineModel::KeyRole).toString();
      QCOMPARE(kept, expected);
    }
    // Blocks far from the window, the parent with its toggle and the hinted block among them.
    bool toggled = false;
    bool hinted = false;
    for (const TimelineBlockPlacement& p : all) {
      QCOMPARE(windowed.placementOf(p.key()), whole.placementOf(p.key()));
      toggled = toggled || p.toggleX;
      hinted = hinted || p.hintX;
    }
    // Makes sure the loop met a toggle and a hint, or their comparison would prove nothing.
    QVERIFY(toggled && hinted);
    // "00" reads as day 0, but only the exact key of a block may answer.
    QVERIFY(windowed.placementOf(u"parent_00"_s).isEmpty());
    QVERIFY(windowed.placementOf(u"nothing_0"_s).isEmpty());
  }

  // What the pointer is over, as the items are stacked. "edge" places the point from a block's left or
  // right edge, its toggle or its hint; dy is from the top of its row.
  void pointerFindsTheBlockUnderIt_data() {
    QTest::addColumn<QString>("of");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<QString>("key");
    QTest::addColumn<TimelineBlockZone>("zone");
    using Z = TimelineBlockZone;
    // "wide" is 100 px with inside grips and its title inside, "narrow" 12.5 px with outer grips and a
    // spilled title.
    QTest::newRow("middle") << u"wide_0"_s << u"left"_s << 25.0 << 19.0 << u"wide_0"_s << Z::body;
    QTest::newRow("first pixel: inside grip")
        << u"wide_0"_s << u"left"_s << 0.0 << 19.0 << u"wide_0"_s << Z::gripLeft;
    QTest::newRow("past the left grip") << u"wide_0"_s << u"left"_s << 10.0 << 19.0 << u"wide_0"_s << Z::body;
    QTest::newRow("last pixel: inside grip")
        << u"wide_0"_s << u"right"_s << -0.5 << 19.0 << u"wide_0"_s << Z::gripRight;
    // A block owns its left edge but not its right one, so two blocks that touch never both claim
    // a point. Rows work the same way from top to bottom.
    QTest::newRow("right edge is outside") << u"wide_0"_s << u"right"_s << 0.0 << 19.0 << u""_s << Z::none;
    QTest::newRow("row top") << u"wide_0"_s << u"left"_s << 25.0 << 0.0 << u"wide_0"_s << Z::body;
    QTest::newRow("row bottom is the next row")
        << u"wide_0"_s << u"left"_s << 25.0 << 38.0 << u""_s << Z::none;
    QTest::newRow("before the block") << u"wide_0"_s << u"left"_s << -1.0 << 19.0 << u""_s << Z::none;
    QTest::newRow("narrow middle") << u"narrow_0"_s << u"left"_s << 6.0 << 19.0 << u"narrow_0"_s << Z::body;
    QTest::newRow("narrow outer left grip")
        << u"narrow_0"_s << u"left"_s << -5.0 << 19.0 << u"narrow_0"_s << Z::gripLeft;
    // The title of a narrow block runs through the place of its outer right grip, 10 px wide;
    // there the grip wins, and beyond it the title.
    QTest::newRow("narrow outer right grip over its title")
        << u"narrow_0"_s << u"right"_s << 5.0 << 19.0 << u"narrow_0"_s << Z::gripRight;
    QTest::newRow("spilled title") << u"narrow_0"_s << u"right"_s << 20.0 << 19.0 << u"narrow_0"_s
                                   << Z::spill;
    // The content ends at 9000 + 8 + 24 + 8 + 40 = 9080, and the point is at 9092.5.
    QTest::newRow("past the spilled title")
        << u"narrow_0"_s << u"right"_s << 80.0 << 19.0 << u""_s << Z::none;
    QTest::newRow("hint lets the pointer through")
        << u"narrow_0"_s << u"hint"_s << 6.0 << 19.0 << u""_s << Z::none;
    QTest::newRow("toggle is a control of its own")
        << u"parent_0"_s << u"toggle"_s << 12.0 << 19.0 << u"parent_0"_s << Z::toggle;
    // The toggle starts 4 px after the content, so 6 px before it is still the last of the title.
    QTest::newRow("spilled title before the toggle")
        << u"parent_0"_s << u"toggle"_s << -6.0 << 19.0 << u"parent_0"_s << Z::spill;
    // Row 0 of two days: the block crossing midnight and the next day's first block overlap; the later
    // one is drawn over it.
    QTest::newRow("overlap: the later block")
        << u"early_2"_s << u"left"_s << 25.0 << 19.0 << u"early_2"_s << Z::body;
    // The long block covers x 10750 to 10900 and the later one starts at 10825. At 10800 only the
    // long one is there.
    QTest::newRow("overlap: the long block before it")
        << u"early_2"_s << u"left"_s << -25.0 << 19.0 << u"long_1"_s << Z::body;
  }
  void pointerFindsTheBlockUnderIt() {
    QFETCH(QString, of);
    QFETCH(QString, edge);
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(QString, key);
    QFETCH(TimelineBlockZone, zone);
    DesktopTimelineModel model;
    setUpPointerScene(model);
    const TimelineBlockPlacement* p = find(model.placements(), of);
    QVERIFY(p);
    const double x = edge == u"left"_s    ? p->left
                     : edge == u"right"_s ? p->right()
                     : edge == u"hint"_s  ? p->hintX.value_or(-1e6)
                                          : p->toggleX.value_or(-1e6);
    // The far-off value stands for a hint or toggle that was not placed. The test stops here then,
    // because the later checks would look at an arbitrary point.
    QVERIFY(x > -1e5);
    const TimelineBlockHit hit = model.blockAt({x + dx, p->y() + dy});
    QCOMPARE(hit.zone, zone);
    // No hit gives a negative row, which is turned into the empty key used in the data.
    QCOMPARE(
        hit.row >= 0 ? model.data(model.index(hit.row), DesktopTimelineModel::KeyRole).toString() : QString(),
        key);
  }

  // The pointer's block is the hovered record and the one row that takes presses; its family lights up.
  // A spilled title takes presses for its block but hovers nothing; only rows whose roles change hear of it.
  void pointerHoversTheBlockUnderIt() {
    DesktopTimelineModel model;
    setUpPointerScene(model);
    // Opened first, as a folded child has no block to hover.
    model.toggleParentExpand(u"parent"_s, 0);
    const auto role = [&](const QString& key, int r) {
      return model.data(model.index(model.indexOfKey(key)), r);
    };
    const auto middle = [&](const QString& key) {
      const TimelineBlockPlacement* p = find(model.placements(), key);
      return QPointF(p->left + p->width / 2, p->y() + 19);
    };
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QCOMPARE(model.pointTo(middle(u"child_0"_s)), TimelineBlockZone::body);
    QCOMPARE(model.hoveredRecord().toMap().value(u"id"_s).toString(), u"child"_s);
    QCOMPARE(model.hoveredRecord().toMap().value(u"parentId"_s).toString(), u"parent"_s);
    // Hovering enables nothing; its title spills whole (no tooltip), so its look hears nothing of it.
    QVERIFY(!role(u"child_0"_s, DesktopTimelineModel::TakesPointerRole).toBool());
    QVERIFY(!role(u"child_0"_s, DesktopTimelineModel::PointerOverRole).toBool());
    QVERIFY(role(u"parent_0"_s, DesktopTimelineModel::HighlightedRole).toBool());
    QVERIFY(!role(u"child_0"_s, DesktopTimelineModel::HighlightedRole).toBool());
    // One message, for the parent that lights up; the child is hovered without a change to its own
    // row.
    QCOMPARE(changed.size(), 1);
    // Across the block: nothing changes.
    changed.clear();
    // The block is 12.5 px wide, so 3 px right of the middle is still inside it.
    model.pointTo(middle(u"child_0"_s) + QPointF(3, 0));
    QCOMPARE(changed.size(), 0);
    // A press enables what it lands on, alone, until it is let go: the block, its spilled title, a toggle.
    QCOMPARE(model.pressAt(middle(u"child_0"_s)), TimelineBlockZone::body);
    QVERIFY(role(u"child_0"_s, DesktopTimelineModel::TakesPointerRole).toBool());
    // 26 px from the middle is 19.75 px past the right edge: beyond the 10 px grip and before the
    // end of the title.
    QCOMPARE(model.pressAt(middle(u"narrow_0"_s) + QPointF(26, 0)), TimelineBlockZone::spill);
    QVERIFY(model.hoveredRecord().isNull());
    QVERIFY(role(u"narrow_0"_s, DesktopTimelineModel::TakesPointerRole).toBool());
    // A new press takes over from the one before, so two rows never accept the pointer together.
    QVERIFY(!role(u"child_0"_s, DesktopTimelineModel::TakesPointerRole).toBool());
    QVERIFY(!role(u"parent_0"_s, DesktopTimelineModel::HighlightedRole).toBool());
    const TimelineBlockPlacement* parent = find(model.placements(), u"parent_0"_s);
    QVERIFY(parent && parent->toggleX);
    QCOMPARE(model.pressAt(QPointF(*parent->toggleX + 12, parent->y() + 19)), TimelineBlockZone::toggle);
    QVERIFY(role(u"parent_0"_s, DesktopTimelineModel::ToggleTakesPointerRole).toBool());
    // A press on the toggle must not reach the block under it, which is why the two have separate
    // roles.
    QVERIFY(!role(u"parent_0"_s, DesktopTimelineModel::TakesPointerRole).toBool());
    QVERIFY(!role(u"narrow_0"_s, DesktopTimelineModel::TakesPointerRole).toBool());
    QVERIFY(model.hoveredRecord().isNull());
    model.releasePress();
    QVERIFY(!role(u"parent_0"_s, DesktopTimelineModel::ToggleTakesPointerRole).toBool());
  }

  // The grips show where the pointer is: inside the wide block under it, outside the hovered narrow one,
  // and a press there resizes that edge; a toggle lies under the grip the pointer is on.
  void gripsShowWhereThePointerIs() {
    DesktopTimelineModel model;
    setUpPointerScene(model);
    using Mode = TimelineBlockDragMode;
    const TimelineBlockPlacement* wide = find(model.placements(), u"wide_0"_s);
    const TimelineBlockPlacement* narrow = find(model.placements(), u"narrow_0"_s);
    QVERIFY(wide && narrow);
    // Counts changes of the grips' rectangles only, so moving the pointer along a block must not
    // add to it.
    QSignalSpy changed(&model, &DesktopTimelineModel::gripLooksChanged);
    model.pointTo(QPointF(wide->left + 50, wide->y() + 19));
    // Two strips of 10 px by the row's height, flush with the block's edges on the inside.
    const QList<QRectF> inside{{wide->left, wide->y(), 10, 38}, {wide->right() - 10, wide->y(), 10, 38}};
    QCOMPARE(model.gripLooks(), inside);
    QCOMPARE(model.pointerDragMode(), Mode::move);
    QVERIFY(!model.pointerOnGrip());
    model.pointTo(QPointF(wide->left + 2, wide->y() + 19));
    QCOMPARE(model.pointerDragMode(), Mode::resizeLeft);
    QVERIFY(model.pointerOnGrip());
    model.pointTo(QPointF(wide->right() - 2, wide->y() + 19));
    QCOMPARE(model.pointerDragMode(), Mode::resizeRight);
    // Within the same block the grips stay put.
    QCOMPARE(changed.size(), 1);
    model.pointTo(QPointF(narrow->left + 6, narrow->y() + 19));
    const QList<QRectF> outer{{narrow->left - 10, narrow->y(), 10, 38},
                              {narrow->right(), narrow->y(), 10, 38}};
    QCOMPARE(model.gripLooks(), outer);
    QCOMPARE(model.pointerDragMode(), Mode::move);
    // 4 px outside the block the outer grip still belongs to it, so it stays hovered and its grips
    // stay shown.
    model.pointTo(QPointF(narrow->left - 4, narrow->y() + 19));
    QCOMPARE(model.pointerDragMode(), Mode::resizeLeft);
    model.pointTo(QPointF(narrow->right() + 4, narrow->y() + 19));
    QCOMPARE(model.pointerDragMode(), Mode::resizeRight);
    QCOMPARE(model.gripLooks(), outer);
    // An empty point means that the pointer has left; the drag mode falls back to a plain move.
    model.pointTo(std::nullopt);
    QVERIFY(model.gripLooks().isEmpty());
    QCOMPARE(model.pointerDragMode(), Mode::move);
    QVERIFY(!model.pointerOnGrip());
    // One change each for the wide block, the narrow one and leaving.
    QCOMPARE(changed.size(), 3);
  }

  // The layer over the blocks makes items only for the rows with a parent toggle or an overdue hint: the
  // marks hold those rows of the blocks' model, in its order, and follow it in place through scrolling,
  // folding, new data and the passing time (a mark that stays keeps its row; nothing is reset).
  void marksHoldTheRowsWithAToggleOrHint_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("scrolling") << QStringList{u"day 1"_s, u"all days"_s, u"day 0"_s, u"far away"_s,
                                              u"all days"_s};
    QTest::newRow("folding") << QStringList{u"expand pb"_s, u"expand pc"_s, u"collapse pb"_s};
    QTest::newRow("a child done and reopened") << QStringList{u"cb done"_s, u"all open"_s};
    QTest::newRow("the hint moves on") << QStringList{u"15:00"_s, u"12:00"_s};
    QTest::newRow("a parent moves up and back")
        << QStringList{u"pb at 7:00"_s, u"expand pb"_s, u"all open"_s, u"day 0"_s, u"pb at 7:00"_s};
  }
  void marksHoldTheRowsWithAToggleOrHint() {
    QFETCH(QStringList, steps);
    const auto child = [](const QString& id, const QString& parent, int day, int hour) {
      Activity a = timed(id, anchor.addDays(day), hour, 30, 15);
      a.parentActivityId = parent;
      return a;
    };
    // Gives fresh data for each step, so one step's edit does not leak into the next. Later code
    // reaches "pb" as element 4 and "cb" as element 5, so new entries belong at the end.
    const auto openData = [&] {
      ActivitiesSnapshot data;
      data.activities << timed(u"pa"_s, anchor.addDays(-1), 9, 0, 60) << child(u"ca"_s, u"pa"_s, -1, 9)
                      << timed(u"x"_s, anchor.addDays(-1), 11, 0, 60) << timed(u"y"_s, anchor, 8, 0, 60)
                      << timed(u"pb"_s, anchor, 10, 0, 60) << child(u"cb"_s, u"pb"_s, 0, 10)
                      << timed(u"w"_s, anchor, 13, 0, 60) << timed(u"z"_s, anchor.addDays(1), 9, 0, 60)
                      << timed(u"pc"_s, anchor.addDays(1), 14, 0, 60) << child(u"cc"_s, u"pc"_s, 1, 14);
      return data;
    };
    ActivitiesSnapshot data = openData();
    data.revision = 1;
    DesktopTimelineModel model;
    DesktopTimelineMarks marks;
    // Connected while the model is still empty, so the marks have to build up from its
    // notifications alone.
    marks.setSource(&model);
    QSignalSpy resets(&marks, &QAbstractItemModel::modelReset);
    model.setTitleMeasure([](const QString&) { return 40.0; });
    model.setAnchorDay(QDateTime(QDate(2026, 6, 8), QTime(0, 0)));
    model.setNow(QDateTime(QDate(2026, 6, 8), QTime(12, 0)));
    // No margin, and a window from x 7200 to 10800: exactly the days -1, 0 and 1 that have data.
    model.setMargin(0);
    model.setWindowX(6 * 1200);
    model.setWindowWidth(3 * 1200);
    model.setSnapshot(ActivitiesSnapshotValue(data));
    const auto keysOf = [](const QAbstractItemModel& m) {
      QStringList keys;
      for (int i = 0; i < m.rowCount(); ++i)
        keys << m.index(i, 0).data(DesktopTimelineModel::KeyRole).toString();
      return keys;
    };
    // The expected marks are worked out from the blocks' model itself, so the check holds after
    // any step and needs no list of keys for each.
    const auto check = [&](const QString& step) {
      QStringList expected;
      for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex at = model.index(i);
        if (!at.data(DesktopTimelineModel::ToggleXRole).isNull() ||
            !at.data(DesktopTimelineModel::HintXRole).isNull())
          expected << at.data(DesktopTimelineModel::KeyRole).toString();
      }
      QVERIFY2(keysOf(marks) == expected, qPrintable(step + u": "_s + keysOf(marks).join(u' ')));
      for (int i = 0; i < marks.rowCount(); ++i) {
        const QModelIndex at = marks.index(i);
        // A mark's row differs from its row in the blocks' model, so the two are compared through
        // the mapping.
        const QModelIndex source = model.index(marks.sourceRow(i));
        for (const int role : {DesktopTimelineModel::ToggleXRole, DesktopTimelineModel::HintXRole,
                               DesktopTimelineModel::ExpandedRole, DesktopTimelineModel::ChildCountRole,
                               DesktopTimelineModel::RowRole})
          QVERIFY2(at.data(role) == source.data(role), qPrintable(step + u": "_s + expected[i]));
      }
    };
    check(u"start"_s);
    // A guard against comparing two empty lists: the two closed parents must be there at the
    // start.
    QVERIFY(keysOf(marks).contains(u"pa_-1"_s) && keysOf(marks).contains(u"pc_1"_s));
    for (const QString& step : steps) {
      // Persistent indexes are kept up to date by the model through insertions, removals and
      // moves, which makes them a witness of how the change was announced.
      QList<std::pair<QString, QPersistentModelIndex>> before;
      for (int i = 0; i < marks.rowCount(); ++i)
        before.append({keysOf(marks)[i], QPersistentModelIndex(marks.index(i))});
      if (step == u"day 1"_s || step == u"day 0"_s) {
        model.setWindowX((step == u"day 1"_s ? 8 : 7) * 1200);
        model.setWindowWidth(1200);
      } else if (step == u"all days"_s) {
        // Wider first: a block shown before stays shown all the while.
        model.setWindowWidth(3 * 1200);
        model.setWindowX(6 * 1200);
      } else if (step == u"far away"_s) {
        // The window begins five days after the anchor, beyond the last block, so the marks must
        // empty and fill again later.
        model.setWindowX(12 * 1200);
      } else if (step.startsWith(u"expand "_s) || step.startsWith(u"collapse "_s)) {
        const QString id = step.section(u' ', 1);
        model.toggleParentExpand(id, id == u"pb"_s ? 0 : 1);
      } else if (step == u"15:00"_s || step == u"12:00"_s) {
        // At 12:00 the hint is due to "pb", which ended at 11:00; at 15:00 it goes to "w", which
        // ended at 14:00.
        model.setNow(QDateTime(QDate(2026, 6, 8), QTime(step.left(2).toInt(), 0)));
      } else {
        // Fresh data starts without a revision, so the old number is carried over and raised; the
        // model has to see it as new.
        const int revision = data.revision + 1;
        data = openData();
        data.revision = revision;
        if (step == u"cb done"_s)
          data.activities[5].status = ActivityStatus::completed;
        // From 10:00 to 07:00 "pb" passes "y" at 08:00, so its row moves within the day.
        if (step == u"pb at 7:00"_s) {
          data.activities[4].dueTime = at(anchor, 7);
          data.activities[4].endTime = at(anchor, 8);
        }
        model.setSnapshot(ActivitiesSnapshotValue(data));
      }
      check(step);
      // A mark still there is the same row, moved along if need be.
      const QStringList after = keysOf(marks);
      for (const auto& [key, index] : before) {
        // The index must be valid exactly when the key is still listed: a mark removed and
        // inserted again would lose it, and one wrongly kept would stay valid.
        QVERIFY2(after.contains(key) == index.isValid(), qPrintable(step + u": "_s + key));
        if (index.isValid())
          QCOMPARE(index.data(DesktopTimelineModel::KeyRole).toString(), key);
      }
    }
    QCOMPARE(resets.size(), 0);
  }

  void modelCreatesAnUntitledTask() {
    DesktopTimelineModel model;
    const QDateTime when(QDate(2026, 6, 8), QTime(10, 15));
    const Activity a = model.newActivityAt(when, false).activity();
    QCOMPARE(a.title, u"Untitled"_s);
    // The flag chooses the language of the title, Russian when true.
    QCOMPARE(model.newActivityAt(when, true).activity().title, u"Без названия"_s);
    QCOMPARE(a.id.size(), 36);
    QCOMPARE(a.type, ActivityType::task);
    QCOMPARE(a.priority, ActivityPriority::medium);
    QCOMPARE(clock(a.dueTime), u"2026-06-08 10:15"_s);
    QCOMPARE(a.dueDate, CalendarDate(2026, 6, 8));
    // Fields the user has not set stay empty; in particular the new task is open-ended and belongs
    // to no parent.
    QVERIFY(!a.endTime && !a.endDate && !a.parentActivityId && !a.iconName && !a.colorValue);
    QVERIFY(a.showOnTimeline && a.showInList && a.showInCategories && !a.pinnedToTimeline);
    QCOMPARE(a.repeatInterval, 1);
  }

 private:
  // A wide block, a narrow one with a spilled title and the hint, a parent with a folded child and its
  // toggle; the next day a block running past midnight into the first block of the day after.
  static void setUpPointerScene(DesktopTimelineModel& model) {
    // On the anchor "wide" covers x 8900 to 9000, "narrow" 9000 to 9012.5 and "parent" 9100 to
    // 9150, each in its own row. On the two later days the blocks are in row 0 and overlap in x.
    ActivitiesSnapshot data;
    Activity child = timed(u"child"_s, anchor, 14, 30, 15);
    child.parentActivityId = u"parent"_s;
    data.activities << timed(u"wide"_s, anchor, 10, 0, 120) << timed(u"narrow"_s, anchor, 12, 0, 15)
                    << timed(u"parent"_s, anchor, 14, 0, 60) << child
                    << timed(u"long"_s, anchor.addDays(1), 23, 0, 180)
                    << timed(u"early"_s, anchor.addDays(2), 0, 30, 60);
    data.revision = 1;
    model.setTitleMeasure([](const QString&) { return 40.0; });
    model.setAnchorDay(QDateTime(QDate(2026, 6, 8), QTime(0, 0)));
    // By 13:00 "wide" ended at 12:00 and "narrow" at 12:15, so the hint goes to "narrow".
    model.setNow(QDateTime(QDate(2026, 6, 8), QTime(13, 0)));
    model.setSnapshot(ActivitiesSnapshotValue(data));
    // Four days from the anchor, enough to hold the block of day 2; the height is left unbounded.
    model.setWindowWidth(4 * 1200);
    model.setWindowX(7 * 1200);
  }

  // A controller with its port, ready for a drag. The controller is given the port's address, so
  // the port is declared first and is destroyed last.
  struct Fixture {
    explicit Fixture(QMap<int, QList<Activity>> byDay, CalendarDate base = anchor) {
      selection.setPort(&port);
      selection.setBaseDay(base);
      selection.setVisibleByDay(std::move(byDay));
      // A fixed time, so nothing the controller asks of its clock depends on when the test runs.
      selection.setClock([] { return DateTime::local(2026, 6, 1, 12); });
    }
    void select(const QStringList& keys) { selection.setSelectedKeys(keys); }
    // Finds the activity by id, presses at 0 and moves to dx, all without letting go: the caller
    // ends or cancels the drag. An unknown id would start a drag with an empty activity, and an id
    // on several days takes the last one.
    void drag(const QString& id, double left, double width, TimelineBlockDragMode mode, double dx) {
      Activity a;
      for (const auto& rows : selection.visibleByDay()) {
        for (const Activity& r : rows) {
          if (r.id == id)
            a = r;
        }
      }
      selection.startDrag(a, left, width, mode, 0);
      selection.updateDrag(dx);
    }
    test::RecordingReschedulePort port;
    TimelineDragSelection selection;
  };
};

// Supplies main with an application object, which sending events to other objects in the Escape
// test relies on.
QTEST_MAIN(TestActivitiesTimeline)
#include "tst_activities_timeline.moc"
