#pragma once

#include "core/async/lifetime.h"
#include "core/logging/logger.h"
#include "core/sync/lan/frame_cipher.h"
#include "core/sync/lan/lan_attachment_transfer.h"
#include "core/sync/lan/page_rows.h"
#include "core/sync/lan/peer_discovery.h"
#include "core/sync/lan/tcp_transport_service.h"
#include "core/sync/lan/trusted_devices_store.h"
#include "core/sync/lan_sync_control.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quelta {

class AppDatabase;
class AttachmentStore;
class ConnectivityReports;
class DataTransformer;
class KeyValueStore;
class LanIdentityService;
class ServerDataApplier;
enum class ConnectionKind;

// What a user compares and confirms: the code of one session, the connection it belongs to and the
// fingerprint of the key the peer presented. A confirmation holds only for exactly that session.
struct PairingCode {
  QString code;  // 6 decimal digits
  QString connectionId;
  QString keyFingerprint;  // groups of hexadecimal digits of SHA-256 of the peer's static key

  bool operator==(const PairingCode&) const = default;
};

struct LanSyncOptions {
  TcpTransportOptions transport = {};
  // Text of one page of a data set; a page travels as one sealed frame, so it stays far below the
  // transport's frame limit whatever the store holds.
  qsizetype pageBytes = 1024 * 1024;
  LanAttachmentTransfer::Limits attachments = {};
  std::chrono::milliseconds broadcastDelay = std::chrono::milliseconds(500);
  std::chrono::milliseconds browseDelay = std::chrono::milliseconds(1500);
  std::chrono::milliseconds firstDialDelay = std::chrono::seconds(4);
  std::chrono::milliseconds dialRound = std::chrono::seconds(15);
  std::chrono::milliseconds dialRetry = std::chrono::seconds(3);
  std::chrono::milliseconds networkSettle = std::chrono::seconds(2);
  std::chrono::milliseconds pairingWait = std::chrono::seconds(8);
};

// The one entry point of LAN sync: the server and the dials, the handshake that keys every connection
// and pairs untrusted devices, and the exchange of whole data sets in pages with the peers trusted under
// this account. One instance per account scope.
class LanSyncService : public QObject, public sync::LanSyncControl {
  Q_OBJECT

 public:
  struct Dependencies {
    PeerDiscovery* discovery = nullptr;           // none: this device only answers dials
    ConnectivityReports* connectivity = nullptr;  // none: no restart after network changes
    AppDatabase& database;
    std::shared_ptr<const DataTransformer> transformer;
    ServerDataApplier& applier;
    LanIdentityService& identity;
    TrustedDevicesStore& trusted;
    AttachmentStore& attachments;
    // Where the sync switch is kept ("sync_enabled").
    KeyValueStore& settings;
    // Workspaces the cloud service has not confirmed yet: their rows stay on this device.
    std::function<QSet<QString>()> provisionalWorkspaceIds = {};
  };

  explicit LanSyncService(Dependencies dependencies, LanSyncOptions options = {}, QObject* parent = nullptr);
  ~LanSyncService() override;

  // LanSyncControl. start refuses the cloud mode and a sync switch stored as off.
  QCoro::Task<void> start(QString deviceId, QString deviceName, SyncMode mode) override;
  QCoro::Task<void> stop() override;
  QCoro::Task<void> prewarmIdentity() override;
  bool isRunning() const override { return running_; }
  void onLocalChangeQueued() override;
  bool syncNow() override;
  LanSyncService* service() override { return this; }

  QList<DiscoveredPeer> discoveredPeers() const;
  QHash<QString, QString> connectedPeerNames() const { return connectedPeers_; }
  int peerCount() const { return int(connectedPeers_.size()); }
  // The port the server bound; 0 when stopped.
  quint16 port() const { return port_; }

  // The code of the device's established session, dialling it when there is none; none after the
  // pairing wait, when discovery does not list the device, or when LAN sync stops meanwhile.
  QCoro::Task<std::optional<PairingCode>> startPairing(QString deviceId);
  // Trusts the session whose code was shown, only while the device's session is still that one with
  // that key.
  QCoro::Task<bool> confirmPairing(QString deviceId, PairingCode shown);
  QCoro::Task<void> revokeDevice(QString deviceId);
  void disconnectFromDevice(const QString& deviceId);
  QCoro::Task<QList<TrustedDevice>> trustedDevices();

  // Set while the sync settings screen is open.
  std::function<void(int)> onPeerCountChanged;
  std::function<void()> onPeersChanged;

  static QString fingerprint(const QByteArray& staticKey);

 private:
  struct PeerSession;
  using SessionPtr = std::shared_ptr<PeerSession>;
  struct PairingWait;

