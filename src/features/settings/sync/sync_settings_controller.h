#pragma once

#include "core/async/lifetime.h"
#include "core/time/clock.h"
#include "features/settings/sync/sync_settings_ports.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <memory>

namespace quelta {

// What the sync settings screen shows; replaced whole by each update.
struct SyncSettingsState {
  bool signedIn = false;
  bool syncEnabled = false;
  SyncMode mode = SyncMode::cloud;
  std::optional<QVariantMap> profile;
  std::optional<DateTime> lastSyncAt;
  LanStatus lan;
  QString deviceName;
  QList<TrustedDevice> trusted;
};

// The work of the sync settings screen, under its QML page: loading, the LAN status poll, the notices of
// the coordinator and the LAN service, the sync switch, the mode, the device name, pairing and unpairing,
// and logging out. It lives as long as the screen; every flow catches its own failures and logs them.
class SyncSettingsController : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kPollInterval{2000};

  SyncSettingsController(std::shared_ptr<SyncSettingsPorts> ports, std::shared_ptr<const Clock> clock,
                         bool russian, std::chrono::milliseconds pollInterval = kPollInterval,
                         QObject* parent = nullptr);
  // Stops the poll and empties the five notice slots.
  ~SyncSettingsController() override;

  const SyncSettingsState& state() const { return state_; }
  bool russian() const { return russian_; }

  // Discovered peers that are not paired, in discovery order.
  QList<DiscoveredPeer> availablePeers() const;
  bool isTrusted(const QString& deviceId) const;
  // Whether the device's pairing flow (from the tap to the answer of its dialog) is under way.
  bool isPairing(const QString& deviceId) const { return pairing_.contains(deviceId); }
  bool isRealtimeConnected() const { return ports_->isRealtimeConnected(); }

  QCoro::Task<void> load();
  // One tick of the poll: stores the LAN status only when it differs from what is shown.
  void pollLanStatus();
  QCoro::Task<void> toggleSync(bool value);
  QCoro::Task<void> changeSyncMode(SyncMode mode);
  // The answer of the name dialog: none or blank changes nothing; the rest is stored trimmed.
  QCoro::Task<void> saveDeviceName(std::optional<QString> answer);
  // A tap on an available device; nothing while that device's flow is open.
  QCoro::Task<void> pairWithPeer(QString deviceId);
  // The answer of the pairing dialog for the code it showed: only a match goes on, with that same code.
  QCoro::Task<void> answerPairing(QString deviceId, bool match);
  QCoro::Task<void> refreshTrusted();
  QCoro::Task<void> revokePeer(QString deviceId);
  // Logs out, then switches the account whatever became of the screen meanwhile.
  QCoro::Task<void> logout();

  // A device as the screen names it: its readable name, else its readable id, else "Unknown device".
  // Names and ids come from whoever reaches the network.
  static QString deviceTitle(const QString& name, const QString& deviceId, bool russian);
  // "Just now", minutes, hours, days, then the date of `time`.
  static QString formatDateTime(const DateTime& time, const DateTime& now, bool russian);
  QString formatLastSync() const;

 Q_SIGNALS:
  void changed();
  // kind: "info", "success" or "error".
  void toast(const QString& kind, const QString& message);
  // The pairing dialog shows this code for the device; answerPairing gives its answer.
  void pairingCodeShown(const QString& deviceId, const QString& peerName, const QString& code);

 private:
  QString tr(const char16_t* english, const char16_t* russian) const;
  void installNotices();
  void update();

  std::shared_ptr<SyncSettingsPorts> ports_;
  std::shared_ptr<const Clock> clock_;
  bool russian_;
  SyncSettingsState state_;
  QTimer poll_;
  QSet<QString> pairing_;
  QHash<QString, PairingCode> shownCodes_;
  Lifetime lifetime_;
};

}  // namespace quelta
