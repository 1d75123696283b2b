#pragma once

#include "app/di/account_services.h"
#include "core/services/notifications/local_notifications.h"
#include "core/storage/secure_key_value_store.h"
#include "core/sync/lan_sync_control.h"
#include "core/time/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace quelta::test {

// What the optional services of a test account were asked to do, in order.
struct Journal {
  QStringList entries;
  // Labels of the operations that fail when asked.
  QStringList failing;

  void note(const QString& entry) {
    entries << entry;
    if (failing.contains(entry))
      throw std::runtime_error(entry.toStdString() + " failed");
  }
  qsizetype indexOf(const QString& entry) const { return entries.indexOf(entry); }
};

class JournalCoordinator final : public SyncCoordinatorHandle {
 public:
  explicit JournalCoordinator(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  QCoro::Task<void> init() override {
    journal_->note(QStringLiteral("sync init"));
    co_return;
  }
  QCoro::Task<void> dispose() override {
    journal_->note(QStringLiteral("sync dispose"));
    co_return;
  }
  void markWorkspaceScopeReady() override { journal_->entries << QStringLiteral("sync scope ready"); }
  void forgetSyncWatermark(const QString&) override {}

 private:
  std::shared_ptr<Journal> journal_;
};

class JournalLanSync final : public sync::LanSyncControl {
 public:
  explicit JournalLanSync(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  QCoro::Task<void> start(QString, QString, SyncMode) override { co_return; }
  QCoro::Task<void> stop() override {
    journal_->note(QStringLiteral("lan stop"));
    co_return;
  }
  QCoro::Task<void> prewarmIdentity() override { co_return; }
  bool isRunning() const override { return false; }
  void onLocalChangeQueued() override {}
  bool syncNow() override { return false; }

 private:
  std::shared_ptr<Journal> journal_;
};

class JournalWindow final : public DesktopWindowHandle {
 public:
  explicit JournalWindow(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  QCoro::Task<void> init() override {
    journal_->note(QStringLiteral("window init"));
    co_return;
  }
  QCoro::Task<void> reattach() override {
    journal_->note(QStringLiteral("window reattach"));
    co_return;
  }
  QCoro::Task<void> dispose() override {
    journal_->note(QStringLiteral("window dispose"));
    co_return;
  }

 private:
  std::shared_ptr<Journal> journal_;
};

class SilentNotifier final : public DesktopNotifier {
 public:
  void notify(const PendingReminder&) override {}
};

// Each test program keeps its own keyring entries: tests run side by side on one keyring, and a shared
// name let one program's sign-out or wipe reach another's keys mid-run.
inline QString testKeyringName() {
  return QStringLiteral("QueltaAppCoreTest-") + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// The platform keyring under a service name of this test, able to refuse the next reads of the user id
// (an account whose data cannot be opened).
class TestKeyring final : public KeyValueStore {
 public:
  explicit TestKeyring(std::shared_ptr<int> failUserIdReads)
      : store_(testKeyringName()), failUserIdReads_(std::move(failUserIdReads)) {}
  QCoro::Task<std::optional<QString>> read(QString key) override {
    if (key == KeyValueKeys::userId && *failUserIdReads_ > 0) {
      --*failUserIdReads_;
      throw std::runtime_error("the account's data cannot be opened");
    }
    auto reading = store_.read(key);
    co_return co_await reading;
  }
  QCoro::Task<void> write(QString key, QString value) override {
    auto writing = store_.write(key, value);
    co_await writing;
  }
  QCoro::Task<void> deleteAll() override {
    auto deleting = store_.deleteAll();
    co_await deleting;
  }

 private:
  SecureKeyValueStore store_;
  std::shared_ptr<int> failUserIdReads_;
};

// An account environment in `root`: files there, the real keyring, no cloud, and journalling stand-ins
// for the services other parts of the app provide.
inline AccountEnvironment testEnvironment(const QString& root, std::shared_ptr<Journal> journal,
                                          std::shared_ptr<int> failUserIdReads = std::make_shared<int>(0)) {
  AccountEnvironment environment;
  environment.databaseDirectory = QDir(root).filePath(QStringLiteral("data"));
  QDir().mkpath(environment.databaseDirectory);
  environment.preferencesPath = QDir(root).filePath(QStringLiteral("preferences.ini"));
  environment.origin = CloudOrigin::parse(QString());
  environment.makeKeyValueStore = [failUserIdReads] {
    return std::make_shared<TestKeyring>(failUserIdReads);
  };
  environment.makeNotifier = [] { return std::make_unique<SilentNotifier>(); };
  environment.clock = std::make_shared<SystemClock>();
  environment.makeSyncCoordinator = [journal](AccountServices&) {
    return std::make_shared<JournalCoordinator>(journal);
  };
  environment.makeLanSync = [journal](AccountServices&) { return std::make_shared<JournalLanSync>(journal); };
  environment.makeDesktopWindow = [journal](AccountServices&) {
    return std::make_shared<JournalWindow>(journal);
  };
  return environment;
}

}  // namespace quelta::test
