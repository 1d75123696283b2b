#include "app/app_fonts.h"
#include "app/bootstrap/app_runtime.h"
#include "app_test_environment.h"
#include "core/database/database_files.h"
#include "core/services/backup/backup_service.h"
#include "core/storage/secure_key_value_store.h"
#include "support/wait.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QVariantMap>

#include <sqlite3.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Quelta_AppPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// The backup file dialogs as a user who always picks one file of the home answers them: the platform's
// dialog is not part of what the journeys drive.
class HomeBackupDialogs final : public BackupFileDialogs {
 public:
  QString path;

  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QString) override { co_return path; }
  QCoro::Task<std::optional<ChosenFile>> openFile(QString, QString) override {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      co_return std::nullopt;
    co_return ChosenFile{file.readAll()};
  }
};

// Starts, stops and restarts the app as main() does over a temporary home of its own and the real
// keyring of the test session; the journeys make the window over `shell` themselves.
class JourneyHost : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* shell READ shell NOTIFY shellChanged)
  Q_PROPERTY(QString backupPath READ backupPath NOTIFY shellChanged)

 public:
  ~JourneyHost() override { stop(); }

  QObject* shell() const { return runtime_ ? &runtime_->shell() : nullptr; }
  QString backupPath() const { return dialogs_.path; }

  // A new home: no files and nothing in the keyring, as after a fresh install.
  Q_INVOKABLE bool startFresh() {
    stop();
    home_ = std::make_unique<QTemporaryDir>();
    ++homes_;
    dialogs_.path = QDir(home_->path()).filePath(u"backup.json"_s);
    return start();
  }

  // The next start of the app over the same home.
  Q_INVOKABLE bool restart() {
    stop();
    return start();
  }

  Q_INVOKABLE void stop() {
    if (!runtime_)
      return;
    runtime_->shutdown();
    runtime_.reset();
    Q_EMIT shellChanged();
  }

  // The stored file's text, for comparing what the screens wrote.
  Q_INVOKABLE QString readFile(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // The rows a read-only query gives on the guest's store file, each column by its name (null as an
  // undefined value), so a journey sees what was written rather than what the screens hold.
  Q_INVOKABLE QVariantList queryStore(const QString& sql) const {
    QVariantList rows;
    if (!home_)
      return rows;
    const QString path = DatabaseFiles::guestStorePath(QDir(home_->path()).filePath(u"data"_s));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        QVariantMap row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
          const QString name = QString::fromUtf8(sqlite3_column_name(statement, i));
          switch (sqlite3_column_type(statement, i)) {
            case SQLITE_NULL:
              row.insert(name, QVariant());
              break;
            case SQLITE_INTEGER:
              row.insert(name, qint64(sqlite3_column_int64(statement, i)));
              break;
            case SQLITE_FLOAT:
              row.insert(name, sqlite3_column_double(statement, i));
              break;
            default:
              row.insert(name,
                         QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
          }
        }
        rows.append(row);
      }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
  }

 Q_SIGNALS:
  void shellChanged();

 private:
  bool start() {
    AccountEnvironment environment = test::testEnvironment(home_->path(), std::make_shared<test::Journal>());
    // Each home has a keyring service of its own, so no entry of an earlier journey is found.
    const QString service = test::testKeyringName() + u'-' + QString::number(homes_);
    environment.makeKeyValueStore = [service] { return std::make_shared<SecureKeyValueStore>(service); };
    environment.backupDialogs = &dialogs_;
    runtime_ = std::make_unique<AppRuntime>(std::move(environment));
    Q_EMIT shellChanged();
    return test::wait(runtime_->shell().start());
  }

  std::unique_ptr<QTemporaryDir> home_;
  int homes_ = 0;
  HomeBackupDialogs dialogs_;
  std::unique_ptr<AppRuntime> runtime_;
};

class Setup : public QObject {
  Q_OBJECT

  JourneyHost host_;

 public Q_SLOTS:
  void applicationAvailable() { QQuickStyle::setStyle(u"Basic"_s); }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(u"qrc:/qt/qml"_s);
    engine->rootContext()->setContextProperty(u"loadedFontFamily"_s, loadBundledFonts());
    engine->rootContext()->setContextProperty(u"host"_s, &host_);
    const QString shots = QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshots/journeys"_s);
    QDir().mkpath(shots);
    engine->rootContext()->setContextProperty(u"screenshotDir"_s, shots);
  }

  void cleanupTestCase() { host_.stop(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_journeys, Setup)

#include "tst_journeys.moc"
