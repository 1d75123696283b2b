#pragma once

#include "features/settings/sync/sync_settings_controller.h"
#include "shared/widgets/row_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariant>

#include <memory>

namespace quelta {

// One device row of the sync settings screen: a paired device or one available for pairing.
struct SyncDeviceRow {
  QString deviceId;
  QString title;
  QString subtitle;
  bool online = false;
  bool operator==(const SyncDeviceRow&) const = default;
};

// The paired or the available devices, followed row by row.
class SyncDeviceList : public RowListModel<SyncDeviceRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Part of the sync settings view model")

 public:
  enum Role { DeviceIdRole = Qt::UserRole + 1, TitleRole, SubtitleRole, OnlineRole };
  using RowListModel::RowListModel;

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  void apply(const QList<SyncDeviceRow>& rows);
};

// What the sync settings page shows and the page's actions, over the screen's controller: every text that
// depends on the state is chosen here, the page only lays it out.
class SyncSettingsViewModel final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made for the sync settings page by the account's seams")
  Q_PROPERTY(bool russian READ russian CONSTANT)
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
  Q_PROPERTY(bool syncEnabled READ syncEnabled NOTIFY changed)
  // "cloud", "lan" or "hybrid".
  Q_PROPERTY(QString mode READ mode NOTIFY changed)
  Q_PROPERTY(bool showAccount READ showAccount NOTIFY changed)
  Q_PROPERTY(QString accountName READ accountName NOTIFY changed)
  Q_PROPERTY(QString accountEmail READ accountEmail NOTIFY changed)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
  Q_PROPERTY(QString avatarInitial READ avatarInitial NOTIFY changed)
  Q_PROPERTY(QString syncSubtitle READ syncSubtitle NOTIFY changed)
  Q_PROPERTY(bool showLan READ showLan NOTIFY changed)
  Q_PROPERTY(bool showCloud READ showCloud NOTIFY changed)
  Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
  Q_PROPERTY(QString deviceNameSubtitle READ deviceNameSubtitle NOTIFY changed)
  Q_PROPERTY(bool lanRunning READ lanRunning NOTIFY changed)
  Q_PROPERTY(QString lanServerStatus READ lanServerStatus NOTIFY changed)
  Q_PROPERTY(quelta::SyncDeviceList* paired READ paired CONSTANT)
  Q_PROPERTY(quelta::SyncDeviceList* available READ available CONSTANT)
  Q_PROPERTY(bool hasLastSync READ hasLastSync NOTIFY changed)
  Q_PROPERTY(QString lastSyncText READ lastSyncText NOTIFY changed)
  Q_PROPERTY(bool realtimeConnected READ realtimeConnected NOTIFY changed)
  Q_PROPERTY(QString connectionStatus READ connectionStatus NOTIFY changed)
  Q_PROPERTY(QString aboutText READ aboutText NOTIFY changed)

 public:
  SyncSettingsViewModel(std::unique_ptr<SyncSettingsController> controller, QObject* parent = nullptr);
  ~SyncSettingsViewModel() override;

  SyncSettingsController& controller() { return *controller_; }

  bool russian() const { return controller_->russian(); }
  bool signedIn() const { return state().signedIn; }
  bool syncEnabled() const { return state().syncEnabled; }
  QString mode() const { return syncModeToText(state().mode); }
  bool showAccount() const { return state().signedIn && state().profile.has_value(); }
  QString accountName() const;
  QString accountEmail() const;
  QString avatarUrl() const;
  QString avatarInitial() const;
  QString syncSubtitle() const;
  bool showLan() const { return state().mode != SyncMode::cloud; }
  bool showCloud() const { return state().mode != SyncMode::lan; }
  QString deviceName() const { return state().deviceName; }
  QString deviceNameSubtitle() const;
  bool lanRunning() const { return state().lan.running; }
  QString lanServerStatus() const;
  SyncDeviceList* paired() const { return paired_; }
  SyncDeviceList* available() const { return available_; }
  bool hasLastSync() const { return state().lastSyncAt.has_value(); }
  QString lastSyncText() const { return controller_->formatLastSync(); }
  bool realtimeConnected() const { return realtimeConnected_; }
  QString connectionStatus() const;
  QString aboutText() const;
  static QString aboutText(SyncMode mode, bool russian);

  // The switch with its new value; a tap on the row asks for the opposite of the shown value.
  Q_INVOKABLE void toggleSync(bool value);
  Q_INVOKABLE void changeMode(const QString& mode);
  // The name dialog's answer: a text, or undefined/null when it was cancelled.
  Q_INVOKABLE void saveDeviceName(const QVariant& answer);
  Q_INVOKABLE void pairWith(const QString& deviceId);
  Q_INVOKABLE void answerPairing(const QString& deviceId, bool match);
  Q_INVOKABLE void revoke(const QString& deviceId);
  Q_INVOKABLE void logout();

 Q_SIGNALS:
  void changed();
  // kind: "info", "success" or "error".
  void toast(const QString& kind, const QString& message);
  void pairingCodeShown(const QString& deviceId, const QString& peerName, const QString& code);

 private:
  const SyncSettingsState& state() const { return controller_->state(); }
  QString tr(const char16_t* english, const char16_t* russian) const;
  void refresh();

  std::unique_ptr<SyncSettingsController> controller_;
  SyncDeviceList* paired_;
  SyncDeviceList* available_;
  bool realtimeConnected_ = false;
};

}  // namespace quelta
