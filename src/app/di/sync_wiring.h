#pragma once

#include "app/di/account_seams.h"
#include "core/sync/lan/lan_sync_service.h"
#include "core/sync/lan/mdns_peer_discovery.h"

#include <chrono>
#include <memory>

namespace quelta {

class AccountServices;
namespace sync {
class LanSyncControl;
}

// What differs between the app and a test in how an account's sync services are built: the app takes
// the defaults, tests keep the LAN on loopback and the waits short.
struct SyncWiring {
  std::chrono::milliseconds lanStartDelay{2'500};
  MdnsOptions discovery = {};
  LanSyncOptions lan = {};
};

// The account's cloud sync over its REST client, channel, secure store and database, driving the LAN
// sync of the account when one is built. Retrying the workspace reconcile is left to the workspace
// bootstrap.
std::shared_ptr<SyncCoordinatorHandle> makeAccountCloudSync(AccountServices& services,
                                                            const SyncWiring& wiring = {});
// The account's LAN sync: peers trusted under its user id (or the guest), the rows of workspaces the
// cloud has not confirmed kept on this device.
std::shared_ptr<sync::LanSyncControl> makeAccountLanSync(AccountServices& services,
                                                         const SyncWiring& wiring = {});

}  // namespace quelta
