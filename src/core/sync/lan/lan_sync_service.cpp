/*
 * Syncs with other devices on the local network: finds and dials them, agrees on a key, pairs with
 * or recognises the peer, then exchanges the data set in encrypted pages. Messages enter at
 * handleMessage, which drives the handshake (hs1, hs2, hs_reveal, hs_confirm) or passes enc frames
 * through onEncrypted to receivePage and applyPage. sessions_ holds the session of a connection,
 * and deviceToConn_ names the connection that stands for a device; code that drops a session must
 * keep both in step. Data moves only over sessions marked trusted. stop() ends the run guard, so
 * coroutines of the old run give up when they resume.
 */
#include "core/sync/lan/lan_sync_service.h"

#include "core/attachments/attachment_store.h"
#include "core/database/app_database.h"
#include "core/database/workspaces_dao.h"
#include "core/storage/key_value_store.h"
#include "core/sync/connectivity.h"
#include "core/sync/lan/buffer_shelf.h"
#include "core/sync/lan/data_set_pages.h"
#include "core/sync/lan/device_name.h"
#include "core/sync/lan/lan_identity_service.h"
#include "core/sync/shared/data_transformer.h"
#include "core/sync/shared/server_data_applier.h"
#include "core/text/json_input.h"

#include <QFuture>
#include <QPromise>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTimer>

#include <sodium.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <tuple>

namespace quelta {

using namespace std::chrono_literals;

// One connection that began a handshake. The initiator commits to its ephemeral key in "hs1" and shows
// it only after the responder's key arrived in "hs2", so neither end can choose its key after seeing the
// other's, and the 6-digit code cannot be searched for.
struct LanSyncService::PeerSession {
  QString connId;
  LanRole role = LanRole::initiator;
  SecretKey ephemeralPriv;
  QByteArray ephemeralPub;
  QByteArray commitment;  // responder: what the initiator committed to in "hs1"
  // The id the peer claims. It is sent in the open, so it proves nothing until
  // onSessionEstablished has checked it together with the static key.
  std::optional<QString> peerDeviceId;
  std::optional<QString> peerDeviceName;
  QByteArray peerStaticPub;  // responder: as claimed in "hs1" until the derivation checks it
  // Null until derive succeeds. onHs2 and onReveal read a cipher as a sign that the keys are
  // settled and drop a repeated message, while onConfirm drops a confirmation that comes before
  // it.
  std::unique_ptr<FrameCipher> cipher;
  // The code both users compare. derive sets it, and confirmPairing checks it against the code
  // that was on the screen.
  QString sas;
  // Set once the peer's key confirmation has opened and onSessionEstablished has let the session
  // in. It does not allow data yet: that takes trusted as well.
  bool established = false;
  // Opens the way for data: sendEncrypted and onEncrypted both drop frames of a session without
  // it. Set for a device id and key already on record, or by confirmPairing.
  bool trusted = false;
  quint64 establishedAs = 0;  // the order in which sessions became established
  bool shownHere = false;     // its code went on this device's screen
  bool shownAtPeer = false;   // the peer says its user waits for the code or reads it
  bool pairingDial = false;   // dialled for this device's user, who waits for its code
};

// One startPairing call that waits for a code. The map, the timeout and the waiting coroutine
// share it, and the first to complete it decides the result.
struct LanSyncService::PairingWait {
  QPromise<std::optional<PairingCode>> promise;
  bool done = false;
  // Tells a timeout from a wait that was replaced or stopped, which also end without a code, so
  // that startPairing logs a timeout for the first alone.
  bool timedOut = false;

