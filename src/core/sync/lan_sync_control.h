#pragma once

#include "core/sync/sync_mode.h"

#include <QtCore/qtmetamacros.h>
#include <qcoro/qcorotask.h>
#include <QString>

namespace quelta {
class LanSyncService;
}

namespace quelta::sync {

// What the sync coordinator needs of LAN sync: it starts and stops it with the mode and the switch, hands it
// every batch of queued local changes and the user's sync requests, and reads whether it runs. The LAN
// service implements it; the coordinator holds it by pointer (absent in builds and tests without LAN).
class LanSyncControl {
 public:
  virtual ~LanSyncControl() = default;

  virtual QCoro::Task<void> start(QString deviceId, QString deviceName, SyncMode mode) = 0;
  virtual QCoro::Task<void> stop() = 0;
  // Loads or creates the static identity ahead of the start, so the first handshake does not wait for it.
  virtual QCoro::Task<void> prewarmIdentity() = 0;
  virtual bool isRunning() const = 0;
  virtual void onLocalChangeQueued() = 0;
  // Answers at once: true when a LAN round was started (running and not in the cloud mode).
  virtual bool syncNow() = 0;
  // The service behind this control, for the screens that list its peers and pair with them; stand-ins
  // have none.
  virtual LanSyncService* service() { return nullptr; }
};

}  // namespace quelta::sync
