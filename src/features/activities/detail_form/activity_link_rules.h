#pragma once

#include "core/domain/activity.h"
#include "core/time/date_time.h"
#include "features/activities/domain/activity_exception_index.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta::ActivityLinkRules {

// Whether making `newParentId` the parent of `childId` closes a loop: the walk up the parent links
// from the new parent reaches the child. It stops, allowing the link, at an activity it does not know,
// at one without a parent, or at one it has already passed (a loop elsewhere in the chain).
bool wouldCreateCycle(const QList<Activity>& activities, const QString& childId, const QString& newParentId);

// A child's tags when it joins the form: its own, then the form's it lacks, each once, in order.
QStringList mergedTagIds(const QStringList& own, const QStringList& form);

// What the link picker may offer: neither the edited activity nor deleted ones, and when the form was
// opened for a day, those occurring on it; in the given order.
QList<Activity> linkCandidates(const QList<Activity>& activities, const QString& editedId,
                               const std::optional<DateTime>& initialDueDate);
// The picker's own filter: no completed or cancelled activity (its stored status).
QList<Activity> pickerCandidates(const QList<Activity>& candidates);
// The picker's search: the trimmed text, case-insensitively, inside the title; empty keeps all.
QList<Activity> searched(const QList<Activity>& candidates, const QString& text);

// Which link kinds a picked activity can still take.
struct LinkFlags {
  bool linked = false;  // the check mark: already related or the parent
  bool canBeParent = false;
  bool canBeRelated = false;
  bool operator==(const LinkFlags&) const = default;
};
LinkFlags linkFlags(const QString& id, const std::optional<QString>& parentId, const QStringList& relatedIds);

enum class LinkKind { child, parent, related };
struct LinkedActivity {
  Activity activity;
  LinkKind kind = LinkKind::related;
};

// The linked activities open on the form's day, in the desktop order (children, parent, related) or
// the compact order (related, children, parent).
struct LinkInputs {
  QList<Activity> activities;
  ActivityExceptionIndex exceptions;
  std::optional<QString> editedId;
  std::optional<QString> parentId;
  QStringList relatedIds;
  DateTime day;
};
QList<LinkedActivity> desktopLinkedActivities(const LinkInputs& inputs);
QList<LinkedActivity> mobileLinkedActivities(const LinkInputs& inputs);

// The selected ids in the order of the holder's list (`ordered`), each once.
QStringList inHolderOrder(const QStringList& ordered, const QStringList& selected);

}  // namespace quelta::ActivityLinkRules
