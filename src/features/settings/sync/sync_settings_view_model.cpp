/*
 * Turns the sync controller's state into the texts, flags and device rows the settings page binds
 * to. A change signal from the controller leads to one refresh, which rebuilds both device lists,
 * re-reads the realtime flag and then emits changed so that bound properties are read again.
 * Simple getters read the controller's state at the time of the call, while the lists and the
 * realtime flag hold what the last refresh found. Actions go the other way: each starts a
 * controller coroutine and returns without waiting for it.
 */
#include "features/settings/sync/sync_settings_view_model.h"

#include "shared/widgets/workspace/workspace_initials.h"

using namespace Qt::StringLiterals;

namespace quelta {

// A row past the end gets an empty value, since a view may still ask with an index from before the
// list shrank.
QVariant SyncDeviceList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const SyncDeviceRow& row = rows_.at(index.row());
  switch (role) {
    case DeviceIdRole:
      return row.deviceId;
    case TitleRole:
      return row.title;
    case SubtitleRole:
      return row.subtitle;
    case OnlineRole:
      return row.online;
    default:
      return {};
  }
}

// These names are what QML delegates bind to, so renaming one breaks the delegate without a
// compile error.
QHash<int, QByteArray> SyncDeviceList::roleNames() const {
  return {{DeviceIdRole, "deviceId"},
          {TitleRole, "deviceTitle"},
          {SubtitleRole, "deviceSubtitle"},
          {OnlineRole, "online"}};
}

void SyncDeviceList::apply(const QList<SyncDeviceRow>& rows) {
  // The device id identifies a row from one list to the next; title, subtitle and online state may
  // change for the same device.
  applyRows(rows, [](const SyncDeviceRow& row) { return row.deviceId; });
}

SyncSettingsViewModel::SyncSettingsViewModel(std::unique_ptr<SyncSettingsController> controller,
                                             QObject* parent)
    : QObject(parent),
      controller_(std::move(controller)),
      paired_(new SyncDeviceList(this)),
      available_(new SyncDeviceList(this)) {
  // The controller's changed goes through refresh and is emitted again from there, so the page
  // hears of a change after the lists are up to date. The toast and pairing code signals are
  // passed on untouched.
  connect(controller_.get(), &SyncSettingsController::changed, this, &SyncSettingsViewModel::refresh);
  connect(controller_.get(), &SyncSettingsController::toast, this, &SyncSettingsViewModel::toast);
  connect(controller_.get(), &SyncSettingsController::pairingCodeShown, this,
          &SyncSettingsViewModel::pairingCodeShown);
  // The lists start empty, so the state the controller already holds is taken over here, without
  // waiting for its first signal.
  refresh();
}

SyncSettingsViewModel::~SyncSettingsViewModel() = default;

// Shares its name with the tr that Q_OBJECT declares, and the u prefix on the literals selects
// this overload. With plain literals, Qt's version would be called and the Russian text taken as a
// disambiguation comment.
QString SyncSettingsViewModel::tr(const char16_t* english, const char16_t* russian) const {
  return QString::fromUtf16(controller_->russian() ? russian : english);
}

void SyncSettingsViewModel::refresh() {
  const SyncSettingsState& s = state();
  QList<SyncDeviceRow> paired;
  for (const TrustedDevice& device : s.trusted) {
    // Online means that the trusted device's id is a key of connectedNames. The name stored there
    // is not used: the title comes from the trusted record.
    const bool online = s.lan.connectedNames.contains(device.deviceId);
    paired.append({device.deviceId,
                   SyncSettingsController::deviceTitle(device.name, device.deviceId, russian()),
                   online ? tr(u"Online", u"В сети") : tr(u"Offline", u"Не в сети"), online});
  }
  paired_->apply(paired);
  QList<SyncDeviceRow> available;
  // These peers are not paired yet, so their online flag is fixed at false and the subtitle is an
  // invitation to pair.
  for (const DiscoveredPeer& peer : controller_->availablePeers())
    available.append({peer.did, SyncSettingsController::deviceTitle(peer.name, peer.did, russian()),
                      tr(u"Tap to pair", u"Нажмите для сопряжения"), false});
  available_->apply(available);
  // Nothing watches the realtime channel: it is read again whenever the screen changes.
  realtimeConnected_ = controller_->isRealtimeConnected();
  // Comes last, because the page reads the properties again on this signal and must find the new
  // realtime flag.
  Q_EMIT changed();
}

// Empty both without a profile and with a profile that lacks the key, as a missing map entry
// converts to an empty string. The two getters below work the same way.
QString SyncSettingsViewModel::accountName() const {
  return state().profile ? state().profile->value(QStringLiteral("name")).toString() : QString();
}

QString SyncSettingsViewModel::accountEmail() const {
  return state().profile ? state().profile->value(QStringLiteral("email")).toString() : QString();
}

QString SyncSettingsViewModel::avatarUrl() const {
  return state().profile ? state().profile->value(QStringLiteral("avatar_url")).toString() : QString();
}

