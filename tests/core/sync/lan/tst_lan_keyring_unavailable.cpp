/*
 * Runs three steps that touch the keyring and checks that a store that cannot be reached surfaces
 * as KeyValueStoreUnavailable instead of being swallowed. The data table pairs each coroutine with
 * the store operation it should fail in. The test method runs the coroutine on a fresh store and
 * compares the exception's operation with the table.
 */
#include "core/storage/secure_key_value_store.h"
#include "core/sync/lan/lan_identity_service.h"
#include "core/sync/lan/trusted_devices_store.h"

#include "support/wait.h"

#include <QTest>

#include <functional>

using namespace quelta;

using LanStep = std::function<QCoro::Task<void>(KeyValueStore&)>;
// Lets QTest carry the step through a data column, which holds its values as meta types.
Q_DECLARE_METATYPE(LanStep)

namespace {

QCoro::Task<void> loadIdentity(KeyValueStore& store) {
  LanIdentityService identity(store);
  // The service lives in this coroutine's frame, so it outlasts the task awaited below.
  auto loading = identity.keyPair();
  co_await loading;
}

QCoro::Task<void> askTrust(KeyValueStore& store) {
  TrustedDevicesStore trusted(store, QStringLiteral("user-1"));
  auto asking = trusted.isTrusted(QStringLiteral("peer"), QStringLiteral("key"));
  co_await asking;
}

QCoro::Task<void> pair(KeyValueStore& store) {
  TrustedDevicesStore trusted(store, std::nullopt);
  // Adding reads the stored list first, so the operation expected to fail is a read.
  auto adding =
      trusted.add(TrustedDevice{QStringLiteral("peer"), QString(), QStringLiteral("key"), std::nullopt});
  co_await adding;
}

}  // namespace

// Without a secret service LAN sync cannot start: every step that needs the keyring says why.
class TestLanKeyringUnavailable : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyStepReportsTheStoreUnavailable_data() {
    QTest::addColumn<LanStep>("step");
    QTest::addColumn<QString>("operation");
    // The explicit LanStep matters: a bare function would not match the column's type.
    QTest::newRow("identity") << LanStep(loadIdentity) << QStringLiteral("read(lan_static_key_seed)");
    QTest::newRow("trust check") << LanStep(askTrust) << QStringLiteral("read(lan_trusted_devices)");
    QTest::newRow("pairing") << LanStep(pair) << QStringLiteral("read(lan_trusted_devices)");
  }
  void everyStepReportsTheStoreUnavailable() {
    QFETCH(LanStep, step);
    QFETCH(QString, operation);
    SecureKeyValueStore store(QStringLiteral("QueltaTestNoBus"));
    try {
      // Passes only where the store's read throws.
      test::wait(step(store));
      QFAIL("the step succeeded without a secret service");
    } catch (const KeyValueStoreUnavailable& e) {
      QCOMPARE(e.operation(), operation);
      QVERIFY(!e.cause().isEmpty());
    }
  }
};

QTEST_GUILESS_MAIN(TestLanKeyringUnavailable)
#include "tst_lan_keyring_unavailable.moc"
