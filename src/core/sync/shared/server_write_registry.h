#pragma once

#include "core/time/clock.h"
#include "core/time/date_time.h"

#include <QHash>
#include <QHashFunctions>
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

  // A signature is kept as two hashes of it under seeds drawn for this registry: 16 bytes instead of a
  // text of some 80, as a large answer registers thousands of writes that are held for the entry life.
  // Two signatures that differ match with a chance of about one in 2^128.
  struct Key {
    quint64 first = 0;
    quint64 second = 0;
    bool operator==(const Key&) const = default;
    friend size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.first, key.second); }
  };
  // The key a signature is kept under; any thread, so a batch's keys may be made before its writes.
  Key keyOf(const QString& signature) const;

  void registerWrite(const QString& signature);
  void registerWrite(const Key& key);
  // Whether the signature was registered (and not yet expired); it is forgotten either way.
  bool consume(const QString& signature);
  // Whether the signature is registered and not yet expired, without forgetting it.
  bool holds(const QString& signature);

 private:
  void prune(const DateTime& now);

  std::shared_ptr<const Clock> clock_;
  const size_t firstSeed_;
  const size_t secondSeed_;
  QMutex mutex_;
  QHash<Key, DateTime> registered_;
  // Registrations oldest first, so pruning looks only at the entries that expire: a large answer registers
  // thousands of writes in a row.
  std::deque<std::pair<DateTime, Key>> order_;
};

}  // namespace quelta
