#pragma once

#include "core/time/date_time.h"

#include <QString>

#include <optional>

namespace quelta {

// One local write of a synchronised record, announced once it is durable.
struct DbWriteEvent {
  QString entityType;  // "activity", "activity_exception", "knowledge" or "tag"
  QString entityId;
  std::optional<DateTime> updatedAt;

  bool operator==(const DbWriteEvent&) const = default;
};

}  // namespace quelta
