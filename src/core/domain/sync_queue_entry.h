#pragma once

#include "core/time/date_time.h"

#include <QString>

namespace quelta {

// One queued local change of the cloud sync queue: the latest unsent edit of one entity.
struct SyncQueueEntry {
  QString id;    // a random version-4 UUID made for each queued edit
  QString type;  // "tag", "activity", "knowledge" or "activity_exception"
  QString entityId;
  DateTime addedAt;  // local time at which the edit was queued

  bool operator==(const SyncQueueEntry&) const = default;

  // The queue key of the entity: its type, ":" and its id.
  QString key() const { return type + QLatin1Char(':') + entityId; }

  QString toString() const {
    return QStringLiteral("SyncQueueEntry(id: ") + id + QStringLiteral(", type: ") + type +
           QStringLiteral(", entityId: ") + entityId + QStringLiteral(", addedAt: ") +
           addedAt.toIso8601String() + QLatin1Char(')');
  }
};

}  // namespace quelta
