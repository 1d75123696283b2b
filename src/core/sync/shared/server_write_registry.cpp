#include "core/sync/shared/server_write_registry.h"

#include <QMutexLocker>

namespace quelta {

ServerWriteRegistry::ServerWriteRegistry(std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {}

QString ServerWriteRegistry::signature(const QString& type, const QString& id,
                                       const std::optional<DateTime>& updatedAt) {
  return type + QLatin1Char(':') + id + QLatin1Char(':') +
         QString::number(updatedAt ? updatedAt->microsecondsSinceEpoch() : 0);
}

void ServerWriteRegistry::registerWrite(const QString& signature) {
  const DateTime now = clock_->now();
  QMutexLocker lock(&mutex_);
  prune(now);
  registered_.insert(signature, now);
  order_.emplace_back(now, signature);
}

bool ServerWriteRegistry::consume(const QString& signature) {
  const DateTime now = clock_->now();
  QMutexLocker lock(&mutex_);
  // Expired entries go first, so a write older than the entry life counts as a local edit.
  prune(now);
  return registered_.remove(signature) > 0;
}

void ServerWriteRegistry::prune(const DateTime& now) {
  const DateTime oldest = now.subtract(std::chrono::duration_cast<Microseconds>(kEntryLife));
  while (!order_.empty() && order_.front().first.isBefore(oldest)) {
    const auto& [registeredAt, signature] = order_.front();
    // A signature registered again later keeps its newer entry.
    const auto it = registered_.constFind(signature);
    if (it != registered_.cend() && it->isAtSameMomentAs(registeredAt))
      registered_.erase(it);
    order_.pop_front();
  }
}

}  // namespace quelta
