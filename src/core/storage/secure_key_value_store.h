#pragma once

#include "core/async/async_mutex.h"
#include "core/storage/key_value_store.h"

namespace quelta {

// The key-value store over the platform's secret service (QtKeychain). Jobs run one at a time: the
// platform backends are not reliable with overlapping jobs on one service. The insecure plain-file
// fallback of the library is never enabled.
class SecureKeyValueStore final : public KeyValueStore {
 public:
  // `service` names this application's entries in the platform storage.
  explicit SecureKeyValueStore(QString service = QStringLiteral("Quelta"));

  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> deleteAll() override;

 private:
  QString service_;
  AsyncMutex turn_;
};

}  // namespace quelta
