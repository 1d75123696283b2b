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

// The section as a tree, each parent followed by its children (`orderChildrenAfterParents`), the rows
// under a collapsed parent left out (`visibleTreeEntries`), with each row's direct children counted
// (`directChildCounts`). The same walk over positions in the section, so each shown activity is copied
// once, into its row.
QList<Row> treeRows(const QList<ActivityRef>& section,
                    const std::function<bool(const QString&)>& isExpanded) {
  const qsizetype n = section.size();
  // Each distinct id becomes a node; entries with the same id share it.
  QHash<QString, int> nodeOfId;
  nodeOfId.reserve(n);
  std::vector<int> node(static_cast<size_t>(n));
  for (qsizetype i = 0; i < n; ++i)
    node[size_t(i)] = int(nodeOfId.emplace(section[i]->id, int(nodeOfId.size())).value());
  const size_t nodes = size_t(nodeOfId.size());

  // Children of each node in list order, as one flat array; the rest are roots.
  std::vector<int> parentNode(size_t(n), -1);
  std::vector<qsizetype> childStart(nodes + 1, 0);
  std::vector<qsizetype> roots;
  for (qsizetype i = 0; i < n; ++i) {
    const Activity& a = *section[i];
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
    const ActivityRef& ref = section[entry.index];
    const Activity& a = *ref;
    rows << Row{ref, entry.depth, counts[size_t(node[size_t(entry.index)])], std::nullopt};
    if (isExpanded && isExpanded(a.id))
      collapsedDepth.reset();
    else
      collapsedDepth = entry.depth;
  }
  return rows;
}

// Whether the index's overrides of the day change the record: a live row of that occurrence, or a
// status that differs from the stored one (a series' own status never shows through on its occurrences).
bool changedOn(const Activity& record, const ActivityException* liveRow) {
  return liveRow || (record.isRecurring() && record.status != ActivityStatus::notStarted);
}

// byTime with each activity's keys worked out once: reading a date-time's fields is the costly part.
void sortByTime(QList<ActivityRef>& list) {
  struct Keyed {
    int minutes;  // -1 without a due time
    qint64 created;
    qsizetype index;
  };
  std::vector<Keyed> keys;
  keys.reserve(size_t(list.size()));
  for (qsizetype i = 0; i < list.size(); ++i) {
    const Activity& a = *list.at(i);
    keys.push_back({a.dueTime ? minutesOfDay(*a.dueTime) : -1, a.createdAt.microsecondsSinceEpoch(), i});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
    if ((a.minutes >= 0) != (b.minutes >= 0))
      return a.minutes >= 0;
    if (a.minutes != b.minutes)
      return a.minutes < b.minutes;
    return a.created > b.created;
  });
  QList<ActivityRef> sorted;
  sorted.reserve(list.size());
  for (const Keyed& key : keys)
    sorted << std::move(list[key.index]);
  list = std::move(sorted);
}

}  // namespace

