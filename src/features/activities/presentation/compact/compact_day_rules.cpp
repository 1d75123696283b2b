/*
 * Works out what the compact day column and calendar show, as functions from activities, a day and
 * the expansion state to rows, texts and positions. For the day column, occurrences are picked and
 * resolved first, then reduced to timed rows, then folded under collapsed parents; the last ended
 * row and the now line are derived from the rows that remain. The calendar part does the month
 * arithmetic, the day marks and the agenda. Two small caches keep resolved occurrences and day
 * marks, and drop everything when the caller's revision number differs from the one they hold.
 */
#include "features/activities/presentation/compact/compact_day_rules.h"

#include "features/activities/domain/activity_completion.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/domain/activity_recurrence.h"
#include "features/activities/domain/occurrence_queries.h"
#include "features/activities/presentation/timeline/timeline_grouping.h"

#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quelta {

namespace {

// Whole minutes since midnight; seconds are dropped, so 09:05:50 gives 545.
int minutesOf(const DateTime& time) {
  return time.hour() * 60 + time.minute();
}

// By minutes of the day, then by creation; an entry without a time stays where it is.
bool earlierOnDay(const Activity& a, const Activity& b) {
  if (!a.dueTime || !b.dueTime)
    return false;
  const int am = minutesOf(*a.dueTime);
  const int bm = minutesOf(*b.dueTime);
  if (am != bm)
    return am < bm;
  return a.createdAt.isBefore(b.createdAt);
}

// An empty parent id counts as no parent, just like a missing one. Callers dereference
// parentActivityId only after this has returned true.
bool hasParent(const Activity& activity) {
  return activity.parentActivityId && !activity.parentActivityId->isEmpty();
}

}  // namespace

