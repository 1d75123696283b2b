#pragma once

#include "core/domain/activity.h"
#include "features/activities/domain/activity_exception_index.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace quelta {

struct ActivitiesInitial {
  bool operator==(const ActivitiesInitial&) const = default;
};

struct ActivitiesLoading {
  bool operator==(const ActivitiesLoading&) const = default;
};

// The activities and exception rows of the active workspace. `errorMessage` holds the last failure (of
// the watch or of a write) while the data stays shown; the next data clears it.
struct ActivitiesLoaded {
  QList<Activity> activities;
  ActivityExceptionIndex exceptions;
  std::optional<QString> errorMessage;

  bool operator==(const ActivitiesLoaded& other) const {
    return activities == other.activities && exceptions.rows() == other.exceptions.rows() &&
           errorMessage == other.errorMessage;
  }

  struct Changes {
    std::optional<QList<Activity>> activities = std::nullopt;
    std::optional<ActivityExceptionIndex> exceptions = std::nullopt;
    std::optional<QString> errorMessage = std::nullopt;
    bool clearErrorMessage = false;
  };
  ActivitiesLoaded copyWith(const Changes& changes) const {
    ActivitiesLoaded next = *this;
    if (changes.activities)
      next.activities = *changes.activities;
    if (changes.exceptions)
      next.exceptions = *changes.exceptions;
    if (changes.errorMessage)
      next.errorMessage = changes.errorMessage;
    if (changes.clearErrorMessage)
      next.errorMessage.reset();
    return next;
  }
};

// A failure before any data was loaded.
struct ActivitiesError {
  QString message;
  bool operator==(const ActivitiesError&) const = default;
};

using ActivitiesState = std::variant<ActivitiesInitial, ActivitiesLoading, ActivitiesLoaded, ActivitiesError>;

}  // namespace quelta
