#pragma once

#include "features/activities/presentation/activity_view_modes.h"
#include "features/activities/state/activities_state.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// What the activities views read: the holder's data while it is loaded, nothing otherwise. `revision`
// changes exactly when the data changes, so views compare it instead of the lists (copies share their
// data, so a list's address says nothing).
struct ActivitiesSnapshot {
  QList<Activity> activities;
  ActivityExceptionIndex exceptions;
  quint64 revision = 0;
};

// The view the compact shell opens on.
struct InitialActivitiesMode {
  bool viewIsList = false;
  TimelineDisplayMode displayMode = TimelineDisplayMode::timeline;
  bool operator==(const InitialActivitiesMode&) const = default;
};

namespace ActivitiesPageRules {

// From the first key of the cleaned mode order; none (settings not loaded) takes the default order.
InitialActivitiesMode resolveInitialMode(const std::optional<QStringList>& activityModeOrder);

// The message a state change shows as an error toast: every error state, and a loaded state's message
// when it differs from the previous state's (a state of another kind has none).
std::optional<QString> errorToastFor(const ActivitiesState& previous, const ActivitiesState& next);

// Whether two states carry the same data; two states without data do.
bool sameData(const ActivitiesState& previous, const ActivitiesState& next);

}  // namespace ActivitiesPageRules

}  // namespace quelta