namespace TimelineDayRules {

bool belongsOnDay(const Activity& activity, const ActivityExceptionIndex& index, const DateTime& day,
                  bool showCompleted) {
  // spansDay is asked only of one-offs. A series is judged by shouldShowOnTimeline alone, so its
  // own stored dates do not shut out its later occurrences.
  return shouldShowOnTimeline(activity, index, day, showCompleted) &&
         (activity.isRecurring() || ActivityDateRange::spansDay(activity, day));
}

bool hasVisibleActivities(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                          const DateTime& day, bool showCompleted) {
  // Uses the same test as timedActivitiesForDay, so it is true exactly when that list would have
  // entries, but it stops at the first match and resolves nothing.
  return std::any_of(activities.begin(), activities.end(),
                     [&](const Activity& a) { return belongsOnDay(a, index, day, showCompleted); });
}

QList<Activity> timedActivitiesForDay(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                                      const DateTime& day, bool showCompleted, const Resolve& resolve) {
  QList<Activity> out;
  for (const Activity& a : activities) {
    if (belongsOnDay(a, index, day, showCompleted))
      out << (resolve ? resolve(a, day) : index.applyExceptionTo(a, day));
  }
  // Sorting comes after resolving because the order has to follow the resolved times, not the
  // stored ones.
  std::stable_sort(out.begin(), out.end(), earlierOnDay);
  return out;
}

QList<Activity> resolveVisibleActivities(const QList<Activity>& entries, const DateTime& day) {
  QList<Activity> rows;
  for (const Activity& a : entries) {
    if (!a.dueTime)
      continue;
    // A one-off from 23:00 to 01:30 stands on its second day as a row at 01:30. The change is made
    // on a copy, so the entries passed in keep their times. Without an end time there is nothing
    // to move to, and the row stays at its due time.
    if (ActivityDateRange::continuedBefore(a, day) && a.endTime) {
      Activity later = a;
      later.dueTime = a.endTime;
      later.endTime.reset();
      rows << later;
    } else {
      rows << a;
    }
  }
  // The moved times can break the order the entries came in: a row that went from 23:00 to 01:30
  // now belongs before one at 08:00.
  std::stable_sort(rows.begin(), rows.end(), earlierOnDay);
  return rows;
}

QHash<QString, QList<Activity>> activeChildren(const QList<Activity>& activities) {
  QList<Activity> open;
  for (const Activity& a : activities) {
    if (ActivityStatusQueries::isActive(a))
      open << a;
  }
  return buildChildrenMap(open);
}

// Walks up from each row through its parents and hides it at the first collapsed one, so one
// collapsed ancestor is enough. With A over B over C and only B expanded, C passes B and is then
// hidden by A.
QList<Activity> shownRows(const QList<Activity>& rows,
                          const std::function<bool(const QString&)>& isExpanded) {
  QHash<QString, const Activity*> byId;
  // The map points into rows, which must stay unchanged while the walk below uses it.
  for (const Activity& a : rows)
    byId.insert(a.id, &a);
  QList<Activity> shown;
  for (const Activity& row : rows) {
    bool hidden = false;
    QSet<QString> seen{row.id};
    const Activity* at = &row;
    while (hasParent(*at)) {
      const QString parentId = *at->parentActivityId;
      const auto parent = byId.constFind(parentId);
      // A parent that is not among the rows cannot fold anything, so the walk ends and the row
      // stays. The seen set ends it as well when parent links form a loop; with every member
      // expanded, such a loop would otherwise run forever.
      if (parent == byId.constEnd() || seen.contains(parentId))
        break;
      if (!isExpanded(parentId)) {
        hidden = true;
        break;
      }
      seen.insert(parentId);
      at = *parent;
    }
    if (!hidden)
      shown << row;
  }
  return shown;
}

std::optional<QString> lastEndedId(const QList<Activity>& shown, const DateTime& day, const DateTime& now) {
  std::optional<QString> id;
  std::optional<DateTime> latest;
  for (const Activity& a : shown) {
    const std::optional<DateTime> end = ActivityDateRange::occurrenceEndOn(a, day);
    // An occurrence that ends exactly now counts as ended; one without an end is passed over.
    if (!end || end->isAfter(now))
      continue;
    // The comparison is strict, so of several rows with the same end the first one shown wins.
    if (!latest || end->isAfter(*latest)) {
      latest = end;
      id = a.id;
    }
  }
  return id;
}

std::optional<QString> parentTitleOf(const Activity& activity, const QList<Activity>& activities) {
  if (!hasParent(activity))
    return std::nullopt;
  for (const Activity& a : activities) {
    if (a.id == *activity.parentActivityId)
      return a.title;
  }
  return std::nullopt;
}

int gapMinutes(const Activity& previous, const Activity& next) {
  return gapMinutesBetween(previous, next);
}

// The limit itself still counts as short: 5 minutes gives the 12 px spacer, 6 minutes the 70 px
// row.
double gapRowHeight(int minutes) {
  return minutes > kGapLabelMinutes ? kGapIndicatorHeight : kGapSpacerHeight;
}

QString formatGap(int minutes, bool russian) {
  if (minutes < 60)
    return QString::number(minutes) + (russian ? u" мин"_s : u" min"_s);
  // Division and remainder split the total, so 135 minutes gives 2 and 15 and reads "2h 15min".
  const QString hours = QString::number(minutes / 60) + (russian ? u"ч"_s : u"h"_s);
  if (minutes % 60 == 0)
    return hours;
  return hours + u' ' + QString::number(minutes % 60) + (russian ? u"мин"_s : u"min"_s);
}

QList<double> dotCentres(double width, bool fromRight) {
  QList<double> out;
  if (fromRight) {
    for (double x = width - 3.5; x >= 0; x -= 7)
      out << x;
  } else {
    for (double x = 3.5; x < width; x += 7)
      out << x;
  }
  return out;
}

std::optional<double> nowLineTop(const QList<Activity>& shown, const QHash<QString, double>& centres,
                                 const DateTime& day, const DateTime& now) {
  if (!ActivityCompletion::isSameDay(day, now))
    return std::nullopt;
  QList<TimelineRowPoint> points;
  for (const Activity& a : shown) {
    const auto centre = centres.constFind(a.id);
    // One row without a measured centre is enough to give up, since a line placed from some of the
    // rows could jump once the others are measured.
    if (centre == centres.constEnd() || !a.dueTime)
      return std::nullopt;
    points << TimelineRowPoint{minutesOf(*a.dueTime), *centre};
  }
  const std::optional<double> y = calcNowLinePosition(points, minutesOf(now));
  if (!y)
    return std::nullopt;
  // The computed y is the middle of the line and the caller needs its top, so 100 becomes 94.
  return *y - kNowLineHalfHeight;
}

bool centresChanged(const QHash<QString, double>& held, const QHash<QString, double>& measured) {
  if (held.size() != measured.size())
    return true;
  // With equal sizes, finding each measured key among the held ones already proves that both cover
  // the same rows. A move from 100 to 100.25 is still within the tolerance, one to 100.5 is not.
  for (auto it = measured.constBegin(); it != measured.constEnd(); ++it) {
    const auto was = held.constFind(it.key());
    if (was == held.constEnd() || std::abs(*was - it.value()) > kLabelTolerance)
      return true;
  }
  return false;
}

}  // namespace TimelineDayRules

