#include "app/app_fonts.h"
#include "app/bootstrap/app_runtime.h"
#include "app/di/sync_wiring.h"
#include "app_test_environment.h"
#include "core/database/database_files.h"
#include "core/services/backup/backup_service.h"
#include "core/storage/secure_key_value_store.h"
#include "features/knowledge_base/data/knowledge_repository.h"
#include "support/cloud_test_server.h"
#include "support/wait.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSet>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QVariantMap>

#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Quelta_AppPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// The backup file dialogs as a user who always picks one file of the home answers them: the platform's
// dialog is not part of what the journeys drive.
class HomeBackupDialogs final : public BackupFileDialogs {
 public:
  QString path;

  // A copy: `co_return` of a member of another type than the task's moves from it.
  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QString) override {
    co_return std::optional<QString>(path);
  }
  QCoro::Task<std::optional<ChosenFile>> openFile(QString, QString) override {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      co_return std::nullopt;
    co_return ChosenFile{file.readAll()};
  }
};

// Which device of a journey this process is: the journey itself, or the second device that a journey of
// two devices starts as a process of its own (QUELTA_JOURNEY_DEVICE=second).
static QString deviceRole() {
  const QString role = qEnvironmentVariable("QUELTA_JOURNEY_DEVICE");
  return role.isEmpty() ? u"first"_s : role;
}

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

  // The app and the cloud service both end while the application object still exists.
  void shutdown() {
    stop();
    cloud_.reset();
  }

  // The stored file's text, for comparing what the screens wrote.
  Q_INVOKABLE QString readFile(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // The stored document of the page titled `title` in the active workspace (empty when there is none), as
  // the editor saved it or sync applied it.
  Q_INVOKABLE QString storedPage(const QString& title) {
    AccountServices* services = runtime_ ? runtime_->bootstrap().services() : nullptr;
    if (!services)
      return {};
    const Result<QList<KnowledgeItem>> items = test::wait(services->knowledgeRepository()->getItems());
    if (!items)
      return {};
    for (const KnowledgeItem& item : *items) {
      if (item.title == title)
        return item.content;
    }
    return {};
  }

  // The animations of `window` that run (and the now dots' pulses, which step on a timer of their own), each
  // as its kind and the five objects it sits under, for a journey's failure message: what keeps a window
  // drawing that should stand still.
  Q_INVOKABLE QStringList runningAnimations(QQuickWindow* window) const {
    QStringList found;
    if (!window)
      return found;
    // The objects the window made and those under each item of the scene: not every item of the scene (a
    // popup's, a view's delegate) descends from the window as an object.
    QList<QObject*> objects = window->findChildren<QObject*>();
    QList<QQuickItem*> items{window->contentItem()};
    while (!items.isEmpty()) {
      QQuickItem* item = items.takeLast();
      objects.append(item->children());
      items.append(item->childItems());
    }
    QSet<QObject*> seen;
    for (QObject* object : objects) {
      if (seen.contains(object) ||
          !(object->inherits("QQuickAbstractAnimation") || object->inherits("quelta::NowPulse")) ||
          !object->property("running").toBool())
        continue;
      seen.insert(object);
      QString place = QString::fromLatin1(object->metaObject()->className());
      int depth = 0;
      for (QObject* at = object->parent(); at && depth < 5; at = at->parent(), ++depth) {
        const QString name = at->objectName();
        place += u" < "_s + (name.isEmpty() ? QString::fromLatin1(at->metaObject()->className()) : name);
      }
      found.append(place);
    }
    return found;
  }

  // The local cloud service for this process's journeys, started on first use; answers its origin.
  Q_INVOKABLE QString startCloudServer() {
    if (!cloud_)
      cloud_ = std::make_unique<test::CloudTestServer>();
    return cloud_->origin();
  }

  // The next starts run the app's own cloud sync against `origin` (empty: no cloud) and its LAN sync,
  // found over multicast DNS on loopback at `discoveryPort`: a port of the journey's own, so other
  // programs that browse loopback are not its peers.
  Q_INVOKABLE void syncWith(const QString& origin, int discoveryPort) {
    syncing_ = true;
    origin_ = origin;
    discoveryPort_ = quint16(discoveryPort);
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
    using namespace std::chrono_literals;
    AccountEnvironment environment = test::testEnvironment(home_->path(), std::make_shared<test::Journal>());
    // Each home has a keyring service of its own, so no entry of an earlier journey (or of the other
    // device of this one) is found.
    const QString service = test::testKeyringName() + u'-' + deviceRole() + u'-' + QString::number(homes_);
    environment.makeKeyValueStore = [service] { return std::make_shared<SecureKeyValueStore>(service); };
    environment.backupDialogs = &dialogs_;
    if (syncing_) {
      environment.origin = CloudOrigin::parse(origin_);
      SyncWiring wiring;
      wiring.lanStartDelay = 200ms;
      wiring.discovery.interfaceName = u"lo"_s;
      wiring.discovery.multicastTtl = 0;
      wiring.discovery.port = discoveryPort_;
      wiring.discovery.firstRequery = 500ms;
      wiring.lan.transport.listenAddress = QHostAddress(QHostAddress::LocalHost);
      wiring.lan.broadcastDelay = 100ms;
      wiring.lan.browseDelay = 100ms;
      wiring.lan.firstDialDelay = 300ms;
      wiring.lan.dialRetry = 1s;
      // Both processes share a loaded machine with other tests.
      wiring.lan.pairingWait = 30s;
      environment.makeSyncCoordinator = [wiring](AccountServices& services) {
        return makeAccountCloudSync(services, wiring);
      };
      environment.makeLanSync = [wiring](AccountServices& services) {
        return makeAccountLanSync(services, wiring);
      };
    }
    runtime_ = std::make_unique<AppRuntime>(std::move(environment));
    Q_EMIT shellChanged();
    return test::wait(runtime_->shell().start());
  }

  std::unique_ptr<QTemporaryDir> home_;
  int homes_ = 0;
  HomeBackupDialogs dialogs_;
  std::unique_ptr<test::CloudTestServer> cloud_;
  bool syncing_ = false;
  QString origin_;
  quint16 discoveryPort_ = 0;
  std::unique_ptr<AppRuntime> runtime_;
};

