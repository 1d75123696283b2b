#include "features/activities/presentation/timeline/timeline_grouping.h"

#include "features/activities/domain/occurrence_queries.h"
#include "shared/timeline/timeline_metrics.h"

#include <algorithm>

namespace quelta {

namespace {

int minutesOfDay(const std::optional<DateTime>& t) {
  if (!t)
    return 0;
  const DateFields f = t->fields();
  return f.hour * 60 + f.minute;
}

bool rowBefore(const Activity& a, const Activity& b) {
  const int ma = minutesOfDay(a.dueTime);
  const int mb = minutesOfDay(b.dueTime);
  if (ma != mb)
    return ma < mb;
  if (a.createdAt != b.createdAt)
    return a.createdAt < b.createdAt;
  return a.id < b.id;
}

}  // namespace

QList<Activity> timelineActivitiesOfDay(const QList<Activity>& activities,
                                        const ActivityExceptionIndex& index, const CalendarDate& day,
                                        bool completed) {
  QList<Activity> list;
  for (const Activity& activity : activities) {
    if (!activity.dueTime)
      continue;
    if (!activity.isRecurring() && activity.dueDate != day)
      continue;
    if (!shouldShowOnTimeline(activity, index, day, completed))
      continue;
    list.append(index.applyExceptionTo(activity, day));
  }
  std::stable_sort(list.begin(), list.end(), rowBefore);
  return list;
}

QList<Activity> visibleTimelineRows(const QList<Activity>& dayList, int dayOffset,
                                    const TimelineParentExpanded& isParentExpanded) {
  QHash<QString, const Activity*> byId;
  bool anyChild = false;
  for (const Activity& a : dayList) {
    byId.insert(a.id, &a);
    anyChild = anyChild || (a.parentActivityId && !a.parentActivityId->isEmpty());
  }
  if (!anyChild)
    return dayList;
  QList<Activity> visible;
  for (const Activity& entry : dayList) {
    bool shown = true;
    const Activity* current = &entry;
    // The walk stops at a parent that is not on the day; a visited set ends a cycle in the parent links.
    QSet<QString> seen{entry.id};
    while (current->parentActivityId && !current->parentActivityId->isEmpty()) {
      const QString parentId = *current->parentActivityId;
      const auto found = byId.constFind(parentId);
      if (found == byId.constEnd() || seen.contains(parentId))
        break;
      if (!isParentExpanded || !isParentExpanded(parentId, dayOffset)) {
        shown = false;
        break;
      }
      seen.insert(parentId);
      current = *found;
    }
    if (shown)
      visible.append(entry);
  }
  return visible;
}

TimelineDayActivities groupTimelineActivities(const QList<Activity>& activities,
                                              const CalendarDate& anchorDay, bool completed, int daysBefore,
                                              int daysAfter, const ActivityExceptionIndex& index,
                                              const TimelineParentExpanded& isParentExpanded) {
  TimelineDayActivities result;
  for (int n = -daysBefore; n <= daysAfter; ++n) {
    const QList<Activity> all = timelineActivitiesOfDay(activities, index, anchorDay.addDays(n), completed);
    if (all.isEmpty())
      continue;
    result.allByDay.insert(n, all);
    QList<Activity> visible = visibleTimelineRows(all, n, isParentExpanded);
    if (!visible.isEmpty())
      result.visibleByDay.insert(n, std::move(visible));
  }
  return result;
}

TimelineDayActivities TimelineGroupingCache::group(const QList<Activity>& activities,
                                                   const ActivityExceptionIndex& index, quint64 revision,
                                                   const CalendarDate& anchorDay, bool completed,
                                                   int daysBefore, int daysAfter,
                                                   const TimelineParentExpanded& isParentExpanded) {
  if (revision_ != revision || completed_ != completed) {
    days_.clear();
    computed_ = 0;
    revision_ = revision;
    completed_ = completed;
  }
  TimelineDayActivities result;
  for (int n = -daysBefore; n <= daysAfter; ++n) {
    const CalendarDate day = anchorDay.addDays(n);
    auto found = days_.find(day);
    if (found == days_.end()) {
      found = days_.insert(day, timelineActivitiesOfDay(activities, index, day, completed));
      ++computed_;
    }
    if (found->isEmpty())
      continue;
    result.allByDay.insert(n, *found);
    QList<Activity> visible = visibleTimelineRows(*found, n, isParentExpanded);
    if (!visible.isEmpty())
      result.visibleByDay.insert(n, std::move(visible));
  }
  return result;
}

namespace TimelineBlockGeometry {

QString blockKey(const QString& activityId, int dayOffset) {
  return activityId + u'_' + QString::number(dayOffset);
}

std::optional<std::pair<QString, int>> parseBlockKey(const QString& key) {
  const qsizetype at = key.lastIndexOf(u'_');
  if (at <= 0)
    return std::nullopt;
  bool ok = false;
  const int offset = key.mid(at + 1).toInt(&ok);
  if (!ok)
    return std::nullopt;
  return std::pair(key.left(at), offset);
}

double leftFor(const Activity& activity, int dayOffset, int daysBefore) {
  const double hours = activity.dueTime ? TimelineMetrics::hoursIntoDay(*activity.dueTime) : 0.0;
  return TimelineMetrics::dayStart(daysBefore, dayOffset) + hours * TimelineMetrics::hourWidth;
}

double widthFor(const Activity& activity) {
  if (!activity.dueTime)
    return TimelineMetrics::openEndWidth;
  return TimelineMetrics::widthForSpan(*activity.dueTime, activity.endTime);
}

QStringList keysInRect(const QMap<int, QList<Activity>>& visibleByDay, int daysBefore, const QRectF& rect) {
  const QRectF r = rect.normalized();
  QStringList keys;
  for (auto day = visibleByDay.cbegin(); day != visibleByDay.cend(); ++day) {
    const QList<Activity>& rows = day.value();
    for (qsizetype j = 0; j < rows.size(); ++j) {
      const Activity& a = rows[j];
      if (!a.dueTime)
        continue;
      const double left = leftFor(a, day.key(), daysBefore);
      const double right = left + widthFor(a);
      const double top = double(j) * rowHeight;
      const double bottom = top + rowHeight;
      if (r.right() > left && r.left() < right && r.bottom() > top && r.top() < bottom)
        keys.append(blockKey(a.id, day.key()));
    }
  }
  return keys;
}

}  // namespace TimelineBlockGeometry

std::optional<double> calcNowLinePosition(const QList<TimelineRowPoint>& points, int nowMinutes) {
  QList<TimelineRowPoint> kept;
  for (const TimelineRowPoint& p : points) {
    if (kept.isEmpty() || p.minutes > kept.last().minutes)
      kept.append(p);
  }
  if (kept.isEmpty() || nowMinutes < kept.first().minutes || nowMinutes > kept.last().minutes)
    return std::nullopt;
  qsizetype j = 0;
  while (j + 1 < kept.size() && kept[j + 1].minutes <= nowMinutes)
    ++j;
  if (j == kept.size() - 1)
    return kept[j].y;
  const TimelineRowPoint& a = kept[j];
  const TimelineRowPoint& b = kept[j + 1];
  return a.y + (b.y - a.y) * double(nowMinutes - a.minutes) / double(b.minutes - a.minutes);
}

int gapMinutesBetween(const Activity& previous, const Activity& next) {
  const int previousEnd = minutesOfDay(previous.endTime ? previous.endTime : previous.dueTime);
  return minutesOfDay(next.dueTime) - previousEnd;
}

}  // namespace quelta
