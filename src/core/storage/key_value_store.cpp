/*
 * Builds the storage failure's message once, at construction, and lists the keys a full wipe
 * walks.
 */
#include "core/storage/key_value_store.h"

namespace quelta {

// text() reads operation_ and cause_, so what_ must stay declared after them.
KeyValueStoreUnavailable::KeyValueStoreUnavailable(QString operation, QString cause)
    : operation_(std::move(operation)), cause_(std::move(cause)), what_(text().toUtf8()) {}

QString KeyValueStoreUnavailable::text() const {
  return QStringLiteral("KeyValueStoreUnavailable(") + operation_ + QStringLiteral("): ") + cause_;
}

QStringList KeyValueKeys::all() {
  return {userId,   accessToken, refreshToken,  deviceId,         guestMode,
          syncMode, syncEnabled, lanDeviceName, lanStaticKeySeed, lanTrustedDevices};
}

}  // namespace quelta
