/*
 * Turns a flat list of activities linked by parent ids into an indented list and answers questions
 * about it. orderChildrenAfterParents writes the entries depth first; visibleTreeEntries and
 * directChildCounts then work from their depths. buildChildrenMap stands apart and groups by the
 * stored parent id alone.
 */
#include "features/activities/domain/activity_tree.h"

#include <QSet>

#include <optional>
#include <utility>
#include <vector>

namespace quelta {
namespace {

bool hasParent(const Activity& activity) {
  // An empty parent id counts as no parent.
  return activity.parentActivityId && !activity.parentActivityId->isEmpty();
}

}  // namespace

QHash<QString, QList<Activity>> buildChildrenMap(const QList<Activity>& activities) {
  QHash<QString, QList<Activity>> children;
  for (const Activity& activity : activities) {
    if (hasParent(activity))
      children[*activity.parentActivityId].append(activity);
  }
  return children;
}

QList<ActivityTreeEntry> orderChildrenAfterParents(const QList<Activity>& activities) {
  QSet<QString> ids;
  for (const Activity& activity : activities)
    ids.insert(activity.id);

  QHash<QString, QList<qsizetype>> children;
  QList<qsizetype> roots;
  for (qsizetype i = 0; i < activities.size(); ++i) {
    const Activity& activity = activities[i];
    // An activity that names itself or an absent id as its parent becomes a root, so it is still
    // placed at depth 0.
    if (hasParent(activity) && *activity.parentActivityId != activity.id &&
        ids.contains(*activity.parentActivityId)) {
      children[*activity.parentActivityId].append(i);
    } else {
      roots.append(i);
    }
  }

  QList<ActivityTreeEntry> entries;
  QSet<QString> emitted;
  // Depth-first with an explicit stack, so a very deep chain cannot exhaust the call stack.
  auto place = [&](qsizetype root) {
    std::vector<std::pair<qsizetype, int>> stack{{root, 0}};
    while (!stack.empty()) {
      const auto [index, depth] = stack.back();
      stack.pop_back();
      const Activity& activity = activities[index];
      // Already placed: skipped with its subtree, which is what ends a cycle.
      if (emitted.contains(activity.id))
        continue;
      emitted.insert(activity.id);
      entries.append({activity, depth});
      const QList<qsizetype> kids = children.value(activity.id);
      // Pushed in reverse because the stack pops the last one first: children B, C are pushed as
      // C, B and come out in list order.
      for (auto it = kids.crbegin(); it != kids.crend(); ++it)
        stack.emplace_back(*it, depth + 1);
    }
  };
  for (const qsizetype root : roots)
    place(root);
  // Picks up cycles, which no root reaches. If A and B are each other's parent, A is placed at
  // depth 0 and B at 1.
  for (qsizetype i = 0; i < activities.size(); ++i) {
    if (!emitted.contains(activities[i].id))
      place(i);
  }
  return entries;
}

QList<ActivityTreeEntry> visibleTreeEntries(const QList<ActivityTreeEntry>& entries,
                                            const std::function<bool(const QString&)>& isExpanded) {
  QList<ActivityTreeEntry> visible;
  std::optional<int> collapsedDepth;
  for (const ActivityTreeEntry& entry : entries) {
    // Relies on depth-first order. With depths 0, 1, 2, 1 and the second entry collapsed, the
    // third is hidden and the fourth, no deeper than 1, shows again.
    if (collapsedDepth && entry.depth > *collapsedDepth)
      continue;
    visible.append(entry);
    if (isExpanded(entry.activity.id)) {
      collapsedDepth.reset();
    } else {
      collapsedDepth = entry.depth;
    }
  }
  return visible;
}

QHash<QString, int> directChildCounts(const QList<ActivityTreeEntry>& entries) {
  QHash<QString, int> counts;
  for (const ActivityTreeEntry& entry : entries) {
    // Depth 0 is left out because such an entry may still name a parent it was not placed under.
    if (entry.depth > 0 && entry.activity.parentActivityId)
      ++counts[*entry.activity.parentActivityId];
  }
  return counts;
}

}  // namespace quelta