QString SyncSettingsViewModel::avatarInitial() const {
  return WorkspaceInitials::initialOf(accountName());
}

// LAN mode works without an account, so only cloud and hybrid ask for a login: signed out in
// hybrid gives "Login required", signed out in LAN gives the sync text.
QString SyncSettingsViewModel::syncSubtitle() const {
  return state().signedIn || state().mode == SyncMode::lan
             ? tr(u"Automatic data sync", u"Автоматическая синхронизация данных")
             : tr(u"Login required", u"Требуется вход в аккаунт");
}

// The placeholder exists only in this subtitle; deviceName() still returns the empty string, so an
// edit field does not start with "Not set".
QString SyncSettingsViewModel::deviceNameSubtitle() const {
  return state().deviceName.isEmpty() ? tr(u"Not set", u"Не задано") : state().deviceName;
}

QString SyncSettingsViewModel::lanServerStatus() const {
  return state().lan.running ? tr(u"Running", u"Работает") : tr(u"Waiting…", u"Ожидание…");
}

QString SyncSettingsViewModel::connectionStatus() const {
  return realtimeConnected_ ? tr(u"Connected", u"Подключено") : tr(u"Not connected", u"Не подключено");
}

QString SyncSettingsViewModel::aboutText() const {
  return aboutText(state().mode, controller_->russian());
}

// Static and given its language, so the text can be had without a view model or controller; that
// is also why it cannot use the member tr.
QString SyncSettingsViewModel::aboutText(SyncMode mode, bool russian) {
  QStringList lines;
  switch (mode) {
    case SyncMode::cloud:
      lines =
          russian
              ? QStringList{u"Данные хранятся локально на устройстве"_s,
                            u"При включенной синхронизации данные автоматически синхронизируются с сервером"_s,
                            u"Вы можете получить доступ к данным с любого устройства"_s,
                            u"Конфликты разрешаются автоматически"_s}
              : QStringList{u"Data is stored locally on the device"_s,
                            u"With sync enabled, data is automatically synced with the server"_s,
                            u"You can access your data from any device"_s,
                            u"Conflicts are resolved automatically"_s};
      break;
    case SyncMode::lan:
      lines =
          russian
              ? QStringList{u"Данные хранятся локально"_s,
                            u"Синхронизация по локальной сети между устройствами"_s,
                            u"Доступ в интернет не требуется"_s, u"Конфликты разрешаются автоматически"_s}
              : QStringList{u"Data is stored locally"_s, u"LAN sync between devices on the same network"_s,
                            u"No internet access required"_s, u"Conflicts are resolved automatically"_s};
      break;
    case SyncMode::hybrid:
      lines = russian ? QStringList{u"Данные хранятся локально"_s, u"Синхронизация с сервером через облако"_s,
                                    u"Синхронизация по локальной сети между устройствами"_s,
                                    u"Конфликты разрешаются автоматически"_s}
                      : QStringList{u"Data is stored locally"_s, u"Cloud sync with the server"_s,
                                    u"LAN sync between devices on the same network"_s,
                                    u"Conflicts are resolved automatically"_s};
      break;
  }
  // Each line gets its bullet before the join, so four lines become four bulleted lines with three
  // line breaks between them.
  for (QString& line : lines)
    line.prepend(QStringLiteral("• "));
  return lines.join(QLatin1Char('\n'));
}

void SyncSettingsViewModel::toggleSync(bool value) {
  // QCoro tasks start at once and run on after the Task object is destroyed, so letting this local
  // go out of scope does not cancel the work. The other actions below rely on the same.
  QCoro::Task<void> toggling = controller_->toggleSync(value);
}

void SyncSettingsViewModel::changeMode(const QString& mode) {
  QCoro::Task<void> changing = controller_->changeSyncMode(syncModeFromText(mode));
}

void SyncSettingsViewModel::saveDeviceName(const QVariant& answer) {
  // Undefined arrives from QML as an invalid variant and null as a null one; both leave the
  // optional empty, which stands for a cancelled dialog. An empty string is a real answer and is
  // passed on as text.
  std::optional<QString> text;
  if (answer.isValid() && !answer.isNull())
    text = answer.toString();
  QCoro::Task<void> saving = controller_->saveDeviceName(text);
}

void SyncSettingsViewModel::pairWith(const QString& deviceId) {
  QCoro::Task<void> pairing = controller_->pairWithPeer(deviceId);
}

void SyncSettingsViewModel::answerPairing(const QString& deviceId, bool match) {
  QCoro::Task<void> answering = controller_->answerPairing(deviceId, match);
}

void SyncSettingsViewModel::revoke(const QString& deviceId) {
  QCoro::Task<void> revoking = controller_->revokePeer(deviceId);
}

void SyncSettingsViewModel::logout() {
  QCoro::Task<void> leaving = controller_->logout();
}

}  // namespace quelta

#include "moc_sync_settings_view_model.cpp"
