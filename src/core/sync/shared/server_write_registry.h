#pragma once

#include "core/time/clock.h"
#include "core/time/date_time.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

namespace quelta {

// Remembers for a short while the writes that were made from incoming data, so that the sync queue can
// tell them from local edits when the database announces them. The applier registers on the database
// worker and the queue consumes on the interface thread, hence the lock.
class ServerWriteRegistry {
 public:
  static constexpr std::chrono::seconds kEntryLife{30};

  explicit ServerWriteRegistry(std::shared_ptr<const Clock> clock);

  // type + ":" + id + ":" + the update instant in microseconds since the epoch (0 without one).
  static QString signature(const QString& type, const QString& id, const std::optional<DateTime>& updatedAt);

  void registerWrite(const QString& signature);
  // Whether the signature was registered (and not yet expired); it is forgotten either way.
  bool consume(const QString& signature);

 private:
  void prune(const DateTime& now);

  std::shared_ptr<const Clock> clock_;
  QMutex mutex_;
  QHash<QString, DateTime> registered_;
  // Registrations oldest first, so pruning looks only at the entries that expire: a large answer registers
  // thousands of writes in a row.
  std::deque<std::pair<DateTime, QString>> order_;
};

}  // namespace quelta
