#include "features/activities/presentation/list/activity_list_sections.h"

#include "core/time/calendar_date.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/domain/occurrence_queries.h"

#include <algorithm>
#include <vector>

namespace quelta::ActivityListSections {

namespace {

int minutesOfDay(const DateTime& value) {
  const DateFields f = value.toLocal().fields();
  return f.hour * 60 + f.minute;
}

bool hasParent(const Activity& a) {
  return a.parentActivityId && !a.parentActivityId->isEmpty();
}

// The stored titles by id, read only when a top-level row has a parent, and then made once.
class Titles {
 public:
  explicit Titles(const QList<Activity>& activities) : activities_(activities) {}

  const QString* find(const QString& id) {
    if (!made_) {
      titles_.reserve(activities_.size());
      for (const Activity& a : activities_)
        titles_.insert(a.id, &a.title);
      made_ = true;
    }
    const auto found = titles_.constFind(id);
    return found == titles_.constEnd() ? nullptr : *found;
  }

 private:
  const QList<Activity>& activities_;
  QHash<QString, const QString*> titles_;
  bool made_ = false;
};

// The section as a tree, each parent followed by its children (`orderChildrenAfterParents`), the rows
// under a collapsed parent left out (`visibleTreeEntries`), with each row's direct children counted
// (`directChildCounts`). The same walk over positions in the section, so each shown activity is copied
// once, into its row.
QList<Row> treeRows(const QList<Activity>& section, Titles& titles,
                    const std::function<bool(const QString&)>& isExpanded) {
  const qsizetype n = section.size();
  // Each distinct id becomes a node; entries with the same id share it.
  QHash<QString, int> nodeOfId;
  nodeOfId.reserve(n);
  std::vector<int> node(static_cast<size_t>(n));
  for (qsizetype i = 0; i < n; ++i)
    node[size_t(i)] = int(nodeOfId.emplace(section[i].id, int(nodeOfId.size())).value());
  const size_t nodes = size_t(nodeOfId.size());

  // Children of each node in list order, as one flat array; the rest are roots.
  std::vector<int> parentNode(size_t(n), -1);
  std::vector<qsizetype> childStart(nodes + 1, 0);
  std::vector<qsizetype> roots;
  for (qsizetype i = 0; i < n; ++i) {
    const Activity& a = section[i];
    if (hasParent(a) && *a.parentActivityId != a.id) {
      if (const auto found = nodeOfId.constFind(*a.parentActivityId); found != nodeOfId.constEnd()) {
        parentNode[size_t(i)] = *found;
        ++childStart[size_t(*found) + 1];
        continue;
      }
    }
    roots.push_back(i);
  }
  for (size_t k = 1; k <= nodes; ++k)
    childStart[k] += childStart[k - 1];
  std::vector<qsizetype> children(static_cast<size_t>(childStart[nodes]));
  {
    std::vector<qsizetype> fill(childStart.begin(), childStart.end() - 1);
    for (qsizetype i = 0; i < n; ++i) {
      if (parentNode[size_t(i)] >= 0)
        children[size_t(fill[size_t(parentNode[size_t(i)])]++)] = i;
    }
  }

  // Depth-first with an explicit stack; an id already placed is skipped with its subtree, which is what
  // ends a cycle.
  struct Entry {
    qsizetype index;
    int depth;
  };
  std::vector<Entry> entries;
  entries.reserve(size_t(n));
  std::vector<bool> emitted(nodes, false);
  std::vector<Entry> stack;
  auto place = [&](qsizetype root) {
    stack.push_back({root, 0});
    while (!stack.empty()) {
      const Entry top = stack.back();
      stack.pop_back();
      const int id = node[size_t(top.index)];
      if (emitted[size_t(id)])
        continue;
      emitted[size_t(id)] = true;
      entries.push_back(top);
      for (qsizetype k = childStart[size_t(id) + 1]; k > childStart[size_t(id)]; --k)
        stack.push_back({children[size_t(k - 1)], top.depth + 1});
    }
  };
  for (const qsizetype root : roots)
    place(root);
  for (qsizetype i = 0; i < n; ++i) {
    if (!emitted[size_t(node[size_t(i)])])
      place(i);
  }

  // Children placed under each node: an entry below the top sits under its parent's node.
  std::vector<int> counts(nodes, 0);
  for (const Entry& entry : entries) {
    if (entry.depth > 0)
      ++counts[size_t(parentNode[size_t(entry.index)])];
  }

  QList<Row> rows;
  rows.reserve(qsizetype(entries.size()));
  std::optional<int> collapsedDepth;
  for (const Entry& entry : entries) {
    if (collapsedDepth && entry.depth > *collapsedDepth)
      continue;
    const Activity& a = section[entry.index];
    Row row{ActivityRef(section, entry.index), entry.depth, counts[size_t(node[size_t(entry.index)])],
            std::nullopt};
    if (entry.depth == 0 && hasParent(a)) {
      if (const QString* title = titles.find(*a.parentActivityId))
        row.parentTitle = *title;
    }
    rows << std::move(row);
    if (isExpanded && isExpanded(a.id))
      collapsedDepth.reset();
    else
      collapsedDepth = entry.depth;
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

namespace {

// `sectionFor` with the calendar day of `day` already made: the walk makes it once for every record.
std::optional<Section> sectionOn(const Activity& activity, const ActivityExceptionIndex& index,
                                 const DateTime& day, const CalendarDate& date, bool showCompleted) {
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
  if (end && end->isBefore(date))
    return Section::overdue;
  return std::nullopt;
}

}  // namespace

std::optional<Section> sectionFor(const Activity& activity, const ActivityExceptionIndex& index,
                                  const DateTime& day, bool showCompleted) {
  return sectionOn(activity, index, day, CalendarDate(day), showCompleted);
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
  const CalendarDate date(day.toLocal());
  const DateTime& d = date.value();
  const int dayKey = ActivityExceptionIndex::dayKeyOf(d);
  // Where each listed record goes first, so each section is filled once into storage of its size.
  std::vector<const Activity*> overdue;
  std::vector<const Activity*> ofDay;
  std::vector<const Activity*> noDate;
  QSet<QString> recurringSeen;
  for (const Activity& activity : activities) {
    const std::optional<Section> section = sectionOn(activity, index, d, date, showCompleted);
    if (!section)
      continue;
    if (activity.isRecurring()) {
      if (recurringSeen.contains(activity.id))
        continue;
      recurringSeen.insert(activity.id);
    }
    (*section == Section::noDate ? noDate : *section == Section::day ? ofDay : overdue).push_back(&activity);
  }
  const auto shown = [&](const std::vector<const Activity*>& records) {
    QList<Activity> list;
    list.reserve(qsizetype(records.size()));
    for (const Activity* record : records)
      list << (resolve ? resolve(*record, d) : index.applyExceptionByKey(*record, dayKey));
    sortByTime(list);
    return list;
  };
  Buckets buckets;
  buckets.overdue = shown(overdue);
  buckets.day = shown(ofDay);
  std::stable_sort(noDate.begin(), noDate.end(), [](const Activity* a, const Activity* b) {
    return a->sortOrder.value_or(0) < b->sortOrder.value_or(0);
  });
  buckets.noDate.reserve(qsizetype(noDate.size()));
  for (const Activity* record : noDate)
    buckets.noDate << *record;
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
  Titles titles(activities);
  Rows rows;
  rows.overdue = treeRows(buckets.overdue, titles, isExpanded);
  rows.day = treeRows(buckets.day, titles, isExpanded);
  rows.noDate.reserve(buckets.noDate.size());
  for (qsizetype i = 0; i < buckets.noDate.size(); ++i) {
    const Activity& activity = buckets.noDate[i];
    Row row{ActivityRef(buckets.noDate, i), 0, 0, std::nullopt};
    if (hasParent(activity)) {
      if (const QString* title = titles.find(*activity.parentActivityId))
        row.parentTitle = *title;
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