  // Frames.
  QCoro::Task<void> handleMessage(TcpMessage message, QString connectionId);
  // `pairing`: a person on this device waits for the connection's code, which "hs1" tells the peer.
  QCoro::Task<void> initiateHandshake(QString connectionId, bool pairing);
  QCoro::Task<void> onHs1(nlohmann::ordered_json payload, QString connectionId);
  QCoro::Task<void> onHs2(nlohmann::ordered_json payload, QString connectionId);
  QCoro::Task<void> onReveal(nlohmann::ordered_json payload, QString connectionId);
  QCoro::Task<void> onConfirm(nlohmann::ordered_json payload, QString connectionId);
  QCoro::Task<bool> derive(SessionPtr session, QByteArray peerEphemeral);
  QCoro::Task<void> onSessionEstablished(SessionPtr session);
  void sendConfirm(const SessionPtr& session);
  // The peer says a person on its side waits for the session's code or reads it.
  void onShownAtPeer(const QString& connectionId);
  // The untrusted established session of the device whose code to show: the one the peer's user reads,
  // else the one this device's user reads, else the newest; none when there is none.
  SessionPtr pairingSession(const QString& deviceId) const;
  // The session's code goes on screen: it is held for the pairing here and the peer is told.
  void showCode(const SessionPtr& session);
  void rejectConnection(const QString& connectionId, const QString& reason);
  void connectionClosed(const QString& connectionId);
  SessionPtr session(const QString& connectionId) const;
  SessionPtr sessionForDevice(const QString& deviceId) const;
  void reportPeerCount();
  void reportPeers();

  // Data.
  QCoro::Task<void> sendEncrypted(QString connectionId, QString kind, std::optional<std::string> data);
  QCoro::Task<void> onEncrypted(nlohmann::ordered_json payload, QString connectionId);
  QCoro::Task<void> dispatch(QString connectionId, nlohmann::json message);
  // A page's "d" as parsed, or its rows still as text.
  using PageData = std::variant<nlohmann::json, PageRows>;
  // A page's rows as text, read ahead into models.
  struct ReadPage {
    std::vector<std::pair<std::string, ServerDataApplier::ReadRows>> workspaces;
  };
  using AppliedData = std::variant<nlohmann::json, ReadPage>;
  // Starts applying a page behind the pages before it. A parsed page returns once its rows are freed; a page
  // of rows as text returns once they are read ahead and the page before it is applied.
  QCoro::Task<void> receivePage(QString connectionId, PageData data);
  // Applies one page after the pages before it, then asks for the attachments its pages name; `released`
  // is called once the page's rows are freed, or at the latest when the page is done.
  QCoro::Task<void> applyPage(QString connectionId, AppliedData data, nlohmann::json knowledgeOnly,
                              std::function<void()> released);
  QCoro::Task<void> applyPeerData(nlohmann::json dataSet, std::function<void()> rowsReleased);
  QCoro::Task<void> applyPeerRows(ReadPage page, std::function<void()> rowsReleased);
  // Where this device keeps the rows of a peer's workspaces. A guest has no cloud service to bring it the
  // other device's workspaces: rows of a workspace it does not hold would be kept where no screen of it
  // ever shows them, so they join its personal workspace. Others keep every workspace's rows in place.
  struct Placement {
    QSet<QString> held;
    std::optional<QString> personal;
    QString of(const QString& peerWorkspaceId) const {
      return personal && !held.contains(peerWorkspaceId) ? *personal : peerWorkspaceId;
    }
  };
  // None when the workspaces could not be read.
  QCoro::Task<std::optional<Placement>> placement();
  // How one workspace of a peer's page is applied: where it is kept, and on the page's last workspace the
  // call that tells the transport the page's rows are gone.
  static ServerDataApplier::Options workspaceOptions(const Placement& where, const std::string& workspaceId,
                                                     bool last, const std::function<void()>& rowsReleased);
  // Logs a failed apply; the page's later workspaces are not applied.
  bool appliedWell(const Result<void>& applied);
  QCoro::Task<std::optional<QString>> placed(QString peerWorkspaceId);
  // Collects the data set page by page and sends each page as `kind` to every connection given.
  QCoro::Task<void> sendDataSet(QStringList connectionIds, QString kind);
  QCoro::Task<void> sendPages(QStringList connectionIds, QString kind, std::vector<std::string> pages);
  QCoro::Task<void> broadcastLocalChanges();
  QCoro::Task<void> refresh();

  // Dials.
  bool shouldInitiate(const QString& peerDeviceId) const;
  QCoro::Task<void> onPeerDiscovered(DiscoveredPeer peer);
  QCoro::Task<void> dialTrustedPeers();
  QCoro::Task<void> connectWithRetry(DiscoveredPeer peer, QString addressKey, bool automatic);
  QCoro::Task<void> afterStartDelays();
  QCoro::Task<void> onNetworkChange();

  Dependencies deps_;
  LanSyncOptions options_;
  TcpTransportService transport_;
  LanAttachmentTransfer attachments_;
  bool running_ = false;
  SyncMode mode_ = SyncMode::cloud;
  QString deviceId_;
  QString deviceName_;
  quint16 port_ = 0;
  QByteArray myStaticPub_;
  SecretKey myStaticPriv_;
  std::map<QString, SessionPtr> sessions_;
  quint64 establishedCount_ = 0;
  QHash<QString, QString> deviceToConn_;
  QHash<QString, QString> connectedPeers_;
  std::map<QString, std::shared_ptr<PairingWait>> pairingWaits_;
  QHash<QString, int> connectAttempts_;
  QTimer broadcastTimer_;
  QTimer periodicTimer_;
  QTimer connectivityTimer_;
  // Finishes once the last page taken is applied: later pages and other messages wait for it.
  std::optional<QFuture<void>> pageChain_;
  // Ends the timers' and dials' work of one run when LAN sync stops.
  Lifetime run_;
  Logger log_{QStringLiteral("LanSync")};
  Lifetime lifetime_;
};

}  // namespace quelta
