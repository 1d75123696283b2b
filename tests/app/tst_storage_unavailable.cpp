#include "app/app_fonts.h"
#include "app/bootstrap/app_runtime.h"
#include "app_test_environment.h"
#include "support/wait.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Quelta_AppPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

QStringList& logLines() {
  static QStringList lines;
  return lines;
}

void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) {
  logLines() << message;
}

QQuickItem* findItem(QQuickWindow* window, const QString& name) {
  return window->findChild<QQuickItem*>(name);
}

}  // namespace

// The start on a session without a keyring: the storage screen, then "Try again" once a keyring has
// appeared on the session bus. The test has a bus of its own (main() starts it), so the keyring of the
// test session is not on it.
class TestStorageUnavailable : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  QProcess keyring_;

 private Q_SLOTS:
  void initTestCase() { qInstallMessageHandler(captureLog); }

  void cleanupTestCase() {
    qInstallMessageHandler(nullptr);
    keyring_.kill();
    keyring_.waitForFinished();
  }

  void theStorageScreenShowsUntilTheKeyringAppears() {
    auto journal = std::make_shared<test::Journal>();
    AppRuntime runtime(test::testEnvironment(home_.path(), journal));
    QVERIFY(!test::wait(runtime.shell().start()));
    QCOMPARE(runtime.shell().phase(), AppShell::Phase::StorageUnavailable);
    QVERIFY(logLines().join(u'\n').contains(u"Failed to initialize dependencies"_s));

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    engine.setInitialProperties({{u"shell"_s, QVariant::fromValue(&runtime.shell())}});
    engine.load(QUrl(u"qrc:/qt/qml/Quelta/App/qml/Main.qml"_s));
    QCOMPARE(engine.rootObjects().size(), 1);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    window->resize(900, 640);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QQuickItem* retry = findItem(window, u"storageRetry"_s);
    QVERIFY(retry);
    QTRY_VERIFY(retry->isVisible() && retry->width() > 0);
    const QString shots = QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshots"_s);
    QDir().mkpath(shots);
    QVERIFY(window->grabWindow().save(QDir(shots).filePath(u"storage_unavailable.png"_s)));

    // A retry while there is still no keyring shows the screen again.
    QTest::mouseClick(window, Qt::LeftButton, {},
                      retry->mapToScene(retry->boundingRect().center()).toPoint());
    QTRY_VERIFY(!runtime.shell().retrying());
    QCOMPARE(runtime.shell().phase(), AppShell::Phase::StorageUnavailable);

    startKeyring();
    retry = findItem(window, u"storageRetry"_s);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      retry->mapToScene(retry->boundingRect().center()).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(runtime.shell().phase(), AppShell::Phase::Ready, 15000);
    QVERIFY(runtime.bootstrap().services());
    QTRY_VERIFY(findItem(window, u"routerStack"_s) != nullptr);
    // A fresh installation without an account lands on the sign-in path.
    QQuickItem* stack = findItem(window, u"routerStack"_s);
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    auto* page = stack->property("currentItem").value<QQuickItem*>();
    QVERIFY(page);
    QCOMPARE(page->property("title").toString(), u"Sign in"_s);
    QVERIFY(findItem(window, u"guestButton"_s));
    QVERIFY(window->grabWindow().save(QDir(shots).filePath(u"after_retry.png"_s)));
    // The shell's splash has played out before the window goes.
    QTRY_VERIFY_WITH_TIMEOUT(!findItem(window, u"splashLogo"_s), 5000);
    runtime.shutdown();
  }

 private:
  // An unlocked keyring on this test's bus, with its files and sockets in the test's own home.
  void startKeyring() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QDir(home_.path()).mkpath(u"runtime"_s);
    environment.insert(u"HOME"_s, home_.path());
    environment.insert(u"XDG_RUNTIME_DIR"_s, home_.filePath(u"runtime"_s));
    keyring_.setProcessEnvironment(environment);
    keyring_.start(u"gnome-keyring-daemon"_s, {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s});
    QVERIFY(keyring_.waitForStarted());
    keyring_.write("quelta-test-keyring");
    keyring_.closeWriteChannel();
    QTRY_VERIFY_WITH_TIMEOUT(
        QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.freedesktop.secrets"_s).value(),
        10000);
  }
};

int main(int argc, char* argv[]) {
  // A bus of this test alone, in place of the session's. It starts no services on demand, so a
  // missing keyring is reported at once.
  QTemporaryDir busDir;
  const QString config = busDir.filePath(u"bus.conf"_s);
  {
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
      return 2;
    file.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
        "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
  }
  QProcess bus;
  bus.start(u"dbus-daemon"_s, {u"--config-file="_s + config, u"--nofork"_s, u"--print-address=1"_s});
  if (!bus.waitForStarted() || !bus.waitForReadyRead(5000))
    return 2;
  const QByteArray address = bus.readLine().trimmed();
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);

  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(u"Basic"_s);
  loadBundledFonts();
  TestStorageUnavailable test;
  const int result = QTest::qExec(&test, argc, argv);
  bus.terminate();
  bus.waitForFinished();
  return result;
}

#include "tst_storage_unavailable.moc"
