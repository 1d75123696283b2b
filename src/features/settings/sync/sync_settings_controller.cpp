/*
 * Runs the sync settings screen: it loads a snapshot through the ports, keeps it current with a
 * poll and service callbacks, and carries out the user's actions, emitting changed() when the
 * state was updated. Flows that touch members after a co_await copy ports_ and take a lifetime
 * guard first, then check the guard, because the controller may be destroyed while they are
 * suspended. Pairing spans two calls: pairWithPeer obtains a code and keeps it in shownCodes_, and
 * answerPairing takes it out and confirms it. pairing_ marks the device as busy across both.
 */
#include "features/settings/sync/sync_settings_controller.h"

#include "core/logging/logger.h"
#include "core/sync/lan/device_name.h"

#include <QPointer>

namespace quelta {
namespace {

const Logger& log() {
  static const Logger logger(QStringLiteral("SyncSettings"));
  return logger;
}

// Equal when both list the same devices under the same names, in the same order.
bool sameDiscovered(const QList<DiscoveredPeer>& a, const QList<DiscoveredPeer>& b) {
  // Must come first: the loop indexes both lists by the size of the first one.
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a.at(i).did != b.at(i).did || a.at(i).name != b.at(i).name)
      return false;
  return true;
}

// Decides whether a poll tick refreshes the screen. A field added to LanStatus has to be compared
// here too, or the poll will not notice when it alone changes.
bool sameStatus(const LanStatus& a, const LanStatus& b) {
  return a.running == b.running && a.peerCount == b.peerCount && sameDiscovered(a.discovered, b.discovered) &&
         a.connectedNames.size() == b.connectedNames.size() && a.connectedNames == b.connectedNames;
}

}  // namespace

SyncSettingsController::SyncSettingsController(std::shared_ptr<SyncSettingsPorts> ports,
                                               std::shared_ptr<const Clock> clock, bool russian,
                                               std::chrono::milliseconds pollInterval, QObject* parent)
    : QObject(parent), ports_(std::move(ports)), clock_(std::move(clock)), russian_(russian) {
  // Dropping the task does not cancel it: load runs up to its first suspension here and finishes
  // later from the event loop.
  QCoro::Task<void> loading = load();
  installNotices();
  poll_.setInterval(pollInterval);
  connect(&poll_, &QTimer::timeout, this, &SyncSettingsController::pollLanStatus);
  poll_.start();
}

// The services may outlive the screen, so their slots are emptied rather than left holding
// callbacks of a destroyed controller.
SyncSettingsController::~SyncSettingsController() {
  poll_.stop();
  ports_->setSyncNotices({}, {}, {});
  ports_->setLanNotices({}, {});
}

// Hides QObject::tr within this class: the language is the flag given at construction, not an
// installed translator.
QString SyncSettingsController::tr(const char16_t* english, const char16_t* russian) const {
  return QString::fromUtf16(russian_ ? russian : english);
}

void SyncSettingsController::update() {
  Q_EMIT changed();
}

void SyncSettingsController::installNotices() {
  // The callbacks are kept by the services, so they hold a QPointer, which turns null when the
  // controller is destroyed, instead of a bare this.
  QPointer<SyncSettingsController> self(this);
  ports_->setSyncNotices(
      [self] {
        if (self)
          Q_EMIT self->toast(QStringLiteral("info"),
                             self->tr(u"Sync started...", u"Синхронизация начата..."));
      },
      [self] {
        if (!self)
          return;
        // The time is read again before the toast, so the screen already shows the new sync when
        // the message appears.
        self->state_.lastSyncAt = self->ports_->lastSyncAt();
        self->update();
        Q_EMIT self->toast(QStringLiteral("success"),
                           self->tr(u"Sync completed", u"Синхронизация завершена"));
      },
      [self](const QString& message) {
        if (self)
          Q_EMIT self->toast(QStringLiteral("error"), message);
      });
  ports_->setLanNotices(
      [self](int count) {
        if (!self)
          return;
        // The count comes from the notice itself and the other two fields from a fresh status. The
        // discovered list is left to the second callback and the poll.
        const LanStatus now = self->ports_->lanStatus();
        self->state_.lan.peerCount = count;
        self->state_.lan.running = now.running;
        self->state_.lan.connectedNames = now.connectedNames;
        self->update();
      },
      [self] {
        if (!self)
          return;
        self->state_.lan.discovered = self->ports_->lanStatus().discovered;
        self->update();
      });
}

