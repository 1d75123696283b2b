#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <optional>

namespace quelta {

// Raised by the secure store for every error of the platform storage. Start-up shows the
// storage-unavailable screen when it meets one.
class KeyValueStoreUnavailable : public std::exception {
 public:
  KeyValueStoreUnavailable(QString operation, QString cause);

  const QString& operation() const { return operation_; }
  const QString& cause() const { return cause_; }
  // "KeyValueStoreUnavailable(" operation "): " cause
  QString text() const;
  const char* what() const noexcept override { return what_.constData(); }

 private:
  QString operation_;
  QString cause_;
  QByteArray what_;
};

// The keys the application keeps in secure storage.
namespace KeyValueKeys {
inline const QString userId = QStringLiteral("user_id");
inline const QString accessToken = QStringLiteral("access_token");
inline const QString refreshToken = QStringLiteral("refresh_token");
inline const QString deviceId = QStringLiteral("device_id");
inline const QString guestMode = QStringLiteral("guest_mode");
inline const QString syncMode = QStringLiteral("sync_mode");
inline const QString syncEnabled = QStringLiteral("sync_enabled");
inline const QString lanDeviceName = QStringLiteral("lan_device_name");
inline const QString lanStaticKeySeed = QStringLiteral("lan_static_key_seed");
inline const QString lanTrustedDevices = QStringLiteral("lan_trusted_devices");
// Every key above; deleteAll removes exactly these.
QStringList all();
}  // namespace KeyValueKeys

// An asynchronous text store over the operating system's secure credential storage. Every operation
// raises KeyValueStoreUnavailable when the platform storage fails; a key without a value is no error.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<void> write(QString key, QString value) = 0;
  virtual QCoro::Task<void> deleteAll() = 0;
};

}  // namespace quelta