// Lines between the journey and its second device: the journey writes a step as a line of JSON to the
// second device's input ({"name", "args"}), the second device writes the step's answer as a line of its
// output ({"value"} or {"error"}). The second device's test log goes to a file, so its output carries
// these lines alone; a prefix still sets them apart from anything else written there.
constexpr QByteArrayView kLinePrefix = "@@step ";

// The journey's side: the second device as a process of its own, the same program in its second role,
// with its own home, its own keyring entries and its own window.
class SecondDevice : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool running READ running NOTIFY changed)
  Q_PROPERTY(bool answered READ answered NOTIFY changed)

 public:
  ~SecondDevice() override { stop(); }

  bool running() const { return process_ && process_->state() != QProcess::NotRunning; }
  bool answered() const { return !answers_.isEmpty(); }

  Q_INVOKABLE bool start() {
    stop();
    logDir_ = std::make_unique<QTemporaryDir>();
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QUELTA_JOURNEY_DEVICE"_s, u"second"_s);
    process_->setProcessEnvironment(environment);
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(process_.get(), &QProcess::readyReadStandardOutput, this, &SecondDevice::readAnswers);
    connect(process_.get(), &QProcess::finished, this, &SecondDevice::changed);
    process_->start(QCoreApplication::applicationFilePath(),
                    {u"SecondDevice::test_device"_s, u"-o"_s, logPath() + u",txt"_s});
    const bool started = process_->waitForStarted(20000);
    Q_EMIT changed();
    return started;
  }

  // Asks the second device to run one of its journey functions with these arguments.
  Q_INVOKABLE void send(const QString& name, const QVariantList& args) {
    if (!running())
      return;
    const QVariantMap step{{u"name"_s, name}, {u"args"_s, args}};
    process_->write(QJsonDocument::fromVariant(step).toJson(QJsonDocument::Compact) + '\n');
  }

  // The oldest answer not taken yet.
  Q_INVOKABLE QVariantMap takeAnswer() {
    const QVariantMap answer = answers_.isEmpty() ? QVariantMap() : answers_.takeFirst();
    Q_EMIT changed();
    return answer;
  }

  // What the second device's test wrote, for the journey's failure message.
  Q_INVOKABLE QString log() const {
    QFile file(logPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // Ends the second device's test (it closes its window and app) and waits for the process.
  Q_INVOKABLE void stop() {
    if (!process_)
      return;
    if (running()) {
      send(u"quit"_s, {});
      process_->closeWriteChannel();
      if (!process_->waitForFinished(60000)) {
        process_->kill();
        process_->waitForFinished(5000);
      }
    }
    process_.reset();
    Q_EMIT changed();
  }

 Q_SIGNALS:
  void changed();

 private:
  QString logPath() const {
    return logDir_ ? QDir(logDir_->path()).filePath(u"second-device.txt"_s) : QString();
  }

  void readAnswers() {
    pending_ += process_->readAllStandardOutput();
    qsizetype end = 0;
    while ((end = pending_.indexOf('\n')) >= 0) {
      const QByteArray line = pending_.left(end);
      pending_.remove(0, end + 1);
      const qsizetype at = line.indexOf(kLinePrefix);
      if (at < 0)
        continue;
      answers_.append(QJsonDocument::fromJson(line.mid(at + kLinePrefix.size())).toVariant().toMap());
    }
    Q_EMIT changed();
  }

  std::unique_ptr<QTemporaryDir> logDir_;
  std::unique_ptr<QProcess> process_;
  QByteArray pending_;
  QList<QVariantMap> answers_;
};

// The second device's side: the steps the journey sends on standard input, and their answers on standard
// output. Inactive in the journey's own process.
class DeviceLink : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool active READ active CONSTANT)
  Q_PROPERTY(bool hasStep READ hasStep NOTIFY changed)

 public:
  explicit DeviceLink(bool active) : active_(active) {}

  // Made once the application exists: the setup object, and so this link, is made before it.
  void listen() {
    if (!active_ || input_)
      return;
    input_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(input_.get(), &QSocketNotifier::activated, this, &DeviceLink::readSteps);
  }

  bool active() const { return active_; }
  bool hasStep() const { return !steps_.isEmpty(); }

  // The oldest step not taken yet: {"name", "args"}. An ended input reads as "quit": the journey is gone.
  Q_INVOKABLE QVariantMap takeStep() {
    const QVariantMap step = steps_.isEmpty() ? QVariantMap() : steps_.takeFirst();
    Q_EMIT changed();
    return step;
  }

  Q_INVOKABLE void answer(const QVariant& value) { write(QVariantMap{{u"value"_s, value}}); }
  Q_INVOKABLE void answerError(const QString& message) { write(QVariantMap{{u"error"_s, message}}); }

 Q_SIGNALS:
  void changed();

 private:
  void readSteps() {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      input_->setEnabled(false);
      steps_.append(QVariantMap{{u"name"_s, u"quit"_s}, {u"args"_s, QVariantList()}});
      Q_EMIT changed();
      return;
    }
    pending_.append(buffer, n);
    qsizetype end = 0;
    while ((end = pending_.indexOf('\n')) >= 0) {
      steps_.append(QJsonDocument::fromJson(pending_.left(end)).toVariant().toMap());
      pending_.remove(0, end + 1);
    }
    Q_EMIT changed();
  }

  void write(const QVariantMap& answer) {
    const QByteArray line =
        kLinePrefix.toByteArray() + QJsonDocument::fromVariant(answer).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
  }

  bool active_;
  std::unique_ptr<QSocketNotifier> input_;
  QByteArray pending_;
  QList<QVariantMap> steps_;
};

class Setup : public QObject {
  Q_OBJECT

  JourneyHost host_;
  SecondDevice second_;
  DeviceLink link_{deviceRole() == u"second"_s};

 public Q_SLOTS:
  void applicationAvailable() {
    QQuickStyle::setStyle(u"Basic"_s);
    link_.listen();
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(u"qrc:/qt/qml"_s);
    engine->rootContext()->setContextProperty(u"loadedFontFamily"_s, loadBundledFonts());
    engine->rootContext()->setContextProperty(u"host"_s, &host_);
    engine->rootContext()->setContextProperty(u"secondDevice"_s, &second_);
    engine->rootContext()->setContextProperty(u"deviceLink"_s, &link_);
    const QString shots = QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshots/journeys"_s);
    QDir().mkpath(shots);
    engine->rootContext()->setContextProperty(u"screenshotDir"_s, shots);
  }

  void cleanupTestCase() {
    second_.stop();
    host_.shutdown();
  }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_journeys, Setup)

#include "tst_journeys.moc"
