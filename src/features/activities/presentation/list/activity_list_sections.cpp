#include "features/activities/presentation/list/activity_list_sections.h"

#include "core/time/calendar_date.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/domain/activity_tree.h"
#include "features/activities/domain/occurrence_queries.h"

#include <algorithm>
#include <vector>

namespace quelta::ActivityListSections {

namespace {

int minutesOfDay(const DateTime& value) {
  const DateFields f = value.toLocal().fields();
  return f.hour * 60 + f.minute;
}

QList<Row> treeRows(const QList<Activity>& section, const QHash<QString, QString>& titles,
                    const std::function<bool(const QString&)>& isExpanded) {
  const QList<ActivityTreeEntry> entries = orderChildrenAfterParents(section);
  const QHash<QString, int> counts = directChildCounts(entries);
  const QList<ActivityTreeEntry> visible =
      visibleTreeEntries(entries, [&](const QString& id) { return isExpanded && isExpanded(id); });
  QList<Row> rows;
  rows.reserve(visible.size());
  for (const ActivityTreeEntry& entry : visible) {
    Row row{entry.activity, entry.depth, counts.value(entry.activity.id), std::nullopt};
    const auto& parent = entry.activity.parentActivityId;
    if (entry.depth == 0 && parent && !parent->isEmpty()) {
      if (const auto found = titles.constFind(*parent); found != titles.constEnd())
        row.parentTitle = found.value();
    }
    rows << std::move(row);
  }
  return rows;
}

// byTime with each activity's keys worked out once: reading a date-time's fields is the costly part.
void sortByTime(QList<Activity>& list) {
  struct Keyed {
    int minutes;  // -1 without a due time
    qint64 created;
    qsizetype index;
  };
  std::vector<Keyed> keys;
  keys.reserve(size_t(list.size()));
  for (qsizetype i = 0; i < list.size(); ++i) {
    const Activity& a = list.at(i);
    keys.push_back({a.dueTime ? minutesOfDay(*a.dueTime) : -1, a.createdAt.microsecondsSinceEpoch(), i});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
    if ((a.minutes >= 0) != (b.minutes >= 0))
      return a.minutes >= 0;
    if (a.minutes != b.minutes)
      return a.minutes < b.minutes;
    return a.created > b.created;
  });
  QList<Activity> sorted;
  sorted.reserve(list.size());
  for (const Keyed& key : keys)
    sorted << std::move(list[key.index]);
  list = std::move(sorted);
}

}  // namespace

std::optional<Section> sectionFor(const Activity& activity, const ActivityExceptionIndex& index,
                                  const DateTime& day, bool showCompleted) {
  if (!occurrenceExistsOn(activity, index, day) ||
      isOccurrenceCompletedOn(activity, index, day) != showCompleted || !activity.showInList)
    return std::nullopt;
  if (activity.isRecurring())
    return Section::day;
  if (!activity.dueDate)
    return showCompleted ? std::nullopt : std::optional(Section::noDate);
  if (ActivityDateRange::spansDay(activity, day))
    return Section::day;
  if (showCompleted)
    return std::nullopt;
  const std::optional<CalendarDate> end = ActivityDateRange::endDay(activity);
  if (end && end->isBefore(CalendarDate(day)))
    return Section::overdue;
  return std::nullopt;
}

bool byTime(const Activity& a, const Activity& b) {
  if (a.dueTime && b.dueTime) {
    const int ma = minutesOfDay(*a.dueTime);
    const int mb = minutesOfDay(*b.dueTime);
    if (ma != mb)
      return ma < mb;
    return a.createdAt > b.createdAt;
  }
  if (a.dueTime != std::nullopt || b.dueTime != std::nullopt)
    return a.dueTime.has_value();
  return a.createdAt > b.createdAt;
}

Buckets sortIntoSections(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                         const DateTime& day, bool showCompleted, const Resolve& resolve) {
  const DateTime d = CalendarDate(day.toLocal());
  Buckets buckets;
  QSet<QString> recurringSeen;
  for (const Activity& activity : activities) {
    const std::optional<Section> section = sectionFor(activity, index, d, showCompleted);
    if (!section)
      continue;
    if (activity.isRecurring()) {
      if (recurringSeen.contains(activity.id))
        continue;
      recurringSeen.insert(activity.id);
    }
    if (*section == Section::noDate) {
      buckets.noDate << activity;
      continue;
    }
    Activity shown = resolve ? resolve(activity, d) : index.applyExceptionTo(activity, d);
    (*section == Section::day ? buckets.day : buckets.overdue) << std::move(shown);
  }
  sortByTime(buckets.overdue);
  sortByTime(buckets.day);
  std::stable_sort(buckets.noDate.begin(), buckets.noDate.end(), [](const Activity& a, const Activity& b) {
    return a.sortOrder.value_or(0) < b.sortOrder.value_or(0);
  });
  return buckets;
}

bool hasVisibleActivities(const QList<Activity>& activities, const DateTime& day,
                          const ActivityExceptionIndex& index, bool showCompleted) {
  const DateTime d = CalendarDate(day.toLocal());
  return std::ranges::any_of(
      activities, [&](const Activity& a) { return sectionFor(a, index, d, showCompleted).has_value(); });
}

Rows rowsFor(const Buckets& buckets, const QList<Activity>& activities,
             const std::function<bool(const QString&)>& isExpanded) {
  QHash<QString, QString> titles;
  titles.reserve(activities.size());
  for (const Activity& a : activities)
    titles.insert(a.id, a.title);
  Rows rows;
  rows.overdue = treeRows(buckets.overdue, titles, isExpanded);
  rows.day = treeRows(buckets.day, titles, isExpanded);
  for (const Activity& activity : buckets.noDate) {
    Row row{activity, 0, 0, std::nullopt};
    if (activity.parentActivityId && !activity.parentActivityId->isEmpty()) {
      if (const auto found = titles.constFind(*activity.parentActivityId); found != titles.constEnd())
        row.parentTitle = found.value();
    }
    rows.noDate << std::move(row);
  }
  return rows;
}

std::optional<QList<Activity>> desktopReorder(const QList<Activity>& activities,
                                              const QList<Activity>& noDate, int oldIndex, int newIndex) {
  if (oldIndex < 0 || oldIndex >= noDate.size())
    return std::nullopt;
  if (oldIndex < newIndex)
    --newIndex;
  if (newIndex < 0 || newIndex >= noDate.size())
    return std::nullopt;
  QList<Activity> moved = noDate;
  moved.move(oldIndex, newIndex);
  QSet<QString> movedIds;
  for (const Activity& a : moved)
    movedIds.insert(a.id);
  QList<Activity> out;
  out.reserve(activities.size());
  for (const Activity& a : activities) {
    if (!movedIds.contains(a.id))
      out << a;
  }
  out << moved;
  return out;
}

QList<Activity> mobileReorder(const QList<Activity>& noDate, int oldIndex, int newIndex) {
  QList<Activity> moved = noDate;
  if (oldIndex < newIndex)
    --newIndex;
  if (oldIndex >= 0 && oldIndex < moved.size() && newIndex >= 0 && newIndex < moved.size())
    moved.move(oldIndex, newIndex);
  return moved;
}

}  // namespace quelta::ActivityListSections
