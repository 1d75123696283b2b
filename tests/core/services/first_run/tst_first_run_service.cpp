/*
 * Runs the first-run flags and the developer-mode switch against a real INI file in a temporary
 * directory, with an in-memory store holding the credentials. A second service object built on the
 * same path plays the part of the next program start, since it can know only what the file and the
 * store kept. The purge comes before the welcome question: on a fresh install it is the purge that
 * turns the welcome flag on.
 */
#include "core/services/first_run/first_run_service.h"
#include "core/storage/in_memory_key_value_store.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

class TestFirstRunService : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString path() const { return dir_.filePath(u"preferences.ini"_s); }

 private Q_SLOTS:
  // Qt Test calls this after each test. A has-run marker left in the file would make the next test
  // look like a later start, and its purge would skip the wipe.
  void cleanup() { QFile::remove(path()); }

  void aFreshInstallWipesTheStoreAndAsksForTheWelcome() {
    auto store = std::make_shared<InMemoryKeyValueStore>();
    store->values.insert(KeyValueKeys::accessToken, u"left over"_s);
    store->values.insert(KeyValueKeys::userId, u"u1"_s);
    {
      FirstRunService service(store, path());
      test::wait(service.purgeStaleCredentialsOnFreshInstall());
      QVERIFY(store->values.isEmpty());
      QVERIFY(test::wait(service.needsWelcome()));
    }
    // The second start leaves the store alone.
    store->values.insert(KeyValueKeys::userId, u"u2"_s);
    FirstRunService again(store, path());
    test::wait(again.purgeStaleCredentialsOnFreshInstall());
    QCOMPARE(store->values.value(KeyValueKeys::userId), u"u2"_s);
    QVERIFY(test::wait(again.needsWelcome()));
  }

  void aFailedWipeIsTriedAgainAtTheNextStart() {
    auto store = std::make_shared<InMemoryKeyValueStore>();
    store->values.insert(KeyValueKeys::refreshToken, u"r"_s);
    store->unavailable = true;
    FirstRunService service(store, path());
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreUnavailable,
                             test::wait(service.purgeStaleCredentialsOnFreshInstall()));
    // The marker may be saved only after the wipe has succeeded. Were it saved first, the next
    // service would take itself for a second start and leave "r" in the store.
    QVERIFY(!QSettings(path(), QSettings::IniFormat).contains(u"has_run_before"_s));
    store->unavailable = false;
    FirstRunService next(store, path());
    test::wait(next.purgeStaleCredentialsOnFreshInstall());
    QVERIFY(store->values.isEmpty());
  }

  void theWelcomeFlagChangesAtOnceAndLasts() {
    auto store = std::make_shared<InMemoryKeyValueStore>();
    FirstRunService service(store, path());
    test::wait(service.purgeStaleCredentialsOnFreshInstall());
    QVERIFY(test::wait(service.needsWelcome()));
    test::wait(service.markWelcomeCompleted());
    QVERIFY(!test::wait(service.needsWelcome()));
    // A new service has no remembered answer, so this reads what was saved to the file.
    QVERIFY(!test::wait(FirstRunService(store, path()).needsWelcome()));
    // A full data reset asks for the welcome again.
    test::wait(service.resetWelcome());
    QVERIFY(test::wait(FirstRunService(store, path()).needsWelcome()));
  }

  void theWelcomeFlagIsReadOncePerService() {
    FirstRunService service(std::make_shared<InMemoryKeyValueStore>(), path());
    // No purge has run here, so the file holds no flag, and a missing flag reads as false.
    QVERIFY(!test::wait(service.needsWelcome()));
    // The value changes behind the service's back; it still answers false because it keeps its
    // first reading.
    QSettings(path(), QSettings::IniFormat).setValue(u"needs_welcome_setup"_s, true);
    QVERIFY(!test::wait(service.needsWelcome()));
  }

  void developerModeIsOffUntilSetAndKeepsItsValue() {
    DeveloperModeService service(path());
    QVERIFY(!test::wait(service.isEnabled()));
    test::wait(service.setEnabled(true));
    QVERIFY(test::wait(DeveloperModeService(path()).isEnabled()));
  }

  void anUnwritablePreferencesFileIsReported() {
    // A directory in place of the file cannot be written.
    QVERIFY(QDir(dir_.path()).mkpath(u"blocked.ini"_s));
    DeveloperModeService blocked(dir_.filePath(u"blocked.ini"_s));
    QVERIFY_THROWS_EXCEPTION(PreferencesUnavailable, test::wait(blocked.setEnabled(true)));
  }
};

QTEST_GUILESS_MAIN(TestFirstRunService)
#include "tst_first_run_service.moc"