namespace MobileTimelineRules {

// The completed filter is looked at first, so with it on the title is the same whether or not
// there are activities.
EmptyTexts emptyTexts(bool showCompleted, bool hasActivities, bool russian) {
  const QString button = russian ? u"Новая активность"_s : u"New activity"_s;
  const QString noneToday = russian ? u"На этот день нет активностей"_s : u"No activities for this day"_s;
  if (showCompleted)
    return {russian ? u"Пока ничего не завершено"_s : u"Nothing completed yet"_s, noneToday, button};
  if (hasActivities)
    return {russian ? u"Ничего не запланировано"_s : u"Nothing planned"_s, noneToday, button};
  return {russian ? u"Нет активностей"_s : u"No activities"_s,
          russian ? u"Добавьте первую активность,\nчтобы спланировать день"_s
                  : u"Add your first activity\nto plan your day"_s,
          button};
}

QList<Activity> reorderUntimed(QList<Activity> list, int oldIndex, int newIndex) {
  // newIndex may equal the size, which means the slot after the last entry; oldIndex has to name
  // an existing entry.
  if (oldIndex < 0 || oldIndex >= list.size() || newIndex < 0 || newIndex > list.size())
    return list;
  const Activity moved = list.takeAt(oldIndex);
  // Taking the entry out shifts the later ones up by one. Moving index 0 of A, B, C to slot 2
  // therefore inserts at 1 and gives B, A, C.
  list.insert(oldIndex < newIndex ? newIndex - 1 : newIndex, moved);
  return list;
}

RescheduledTimes rescheduledTimes(const CalendarDate& date, ClockTime start, std::optional<ClockTime> end) {
  RescheduledTimes out;
  out.start = DateTime::local(date.year(), date.month(), date.day(), start.hour, start.minute);
  if (end) {
    // An end equal to the start is not before it and stays on the same date, so 09:00 to 09:00
    // lasts no time instead of a whole day.
    const bool beforeStart = end->hour * 60 + end->minute < start.hour * 60 + start.minute;
    const CalendarDate endDay = beforeStart ? date.addDays(1) : date;
    out.end = DateTime::local(endDay.year(), endDay.month(), endDay.day(), end->hour, end->minute);
  }
  return out;
}

QString resolveKey(const QString& id, const DateTime& day) {
  return id + u'_' + day.toIso8601String().left(10);
}

}  // namespace MobileTimelineRules

// The key holds only the activity id and the day, so the revision must differ whenever the
// activities or exceptions do, or an old result is returned. The reference points into the hash
// and is good only until the next call, which may clear or grow it.
const Activity& ResolvedActivityCache::resolve(const Activity& activity, const DateTime& day,
                                               const ActivityExceptionIndex& index, quint64 revision) {
  // revision_ starts out empty, so the first call takes this branch too.
  if (revision_ != revision) {
    cache_.clear();
    revision_ = revision;
  }
  const QString key = MobileTimelineRules::resolveKey(activity.id, day);
  auto found = cache_.find(key);
  if (found == cache_.end()) {
    ++computations_;
    found = cache_.insert(key, index.applyExceptionTo(activity, day));
  }
  return *found;
}