QCoro::Task<void> SyncSettingsController::load() {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<SyncSettingsPorts> ports = ports_;
  // Filled apart from state_ so that a failure halfway leaves the shown state whole, and no member
  // is touched between the awaits.
  SyncSettingsState loaded;
  try {
    auto asking = ports->isAuthenticated();
    loaded.signedIn = co_await asking;
    loaded.syncEnabled = ports->isSyncEnabled();
    loaded.lastSyncAt = ports->lastSyncAt();
    auto reading = ports->readDeviceName();
    const std::optional<QString> name = co_await reading;
    // A name that was never stored shows as empty.
    loaded.deviceName = name.value_or(QString());
    if (loaded.signedIn) {
      auto fetching = ports->profile();
      loaded.profile = co_await fetching;
    }
    auto listing = ports->trustedDevices();
    loaded.trusted = co_await listing;
  } catch (...) {
    // The screen keeps what it shows.
    log().error(QStringLiteral("Failed to load sync settings"), describeException(std::current_exception()));
    co_return;
  }
  if (!alive)
    co_return;
  // Read after the last await, with no suspension before the state is replaced, so the mode and
  // LAN status are current at that moment.
  loaded.mode = ports->syncMode();
  loaded.lan = ports->lanStatus();
  state_ = std::move(loaded);
  update();
}

void SyncSettingsController::pollLanStatus() {
  const LanStatus now = ports_->lanStatus();
  if (sameStatus(now, state_.lan))
    return;
  state_.lan = now;
  update();
}

// Filters on each call, so a device leaves this list as soon as refreshTrusted stores it as
// paired, and returns after it is unpaired if it is still discovered.
QList<DiscoveredPeer> SyncSettingsController::availablePeers() const {
  QList<DiscoveredPeer> available;
  for (const DiscoveredPeer& peer : state_.lan.discovered)
    if (!isTrusted(peer.did))
      available.append(peer);
  return available;
}

bool SyncSettingsController::isTrusted(const QString& deviceId) const {
  return std::any_of(state_.trusted.cbegin(), state_.trusted.cend(),
                     [&](const TrustedDevice& device) { return device.deviceId == deviceId; });
}

QCoro::Task<void> SyncSettingsController::toggleSync(bool value) {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<SyncSettingsPorts> ports = ports_;
  // The mode and sign-in are taken before the first await, so the whole switch works with the
  // values it was checked against.
  const SyncMode mode = state_.mode;
  const bool signedIn = state_.signedIn;
  // Only turning on is refused, and only where an account is needed: LAN mode works signed out,
  // and turning off is open to everyone.
  if (value && !signedIn && mode != SyncMode::lan) {
    Q_EMIT toast(QStringLiteral("error"),
                 tr(u"Log in to enable sync", u"Войдите в аккаунт для включения синхронизации"));
    co_return;
  }
  try {
    auto switching = ports->setSyncEnabled(value);
    co_await switching;
    if (!alive)
      co_return;
    // Set only once the port call has succeeded; if it throws, the switch keeps its old position.
    state_.syncEnabled = value;
    update();
    if (value) {
      // Turning on in cloud mode while signed in opens the realtime connection and forces a sync;
      // in LAN mode it only applies the mode again below. A mode that is neither of the two does
      // both.
      if (mode != SyncMode::lan && signedIn) {
        ports->connectRealtime();
        ports->startForcedSync();
      }
      if (mode != SyncMode::cloud) {
        auto restarting = ports->setSyncMode(mode);
        co_await restarting;
      }
    } else {
      ports->disconnectRealtime();
    }
  } catch (...) {
    log().error(QStringLiteral("Failed to switch sync"), describeException(std::current_exception()));
  }
}

QCoro::Task<void> SyncSettingsController::changeSyncMode(SyncMode mode) {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<SyncSettingsPorts> ports = ports_;
  try {
    auto changing = ports->setSyncMode(mode);
    co_await changing;
  } catch (...) {
    log().error(QStringLiteral("Failed to change sync mode"), describeException(std::current_exception()));
    co_return;
  }
  if (!alive)
    co_return;
  // Reached only after the port accepted the mode, so a failed change leaves the old one shown.
  state_.mode = mode;
  state_.lan.running = ports->lanStatus().running;
  update();
}

