#pragma once

#include "core/domain/activity.h"
#include "core/time/date_time.h"

#include <QString>

namespace quelta {

// A named blueprint from which the user starts new activities. Only the fields that describe an activity
// survive storage; what makes one particular activity (id, dates, status, completions) does not.
struct ActivityTemplate {
  QString id;  // "" until the state holder assigns one
  QString name;
  qint64 sortOrder = 0;
  Activity activity;
  DateTime createdAt;
  DateTime updatedAt;

  bool operator==(const ActivityTemplate&) const = default;
};

}  // namespace quelta
