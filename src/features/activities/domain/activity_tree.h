#pragma once

#include "core/domain/activity.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace quelta {

// One row of an indented activity list: depth 0 at the top level, one more for each level below.
struct ActivityTreeEntry {
  Activity activity;
  int depth = 0;
  bool operator==(const ActivityTreeEntry&) const = default;
};

// Parent id to its children in list order; the parent need not be in the list.
QHash<QString, QList<Activity>> buildChildrenMap(const QList<Activity>& activities);

// Every activity exactly once, each parent followed by its children. A child whose parent is missing is a
// top-level entry; the members of a parent cycle are placed from the first one met.
QList<ActivityTreeEntry> orderChildrenAfterParents(const QList<Activity>& activities);

// The entries left when every entry whose activity is not expanded hides its descendants.
QList<ActivityTreeEntry> visibleTreeEntries(const QList<ActivityTreeEntry>& entries,
                                            const std::function<bool(const QString&)>& isExpanded);

// Parent id to the number of children placed directly under it.
QHash<QString, int> directChildCounts(const QList<ActivityTreeEntry>& entries);

}  // namespace quelta