QCoro::Task<void> SyncSettingsController::saveDeviceName(std::optional<QString> answer) {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<SyncSettingsPorts> ports = ports_;
  // No answer and a blank one both end up empty here: "  Desk " becomes "Desk", while "   " stops
  // the flow.
  const QString name = answer.value_or(QString()).trimmed();
  if (name.isEmpty())
    co_return;
  try {
    auto writing = ports->writeDeviceName(name);
    co_await writing;
  } catch (...) {
    log().error(QStringLiteral("Failed to save the device name"),
                describeException(std::current_exception()));
    co_return;
  }
  if (!alive)
    co_return;
  state_.deviceName = name;
  update();
  // LAN sync announces the new name only after a restart, and only runs while sync is on outside cloud mode.
  if (!state_.syncEnabled || state_.mode == SyncMode::cloud)
    co_return;
  // Copied because the controller may be gone once stopLan returns, and the restart still needs
  // the mode.
  const SyncMode mode = state_.mode;
  try {
    auto stopping = ports->stopLan();
    co_await stopping;
    // The guard is not checked between stop and start, so LAN sync that was stopped is started
    // again even if the screen closes in between.
    auto starting = ports->setSyncMode(mode);
    co_await starting;
  } catch (...) {
    log().error(QStringLiteral("Failed to restart LAN sync"), describeException(std::current_exception()));
  }
  if (!alive)
    co_return;
  // Also runs after a failed restart, so the screen shows whether LAN sync is really running.
  state_.lan.running = ports->lanStatus().running;
  update();
}

QCoro::Task<void> SyncSettingsController::pairWithPeer(QString deviceId) {
  if (pairing_.contains(deviceId))
    co_return;
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<SyncSettingsPorts> ports = ports_;
  QString announced;
  // A device that is no longer in the list leaves the name empty, and deviceTitle then falls back
  // to its id.
  for (const DiscoveredPeer& peer : state_.lan.discovered)
    if (peer.did == deviceId)
      announced = peer.name;
  const QString peerName = deviceTitle(announced, deviceId, russian_);
  // Marked before the first await, so a second tap on the same device returns at the top while the
  // first is still connecting.
  pairing_.insert(deviceId);
  Q_EMIT toast(QStringLiteral("info"), tr(u"Connecting for pairing…", u"Подключение для сопряжения…"));
  std::optional<PairingCode> code;
  try {
    auto starting = ports->startPairing(deviceId);
    code = co_await starting;
  } catch (...) {
    log().error(QStringLiteral("Failed to start pairing"), describeException(std::current_exception()));
  }
  if (!alive)
    co_return;
  // An exception above leaves code empty, so it ends here just like a refused start. The mark is
  // removed so the user can try again.
  if (!code) {
    pairing_.remove(deviceId);
    Q_EMIT toast(QStringLiteral("error"),
                 tr(u"Failed to connect for pairing", u"Не удалось подключиться для сопряжения"));
    co_return;
  }
  // Kept until the dialog is answered; the device stays in pairing_ for that time as well.
  shownCodes_.insert(deviceId, *code);
  Q_EMIT pairingCodeShown(deviceId, peerName, code->code);
}

QCoro::Task<void> SyncSettingsController::answerPairing(QString deviceId, bool match) {
  const auto found = shownCodes_.constFind(deviceId);
  if (found == shownCodes_.cend())
    co_return;
  // Copied before the erase, which invalidates the iterator. Taking the code out at once means
  // that a second answer for the same dialog finds nothing and is ignored.
  const PairingCode shown = *found;
  shownCodes_.erase(found);
  // A mismatch ends the flow locally: nothing is confirmed, and the device can be tapped again.
  if (!match) {
    pairing_.remove(deviceId);
    co_return;
  }
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<SyncSettingsPorts> ports = ports_;
  bool confirmed = false;
  try {
    auto confirming = ports->confirmPairing(deviceId, shown);
    confirmed = co_await confirming;
  } catch (...) {
    log().error(QStringLiteral("Failed to complete pairing"), describeException(std::current_exception()));
  }
  if (!alive)
    co_return;
  // The device stayed busy while the confirmation was under way and is released whatever its
  // result.
  pairing_.remove(deviceId);
  if (!confirmed) {
    Q_EMIT toast(QStringLiteral("error"),
                 tr(u"Failed to complete pairing", u"Не удалось завершить сопряжение"));
    co_return;
  }
  Q_EMIT toast(QStringLiteral("success"), tr(u"Device paired", u"Устройство сопряжено"));
  // Nothing of this object is used after this await, as the controller may be destroyed during it;
  // refreshTrusted takes its own guard.
  auto refreshing = refreshTrusted();
  co_await refreshing;
}