namespace MobileCalendarRules {

// Counts months from year 0, which lets the offset cross year ends. January 2025 with offset -1
// gives 24299, that is year 2024 and remainder 11, hence December. The anchor's day is left out,
// so the 31st cannot spill into another month.
CalendarDate monthAt(const DateTime& anchor, int offset) {
  const int months = anchor.year() * 12 + (anchor.month() - 1) + offset;
  return CalendarDate(months / 12, months % 12 + 1, 1);
}

int leadingBlanks(const CalendarDate& monthStart) {
  // Weekdays run from 1 for Monday, so a month that starts on a Wednesday gets 2 blanks and one
  // that starts on a Sunday gets 6.
  return monthStart.weekday() - 1;
}

int daysInMonth(const CalendarDate& monthStart) {
  // Day 0 of the next month is the last day of this one. December asks for month 13, so this
  // relies on CalendarDate carrying parts that are out of range.
  return CalendarDate(monthStart.year(), monthStart.month() + 1, 0).day();
}

QStringList weekdayLabels(bool russian) {
  return russian ? QStringList{u"Пн"_s, u"Вт"_s, u"Ср"_s, u"Чт"_s, u"Пт"_s, u"Сб"_s, u"Вс"_s}
                 : QStringList{u"Mo"_s, u"Tu"_s, u"We"_s, u"Th"_s, u"Fr"_s, u"Sa"_s, u"Su"_s};
}

// Raises the first letter and leaves the rest alone, so "июнь 2025" becomes "Июнь 2025".
QString upperFirst(const QString& text) {
  if (text.isEmpty())
    return text;
  return text.left(1).toUpper() + text.mid(1);
}

QString dayKey(const DateTime& day) {
  const CalendarDate date(day);
  return QString::number(date.year()) + u'-' + QString::number(date.month()).rightJustified(2, u'0') + u'-' +
         QString::number(date.day()).rightJustified(2, u'0');
}

QList<Activity> markedActivities(const QList<Activity>& activities, const DateTime& day) {
  const CalendarDate midnight(day);
  QList<Activity> out;
  for (const Activity& a : activities) {
    const bool marked = a.isRecurring() ? ActivityRecurrence::occursOnDay(a, midnight)
                                        : ActivityDateRange::spansDay(a, midnight);
    if (marked)
      out << a;
  }
  return out;
}

QList<AgendaRow> agendaRows(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                            const DateTime& day, const QHash<QString, bool>& expanded) {
  const QList<ActivityTreeEntry> entries = orderChildrenAfterParents(activitiesForDay(
      activities, index, day, [&](const Activity& a) { return index.applyExceptionTo(a, day); }));
  // Counted before folding, so a collapsed parent still tells how many children it hides.
  const QHash<QString, int> counts = directChildCounts(entries);
  QHash<QString, QString> titles;
  // Titles come from the whole list and not just the day's entries, so a child can name a parent
  // that is absent on this day.
  for (const Activity& a : activities)
    titles.insert(a.id, a.title);
  const auto isExpanded = [&](const QString& id) { return expanded.value(id, false); };
  QList<AgendaRow> rows;
  for (const ActivityTreeEntry& entry : visibleTreeEntries(entries, isExpanded)) {
    AgendaRow row{entry.activity, entry.depth, std::nullopt, counts.value(entry.activity.id, 0),
                  isExpanded(entry.activity.id)};
    // A nested row has its parent above it and needs no title. A row at depth 0 that still has a
    // parent stands without it, so the parent is named.
    if (entry.depth == 0 && hasParent(entry.activity)) {
      const auto title = titles.constFind(*entry.activity.parentActivityId);
      if (title != titles.constEnd())
        row.parentTitle = *title;
    }
    rows << row;
  }
  return rows;
}

}  // namespace MobileCalendarRules

// An empty result is stored as well, so days without marks are not worked out again. As with the
// other cache, the reference is good only until the next call.
const QList<Activity>& DayMarksCache::marked(const QList<Activity>& activities, quint64 revision,
                                             const DateTime& day) {
  if (revision_ != revision) {
    days_.clear();
    revision_ = revision;
  }
  const QString key = MobileCalendarRules::dayKey(day);
  auto found = days_.find(key);
  if (found == days_.end()) {
    ++computations_;
    found = days_.insert(key, MobileCalendarRules::markedActivities(activities, day));
  }
  return *found;
}

}  // namespace quelta
