/*
 * Declares what QML sees of the settings page: a list model for the order of the activity modes
 * and a screen object with properties, row actions and service jobs. Settings values are read from
 * the bloc on demand and share one change signal, while the sign-in state and the developer switch
 * are kept here with signals of their own. Outside services come in as functions bundled in Ports,
 * so the screen does not depend on their classes. Both types are made in C++ and cannot be created
 * from QML.
 */
#pragma once

#include "core/async/stream.h"
#include "features/settings/presentation/settings_actions.h"
#include "features/settings/presentation/settings_helper.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace quelta {

class SettingsBloc;

// The activity view modes in the stored order: always the four rows, changed in place.
class ModeOrderModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Given by the settings screen")

 public:
  // Starts above Qt::UserRole, below which Qt keeps its own roles. A new role needs an entry in
  // roleNames() and a case in data(), or QML cannot read it.
  enum Role { IdRole = Qt::UserRole + 1, LabelRole, IconRole, IsDefaultRole };
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Expects the sanitized order; the ids are taken as they come, without a check.
  void setOrder(const QStringList& order, bool russian);
  const QStringList& order() const { return order_; }

 private:
  QStringList order_;
  // Kept so that a change of language alone still refreshes the labels.
  bool russian_ = false;
};

// Everything the settings screen shows and does, over the account's settings holder and services.
class SettingsScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made with the account's shell seams")
  Q_PROPERTY(bool loaded READ loaded NOTIFY settingsChanged)
  Q_PROPERTY(bool russian READ russian NOTIFY settingsChanged)
  Q_PROPERTY(QString language READ language NOTIFY settingsChanged)
  Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY settingsChanged)
  Q_PROPERTY(int timeFormatIndex READ timeFormatIndex NOTIFY settingsChanged)
  Q_PROPERTY(double uiScale READ uiScale NOTIFY settingsChanged)
  Q_PROPERTY(QString uiScaleLabel READ uiScaleLabel NOTIFY settingsChanged)
  // "left" or "bottom".
  Q_PROPERTY(QString placement READ placement NOTIFY settingsChanged)
  Q_PROPERTY(bool proofreadingEnabled READ proofreadingEnabled NOTIFY settingsChanged)
  // [{ code, name, ticked }] in the supported order.
  Q_PROPERTY(QVariantList spellLanguages READ spellLanguages NOTIFY settingsChanged)
  Q_PROPERTY(quelta::ModeOrderModel* modeOrder READ modeOrder CONSTANT)
  Q_PROPERTY(int knowledgeViewIndex READ knowledgeViewIndex NOTIFY settingsChanged)
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY signInChanged)
  Q_PROPERTY(bool guest READ guest NOTIFY signInChanged)
  Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY signInChanged)
  Q_PROPERTY(QString userTitle READ userTitle NOTIFY signInChanged)
  Q_PROPERTY(QString userEmail READ userEmail NOTIFY signInChanged)
  Q_PROPERTY(QString avatarInitial READ avatarInitial NOTIFY signInChanged)
  Q_PROPERTY(bool developerMode READ developerMode NOTIFY developerModeChanged)

 public:
  // A function left unset shows up as an error snack: calling it throws std::bad_function_call
  // inside the coroutine's try block.
  struct NotificationTools {
    std::function<QCoro::Task<bool>()> checkPermissions;
    std::function<QCoro::Task<bool>()> requestPermissions;
    // False when the activities could not be read.
    std::function<QCoro::Task<bool>()> loadActivities;
    std::function<QCoro::Task<void>()> reconcile;
    std::function<QCoro::Task<void>()> showImmediateNotification;
    std::function<QCoro::Task<void>()> scheduleTestNotification;
    std::function<QCoro::Task<QStringList>()> getPendingNotifications;
  };
  // Copied into the coroutines that take it, which can outlast the screen, so whatever the
  // functions capture has to live that long too.
  struct Ports {
    SettingsHelper::Write write;
    // With isAuthenticated unset the sign-in state is never read and stays at its defaults.
    AuthQueries auth;
    std::function<QCoro::Task<BackupResult>()> exportBackup;
    ImportSteps import;
    ResetSteps reset;
    // May be left unset; developer mode then starts as false.
    std::function<QCoro::Task<bool>()> developerModeEnabled;
    // May be left unset; the switch then changes only what this screen shows.
    std::function<QCoro::Task<void>(bool)> setDeveloperModeEnabled;
    NotificationTools notifications;
  };

  // Keeps a reference to the bloc, which has to outlive the screen, and starts its settings watch
  // if that has not been done.
  SettingsScreen(SettingsBloc& bloc, Ports ports, QObject* parent = nullptr);
  ~SettingsScreen() override;

  bool loaded() const;
  bool russian() const;
  QString language() const;
  QString languageLabel() const;
  int timeFormatIndex() const;
  double uiScale() const;
  QString uiScaleLabel() const;
  QString placement() const;
  bool proofreadingEnabled() const;
  QVariantList spellLanguages() const;
  // The same object for the screen's whole life, hence CONSTANT; changes to the order arrive
  // through the model's own signals.
  ModeOrderModel* modeOrder() const { return modeOrder_; }
  int knowledgeViewIndex() const;
  bool signedIn() const { return signIn_.signedIn; }
  bool guest() const { return signIn_.guest; }
  bool hasAccount() const;
  QString userTitle() const;
  QString userEmail() const { return signIn_.userEmail.value_or(QString()); }
  QString avatarInitial() const;
  bool developerMode() const { return developerMode_; }

  // Destinations and their texts, by position in the destination order.
  Q_INVOKABLE QVariantList menu() const;
  Q_INVOKABLE QString destinationTitle(int destination) const;
  Q_INVOKABLE QString destinationDescription(int destination) const;
  Q_INVOKABLE QString destinationIcon(int destination) const;
  // [{ value, label, flag, selected }] of the language picker.
  Q_INVOKABLE QVariantList languageChoices() const;

  // The rows' writes; each is dropped while the settings are not loaded.
  Q_INVOKABLE void setLanguage(const QString& code);
  Q_INVOKABLE void chooseTimeFormat(int index);
  Q_INVOKABLE void setUiScale(double scale);
  Q_INVOKABLE void setDesktopNavPlacement(const QString& placement);
  Q_INVOKABLE void setProofreadingEnabled(bool enabled);
  Q_INVOKABLE void toggleSpellLanguage(const QString& code);
  Q_INVOKABLE void moveMode(int oldIndex, int newIndex);
  Q_INVOKABLE void chooseKnowledgeView(int index);

  // Asks the sign-in state once per screen; `refreshSignIn` asks again (after the log-in page closed).
  Q_INVOKABLE void ensureSignInState();
  Q_INVOKABLE void refreshSignIn();

  // Export, import and reset do not wait for the result; the outcome arrives as a toast, if there
  // is one to report and the screen still exists.
  Q_INVOKABLE void exportData();
  Q_INVOKABLE void importData();
  Q_INVOKABLE void resetEverything();
  Q_INVOKABLE void setDeveloperMode(bool enabled);

  // The notification tools answer through snack(), except that the pending list has its own
  // signal; an exception becomes a "danger" snack.
  Q_INVOKABLE void requestNotificationPermissions();
  Q_INVOKABLE void rescheduleAllNotifications();
  Q_INVOKABLE void testImmediateNotification();
  Q_INVOKABLE void testScheduledNotification();
  Q_INVOKABLE void showPendingNotifications();

 Q_SIGNALS:
  void settingsChanged();
  void signInChanged();
  void developerModeChanged();
  // kind: "success", "info" or "error".
  void toast(const QString& kind, const QString& text);
  // The notification tools' snack bar: kind "success", "danger" or "default"; 0 ms is the default time.
  void snack(const QString& kind, const QString& text, int durationMs);
  void pendingNotificationsShown(const QStringList& lines);

 private:
  // Static because a member coroutine would go on using this after the screen is deleted. The
  // QPointer turns null instead, and those with a Ports parameter hold their own copy in the
  // coroutine frame.
  static QCoro::Task<void> runSignIn(QPointer<SettingsScreen> self);
  static QCoro::Task<void> runExport(QPointer<SettingsScreen> self, Ports ports);
  static QCoro::Task<void> runImport(QPointer<SettingsScreen> self, Ports ports);
  static QCoro::Task<void> runReset(QPointer<SettingsScreen> self, Ports ports);
  static QCoro::Task<void> runLoadDeveloperMode(QPointer<SettingsScreen> self, Ports ports);
  static QCoro::Task<void> runSetDeveloperMode(Ports ports, bool enabled);
  static QCoro::Task<void> runPermissions(QPointer<SettingsScreen> self, Ports ports);
  static QCoro::Task<void> runReschedule(QPointer<SettingsScreen> self, Ports ports);
  static QCoro::Task<void> runImmediate(QPointer<SettingsScreen> self, Ports ports);
  static QCoro::Task<void> runScheduled(QPointer<SettingsScreen> self, Ports ports);
  static QCoro::Task<void> runPending(QPointer<SettingsScreen> self, Ports ports);
  void emitToast(const DataFeedback& feedback);
  void snackError(const QString& text);
  void applySettings();
  const Settings* settings() const;

  SettingsBloc& bloc_;
  Ports ports_;
  // Built from bloc_ and ports_.write, so it has to stay declared after both.
  SettingsHelper helper_;
  // A child of this object, so QObject deletes it.
  ModeOrderModel* modeOrder_;
  SignInState signIn_;
  // Once true it is never cleared; refreshSignIn() goes ahead regardless.
  bool signInRequested_ = false;
  bool developerMode_ = false;
  StreamSubscription subscription_;
};

}  // namespace quelta