  PairingWait() { promise.start(); }
  void complete(std::optional<PairingCode> code) {
    // The handshake, the timeout, a newer startPairing, stop() and the destructor can all get here
    // for the same wait. The later ones must not add a second result to a finished promise.
    if (done)
      return;
    done = true;
    promise.addResult(std::move(code));
    promise.finish();
  }
};

namespace {

// The text form of a static key among the trusted devices. confirmPairing stores it and
// onSessionEstablished looks it up, so both must go through the same encoding.
QString base64(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toBase64());
}

// The same Base64 as a std::string, which is what the JSON payloads of the handshake take.
std::string base64Std(const QByteArray& bytes) {
  return bytes.toBase64().toStdString();
}

// 32 bytes of Base64 text, or none.
std::optional<QByteArray> keyField(const nlohmann::ordered_json& payload, const char* name) {
  const auto it = payload.find(name);
  if (it == payload.end() || !it->is_string())
    return std::nullopt;
  // Decoding is strict: Qt's default skips characters outside the alphabet, so that many different
  // texts would pass for the same key.
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(it->get<std::string>()),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  // Commitments go through this check too: a SHA-256 digest is 32 bytes long, just as a key is.
  if (!decoded || decoded.decoded.size() != LanCrypto::kKeySize)
    return std::nullopt;
  return decoded.decoded;
}

// None if the field is missing or not a string. An empty string is handed back as it is, so the
// handshake steps test the device id for isEmpty() themselves.
std::optional<QString> textField(const nlohmann::ordered_json& payload, const char* name) {
  const auto it = payload.find(name);
  if (it == payload.end() || !it->is_string())
    return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// The name the peer announced, as this device shows and keeps it.
std::optional<QString> deviceNameField(const nlohmann::ordered_json& payload) {
  const std::optional<QString> announced = textField(payload, "device_name");
  return announced ? readableDeviceName(*announced) : std::nullopt;
}

// The initiator computes this over its own keys for "hs1", and the responder computes it again in
// onReveal over the revealed key and the static key from "hs1". The order must be the same at both
// ends. Two keys of 32 bytes make an input of 64, so there is one way to split it, and the
// ephemeral key is bound to that one static key.
QByteArray commitmentTo(const QByteArray& ephemeralPub, const QByteArray& staticPub) {
  return LanCrypto::sha256(ephemeralPub + staticPub);
}

QString describe(const std::exception& error) {
  return QString::fromUtf8(error.what());
}

// Pages' rows are read ahead on two threads of their own, each reading half of every page: the writes
// they make ready are freed on the database's thread, and memory freed there goes back to the allocator
// of the thread that made it, so threads of their own reuse it page after page where the shared pool's
// many would each keep some.
QThreadPool& readingThread(int which) {
  static std::array<QThreadPool, 2> pools;
  // A static's initialiser runs once even if two threads arrive together, so both pools have their
  // limit of one thread before either is given work.
  static const bool single = [] {
    for (QThreadPool& pool : pools)
      pool.setMaxThreadCount(1);
    return true;
  }();
  Q_UNUSED(single);
  return pools[size_t(which)];
}

// One line for a page skipped whole, however many rows it lists.
QString overfullPage(const QString& connectionId) {
  return QStringLiteral("Skipping a page from ") + connectionId + QStringLiteral(" with more than ") +
         QString::number(kMaxPageRows) + QStringLiteral(" rows");
}

// The knowledge rows of a page of rows as text, read for the attachments they name off the event loop. Each
// row is built under the budget of a frame its size; one past it is left out, as the applier leaves it out.
struct PageKnowledge {
  // The text of the frame. The rows below are offsets and lengths into it, so it has to live until
  // read() has returned.
  std::shared_ptr<const QByteArray> text;
  // The knowledge rows by workspace id. No list and an empty list are kept apart: read() leaves
  // out the "knowledge" key for the first and writes an empty array for the second.
  std::vector<std::pair<std::string, std::optional<std::vector<ServerDataApplier::RowText>>>> workspaces;

  // Builds the same shape that receivePage cuts out of a page that came as a tree,
  // {"ws":{"<id>":{"knowledge":[...]}}}, so requestMissing need not know which way the page was
  // read.
  nlohmann::json read() const {
    nlohmann::json page = nlohmann::json::object();
    nlohmann::json& out = page["ws"] = nlohmann::json::object();
    for (const auto& [workspaceId, rows] : workspaces) {
      nlohmann::json kept = nlohmann::json::object();
      if (rows) {
        nlohmann::json& knowledge = kept["knowledge"] = nlohmann::json::array();
        for (const ServerDataApplier::RowText& row : *rows) {
          const std::string_view rowText(text->constData() + row.offset, row.length);
          JsonInputLimits limits;
          limits.maxBuiltBytes = jsonBuildBudget(rowText.size());
          auto parsed = parseJsonInput<nlohmann::json>(rowText, limits);
          // A row that cannot be read, or that goes past its budget, is entered as null: the rows
          // after it are still read.
          knowledge.push_back(parsed ? std::move(*parsed) : nlohmann::json());
        }
      }
      out[workspaceId] = std::move(kept);
    }
    return page;
  }
};

// Finishes its promise once, from whichever thread comes first.
struct OnceRelease {
  QPromise<void> promise;
  std::atomic_bool fired = false;

  OnceRelease() { promise.start(); }
  void fire() {
    // exchange sets the flag and returns its old value in one step, so of two threads that race
    // here just one sees false and finishes the promise.
    if (!fired.exchange(true))
      promise.finish();
  }
};

}  // namespace

// The first 16 bytes of the SHA-256 of the key, as 32 hex digits in 8 groups of 4 with spaces
// between them, 39 characters in all. confirmPairing compares this text as it stands, so both
// sides of that comparison must come from here.
QString LanSyncService::fingerprint(const QByteArray& staticKey) {
  const QByteArray hex = LanCrypto::sha256(staticKey).left(16).toHex();
  QStringList groups;
  for (qsizetype i = 0; i < hex.size(); i += 4)
    groups.append(QString::fromLatin1(hex.mid(i, 4)));
  return groups.join(QLatin1Char(' '));
}

// Wires up the transport, the attachments and the timers, but starts none of them: that is left to
// start(). The later members read deps_ and options_ instead of the parameters, which have been
// moved from by then.
LanSyncService::LanSyncService(Dependencies dependencies, LanSyncOptions options, QObject* parent)
    : QObject(parent),
      deps_(std::move(dependencies)),
      options_(std::move(options)),
      transport_(options_.transport),
      attachments_(
          deps_.attachments, deps_.database.attachmentsDao(),
          [this](QString connectionId, QString kind, std::string data) {
            return sendEncrypted(std::move(connectionId), std::move(kind), std::move(data));
          },
          deps_.provisionalWorkspaceIds, options_.attachments, std::make_shared<SystemClock>(),
          [this](QString peerWorkspaceId) { return placed(std::move(peerWorkspaceId)); }) {
  // The task goes back to the transport, which hands over the next frame when it has finished.
  // receivePage depends on this to limit how many pages are held in memory.
  transport_.onMessage = [this](TcpMessage message, QString connectionId) {
    return handleMessage(std::move(message), std::move(connectionId));
  };
  transport_.onConnected = [this](const QString&) { reportPeerCount(); };
  transport_.onConnectionClosed = [this](const QString& connectionId) { connectionClosed(connectionId); };

  // Starting a running QTimer begins its interval anew, so a burst of local changes ends in one
  // broadcast, broadcastDelay after the last of them.
  broadcastTimer_.setSingleShot(true);
  broadcastTimer_.setInterval(options_.broadcastDelay);
  connect(&broadcastTimer_, &QTimer::timeout, this, [this] {
    // A QCoro task starts at once and runs on after its handle is gone. Nobody is left to catch an
    // exception from it, which is why broadcastLocalChanges handles its own.
    QCoro::Task<void> broadcasting = broadcastLocalChanges();
    Q_UNUSED(broadcasting);
  });
  // Repeats for as long as the service runs, and so picks up trusted peers whose connection was
  // lost or whose earlier dials were given up.
  periodicTimer_.setInterval(options_.dialRound);
  connect(&periodicTimer_, &QTimer::timeout, this, [this] {
    if (!running_)
      return;
    QCoro::Task<void> dialling = dialTrustedPeers();
    Q_UNUSED(dialling);
  });
  // Single shot and restarted by later reports, so that a network change reported in several steps
  // leads to one restart of discovery.
  connectivityTimer_.setSingleShot(true);
  connectivityTimer_.setInterval(options_.networkSettle);
  connect(&connectivityTimer_, &QTimer::timeout, this, [this] {
    QCoro::Task<void> restarting = onNetworkChange();
    Q_UNUSED(restarting);
  });
}

// The callbacks hold this object's address, so they are cleared before the members go. Pairing
// waits end without a code; a startPairing that resumes later finds its lifetime guard gone and
// touches no member.
LanSyncService::~LanSyncService() {
  transport_.onMessage = nullptr;
  transport_.onConnected = nullptr;
  transport_.onConnectionClosed = nullptr;
  if (deps_.connectivity)
    deps_.connectivity->stop();
  if (deps_.discovery) {
    deps_.discovery->onPeerDiscovered = nullptr;
    deps_.discovery->onPeerLost = nullptr;
  }
  for (auto& [deviceId, wait] : pairingWaits_)
    wait->complete(std::nullopt);
}

// ---- Start and stop -------------------------------------------------------------------------------------

QCoro::Task<void> LanSyncService::start(QString deviceId, QString deviceName, SyncMode mode) {
  // Two guards are tested after the waits below: guard says whether this object still exists, run
  // whether stop() has ended this run in the meantime. No member may be touched after a co_await
  // before guard has been tested.
  const LifetimeGuard guard = lifetime_.guard();
  if (running_)
    co_return;
  if (mode == SyncMode::cloud) {
    log_.warning(QStringLiteral("LAN sync does not start in the cloud mode"));
    co_return;
  }
  // Set before the first wait, so that a second start() during the reads below returns at once.
  running_ = true;
  mode_ = mode;
  deviceId_ = deviceId;
  deviceName_ = deviceName;
  // Taken for this run alone. If stop() ends it during a wait, start gives up without resetting
  // running_, since that flag may belong to a newer start by then.
  const LifetimeGuard run = run_.guard();
  try {
    // Sync switched off means no announcement, no server and no exchange, whoever asks.
    auto reading = deps_.settings.read(KeyValueKeys::syncEnabled);
    const std::optional<QString> enabled = co_await reading;
    if (!guard || !run)
      co_return;
    // Only the stored text "false" keeps LAN sync off; a setting that was never written counts as
    // on.
    if (enabled == QStringLiteral("false")) {
      running_ = false;
      log_.warning(QStringLiteral("LAN sync does not start while sync is off"));
      co_return;
    }
    auto loading = deps_.identity.keyPair();
    const X25519KeyPair pair = co_await loading;
    if (!guard || !run)
      co_return;
    // The keys must be in place before the transport starts: the first incoming "hs1" is answered
    // with the public one, and the derivation uses the private one.
    myStaticPriv_ = pair.privateKey;
    myStaticPub_ = pair.publicKey;
    // The transport comes before discovery because the port it returns is the one that discovery
    // announces.
    port_ = transport_.start();
    if (deps_.discovery) {
      // Set before discovery starts, so that a peer found right away is not missed.
      deps_.discovery->onPeerDiscovered = [this](const DiscoveredPeer& peer) {
        QCoro::Task<void> handling = onPeerDiscovered(peer);
        Q_UNUSED(handling);
      };
      deps_.discovery->onPeerLost = [this](const DiscoveredPeer&) { reportPeers(); };
      auto announcing = deps_.discovery->start(deviceId_, deviceName_, port_);
      co_await announcing;
      if (!guard || !run)
        co_return;
    }
    // Runs on by itself: start() returns without sitting out the delays before browsing and the
    // first dials.
    QCoro::Task<void> delayed = afterStartDelays();
    Q_UNUSED(delayed);
    periodicTimer_.start();
    if (deps_.connectivity)
      deps_.connectivity->listen([this](const QList<ConnectionKind>& kinds) {
        // all_of is true for an empty list, so a report without any connection counts as offline,
        // just like one that lists none alone. Restarting discovery waits for a report with a
        // network in it.
        if (!running_ || std::all_of(kinds.begin(), kinds.end(),
                                     [](ConnectionKind k) { return k == ConnectionKind::none; }))
          return;
        connectivityTimer_.start();
      });
  } catch (const std::exception& error) {
    if (!guard)
      co_return;
    // Without this, a later start() would return at its first check.
    running_ = false;
    log_.error(QStringLiteral("Failed to start LAN sync"), describe(error));
  }
}

// Ends the run. Everything but discovery is stopped before the one wait at the end, so a caller
// that does not await the task still finds the state cleared. The run guard is ended before the
// maps are emptied, so that coroutines of this run do not write to them afterwards.
QCoro::Task<void> LanSyncService::stop() {
  const LifetimeGuard guard = lifetime_.guard();
  running_ = false;
  run_.end();
  broadcastTimer_.stop();
  periodicTimer_.stop();
  connectivityTimer_.stop();
  if (deps_.connectivity)
    deps_.connectivity->stop();
  // Emptying this map also stops handshake steps without a run guard: onHs2 and onReveal compare
  // the session they began with to a fresh lookup, which now finds nothing.
  sessions_.clear();
  deviceToConn_.clear();
  connectedPeers_.clear();
  connectAttempts_.clear();
  attachments_.reset();
  // Moved out before they are completed, so that the loop walks a map nothing else can reach: a
  // startPairing that resumes looks for its own entry in pairingWaits_ and may erase it.
  auto waits = std::move(pairingWaits_);
  pairingWaits_.clear();
  for (auto& [deviceId, wait] : waits)
    wait->complete(std::nullopt);
  transport_.stop();
  port_ = 0;
  // Frames' buffers are kept for the frames after them; with LAN sync stopped none follow soon.
  sealedTextShelf().clear();
  openedTextShelf().clear();
  if (deps_.discovery) {
    auto stopping = deps_.discovery->stop();
    co_await stopping;
  }
}

// Loads the key pair ahead of time and drops the result: the call is made for the work that
// keyPair() does.
QCoro::Task<void> LanSyncService::prewarmIdentity() {
  auto loading = deps_.identity.keyPair();
  co_await loading;
}

// Browsing has to begin before the first dial round, since dialTrustedPeers can reach only peers
// that discovery has found by then.
QCoro::Task<void> LanSyncService::afterStartDelays() {
  const LifetimeGuard guard = lifetime_.guard();
  const LifetimeGuard run = run_.guard();
  co_await QCoro::sleepFor(options_.browseDelay);
  if (!guard || !run)
    co_return;
  if (deps_.discovery)
    deps_.discovery->startDiscovery();
  // Both delays count from the start. With 1 s to browsing and 3 s to the first dial, 2 s are left
  // to wait here; if the dial delay is the shorter one, max turns the negative rest into 0.
  co_await QCoro::sleepFor(std::max(0ms, options_.firstDialDelay - options_.browseDelay));
  if (!guard || !run)
    co_return;
  auto dialling = dialTrustedPeers();
  co_await dialling;
}

QCoro::Task<void> LanSyncService::onNetworkChange() {
  const LifetimeGuard guard = lifetime_.guard();
  const LifetimeGuard run = run_.guard();
  // Without discovery there is nothing to restart and no list of peers to dial from.
  if (!running_ || !deps_.discovery)
    co_return;
  auto restarting = deps_.discovery->restart();
  co_await restarting;
  if (!guard || !run)
    co_return;
  // The timer has already waited for the network to settle. This second pause gives the restarted
  // discovery time to find peers before they are dialled.
  co_await QCoro::sleepFor(options_.networkSettle);
  if (!guard || !run)
    co_return;
  auto dialling = dialTrustedPeers();
  co_await dialling;
}

// ---- Dials ----------------------------------------------------------------------------------------------

bool LanSyncService::shouldInitiate(const QString& peerDeviceId) const {
  // Two devices that find each other must not both dial, so the smaller id does: "a1" dials "b2",
  // while "b2" waits. Equal ids give false, so a device does not dial itself. An empty own id
  // would sort before the others and is ruled out. Dials for pairing do not ask here, since the
  // user may be on either side.
  return !deviceId_.isEmpty() && deviceId_ < peerDeviceId;
}

QList<DiscoveredPeer> LanSyncService::discoveredPeers() const {
  return deps_.discovery ? deps_.discovery->peers() : QList<DiscoveredPeer>{};
}

namespace {
// Running dials are kept by address, not by device id: a device that turns up at a new port can be
// dialled while a dial to the old one is still trying.
QString addressKey(const DiscoveredPeer& peer) {
  return peer.host + QLatin1Char(':') + QString::number(peer.port);
}
}  // namespace

// Takes the peer by value, because the reference that the discovery callback was given may be gone
// after the first wait.
QCoro::Task<void> LanSyncService::onPeerDiscovered(DiscoveredPeer peer) {
  const LifetimeGuard guard = lifetime_.guard();
  const LifetimeGuard run = run_.guard();
  if (!running_)
    co_return;
  reportPeers();
  // Left alone here are peers that should dial this device themselves, that already have a
  // connection, or whose address is being dialled right now.
  if (!shouldInitiate(peer.did) || deviceToConn_.contains(peer.did) ||
      connectAttempts_.contains(addressKey(peer)))
    co_return;
  try {
    auto asking = deps_.trusted.isKnownDevice(peer.did);
    const bool known = co_await asking;
    // connectAttempts_ is tested a second time because a dial round may have taken up the same
    // address while the trusted devices were read.
    if (!guard || !run || !known || connectAttempts_.contains(addressKey(peer)))
      co_return;
  } catch (const std::exception& error) {
    if (guard)
      log_.warning(QStringLiteral("Could not read the trusted devices"), describe(error));
    co_return;
  }
  auto dialling = connectWithRetry(peer, addressKey(peer), true);
  co_await dialling;
}

// Starts a dial to each discovered trusted peer that is this device's to dial and has no
// connection yet. It walks its own copy of the list, which discovery can change during the waits.
QCoro::Task<void> LanSyncService::dialTrustedPeers() {
  const LifetimeGuard guard = lifetime_.guard();
  const LifetimeGuard run = run_.guard();
  const QList<DiscoveredPeer> peers = discoveredPeers();
  for (const DiscoveredPeer& peer : peers) {
    if (!running_)
      co_return;
    if (!shouldInitiate(peer.did) || deviceToConn_.contains(peer.did))
      continue;
    auto asking = deps_.trusted.isKnownDevice(peer.did);
    const bool known = co_await asking;
    if (!guard || !run)
      co_return;
    if (!known || connectAttempts_.contains(addressKey(peer)))
      continue;
    // Not awaited, so a peer that does not answer and uses up its three tries does not hold up the
    // others.
    QCoro::Task<void> dialling = connectWithRetry(peer, addressKey(peer), true);
    Q_UNUSED(dialling);
  }
}

// Tries the address up to three times, with dialRetry between the tries, and begins the handshake
// on the first connection that opens. An automatic dial enters itself in connectAttempts_, so that
// discovery and the dial rounds do not start a second one. A dial for pairing stays out of that
// map and may run beside an automatic one.
QCoro::Task<void> LanSyncService::connectWithRetry(DiscoveredPeer peer, QString key, bool automatic) {
  const LifetimeGuard guard = lifetime_.guard();
  const LifetimeGuard run = run_.guard();
  int attempts = 0;
  for (int k = 1; k <= 3; ++k) {
    if (!run || !running_)
      break;
    if (automatic)
      connectAttempts_.insert(key, k);
    // Kept outside the loop for the log line at the end, since a stop can end the loop before the
    // third try.
    attempts = k;
    auto connecting = transport_.connectToPeer(peer.host, peer.port);
    const std::optional<QString> connectionId = co_await connecting;
    if (!guard)
      co_return;
    if (!run)
      break;
    if (connectionId) {
      // The user who asked waits for this connection's code: strangers may not push it out meanwhile.
      if (!automatic)
        transport_.markPairing(*connectionId);
      // Finishes when "hs1" is sent, not when the session is established: the rest of the
      // handshake is driven by the peer's messages.
      auto handshaking = initiateHandshake(*connectionId, !automatic);
      co_await handshaking;
      if (guard && run && automatic)
        connectAttempts_.remove(key);
      co_return;
    }
    // No pause after the third try, as nothing follows it.
    if (k < 3) {
      co_await QCoro::sleepFor(options_.dialRetry);
      if (!guard)
        co_return;
    }
  }
  // After a stop the map may already hold a later run's dial to the same address, so its entry is
  // left alone then.
  if (run && automatic)
    connectAttempts_.remove(key);
  log_.warning(QStringLiteral("Gave up connecting to ") + peer.toText() + QStringLiteral(" after ") +
               QString::number(attempts) + QStringLiteral(" attempts"));
}

// ---- Handshake ------------------------------------------------------------------------------------------

LanSyncService::SessionPtr LanSyncService::session(const QString& connectionId) const {
  // Null if the connection has no session. Callers keep the pointer across their waits and compare
  // it with a fresh lookup afterwards: a difference means that the connection was closed
  // meanwhile.
  const auto it = sessions_.find(connectionId);
  return it == sessions_.end() ? nullptr : it->second;
}

// The session that stands for the device at present. Other sessions may claim the same id;
// pairingSession searches those.
LanSyncService::SessionPtr LanSyncService::sessionForDevice(const QString& deviceId) const {
  const auto it = deviceToConn_.constFind(deviceId);
  return it == deviceToConn_.cend() ? nullptr : session(*it);
}

// Sends a message to the step for its type and waits for that step. Whether the message fits the
// state of the session is checked in the steps themselves, and an unknown type is ignored without
// closing the connection.
QCoro::Task<void> LanSyncService::handleMessage(TcpMessage message, QString connectionId) {
  if (message.type == u"hs1") {
    auto step = onHs1(std::move(message.payload), connectionId);
    co_await step;
  } else if (message.type == u"hs2") {
    auto step = onHs2(std::move(message.payload), connectionId);
    co_await step;
  } else if (message.type == u"hs_reveal") {
    auto step = onReveal(std::move(message.payload), connectionId);
    co_await step;
  } else if (message.type == u"hs_confirm") {
    auto step = onConfirm(std::move(message.payload), connectionId);
    co_await step;
  } else if (message.type == u"hs_shown") {
    onShownAtPeer(connectionId);
  } else if (message.type == u"enc") {
    auto step = onEncrypted(std::move(message.payload), connectionId);
    co_await step;
  }
}

// Opens the handshake from the dialling side with an ephemeral key pair made for this connection.
// "hs1" carries the static key and the commitment; the ephemeral key itself follows in
// "hs_reveal".
QCoro::Task<void> LanSyncService::initiateHandshake(QString connectionId, bool pairing) {
  const LifetimeGuard guard = lifetime_.guard();
  const LifetimeGuard run = run_.guard();
  auto making = LanCrypto::generateKeyPairInBackground();
  const X25519KeyPair ephemeral = co_await making;
  if (!guard || !run)
    co_return;
  auto created = std::make_shared<PeerSession>();
  created->connId = connectionId;
  created->role = LanRole::initiator;
  created->ephemeralPriv = ephemeral.privateKey;
  created->ephemeralPub = ephemeral.publicKey;
  created->pairingDial = pairing;
  // Entered before "hs1" goes out, because onHs2 drops an answer for which it finds no session.
  sessions_[connectionId] = created;
  nlohmann::ordered_json payload{{"s", base64Std(myStaticPub_)},
                                 {"c", base64Std(commitmentTo(ephemeral.publicKey, myStaticPub_))},
                                 {"device_id", deviceId_.toStdString()},
                                 {"device_name", deviceName_.toStdString()}};
  // Peers that do not know the field read past it.
  if (pairing)
    payload["pairing"] = true;
  transport_.sendMessage(connectionId, TcpMessage{QStringLiteral("hs1"), std::move(payload)});
}

QCoro::Task<void> LanSyncService::onHs1(nlohmann::ordered_json payload, QString connectionId) {
  const LifetimeGuard guard = lifetime_.guard();
  const LifetimeGuard run = run_.guard();
  // A connection that has a session has either had its "hs1" or was dialled from here. Taking
  // another would swap the keys in the middle of a handshake.
  if (!running_ || session(connectionId))
    co_return;
  const std::optional<QByteArray> peerStatic = keyField(payload, "s");
  const std::optional<QByteArray> commitment = keyField(payload, "c");
  const std::optional<QString> peerDeviceId = textField(payload, "device_id");
  if (!peerStatic || !commitment) {
    log_.error(QStringLiteral("Session derivation failed"), QStringLiteral("hs1 lacks a key or commitment"));
    rejectConnection(connectionId, QStringLiteral("hs1 derivation failed"));
    co_return;
  }
  // deviceToConn_, the pairing waits and the trust lookups all go by this id, so a session without
  // one could not be placed.
  if (!peerDeviceId || peerDeviceId->isEmpty()) {
    rejectConnection(connectionId, QStringLiteral("hs1 derivation failed"));
    co_return;
  }
  auto making = LanCrypto::generateKeyPairInBackground();
  const X25519KeyPair ephemeral = co_await making;
  // Looked up again because the key pair was made across a wait, in which the connection may have
  // gained a session.
  if (!guard || !run || session(connectionId))
    co_return;
  auto created = std::make_shared<PeerSession>();
  created->connId = connectionId;
  created->role = LanRole::responder;
  created->ephemeralPriv = ephemeral.privateKey;
  created->ephemeralPub = ephemeral.publicKey;
  created->commitment = *commitment;
  created->peerStaticPub = *peerStatic;
  created->peerDeviceId = peerDeviceId;
  created->peerDeviceName = deviceNameField(payload);
  sessions_[connectionId] = created;
  // Only the JSON value true counts. If the field is missing, or holds 1 or "true", this is an
  // ordinary dial.
  if (const auto pairing = payload.find("pairing"); pairing != payload.end() && *pairing == true) {
    created->shownAtPeer = true;
    transport_.markPairingAtPeer(connectionId);
  }
  // This side may show its ephemeral key right away, since the initiator is bound to its own by
  // the commitment. The cipher has to wait until that key is revealed.
  nlohmann::ordered_json answer{{"s", base64Std(myStaticPub_)},
                                {"e", base64Std(ephemeral.publicKey)},
                                {"device_id", deviceId_.toStdString()},
                                {"device_name", deviceName_.toStdString()}};
  transport_.sendMessage(connectionId, TcpMessage{QStringLiteral("hs2"), std::move(answer)});
}

QCoro::Task<void> LanSyncService::onHs2(nlohmann::ordered_json payload, QString connectionId) {
  const LifetimeGuard guard = lifetime_.guard();
  const SessionPtr s = session(connectionId);
  // Only the side that dialled takes "hs2", and only while it has no cipher.
  if (!s || s->role != LanRole::initiator || s->cipher)
    co_return;
  const std::optional<QByteArray> peerStatic = keyField(payload, "s");
  const std::optional<QByteArray> peerEphemeral = keyField(payload, "e");
  const std::optional<QString> peerDeviceId = textField(payload, "device_id");
  if (!peerStatic || !peerEphemeral) {
    log_.error(QStringLiteral("Session derivation failed"), QStringLiteral("hs2 lacks a key"));
    rejectConnection(connectionId, QStringLiteral("hs2 derivation failed"));
    co_return;
  }
  if (!peerDeviceId || peerDeviceId->isEmpty()) {
    rejectConnection(connectionId, QStringLiteral("hs2 derivation failed"));
    co_return;
  }
  // Set before derive is called, which reads the peer's static key from the session.
  s->peerStaticPub = *peerStatic;
  s->peerDeviceId = peerDeviceId;
  s->peerDeviceName = deviceNameField(payload);
  auto deriving = derive(s, *peerEphemeral);
  const bool derived = co_await deriving;
  // The connection may have been closed during the derivation. Its session is then out of the map,
  // and nothing more may be sent for it.
  if (!guard || session(connectionId) != s)
    co_return;
  if (!derived) {
    rejectConnection(connectionId, QStringLiteral("hs2 derivation failed"));
    co_return;
  }
  // The reveal must go before the confirmation: the responder cannot derive its cipher without
  // this key, and onConfirm drops a confirmation that arrives when there is none.
  transport_.sendMessage(connectionId,
                         TcpMessage{QStringLiteral("hs_reveal"), {{"e", base64Std(s->ephemeralPub)}}});
  sendConfirm(s);
}

QCoro::Task<void> LanSyncService::onReveal(nlohmann::ordered_json payload, QString connectionId) {
  const LifetimeGuard guard = lifetime_.guard();
  const SessionPtr s = session(connectionId);
  if (!s || s->role != LanRole::responder || s->cipher)
    co_return;
  const std::optional<QByteArray> peerEphemeral = keyField(payload, "e");
  if (!peerEphemeral) {
    log_.error(QStringLiteral("Session derivation failed"), QStringLiteral("the revealed key is unreadable"));
    rejectConnection(connectionId, QStringLiteral("hs1 derivation failed"));
    co_return;
  }
  // Computed from the key revealed now and the static key claimed in "hs1", so a change to either
  // of them since then shows up as a mismatch.
  const QByteArray expected = commitmentTo(*peerEphemeral, s->peerStaticPub);
  // Both sides are 32 bytes long: one is a SHA-256 digest, and keyField let the other in at that
  // length alone. sodium_memcmp takes the same time wherever the first difference lies.
  if (sodium_memcmp(expected.constData(), s->commitment.constData(), size_t(expected.size())) != 0) {
    rejectConnection(connectionId, QStringLiteral("key commitment mismatch"));
    co_return;
  }
  auto deriving = derive(s, *peerEphemeral);
  const bool derived = co_await deriving;
  if (!guard || session(connectionId) != s)
    co_return;
  if (!derived) {
    rejectConnection(connectionId, QStringLiteral("hs1 derivation failed"));
    co_return;
  }
  sendConfirm(s);
}

// Gives the session its cipher, its checked static key and its code from one derivation. The
// caller must have set peerStaticPub before. On false the session has no cipher, so no later step
// can go on with it.
QCoro::Task<bool> LanSyncService::derive(SessionPtr s, QByteArray peerEphemeral) {
  const LifetimeGuard guard = lifetime_.guard();
  auto deriving = LanCrypto::deriveSessionInBackground(s->ephemeralPriv, s->role, peerEphemeral,
                                                       s->peerStaticPub, myStaticPriv_);
  const std::expected<SessionResult, QString> result = co_await deriving;
  if (!guard)
    co_return false;
  if (!result) {
    log_.error(QStringLiteral("Session derivation failed"), result.error());
    co_return false;
  }
  // The role is passed along because the two ends of a connection must be told apart: their
  // confirmations, for one, differ by role.
  s->cipher = std::make_unique<FrameCipher>(result->key, s->role);
  s->peerStaticPub = result->peerStatic;
  s->sas = result->sas;
  co_return true;
}

// Needs a cipher, so it is called straight after a derivation that succeeded. Both ends send one,
// and each waits for the other's before it treats the session as established.
void LanSyncService::sendConfirm(const SessionPtr& s) {
  transport_.sendMessage(s->connId, TcpMessage{QStringLiteral("hs_confirm"), s->cipher->sealConfirmation()});
}

QCoro::Task<void> LanSyncService::onConfirm(nlohmann::ordered_json payload, QString connectionId) {
  const SessionPtr s = session(connectionId);
  if (!s || !s->cipher || s->established)
    co_return;
  // A confirmation that opens shows that the peer derived the same key. Until then the static key
  // and the id were mere claims.
  if (!s->cipher->openConfirmation(payload)) {
    rejectConnection(connectionId, QStringLiteral("key confirmation failed"));
    co_return;
  }
  auto establishing = onSessionEstablished(s);
  co_await establishing;
}

// Decides what becomes of a session whose key is proven. With its id and key on record it is
// trusted and gets the data set at once. With an unknown id it waits for pairing. With a known id
// but another key it is refused, unless a user here asked to pair with that device. The refusals
// come before the session is marked or entered anywhere, so they leave no trace in the maps.
QCoro::Task<void> LanSyncService::onSessionEstablished(SessionPtr s) {
  const LifetimeGuard guard = lifetime_.guard();
  if (s->established || !s->peerDeviceId)
    co_return;
  const QString deviceId = *s->peerDeviceId;
  bool trusted = false;
  bool known = false;
  try {
    // Asks for the id together with the key, whereas isKnownDevice goes by the id alone. Not
    // trusted but known therefore means that the id is on record with a different key.
    auto checking = deps_.trusted.isTrusted(deviceId, base64(s->peerStaticPub));
    trusted = co_await checking;
    if (!guard)
      co_return;
    if (!trusted) {
      auto asking = deps_.trusted.isKnownDevice(deviceId);
      known = co_await asking;
      if (!guard)
        co_return;
    }
  } catch (const std::exception& error) {
    if (!guard)
      co_return;
    log_.warning(QStringLiteral("Could not read the trusted devices"), describe(error));
    rejectConnection(s->connId, QStringLiteral("trusted devices unavailable"));
    co_return;
  }
  // The reads above were waits: the connection may have closed, or the session may have been
  // established by another call.
  if (session(s->connId) != s || s->established)
    co_return;
  // Nothing is awaited between this lookup and the last use of the iterator below, so it stays
  // valid.
  const auto wait = pairingWaits_.find(deviceId);
  const bool hadWait = wait != pairingWaits_.end() && !wait->second->done;
  // Device ids travel in the open: a session is entered under one only with the id's key proven, or to
  // be paired. A session refused here leaves the device's own session as it was.
  if (!trusted) {
    // Nobody else may take the place of the device's trusted session. While a code of the id is on this
    // device's screen, a stranger's session does not join it; one that a user on either side waits for
    // does, since whoever came first under the id may have been a stranger.
    const SessionPtr current = sessionForDevice(deviceId);
    if (current && current != s && current->established && current->trusted) {
      rejectConnection(s->connId, deviceId + QStringLiteral(" is connected with its key"));
      co_return;
    }
    // Looks through the sessions themselves, since deviceToConn_ names just one connection for the
    // id.
    const bool codeOnScreen = std::any_of(sessions_.begin(), sessions_.end(), [&](const auto& entry) {
      const SessionPtr& other = entry.second;
      return other != s && other->peerDeviceId == deviceId && other->established && other->shownHere;
    });
    if (codeOnScreen && !s->shownAtPeer && !s->pairingDial) {
      rejectConnection(s->connId, QStringLiteral("pairing with ") + deviceId + QStringLiteral(" is pending"));
      co_return;
    }
    // With a waiting startPairing the new key may go on to be compared by its code, as when a
    // device has lost its old key. Without one, nobody here would look at the code.
    if (known && !hadWait) {
      log_.warning(QStringLiteral("Key mismatch for known device ") + deviceId +
                   QStringLiteral(" — rejecting"));
      rejectConnection(s->connId, QStringLiteral("static key mismatch"));
      co_return;
    }
  }
  s->established = true;
  // The first session gets 1, so 0 marks one that was never established. pairingSession uses the
  // number to prefer the newer of two otherwise equal sessions.
  s->establishedAs = ++establishedCount_;
  // The user waits for this device's code: held before it joins those waiting for pairing, so that it is
  // never the one to make room.
  if (hadWait && !trusted)
    transport_.markPairing(s->connId);
  // A trusted peer never counts among the few connections that may wait for pairing.
  if (!trusted)
    transport_.markEstablished(s->connId);
  // Replaces an earlier connection of the device if there was one; the session of that connection
  // stays in sessions_ until it closes.
  deviceToConn_.insert(deviceId, s->connId);

  if (hadWait) {
    if (!trusted)
      showCode(s);
    // Wakes startPairing. A session that turned out to be trusted completes the wait as well, so
    // the user does not wait for a timeout.
    wait->second->complete(PairingCode{s->sas, s->connId, fingerprint(s->peerStaticPub)});
  }
  if (trusted) {
    s->trusted = true;
    transport_.markTrusted(s->connId);
    // This map takes in trusted sessions alone, so a peer that is still waiting for pairing does
    // not appear in it.
    connectedPeers_.insert(deviceId, shownDeviceName(s->peerDeviceName.value_or(QString()), deviceId));
    reportPeerCount();
    try {
      // Sent without being asked. A peer that trusts this device does the same when its side of
      // the session is established, so both end up with the other's data.
      auto sending = sendDataSet({s->connId}, QStringLiteral("sync_full"));
      co_await sending;
    } catch (const std::exception& error) {
      if (guard)
        log_.error(QStringLiteral("Failed to send the data set"), describe(error));
    }
    co_return;
  }
  reportPeers();
}

void LanSyncService::rejectConnection(const QString& connectionId, const QString& reason) {
  log_.warning(QStringLiteral("Dropping connection ") + connectionId + QStringLiteral(": ") + reason);
  // The session is forgotten before the connection is removed. If the transport reports the
  // closing as well, connectionClosed finds no session and merely reports the count again.
  connectionClosed(connectionId);
  transport_.removePeer(connectionId);
}

void LanSyncService::connectionClosed(const QString& connectionId) {
  const auto it = sessions_.find(connectionId);
  if (it != sessions_.end()) {
    // Holds the session beyond the erase below, which drops the map's own share of it.
    const SessionPtr s = it->second;
    sessions_.erase(it);
    // A connection that did not stand for its device, such as a refused second one, leaves the
    // entry of the current one alone. value() gives an empty string for an id without an entry,
    // which does not match either.
    if (s->peerDeviceId && deviceToConn_.value(*s->peerDeviceId) == connectionId) {
      deviceToConn_.remove(*s->peerDeviceId);
      connectedPeers_.remove(*s->peerDeviceId);
      // Another session waiting for pairing under the id stands for the device now.
      if (const SessionPtr next = pairingSession(*s->peerDeviceId))
        deviceToConn_.insert(*s->peerDeviceId, next->connId);
    }
  }
  reportPeerCount();
}

void LanSyncService::onShownAtPeer(const QString& connectionId) {
  const SessionPtr s = session(connectionId);
  if (!s || s->trusted)
    return;
  // Raises the session's rank in pairingSession, and lets it join in onSessionEstablished if
  // another code of the same id is already on the screen.
  s->shownAtPeer = true;
  transport_.markPairingAtPeer(connectionId);
}

// Picks the session whose code to show when several wait under one id. It takes established
// sessions without trust and returns null if there are none.
LanSyncService::SessionPtr LanSyncService::pairingSession(const QString& deviceId) const {
  SessionPtr best;
  const auto rank = [](const SessionPtr& s) {
    // Tuples compare from left to right, and false is less than true. A session shown at the peer
    // and established first, (true, false, 1), beats one shown here and established fifth, (false,
    // true, 5). With equal flags the newer one wins.
    return std::tuple(s->shownAtPeer, s->shownHere, s->establishedAs);
  };
  for (const auto& [connectionId, s] : sessions_) {
    if (s->peerDeviceId != deviceId || !s->established || s->trusted)
      continue;
    if (!best || rank(s) > rank(best))
      best = s;
  }
  return best;
}

// Settles on this session for the device. The message sets shownAtPeer on the other side, which
// ranks the session first there too, so both users are led to the same code.
void LanSyncService::showCode(const SessionPtr& s) {
  s->shownHere = true;
  transport_.markPairing(s->connId);
  if (s->peerDeviceId)
    deviceToConn_.insert(*s->peerDeviceId, s->connId);
  transport_.sendMessage(s->connId, TcpMessage{QStringLiteral("hs_shown"), nlohmann::ordered_json::object()});
}

void LanSyncService::reportPeerCount() {
  if (onPeerCountChanged)
    onPeerCountChanged(peerCount());
}

void LanSyncService::reportPeers() {
  if (onPeersChanged)
    onPeersChanged();
}

// ---- Pairing --------------------------------------------------------------------------------------------

QCoro::Task<std::optional<PairingCode>> LanSyncService::startPairing(QString deviceId) {
  // The code comes from a trusted session, from one that already waits for pairing, or from a new
  // dial whose handshake completes the wait. None means that the device has not been discovered,
  // that the service is not running, or that the wait timed out, was replaced or was stopped.
  const LifetimeGuard guard = lifetime_.guard();
  if (const SessionPtr s = sessionForDevice(deviceId); s && s->established && s->trusted)
    co_return PairingCode{s->sas, s->connId, fingerprint(s->peerStaticPub)};
  if (const SessionPtr s = pairingSession(deviceId)) {
    showCode(s);
    co_return PairingCode{s->sas, s->connId, fingerprint(s->peerStaticPub)};
  }
  if (!running_)
    co_return std::nullopt;
  const QList<DiscoveredPeer> peers = discoveredPeers();
  const auto peer =
      std::find_if(peers.begin(), peers.end(), [&](const DiscoveredPeer& p) { return p.did == deviceId; });
  if (peer == peers.end())
    co_return std::nullopt;
  auto wait = std::make_shared<PairingWait>();
  // One wait per device: an earlier call for the same id ends without a code, and the handshake
  // completes the newest.
  if (auto previous = pairingWaits_.find(deviceId); previous != pairingWaits_.end())
    previous->second->complete(std::nullopt);
  // Must be entered before the dial starts, because onSessionEstablished looks here to see whether
  // a user is waiting.
  pairingWaits_[deviceId] = wait;
  QFuture<std::optional<PairingCode>> future = wait->promise.future();
  QCoro::Task<void> dialling = connectWithRetry(*peer, addressKey(*peer), false);
  Q_UNUSED(dialling);
  // The timer holds its own share of the wait and still fires after startPairing has returned;
  // done makes it do nothing then.
  QTimer::singleShot(options_.pairingWait, this, [wait] {
    if (!wait->done) {
      wait->timedOut = true;
      wait->complete(std::nullopt);
    }
  });
  const std::optional<PairingCode> code = co_await future;
  if (!guard)
    co_return std::nullopt;
  if (wait->timedOut)
    log_.warning(QStringLiteral("Pairing handshake with ") + deviceId + QStringLiteral(" timed out"));
  // The entry may belong to a newer startPairing for the same device by now, which must keep it.
  if (const auto it = pairingWaits_.find(deviceId); it != pairingWaits_.end() && it->second == wait)
    pairingWaits_.erase(it);
  co_return std::optional<PairingCode>(code);
}

QCoro::Task<bool> LanSyncService::confirmPairing(QString deviceId, PairingCode shown) {
  const LifetimeGuard guard = lifetime_.guard();
  // Several sessions may wait under one device id: the one whose code was shown is the one confirmed.
  const SessionPtr s = session(shown.connectionId);
  // The code, the connection and the key's fingerprint must all be those the user saw. If the
  // device reconnected in between, the new session has another connection id and is not confirmed
  // in place of the old one.
  if (!s || s->peerDeviceId != deviceId || !s->established || s->peerStaticPub.isEmpty() ||
      s->sas != shown.code || fingerprint(s->peerStaticPub) != shown.keyFingerprint) {
    log_.warning(QStringLiteral("Not pairing with ") + deviceId +
                 QStringLiteral(": its session is no longer the one whose code was shown"));
    co_return false;
  }
  auto adding = deps_.trusted.add(
      TrustedDevice{deviceId, s->peerDeviceName.value_or(QString()), base64(s->peerStaticPub), std::nullopt});
  co_await adding;
  // The device is on record by this point. False here says that the session went away while it was
  // being stored.
  if (!guard || session(s->connId) != s)
    co_return false;
  // From here on data may pass in both directions. sendDataSet below depends on it, since
  // sendEncrypted silently drops frames for a session without trust.
  s->trusted = true;
  transport_.markTrusted(s->connId);
  deviceToConn_.insert(deviceId, s->connId);
  // Other sessions under the id hold keys the device does not: they would be refused now.
  QStringList others;
  // Collected first and refused afterwards, because rejectConnection erases from the map this loop
  // walks.
  for (const auto& [connectionId, other] : sessions_)
    if (other != s && other->peerDeviceId == deviceId && !other->trusted)
      others.append(connectionId);
  for (const QString& connectionId : others)
    rejectConnection(connectionId, deviceId + QStringLiteral(" is connected with its key"));
  connectedPeers_.insert(deviceId, shownDeviceName(s->peerDeviceName.value_or(QString()), deviceId));
  reportPeerCount();
  // The device is trusted from here on: a first exchange that fails is the next sync's to repeat, not a
  // failed pairing.
  try {
    auto sending = sendDataSet({s->connId}, QStringLiteral("sync_full"));
    co_await sending;
  } catch (const std::exception& error) {
    if (guard)
      log_.error(QStringLiteral("Failed to send the data set"), describe(error));
  }
  if (!guard)
    co_return true;
  // Asks for the peer's data set in return. If the peer's user has not confirmed yet, the peer
  // drops this frame, but its own confirmPairing sends the data set later.
  auto asking = sendEncrypted(s->connId, QStringLiteral("sync_request"), std::nullopt);
  co_await asking;
  co_return true;
}

// Trust is taken back before the connections are closed, so that a device that reconnects at once
// is no longer recognised.
QCoro::Task<void> LanSyncService::revokeDevice(QString deviceId) {
  const LifetimeGuard guard = lifetime_.guard();
  auto removing = deps_.trusted.remove(deviceId);
  co_await removing;
  if (guard)
    disconnectFromDevice(deviceId);
}

void LanSyncService::disconnectFromDevice(const QString& deviceId) {
  deviceToConn_.remove(deviceId);
  connectedPeers_.remove(deviceId);
  // Every connection of the device, not only the current one: none of them may go on exchanging.
  QStringList closing;
  for (const auto& [connectionId, s] : sessions_)
    if (s->peerDeviceId == deviceId)
      closing.append(connectionId);
  for (const QString& connectionId : closing) {
    // Erased directly and not through connectionClosed, which would enter another session of the
    // same device in deviceToConn_.
    sessions_.erase(connectionId);
    transport_.removePeer(connectionId);
  }
  reportPeerCount();
}

QCoro::Task<QList<TrustedDevice>> LanSyncService::trustedDevices() {
  auto listing = deps_.trusted.all();
  QList<TrustedDevice> all = co_await listing;
  co_return all;
}

// ---- Data exchange --------------------------------------------------------------------------------------

QCoro::Task<void> LanSyncService::sendEncrypted(QString connectionId, QString kind,
                                                std::optional<std::string> data) {
  const LifetimeGuard guard = lifetime_.guard();
  const SessionPtr s = session(connectionId);
  // Returns without an error, so callers cannot tell a dropped frame from a sent one. That lets a
  // loop over several peers go on when one of them has left.
  if (!s || !s->established || !s->trusted || !s->cipher)
    co_return;
  // The frame is put together as text because data is finished JSON already and need not be parsed
  // again. A request without data becomes {"t":"sync_request"}, a page becomes
  // {"t":"sync_update","d":{...}}. Whatever is passed as data must therefore be one complete JSON
  // value.
  std::string text = "{\"t\":" + nlohmann::json(kind.toStdString()).dump();
  if (data) {
    text += ",\"d\":";
    text += *data;
  }
  text += '}';
  auto sealing = s->cipher->sealInBackground(QByteArray::fromStdString(text));
  nlohmann::ordered_json sealed = co_await sealing;
  // Sealing was a wait: a frame sealed for a session that has since closed is dropped.
  if (!guard || session(connectionId) != s)
    co_return;
  transport_.sendMessage(connectionId, TcpMessage{QStringLiteral("enc"), std::move(sealed)});
}

QCoro::Task<void> LanSyncService::onEncrypted(nlohmann::ordered_json payload, QString connectionId) {
  const LifetimeGuard guard = lifetime_.guard();
  const SessionPtr s = session(connectionId);
  if (!s || !s->cipher || !s->trusted)
    co_return;
  auto opening = s->cipher->openInBackground(std::move(payload));
  std::optional<QByteArray> plain = co_await opening;
  if (!guard)
    co_return;
  // One frame that does not open is skipped, and the connection stays up.
  if (!plain) {
    log_.warning(QStringLiteral("Failed to open encrypted frame from ") + connectionId);
    co_return;
  }
  // A data page of the usual shape is cut into rows, each read only when it is applied; any other frame
  // is read whole.
  // Once every row is read, the text's room serves a later frame's.
  std::shared_ptr<const QByteArray> text(new QByteArray(std::move(*plain)), [](QByteArray* opened) {
    // Runs when the last share of the text is dropped. PageKnowledge gives up its share on a
    // reading thread, so this does not have to happen on the event loop.
    openedTextShelf().put(std::move(*opened));
    delete opened;
  });
  plain.reset();
  std::expected<PageRows, PageRowsRefusal> page = splitPageRows(text);
  // This refusal ends the matter. Any other one just means that the text does not have the usual
  // shape, and the frame is then read whole below.
  if (!page && page.error() == PageRowsRefusal::tooManyRows) {
    log_.warning(overfullPage(connectionId));
    co_return;
  }
  if (page) {
    // Drops this function's share, so that the text is freed as soon as the page's readers are
    // done with it.
    text.reset();
    try {
      auto receiving = receivePage(connectionId, PageData(std::move(*page)));
      co_await receiving;
    } catch (const std::exception& error) {
      if (guard)
        log_.error(QStringLiteral("Failed to handle decrypted frame"), describe(error));
    }
    co_return;
  }
  nlohmann::json message;
  try {
    // A frame of another shape is read on this thread: one that would build many times its size is
    // skipped before any of it is built.
    JsonInputLimits limits;
    limits.maxBuiltBytes = jsonBuildBudget(size_t(text->size()));
    auto parsed =
        parseJsonInput<nlohmann::json>(std::string_view(text->constData(), size_t(text->size())), limits);
    if (!parsed && parsed.error().kind == JsonInputError::Kind::tooLarge) {
      log_.warning(
          QStringLiteral("Skipping a frame from ") + connectionId + QStringLiteral(" too large to read"),
          QString::fromStdString(parsed.error().message));
      co_return;
    }
    if (!parsed)
      throw std::invalid_argument(parsed.error().message);
    message = std::move(*parsed);
    if (!message.is_object())
      throw std::invalid_argument("not an object");
  } catch (const std::exception& error) {
    log_.warning(QStringLiteral("Failed to decode decrypted frame: ") + describe(error));
    co_return;
  }
  // The text is read: it is not kept beside the page's rows while they are applied.
  text.reset();
  try {
    auto handling = dispatch(connectionId, std::move(message));
    co_await handling;
  } catch (const std::exception& error) {
    if (guard)
      log_.error(QStringLiteral("Failed to handle decrypted frame"), describe(error));
  }
}

// Acts on a decrypted message by its kind "t". A missing or unknown kind is ignored, while a kind
// that lacks its data throws, which onEncrypted catches and logs.
QCoro::Task<void> LanSyncService::dispatch(QString connectionId, nlohmann::json message) {
  const LifetimeGuard guard = lifetime_.guard();
  const auto kindIt = message.find("t");
  if (kindIt == message.end() || !kindIt->is_string())
    co_return;
  const std::string kind = kindIt->get<std::string>();
  const auto dataIt = message.find("d");
  const bool hasObject = dataIt != message.end() && dataIt->is_object();
  const auto needObject = [&] {
    if (!hasObject)
      throw std::invalid_argument("\"" + kind + "\" needs an object as \"d\"");
  };
  if (kind == "sync_full" || kind == "sync_update") {
    needObject();
    // The same limit that splitPageRows puts on pages of the usual shape, applied here to a page
    // that was read as a tree.
    if (holdsTooManyRows(*dataIt)) {
      log_.warning(overfullPage(connectionId));
      co_return;
    }
    auto receiving = receivePage(connectionId, PageData(std::move(*dataIt)));
    co_await receiving;
    co_return;
  }
  // Whatever follows pages is handled once they are applied, as it was sent after them.
  if (pageChain_) {
    // A copy of the future, since pageChain_ itself may be replaced while this waits.
    const QFuture<void> pages = *pageChain_;
    co_await pages;
    if (!guard)
      co_return;
  }
  if (kind == "attach_want") {
    needObject();
    auto answering = attachments_.handleWant(connectionId, std::move(*dataIt));
    co_await answering;
  } else if (kind == "attach_data") {
    needObject();
    auto collecting = attachments_.handleData(std::move(*dataIt));
    co_await collecting;
  } else if (kind == "sync_request") {
    // Answers the connection that asked and no other.
    auto sending = sendDataSet({connectionId}, QStringLiteral("sync_full"));
    co_await sending;
  }
}

// Takes a page either as text cut into rows or as a tree, prepares it and queues it with
// applyPage. The moment it returns matters, because the transport then delivers the next frame:
// returning early would let pages pile up in memory.
QCoro::Task<void> LanSyncService::receivePage(QString connectionId, PageData data) {
  // Missing attachments are looked for in the knowledge rows alone: the page itself is moved to the
  // applier, not copied.
  nlohmann::json knowledgeOnly = nlohmann::json::object();
  if (const auto* tree = std::get_if<nlohmann::json>(&data)) {
    if (const auto ws = tree->find("ws"); ws != tree->end() && ws->is_object()) {
      nlohmann::json& workspaces = knowledgeOnly["ws"] = nlohmann::json::object();
      for (const auto& [workspaceId, workspace] : ws->items()) {
        nlohmann::json kept = nlohmann::json::object();
        if (workspace.is_object())
          if (const auto knowledge = workspace.find("knowledge"); knowledge != workspace.end())
            kept["knowledge"] = *knowledge;
        workspaces[workspaceId] = std::move(kept);
      }
    }
  }
  if (auto* text = std::get_if<PageRows>(&data)) {
    const LifetimeGuard guard = lifetime_.guard();
    // The rows become their writes, ready to bind, on the reading threads while the pages before are
    // written, which leaves the database's thread only the decisions that need its stored rows and the
    // binds. The knowledge rows are read there too, for the attachments they name.
    using ReadRows = ServerDataApplier::ReadRows;
    std::vector<ServerDataApplier::ReadAhead> readers;
    PageKnowledge knowledge;
    ReadPage page;
    for (auto& [workspaceId, rows] : text->workspaces) {
      knowledge.text = rows.text;
      // Copied here because the next statement moves rows away.
      knowledge.workspaces.emplace_back(workspaceId, rows.knowledge);
      readers.push_back(deps_.applier.readAheadInParts(std::move(rows), 2));
      // The rows are filled in further down by index, so the workspaces must keep the order in
      // which their readers were added. The id is moved last, after its copy for the knowledge
      // rows.
      page.workspaces.emplace_back(std::move(workspaceId), ReadRows{});
    }
    // Releases what is left of the page: the readers and knowledge hold what they still need.
    data = PageData();
    // The second half of every workspace's rows is read on the second thread meanwhile.
    QFuture<void> secondHalf = QtConcurrent::run(&readingThread(1), [readers] {
      for (const auto& reader : readers)
        reader.parts[1]();
    });
    struct Read {
      std::vector<ReadRows> rows;
      nlohmann::json knowledgeOnly;
    };
    // A pointer: the future hands out copies of its result.
    QFuture<std::shared_ptr<Read>> reading = QtConcurrent::run(
        &readingThread(0),
        [readers = std::move(readers), knowledge = std::move(knowledge), secondHalf]() mutable {
          for (const auto& reader : readers)
            reader.parts[0]();
          auto read = std::make_shared<Read>();
          read->knowledgeOnly = knowledge.read();
          // Gives up the share of the text before the wait for the other half, so that it is not
          // held longer than needed.
          knowledge = PageKnowledge();
          // finish() follows only when both halves are read. Blocking here is fine because the
          // second half has a pool of its own: in a shared pool of one thread it could never
          // start.
          secondHalf.waitForFinished();
          read->rows.reserve(readers.size());
          for (const auto& reader : readers)
            read->rows.push_back(reader.finish());
          return read;
        });
    const std::shared_ptr<Read> read = co_await reading;
    if (!guard)
      co_return;
    for (size_t i = 0; i < page.workspaces.size(); ++i)
      page.workspaces[i].second = std::move(read->rows[i]);
    knowledgeOnly = std::move(read->knowledgeOnly);
    // The next frame is opened and read ahead while this page waits for the one before it: the transport
    // hands it over once this returns, so at most the page being written and the one after it are held.
    const std::optional<QFuture<void>> before = pageChain_;
    // applyPage starts at once and puts its own future into pageChain_, so the one before it had
    // to be taken first; a later look would find this page itself. The release callback is empty
    // because this branch waits for the previous page instead.
    QCoro::Task<void> applying =
        applyPage(connectionId, AppliedData(std::move(page)), std::move(knowledgeOnly), [] {});
    Q_UNUSED(applying);  // runs on by itself, after the pages before it
    // With pages 1, 2 and 3: while page 1 is written, page 2 is read ahead and waits here. When
    // page 1 is done this returns, page 2 is written, and page 3 is opened.
    if (before) {
      const QFuture<void> previous = *before;
      co_await previous;
    }
    co_return;
  }
  // The next frame is opened and read while this page's rows are written: the transport hands it over
  // once this returns, which is when this page's rows are freed, so two pages' rows are never held.
  auto release = std::make_shared<OnceRelease>();
  QFuture<void> released = release->promise.future();
  QCoro::Task<void> applying = applyPage(connectionId, AppliedData(std::move(std::get<nlohmann::json>(data))),
                                         std::move(knowledgeOnly), [release] { release->fire(); });
  Q_UNUSED(applying);  // runs on by itself, after the pages before it
  // Also ends if the page fails, since applyPage calls the release on its way out in any case; a
  // page that fails does not block the connection.
  co_await released;
}

QCoro::Task<void> LanSyncService::applyPage(QString connectionId, AppliedData data,
                                            nlohmann::json knowledgeOnly, std::function<void()> released) {
  const LifetimeGuard guard = lifetime_.guard();
  auto done = std::make_shared<QPromise<void>>();
  done->start();
  // Links the page into the chain: it takes the future of the page before and leaves its own for
  // the next. This runs before the first wait, so pages are applied in the order of the calls.
  // With A, B and C, B waits for A's future and C for B's.
  const std::optional<QFuture<void>> previous = std::exchange(pageChain_, done->future());
  // Runs on every way out, exceptions included. If done were left unfinished, the pages behind
  // this one would wait forever, and so would the messages that dispatch holds back for them.
  const auto finish = qScopeGuard([&] {
    released();
    done->finish();
  });
  try {
    if (previous) {
      const QFuture<void> before = *previous;
      co_await before;
      if (!guard)
        co_return;
    }
    if (auto* tree = std::get_if<nlohmann::json>(&data)) {
      auto applying = applyPeerData(std::move(*tree), released);
      co_await applying;
    } else {
      auto applying = applyPeerRows(std::move(std::get<ReadPage>(data)), released);
      co_await applying;
    }
    if (!guard)
      co_return;
    // Comes after the rows are applied, and works from the separate knowledge rows because the
    // page itself has been moved into the applier.
    auto requesting = attachments_.requestMissing(connectionId, std::move(knowledgeOnly));
    co_await requesting;
  } catch (const std::exception& error) {
    if (guard)
      log_.error(QStringLiteral("Failed to handle decrypted frame"), describe(error));
  }
}

// Applies a page read as a tree. With an object "ws" its workspaces are applied one after another,
// each placed on its own; without one the whole object is handed over as a single data set with no
// workspace id.
QCoro::Task<void> LanSyncService::applyPeerData(nlohmann::json dataSet, std::function<void()> rowsReleased) {
  const LifetimeGuard guard = lifetime_.guard();
  if (dataSet.empty())
    co_return;
  const auto ws = dataSet.find("ws");
  if (ws != dataSet.end() && ws->is_object()) {
    auto placing = placement();
    const std::optional<Placement> where = co_await placing;
    if (!guard || !where)
      co_return;
    const size_t count = ws->size();
    // Marks the last workspace: with three of them, ++index == count holds at the third alone, and
    // that one carries the release callback.
    size_t index = 0;
    for (auto& [workspaceId, data] : ws->items()) {
      auto applying = deps_.applier.applyServerData(
          std::move(data), workspaceOptions(*where, workspaceId, ++index == count, rowsReleased));
      const Result<void> applied = co_await applying;
      // The first failure ends the page, and the workspaces after it are not applied. The release
      // callback may not have run then; applyPage's scope guard calls it.
      if (!guard || !appliedWell(applied))
        co_return;
    }
    co_return;
  }
  ServerDataApplier::Options options;
  options.symmetricPeer = true;
  options.rowsReleased = std::move(rowsReleased);
  auto applying = deps_.applier.applyServerData(std::move(dataSet), std::move(options));
  const Result<void> applied = co_await applying;
  if (guard && !applied)
    log_.error(QStringLiteral("Failed to apply peer data"), applied.error().message);
}

// The counterpart of applyPeerData for rows that were read ahead: the same placing, the same order
// and the same stop at the first failure.
QCoro::Task<void> LanSyncService::applyPeerRows(ReadPage page, std::function<void()> rowsReleased) {
  const LifetimeGuard guard = lifetime_.guard();
  auto placing = placement();
  const std::optional<Placement> where = co_await placing;
  if (!guard || !where)
    co_return;
  const size_t count = page.workspaces.size();
  for (size_t index = 0; index < count; ++index) {
    // Refers into page, which belongs to this coroutine and so outlives the wait below.
    auto& [workspaceId, rows] = page.workspaces[index];
    auto applying = deps_.applier.applyServerRows(
        std::move(rows), workspaceOptions(*where, workspaceId, index + 1 == count, rowsReleased));
    const Result<void> applied = co_await applying;
    if (!guard || !appliedWell(applied))
      co_return;
  }
}

ServerDataApplier::Options LanSyncService::workspaceOptions(const Placement& where,
                                                            const std::string& workspaceId, bool last,
                                                            const std::function<void()>& rowsReleased) {
  ServerDataApplier::Options options;
  options.symmetricPeer = true;
  // The peer's workspace id is turned into the one under which its rows are applied here.
  options.workspaceId = where.of(QString::fromStdString(workspaceId));
  // Each workspace's rows are freed by its own apply; the last one's are the page's last.
  if (last)
    options.rowsReleased = rowsReleased;
  return options;
}

bool LanSyncService::appliedWell(const Result<void>& applied) {
  if (!applied)
    log_.error(QStringLiteral("Failed to apply peer data"), applied.error().message);
  return applied.has_value();
}

// Collects the facts by which a peer's workspace is matched to one here. None means that the
// workspaces could not be read or that the service is gone. An empty placement is a valid answer:
// with an account it is returned without reading anything.
QCoro::Task<std::optional<LanSyncService::Placement>> LanSyncService::placement() {
  const LifetimeGuard guard = lifetime_.guard();
  Placement placement;
  if (deps_.trusted.account())
    co_return placement;
  auto reading = deps_.database.workspacesDao().getAll();
  const Result<QList<Workspace>> local = co_await reading;
  if (!guard)
    co_return std::nullopt;
  if (!local) {
    log_.error(QStringLiteral("Failed to read the workspaces for peer data"), local.error().message);
    co_return std::nullopt;
  }
  for (const Workspace& workspace : *local) {
    // Deleted workspaces do not count as held, so a peer's rows are not matched to them.
    if (workspace.isDeleted)
      continue;
    placement.held.insert(workspace.id);
    // The first personal workspace in the list is kept if there are several.
    if (workspace.isPersonal && !placement.personal)
      placement.personal = workspace.id;
  }
  co_return placement;
}

// Gives the attachments the same mapping as the rows, so that a file goes by the workspace its
// knowledge row was put in.
QCoro::Task<std::optional<QString>> LanSyncService::placed(QString peerWorkspaceId) {
  auto placing = placement();
  const std::optional<Placement> found = co_await placing;
  if (!found)
    co_return std::nullopt;
  co_return found->of(peerWorkspaceId);
}

QCoro::Task<void> LanSyncService::sendDataSet(QStringList connectionIds, QString kind) {
  const LifetimeGuard guard = lifetime_.guard();
  DataSetPages pages(deps_.database, deps_.transformer,
                     deps_.provisionalWorkspaceIds ? deps_.provisionalWorkspaceIds() : QSet<QString>{},
                     options_.pageBytes, guard);
  // A page is sealed and sent while the next one is read; pages go out in order, one at a time.
  std::optional<QCoro::Task<void>> sending;
  // Reading and sending overlap by one page: page 1 is sent while page 2 is read, then page 1 is
  // awaited before page 2 goes out. So there is at most one page on its way and one just read.
  for (;;) {
    auto taking = pages.next();
    std::optional<std::string> page = co_await taking;
    if (!guard)
      co_return;
    // Stands before the test for the end on purpose: when no further page comes, the last one must
    // still be sent before this returns.
    if (sending) {
      co_await *sending;
      if (!guard)
        co_return;
    }
    if (!page)
      co_return;
    // The task starts at once and runs while the loop reads the next page. The task it replaces
    // has been awaited above.
    sending.emplace(sendPages(connectionIds, kind, {std::move(*page)}));
  }
}

QCoro::Task<void> LanSyncService::sendPages(QStringList connectionIds, QString kind,
                                            std::vector<std::string> pages) {
  const LifetimeGuard guard = lifetime_.guard();
  // The page is sealed anew for each connection, because each session has its own cipher. A
  // connection that closed meanwhile is skipped by sendEncrypted, and the others still get the
  // page.
  for (const std::string& page : pages)
    for (const QString& connectionId : connectionIds) {
      auto sending = sendEncrypted(connectionId, kind, page);
      co_await sending;
      if (!guard)
        co_return;
    }
}

QCoro::Task<void> LanSyncService::broadcastLocalChanges() {
  const LifetimeGuard guard = lifetime_.guard();
  // Spares reading the database when no trusted peer is connected.
  if (connectedPeers_.isEmpty())
    co_return;
  QStringList connections;
  // deviceToConn_ also names sessions that still wait for pairing, so each one is tested for
  // trust.
  for (const QString& connectionId : deviceToConn_)
    if (const SessionPtr s = session(connectionId); s && s->trusted)
      connections.append(connectionId);
  try {
    // Sends the same pages as a full sync under another kind, not just the rows that changed;
    // dispatch treats the two kinds alike.
    auto sending = sendDataSet(connections, QStringLiteral("sync_update"));
    co_await sending;
  } catch (const std::exception& error) {
    if (guard)
      log_.error(QStringLiteral("LAN broadcast failed"), describe(error));
  }
}

void LanSyncService::onLocalChangeQueued() {
  if (!running_ || mode_ == SyncMode::cloud)
    return;
  broadcastTimer_.start();
}

// True means that a refresh has begun, not that it succeeded; false means that LAN sync is not
// running.
bool LanSyncService::syncNow() {
  if (!running_ || mode_ == SyncMode::cloud)
    return false;
  // A broadcast that is still due would repeat what the refresh sends now.
  broadcastTimer_.stop();
  QCoro::Task<void> refreshing = refresh();
  Q_UNUSED(refreshing);
  return true;
}

QCoro::Task<void> LanSyncService::refresh() {
  const LifetimeGuard guard = lifetime_.guard();
  try {
    // Both tasks start here and run side by side. The broadcast reaches peers that are connected
    // now, while a peer that the dials bring in gets its data set when its session is established.
    auto dialling = dialTrustedPeers();
    auto broadcasting = broadcastLocalChanges();
    co_await dialling;
    co_await broadcasting;
  } catch (const std::exception& error) {
    if (guard)
      log_.error(QStringLiteral("LAN refresh failed"), describe(error));
  }
}

}  // namespace quelta

#include "moc_lan_sync_service.cpp"
