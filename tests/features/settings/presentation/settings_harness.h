/*
 * Supplies the backend of a SettingsScreen in view tests. makeScreen() fills the screen's ports:
 * settings and backup lead to a real repository, bloc and service over a temporary database, and
 * the rest are answered from this object's fields. Tests set those fields as properties and read
 * back the counter, the reset log or the stored record. fresh() replaces the backend and clears
 * the fields; an existing screen keeps the bloc and backup service it was made with, but its
 * scripted answers still come from the harness's current fields.
 */
#pragma once

#include "core/database/database_test_support.h"
#include "core/database/settings_dao.h"
#include "core/services/backup/backup_service.h"
#include "core/settings/settings_repository_impl.h"
#include "features/settings/presentation/settings_screen.h"
#include "features/settings/settings_bloc.h"
#include "support/wait.h"

#include <QFile>
#include <QTimer>

#include <QCoroTimer>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

#include <memory>
#include <stdexcept>
#include <vector>

namespace quelta::test {

// The settings screen's world for view tests: the real settings holder over a real SQLite file, the real
// backup service over that database with file dialogs that answer with the harness's paths, and scripted
// answers for the sign-in, the sync switch and the other services.
class SettingsHarness final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool authenticated MEMBER authenticated_)
  Q_PROPERTY(bool guest MEMBER guest_)
  Q_PROPERTY(QString userName MEMBER userName_)
  Q_PROPERTY(QString userEmail MEMBER userEmail_)
  // Where the export's save dialog answers; empty cancels it.
  Q_PROPERTY(QString savePath MEMBER savePath_)
  // The file the import's open dialog answers with; empty cancels it.
  Q_PROPERTY(QString openPath MEMBER openPath_)
  Q_PROPERTY(int watermarksForgotten MEMBER watermarksForgotten_)
  Q_PROPERTY(QString resetLog MEMBER resetLog_)
  // The reset step that throws ("clear", …), or empty.
  Q_PROPERTY(QString failingStep MEMBER failingStep_)
  Q_PROPERTY(bool developerStored MEMBER developerStored_)
  // How long each reset step takes.
  Q_PROPERTY(int stepDelayMs MEMBER stepDelayMs_)

  struct Dialogs final : BackupFileDialogs {
    // Set in the harness's constructor and needed before a dialog is asked for, because the paths
    // are read from the harness at the time of the call.
    SettingsHarness* owner = nullptr;
    QCoro::Task<std::optional<QString>> saveFile(QString, QString, QString) override {
      if (owner->savePath_.isEmpty())
        co_return std::nullopt;
      co_return std::optional<QString>(owner->savePath_);
    }
    QCoro::Task<std::optional<ChosenFile>> openFile(QString, QString) override {
      if (owner->openPath_.isEmpty())
        co_return std::nullopt;
      QFile file(owner->openPath_);
      // A path that can't be opened answers like a cancelled dialog.
      if (!file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
      // An empty file still counts as chosen, with no bytes, which differs from a cancel.
      co_return ChosenFile{file.readAll()};
    }
  };

 public:
  explicit SettingsHarness(QObject* parent = nullptr) : QObject(parent) {
    dialogs_.owner = this;
    fresh();
  }

  // A new database and settings holder; the screens made before keep the old ones until they go, so the
  // old ones stay until the harness goes.
  Q_INVOKABLE void fresh() {
    // On the call from the constructor there is nothing to retire yet. Later, bloc_ stands for all
    // three objects, which are made together.
    if (bloc_) {
      // Moving a unique_ptr hands over ownership without moving the object itself, so the pointers
      // and references that older screens hold stay valid.
      oldBackups_.push_back(std::move(backup_));
      oldBlocs_.push_back(std::move(bloc_));
      oldDatabases_.push_back(std::move(database_));
    }
    database_ = std::make_unique<testing::TempDatabase>();
    repository_ = std::make_shared<SettingsRepositoryImpl>(database_->db->settingsDao());
    bloc_ = std::make_unique<SettingsBloc>(std::make_shared<GetSettings>(repository_),
                                           std::make_shared<UpdateSettings>(repository_),
                                           std::make_shared<WatchSettings>(repository_));
    // The dialogs and the clock belong to the harness, so a retired service also answers with the
    // current paths.
    backup_ = std::make_unique<BackupService>(*database_->db, dialogs_, clock_);
    authenticated_ = guest_ = false;
    userName_ = userEmail_ = savePath_ = openPath_ = resetLog_ = failingStep_ = QString();
    watermarksForgotten_ = 0;
    developerStored_ = false;
    stepDelayMs_ = 0;
  }

  // Deletes a screen at once, as closing its dialog does.
  Q_INVOKABLE void dispose(QObject* object) { delete object; }

  // A screen over the holder, owned by `owner` (the test's window item) so it goes with it.
  Q_INVOKABLE QObject* makeScreen(QObject* owner) {
    SettingsScreen::Ports ports;
    ports.write = SettingsHelper::changeSettingsWriter(repository_);
    // These lambdas capture the harness and read its fields when called, so a test can change an
    // answer after the screen is made, and the harness must outlive the screen.
    ports.auth.isAuthenticated = [this]() -> QCoro::Task<bool> { co_return authenticated_; };
    ports.auth.isGuestMode = [this]() -> QCoro::Task<bool> { co_return guest_; };
    ports.auth.getProfile = [this]() -> QCoro::Task<std::optional<nlohmann::json>> {
      // Both keys are present even when the fields are empty, so the screen gets an empty string
      // and not a missing value.
      co_return nlohmann::json{{"name", userName_.toStdString()}, {"email", userEmail_.toStdString()}};
    };
    // Captured as a plain pointer so that the screen stays with the service of its own database;
    // reading backup_ inside the lambda would pick up the one fresh() puts there later.
    BackupService* backup = backup_.get();
    ports.exportBackup = [backup] { return backup->exportBackup(); };
    ports.import.importBackup = [backup] { return backup->importBackup(); };
    ports.import.forgetSyncWatermarks = [this]() -> QCoro::Task<void> {
      ++watermarksForgotten_;
      co_return;
    };
    auto step = [this](QString name) {
      // A lambda coroutine reaches its captures through the closure, so the stored step has to
      // stay alive until its task has finished, which matters once a delay suspends it.
      return [this, name]() -> QCoro::Task<void> {
        if (stepDelayMs_ > 0) {
          QTimer timer;
          timer.setSingleShot(true);
          // Started before the await, since awaiting an inactive timer does not wait.
          timer.start(stepDelayMs_);
          co_await timer;
        }
        // Logged before the throw, so a failing step still appears: with failingStep "clear", that
        // step adds "clear;" and then throws.
        resetLog_ += name + u';';
        if (name == failingStep_)
          throw std::runtime_error("step failed");
        co_return;
      };
    };
    // The steps are matched by position, so this order has to follow that of the reset port's
    // members.
    ports.reset = {step(QStringLiteral("sync")),    step(QStringLiteral("clear")),
                   step(QStringLiteral("forget")),  step(QStringLiteral("logout")),
                   step(QStringLiteral("welcome")), step(QStringLiteral("switch"))};
    // The getter and setter share one field, so a later screen sees what an earlier one stored.
    ports.developerModeEnabled = [this]() -> QCoro::Task<bool> { co_return developerStored_; };
    ports.setDeveloperModeEnabled = [this](bool on) -> QCoro::Task<void> {
      developerStored_ = on;
      co_return;
    };
    ports.notifications.checkPermissions = []() -> QCoro::Task<bool> { co_return true; };
    ports.notifications.requestPermissions = []() -> QCoro::Task<bool> { co_return true; };
    ports.notifications.loadActivities = []() -> QCoro::Task<bool> { co_return true; };
    ports.notifications.reconcile = []() -> QCoro::Task<void> { co_return; };
    ports.notifications.showImmediateNotification = []() -> QCoro::Task<void> { co_return; };
    ports.notifications.scheduleTestNotification = []() -> QCoro::Task<void> { co_return; };
    ports.notifications.getPendingNotifications = []() -> QCoro::Task<QStringList> {
      // One made-up entry, so that the list of pending notifications is not empty.
      co_return QStringList{QStringLiteral("#1 Standup at 09:00")};
    };
    auto* screen = new SettingsScreen(*bloc_, std::move(ports), owner);
    // The QML engine may claim an object returned from an invokable and collect it; C++ ownership
    // leaves its deletion to the owner or to dispose().
    QQmlEngine::setObjectOwnership(screen, QQmlEngine::CppOwnership);
    return screen;
  }

  // The stored record's fields the tests look at.
  Q_INVOKABLE QVariantMap stored() {
    // Asks the repository and not the bloc, so a test sees what was written even if the screen
    // shows something else.
    const Settings settings = *wait(repository_->getSettings());
    return {{QStringLiteral("language"), settings.language},
            {QStringLiteral("themeMode"), settings.themeMode},
            {QStringLiteral("uiScale"), settings.uiScale},
            {QStringLiteral("timeFormat"), timeFormatToText(settings.timeFormat)},
            {QStringLiteral("desktopNavPlacement"), settings.desktopNavPlacement},
            {QStringLiteral("activityModeOrder"), settings.activityModeOrder},
            {QStringLiteral("knowledgeDefaultView"), knowledgeViewToText(settings.knowledgeDefaultView)},
            {QStringLiteral("proofreadingEnabled"), settings.proofreadingEnabled},
            {QStringLiteral("spellCheckLanguages"), settings.spellCheckLanguages}};
  }

  // Writes past the screen and its bloc. An empty modeOrder leaves the stored order as it is.
  Q_INVOKABLE void store(const QString& language, const QStringList& modeOrder) {
    Settings::Changes changes{.language = language};
    if (!modeOrder.isEmpty())
      changes.activityModeOrder = modeOrder;
    (void)wait(repository_->changeSettings(changes));
  }

  // Lies in the current database's directory, so a path should be fetched again after fresh().
  Q_INVOKABLE QString tempPath(const QString& name) const { return database_->dir.filePath(name); }
  Q_INVOKABLE bool writeFile(const QString& path, const QString& text) const {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
  }
  // A missing file and an empty one both read as an empty string.
  Q_INVOKABLE QString readFile(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

 private:
  ManualClock clock_{DateTime::utc(2025, 3, 7, 17, 5)};
  Dialogs dialogs_;
  // Members are destroyed in reverse order, so the backup services and blocs go before the
  // databases they work on. Keep the databases declared ahead of them, here and in the current set
  // below.
  std::vector<std::unique_ptr<testing::TempDatabase>> oldDatabases_;
  std::vector<std::unique_ptr<SettingsBloc>> oldBlocs_;
  std::vector<std::unique_ptr<BackupService>> oldBackups_;
  std::unique_ptr<testing::TempDatabase> database_;
  std::shared_ptr<SettingsRepositoryImpl> repository_;
  std::unique_ptr<SettingsBloc> bloc_;
  std::unique_ptr<BackupService> backup_;
  // These fields back the MEMBER properties, which have no change signal, so a QML binding on one
  // does not update by itself.
  bool authenticated_ = false;
  bool guest_ = false;
  QString userName_;
  QString userEmail_;
  QString savePath_;
  QString openPath_;
  int watermarksForgotten_ = 0;
  QString resetLog_;
  QString failingStep_;
  bool developerStored_ = false;
  int stepDelayMs_ = 0;
};

}  // namespace quelta::test