QCoro::Task<void> SyncSettingsController::refreshTrusted() {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<SyncSettingsPorts> ports = ports_;
  QList<TrustedDevice> trusted;
  try {
    auto listing = ports->trustedDevices();
    trusted = co_await listing;
  } catch (...) {
    log().error(QStringLiteral("Failed to read paired devices"), describeException(std::current_exception()));
    // The list shown before is kept when the read fails.
    co_return;
  }
  if (!alive)
    co_return;
  state_.trusted = std::move(trusted);
  update();
}

QCoro::Task<void> SyncSettingsController::revokePeer(QString deviceId) {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<SyncSettingsPorts> ports = ports_;
  try {
    auto revoking = ports->revokeDevice(deviceId);
    co_await revoking;
  } catch (...) {
    log().error(QStringLiteral("Failed to unpair a device"), describeException(std::current_exception()));
  }
  if (!alive)
    co_return;
  // Refreshed after a failed unpairing too, so the list shows what is actually stored instead of
  // assuming the device is gone.
  auto refreshing = refreshTrusted();
  co_await refreshing;
}

QCoro::Task<void> SyncSettingsController::logout() {
  // Only the ports are used after the await: the switch must run even when the screen has gone, or the
  // app would stay in the old account's scope with its session cleared.
  const std::shared_ptr<SyncSettingsPorts> ports = ports_;
  try {
    auto leaving = ports->logout();
    co_await leaving;
  } catch (...) {
    log().error(QStringLiteral("Logout failed"), describeException(std::current_exception()));
  }
  // Also reached when logout threw, since the catch only logs.
  ports->switchAccount();
}

QString SyncSettingsController::deviceTitle(const QString& name, const QString& deviceId, bool russian) {
  const QString shown = shownDeviceName(name, deviceId);
  if (!shown.isEmpty())
    return shown;
  return russian ? QStringLiteral("Неизвестное устройство") : QStringLiteral("Unknown device");
}

QString SyncSettingsController::formatDateTime(const DateTime& time, const DateTime& now, bool russian) {
  // Each unit is cut down by whole division: 150 seconds give 2 minutes, and 90,000 seconds give
  // 1,500 minutes, 25 hours and so 1 day. A time ahead of now gives a negative number and reads as
  // "Just now".
  const qint64 seconds = (now.microsecondsSinceEpoch() - time.microsecondsSinceEpoch()) / 1'000'000;
  if (seconds < 60)
    return russian ? QStringLiteral("Только что") : QStringLiteral("Just now");
  const qint64 minutes = seconds / 60;
  if (minutes < 60)
    return QString::number(minutes) + (russian ? QStringLiteral(" мин назад") : QStringLiteral(" min ago"));
  const qint64 hours = minutes / 60;
  if (hours < 24)
    return QString::number(hours) + (russian ? QStringLiteral(" ч назад") : QStringLiteral("h ago"));
  const qint64 days = hours / 24;
  if (days < 7)
    return QString::number(days) + (russian ? QStringLiteral(" дн назад") : QStringLiteral("d ago"));
  // From seven full days on, the date is shown in local time without leading zeros, such as
  // 5.3.2024.
  const DateTime local = time.toLocal();
  return QStringLiteral("%1.%2.%3").arg(local.day()).arg(local.month()).arg(local.year());
}

// Empty until a sync time is known. The text ages with the clock, so it is worked out on each call
// and not stored.
QString SyncSettingsController::formatLastSync() const {
  return state_.lastSyncAt ? formatDateTime(*state_.lastSyncAt, clock_->now(), russian_) : QString();
}

}  // namespace quelta

#include "moc_sync_settings_controller.cpp"
