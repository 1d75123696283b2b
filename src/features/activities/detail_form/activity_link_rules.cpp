/*
 * Decides which activities the form may link to, whether a new parent would close a loop, and
 * which linked activities are listed. Everything is computed from the arguments, with no state
 * between calls. The candidate filters each take a list and return a shorter one in the same
 * order, so one can feed the next. Both linked lists come from the same grouping step and differ
 * only in the order in which the groups are joined.
 */
#include "features/activities/detail_form/activity_link_rules.h"

#include "features/activities/domain/activity_recurrence.h"
#include "features/activities/domain/occurrence_queries.h"

#include <QHash>
#include <QSet>

namespace quelta::ActivityLinkRules {

namespace {

// The values point into the caller's list, so the map is valid only while that list lives
// unmodified. If an id occurs twice, the later activity wins.
QHash<QString, const Activity*> indexById(const QList<Activity>& activities) {
  QHash<QString, const Activity*> byId;
  byId.reserve(activities.size());
  for (const Activity& a : activities)
    byId.insert(a.id, &a);
  return byId;
}

struct Groups {
  QList<LinkedActivity> children;
  QList<LinkedActivity> parent;
  QList<LinkedActivity> related;
};

// Children are found by scanning, because the link is stored on the child; the parent and related
// ones are looked up by id, and an unknown id is dropped. The groups hold copies and are not
// compared with each other, so an activity that is both parent and related appears in two of them.
Groups groupsOf(const LinkInputs& in) {
  Groups groups;
  auto open = [&](const Activity& a) { return shouldShowInLinks(a, in.exceptions, in.day); };
  // Without the empty check, an empty edited id would match activities whose parent id is an empty
  // string.
  if (in.editedId && !in.editedId->isEmpty()) {
    for (const Activity& a : in.activities) {
      if (a.parentActivityId == *in.editedId && open(a))
        groups.children.append({a, LinkKind::child});
    }
  }
  const QHash<QString, const Activity*> byId = indexById(in.activities);
  if (in.parentId && !in.parentId->isEmpty()) {
    if (const Activity* parent = byId.value(*in.parentId); parent && open(*parent))
      groups.parent.append({*parent, LinkKind::parent});
  }
  for (const QString& id : in.relatedIds) {
    if (const Activity* related = byId.value(id); related && open(*related))
      groups.related.append({*related, LinkKind::related});
  }
  return groups;
}

}  // namespace

// With A under B and B under C, making A the parent of C walks A, B, C, meets the child and gives
// true.
bool wouldCreateCycle(const QList<Activity>& activities, const QString& childId, const QString& newParentId) {
  if (childId == newParentId)
    return true;
  const QHash<QString, const Activity*> byId = indexById(activities);
  QSet<QString> visited;
  const Activity* current = byId.value(newParentId);
  while (current) {
    // The child ends the walk as soon as it is met, so a repeated id means a loop that does not
    // contain the child. Without this check such a loop would never end.
    if (visited.contains(current->id))
      return false;
    visited.insert(current->id);
    if (current->id == childId)
      return true;
    if (!current->parentActivityId || current->parentActivityId->isEmpty())
      return false;
    current = byId.value(*current->parentActivityId);
  }
  return false;
}

// Own tags a, b and form tags b, c give a, b, c.
QStringList mergedTagIds(const QStringList& own, const QStringList& form) {
  QStringList merged;
  for (const QStringList* list : {&own, &form}) {
    for (const QString& id : *list) {
      if (!merged.contains(id))
        merged.append(id);
    }
  }
  return merged;
}

QList<Activity> linkCandidates(const QList<Activity>& activities, const QString& editedId,
                               const std::optional<DateTime>& initialDueDate) {
  QList<Activity> candidates;
  for (const Activity& a : activities) {
    if (a.isDeleted || (!editedId.isEmpty() && a.id == editedId))
      continue;
    if (initialDueDate && !ActivityRecurrence::occursOnDay(a, *initialDueDate))
      continue;
    candidates.append(a);
  }
  return candidates;
}

// A recurring activity ticked off for one day stays on offer, since that leaves its status as it
// was.
QList<Activity> pickerCandidates(const QList<Activity>& candidates) {
  QList<Activity> shown;
  for (const Activity& a : candidates) {
    if (a.status != ActivityStatus::completed && a.status != ActivityStatus::cancelled)
      shown.append(a);
  }
  return shown;
}

QList<Activity> searched(const QList<Activity>& candidates, const QString& text) {
  const QString needle = text.trimmed().toLower();
  if (needle.isEmpty())
    return candidates;
  QList<Activity> found;
  for (const Activity& a : candidates) {
    if (a.title.toLower().contains(needle))
      found.append(a);
  }
  return found;
}

// The two kinds do not exclude each other: the current parent, when not related, gives linked
// true, canBeParent false, canBeRelated true.
LinkFlags linkFlags(const QString& id, const std::optional<QString>& parentId,
                    const QStringList& relatedIds) {
  const bool isParent = parentId && *parentId == id;
  const bool isRelated = relatedIds.contains(id);
  return {isParent || isRelated, !isParent, !isRelated};
}

QList<LinkedActivity> desktopLinkedActivities(const LinkInputs& inputs) {
  const Groups g = groupsOf(inputs);
  return g.children + g.parent + g.related;
}

QList<LinkedActivity> mobileLinkedActivities(const LinkInputs& inputs) {
  const Groups g = groupsOf(inputs);
  return g.related + g.children + g.parent;
}

// Selected ids that are absent from `ordered` are dropped.
QStringList inHolderOrder(const QStringList& ordered, const QStringList& selected) {
  QStringList result;
  for (const QString& id : ordered) {
    if (selected.contains(id) && !result.contains(id))
      result.append(id);
  }
  return result;
}

}  // namespace quelta::ActivityLinkRules
