#pragma once

#include "core/attachments/attachment_store.h"
#include "core/database/active_workspace.h"
#include "core/database/activities_dao.h"
#include "core/database/app_database.h"
#include "core/database/knowledge_dao.h"
#include "core/database/tags_dao.h"
#include "core/storage/in_memory_key_value_store.h"
#include "core/sync/connectivity.h"
#include "core/sync/lan/lan_identity_service.h"
#include "core/sync/lan/lan_sync_service.h"
#include "core/sync/lan/mdns_peer_discovery.h"
#include "core/sync/shared/data_transformer.h"
#include "core/sync/shared/server_data_applier.h"
#include "support/ticking_clock.h"
#include "support/wait.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace quelta::test {

// Discovery that lists what the test tells it: the service tests are about what happens once a peer is
// known, not about how it was found.
class ListedPeers final : public PeerDiscovery {
 public:
  QCoro::Task<void> start(QString, QString, quint16) override { co_return; }
  void startDiscovery() override {}
  QCoro::Task<void> restart() override {
    listed.clear();
    co_return;
  }
  QCoro::Task<void> stop() override {
    listed.clear();
    co_return;
  }
  QList<DiscoveredPeer> peers() const override { return listed; }

  void announce(const DiscoveredPeer& peer) {
    listed.removeAll(peer);
    listed.append(peer);
    if (onPeerDiscovered)
      onPeerDiscovered(peer);
  }

  QList<DiscoveredPeer> listed;
};

// Connectivity reports the test sends itself.
class TestConnectivity final : public ConnectivityReports {
 public:
  void listen(Listener l) override { listener = std::move(l); }
  void stop() override { listener = nullptr; }
  void report(const QList<ConnectionKind>& kinds) {
    if (listener)
      listener(kinds);
  }
  Listener listener;
};

inline LanSyncOptions quickOptions() {
  using namespace std::chrono_literals;
  LanSyncOptions options;
  options.transport.listenAddress = QHostAddress(QHostAddress::LocalHost);
  options.broadcastDelay = 30ms;
  options.browseDelay = 10ms;
  options.firstDialDelay = 20ms;
  options.dialRound = 1h;
  options.dialRetry = 100ms;
  options.pairingWait = 4s;
  return options;
}

// One device of the test: its own database file with workspace "w" active, its own secure store, its
// own clocks, and its LAN sync service on loopback.
struct LanDevice {
  QString id;
  std::optional<QString> account;
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db = std::make_unique<AppDatabase>(QStringLiteral("test"), dir.path());
  ActiveWorkspace workspace{*db};
  std::shared_ptr<InMemoryKeyValueStore> store;
  std::shared_ptr<TickingClock> clock;
  std::shared_ptr<const DataTransformer> transformer;
  std::shared_ptr<ServerWriteRegistry> registry;
  ServerDataApplier applier;
  LanIdentityService identity;
  TrustedDevicesStore trusted;
  AttachmentStore attachments;
  ListedPeers discovery;
  TestConnectivity connectivity;
  std::unique_ptr<MdnsPeerDiscovery> multicast;  // set: found over multicast DNS on loopback instead
  int peersChanged = 0;
  std::unique_ptr<LanSyncService> service;

  LanDevice(QString deviceId, LanSyncOptions options = quickOptions(),
            std::optional<QString> userId = QStringLiteral("user-1"),
            std::shared_ptr<InMemoryKeyValueStore> secure = std::make_shared<InMemoryKeyValueStore>(),
            std::optional<MdnsOptions> overMulticast = std::nullopt)
      : id(std::move(deviceId)),
        account(std::move(userId)),
        store(std::move(secure)),
        clock(std::make_shared<TickingClock>(DateTime::utc(2025, 1, 1))),
        transformer(
            std::make_shared<DataTransformer>(std::make_shared<TickingClock>(DateTime::utc(2025, 2, 1)))),
        registry(
            std::make_shared<ServerWriteRegistry>(std::make_shared<TickingClock>(DateTime::utc(2025, 3, 1)))),
        applier(*db, transformer, registry, clock),
        identity(*store),
        trusted(*store, account),
        attachments(*db) {
    QVERIFY(QCoro::waitFor(workspace.setActive(QStringLiteral("w"))));
    if (overMulticast)
      multicast = std::make_unique<MdnsPeerDiscovery>(*overMulticast);
    PeerDiscovery* finder = multicast ? static_cast<PeerDiscovery*>(multicast.get()) : &discovery;
    service = std::make_unique<LanSyncService>(
        LanSyncService::Dependencies{
            finder, &connectivity, *db, transformer, applier, identity, trusted, attachments, *store, {}},
        std::move(options));
    service->onPeersChanged = [this] { ++peersChanged; };
  }
  ~LanDevice() { service.reset(); }

  void start(SyncMode mode = SyncMode::lan) { wait(service->start(id, QStringLiteral("Desk ") + id, mode)); }
  DiscoveredPeer asPeer() const {
    return DiscoveredPeer{QStringLiteral("Desk ") + id, id, QStringLiteral("127.0.0.1"), service->port()};
  }
  void lists(const LanDevice& other) { discovery.announce(other.asPeer()); }
  QString publicKey() { return QString::fromLatin1(wait(identity.publicKey()).toBase64()); }

  void putTag(const QString& tagId, const QString& name, int minute, bool deleted = false) {
    TagModel tag;
    tag.id = tagId;
    tag.name = name;
    tag.createdAt = DateTime::utc(2024, 6, 1);
    tag.updatedAt = DateTime::utc(2024, 6, 1, 12, minute);
    tag.isDeleted = deleted;
    QVERIFY(QCoro::waitFor(db->tagsDao().put(tag)));
  }
  std::optional<TagModel> tag(const QString& tagId) {
    auto found = QCoro::waitFor(db->tagsDao().getById(tagId));
    return found ? *found : std::nullopt;
  }
  QString tagName(const QString& tagId) {
    const auto t = tag(tagId);
    return t ? t->name : QString();
  }
};

// Pairs two running LAN services that already list each other (a LanDevice, or another side with a
// service, an id and a count of peer changes) the way two users do: both read the code, both confirm.
template <typename First, typename Second>
bool confirmPairingOf(First& a, Second& b) {
  const auto codeA = wait(a.service->startPairing(b.id));
  // b lists the session as ready to pair once its side has checked the key confirmation.
  if (!QTest::qWaitFor([&] { return b.peersChanged > 0; }))
    return false;
  const auto codeB = wait(b.service->startPairing(a.id));
  if (!codeA || !codeB || codeA->code != codeB->code)
    return false;
  return wait(a.service->confirmPairing(b.id, *codeA)) && wait(b.service->confirmPairing(a.id, *codeB));
}

// Pairs two running devices the way two users do.
inline bool pair(LanDevice& a, LanDevice& b) {
  a.lists(b);
  b.lists(a);
  return confirmPairingOf(a, b);
}

}  // namespace quelta::test
