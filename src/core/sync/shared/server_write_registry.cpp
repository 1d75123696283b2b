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
}

bool ServerWriteRegistry::consume(const QString& signature) {
  const DateTime now = clock_->now();
  QMutexLocker lock(&mutex_);
  // Expired entries go first, so a write older than the entry life counts as a local edit.
  prune(now);
  return registered_.remove(signature) > 0;
}

void ServerWriteRegistry::prune(const DateTime& now) {
  if (registered_.isEmpty())
    return;
  const DateTime oldest = now.subtract(std::chrono::duration_cast<Microseconds>(kEntryLife));
  registered_.removeIf([&oldest](const auto& entry) { return entry.value().isBefore(oldest); });
}

}  // namespace quelta