namespace {

// `sectionFor` with the calendar day of `day` already made: the walk makes it once for every record.
// `liveRow` receives the occurrence's live exception row of the day when the record passed that far.
std::optional<Section> sectionOn(const Activity& activity, const ActivityExceptionIndex& index,
                                 const CalendarDate& date, int dayKey, bool showCompleted,
                                 const ActivityException** liveRow = nullptr) {
  if (!occurrenceExistsOnDay(activity, index, date, dayKey) ||
      isOccurrenceCompletedOnDay(activity, index, date, dayKey, liveRow) != showCompleted ||
      !activity.showInList)
    return std::nullopt;
  if (activity.isRecurring())
    return Section::day;
  if (!activity.dueDate)
    return showCompleted ? std::nullopt : std::optional(Section::noDate);
  if (ActivityDateRange::spansDay(activity, date))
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
  const CalendarDate date(day);
  return sectionOn(activity, index, date, ActivityExceptionIndex::dayKeyOf(date.value()), showCompleted);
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
  struct Listed {
    const Activity* record;
    bool changed;  // by the day's overrides
  };
  std::vector<Listed> overdue;
  std::vector<Listed> ofDay;
  std::vector<const Activity*> noDate;
  QSet<QString> recurringSeen;
  for (const Activity& activity : activities) {
    const ActivityException* liveRow = nullptr;
    const std::optional<Section> section = sectionOn(activity, index, date, dayKey, showCompleted, &liveRow);
    if (!section)
      continue;
    if (activity.isRecurring()) {
      // One lookup: the set grows only for an id not seen before.
      const qsizetype seen = recurringSeen.size();
      recurringSeen.insert(activity.id);
      if (recurringSeen.size() == seen)
        continue;
    }
    if (*section == Section::noDate)
      noDate.push_back(&activity);
    else
      (*section == Section::day ? ofDay : overdue).push_back({&activity, changedOn(activity, liveRow)});
  }
  // The records the day's overrides change are resolved into a list of their own, made in full before
  // any reference into it is taken (a reference shares the list, and growing a shared list copies it).
  QList<Activity> resolved;
  qsizetype toResolve = 0;
  for (const std::vector<Listed>* records : {&overdue, &ofDay}) {
    for (const Listed& listed : *records)
      toResolve += resolve || listed.changed || showCompleted;
  }
  // Records are large: growing the list as it fills would move every copy made so far, again and again.
  resolved.reserve(toResolve);
  const auto resolveAll = [&](const std::vector<Listed>& records) {
    std::vector<qsizetype> at(records.size(), -1);
    for (size_t i = 0; i < records.size(); ++i) {
      const Activity& record = *records[i].record;
      if (resolve) {
        at[i] = resolved.size();
        resolved << resolve(record, d);
      } else if (records[i].changed || showCompleted) {
        at[i] = resolved.size();
        resolved << index.applyExceptionByKey(record, dayKey);
      }
      // A series keeps its own status while its occurrences are ticked off by day, so a row of the
      // completed view carries the day's completion rather than the series' "not started".
      if (showCompleted && at[i] >= 0)
        resolved[at[i]].status = ActivityStatus::completed;
    }
    return at;
  };
  const std::vector<qsizetype> overdueAt = resolveAll(overdue);
  const std::vector<qsizetype> ofDayAt = resolveAll(ofDay);
  const auto shown = [&](const std::vector<Listed>& records, const std::vector<qsizetype>& at) {
    QList<ActivityRef> list;
    list.reserve(qsizetype(records.size()));
    for (size_t i = 0; i < records.size(); ++i)
      list << (at[i] >= 0 ? ActivityRef(resolved, at[i])
                          : ActivityRef(activities, records[i].record - activities.data()));
    sortByTime(list);
    return list;
  };
  Buckets buckets;
  buckets.overdue = shown(overdue, overdueAt);
  buckets.day = shown(ofDay, ofDayAt);
  std::stable_sort(noDate.begin(), noDate.end(), [](const Activity* a, const Activity* b) {
    return a->sortOrder.value_or(0) < b->sortOrder.value_or(0);
  });
  buckets.noDate.reserve(qsizetype(noDate.size()));
  for (const Activity* record : noDate)
    buckets.noDate << ActivityRef(activities, record - activities.data());
  return buckets;
}

QList<Activity> activitiesOf(const QList<ActivityRef>& refs) {
  QList<Activity> out;
  out.reserve(refs.size());
  for (const ActivityRef& ref : refs)
    out << *ref;
  return out;
}

bool hasVisibleActivities(const QList<Activity>& activities, const DateTime& day,
                          const ActivityExceptionIndex& index, bool showCompleted) {
  const CalendarDate date(day.toLocal());
  const DateTime& d = date.value();
  const int dayKey = ActivityExceptionIndex::dayKeyOf(d);
  return std::ranges::any_of(activities, [&](const Activity& a) {
    return sectionOn(a, index, date, dayKey, showCompleted).has_value();
  });
}

Rows rowsFor(const Buckets& buckets, const QList<Activity>& activities,
             const std::function<bool(const QString&)>& isExpanded) {
  Rows rows;
  rows.overdue = treeRows(buckets.overdue, isExpanded);
  rows.day = treeRows(buckets.day, isExpanded);
  rows.noDate.reserve(buckets.noDate.size());
  for (const ActivityRef& ref : buckets.noDate)
    rows.noDate << Row{ref, 0, 0, std::nullopt};

  // The parents' titles of the top-level rows: the few ids asked for, then one pass over the list (the
  // last record of an id wins, as a lookup by id over the whole list would give).
  qsizetype asked = 0;
  for (const QList<Row>* section : {&rows.overdue, &rows.day, &rows.noDate}) {
    for (const Row& row : *section)
      asked += row.depth == 0 && hasParent(*row.activity);
  }
  QHash<QString, const QString*> titles;
  titles.reserve(asked);
  for (const QList<Row>* section : {&rows.overdue, &rows.day, &rows.noDate}) {
    for (const Row& row : *section) {
      if (row.depth == 0 && hasParent(*row.activity))
        titles.insert(*row.activity->parentActivityId, nullptr);
    }
  }
  if (titles.isEmpty())
    return rows;
  // Read-only lookups for the many ids not asked for; only a hit writes.
  for (const Activity& a : activities) {
    if (titles.constFind(a.id) != titles.cend())
      titles[a.id] = &a.title;
  }
  for (QList<Row>* section : {&rows.overdue, &rows.day, &rows.noDate}) {
    for (Row& row : *section) {
      if (row.depth == 0 && hasParent(*row.activity)) {
        if (const QString* title = titles.value(*row.activity->parentActivityId))
          row.parentTitle = *title;
      }
    }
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
