#pragma once

#include "core/domain/activity.h"
#include "core/domain/activity_exception.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace quelta {

// Sent once by whoever provides the shared state holders; from then on the data follows the database
// and every workspace switch.
struct WatchActivitiesEvent {};
// From the holder's own watch.
struct ActivitiesUpdatedEvent {
  QList<Activity> activities;
  QList<ActivityException> exceptions;
};
struct ActivitiesWatchFailedEvent {
  QString message;
};
struct AddActivityEvent {
  Activity activity;
};
struct UpdateActivityEvent {
  Activity activity;
  std::optional<ActivityException> exception;
};
struct DeleteActivityEvent {
  QString activityId;
};
struct ReorderActivitiesEvent {
  QList<Activity> activities;
};
struct BatchUpdateActivitiesEvent {
  QList<Activity> activities;
};
struct SyncBidirectionalLinksEvent {
  QString activityId;
  QStringList relatedIds;
};
struct SaveActivityExceptionEvent {
  ActivityException exception;
};
struct DeleteActivityExceptionEvent {
  QString exceptionId;
};

using ActivitiesEvent =
    std::variant<WatchActivitiesEvent, ActivitiesUpdatedEvent, ActivitiesWatchFailedEvent, AddActivityEvent,
                 UpdateActivityEvent, DeleteActivityEvent, ReorderActivitiesEvent, BatchUpdateActivitiesEvent,
                 SyncBidirectionalLinksEvent, SaveActivityExceptionEvent, DeleteActivityExceptionEvent>;

}  // namespace quelta
