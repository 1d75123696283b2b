/*
 * Keeps a time-limited set of write signatures behind one mutex. A signature is reduced to a pair
 * of seeded hashes before the lock is taken; registering, consuming or looking it up then drops
 * what has expired and works on the hash map. The deque holds the registrations in the order they
 * were made, so expiry looks only at its front. Consuming a key leaves its deque entry behind,
 * which pruning discards once its time is up.
 */
#include "core/sync/shared/server_write_registry.h"

#include <QMutexLocker>
#include <QRandomGenerator>

namespace quelta {

ServerWriteRegistry::ServerWriteRegistry(std::shared_ptr<const Clock> clock)
    : clock_(std::move(clock)),
      firstSeed_(size_t(QRandomGenerator::system()->generate64())),
      secondSeed_(size_t(QRandomGenerator::system()->generate64())) {}

ServerWriteRegistry::Key ServerWriteRegistry::keyOf(const QString& signature) const {
  return Key{quint64(qHash(QStringView(signature), firstSeed_)),
             quint64(qHash(QStringView(signature), secondSeed_))};
}

QString ServerWriteRegistry::signature(const QString& type, const QString& id,
                                       const std::optional<DateTime>& updatedAt) {
  // Built in one buffer: a large answer makes one per row it writes.
  const QString instant = QString::number(updatedAt ? updatedAt->microsecondsSinceEpoch() : 0);
  QString text;
  text.reserve(type.size() + id.size() + instant.size() + 2);
  text.append(type).append(QLatin1Char(':')).append(id).append(QLatin1Char(':')).append(instant);
  return text;
}

void ServerWriteRegistry::registerWrite(const QString& signature) {
  registerWrite(keyOf(signature));
}

void ServerWriteRegistry::registerWrite(const Key& key) {
  const DateTime now = clock_->now();
  QMutexLocker lock(&mutex_);
  prune(now);
  registered_.insert(key, now);
  order_.emplace_back(now, key);
}

bool ServerWriteRegistry::consume(const QString& signature) {
  const DateTime now = clock_->now();
  const Key key = keyOf(signature);
  QMutexLocker lock(&mutex_);
  // Expired entries go first, so a write older than the entry life counts as a local edit.
  prune(now);
  return registered_.remove(key) > 0;
}

bool ServerWriteRegistry::holds(const QString& signature) {
  const DateTime now = clock_->now();
  const Key key = keyOf(signature);
  QMutexLocker lock(&mutex_);
  prune(now);
  return registered_.contains(key);
}

void ServerWriteRegistry::prune(const DateTime& now) {
  const DateTime oldest = now.subtract(std::chrono::duration_cast<Microseconds>(kEntryLife));
  while (!order_.empty() && order_.front().first.isBefore(oldest)) {
    const auto& [registeredAt, key] = order_.front();
    // A signature registered again later keeps its newer entry.
    const auto it = registered_.constFind(key);
    // Registered at 0 s and again at 20 s, a key has two deque entries but one map entry, of 20 s.
    // At 31 s the first deque entry expires, the moments differ, and the key stays.
    if (it != registered_.cend() && it->isAtSameMomentAs(registeredAt))
      registered_.erase(it);
    // Comes last because registeredAt and key refer into the front entry.
    order_.pop_front();
  }
}

}  // namespace quelta
