#pragma once

#include "core/storage/key_value_store.h"

#include <QHash>

namespace quelta {

// A key-value store held in memory, for tests of the services that read secure storage. It can be told
// to fail like an unavailable platform storage.
class InMemoryKeyValueStore final : public KeyValueStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override {
    if (unavailable)
      throw KeyValueStoreUnavailable(QStringLiteral("read(") + key + QLatin1Char(')'), cause());
    const auto it = values.constFind(key);
    co_return it == values.cend() ? std::nullopt : std::optional<QString>(*it);
  }
  QCoro::Task<void> write(QString key, QString value) override {
    if (unavailable)
      throw KeyValueStoreUnavailable(QStringLiteral("write(") + key + QLatin1Char(')'), cause());
    values.insert(key, value);
    co_return;
  }
  QCoro::Task<void> deleteAll() override {
    if (unavailable)
      throw KeyValueStoreUnavailable(QStringLiteral("deleteAll"), cause());
    values.clear();
    co_return;
  }

  QHash<QString, QString> values;
  bool unavailable = false;

 private:
  static QString cause() { return QStringLiteral("storage offline"); }
};

}  // namespace quelta
