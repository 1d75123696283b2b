/*
 * Runs read, write and deleteAll on a SecureKeyValueStore where no secret service answers, and
 * expects KeyValueStoreUnavailable from each. The data function pairs a coroutine lambda with the
 * operation text the exception should carry; the one test body runs a row and compares the
 * exception's parts.
 */
#include "core/storage/secure_key_value_store.h"

#include "support/wait.h"

#include <QTest>

#include <functional>

using namespace quelta;

// Lets the function type travel through a test data column and QFETCH; Operation below is an alias
// of the same type, so this declaration serves it.
Q_DECLARE_METATYPE(std::function<QCoro::Task<void>(KeyValueStore&)>)

using Operation = std::function<QCoro::Task<void>(KeyValueStore&)>;

class TestSecureStoreUnavailable : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyOperationRaisesUnavailable_data() {
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("operationText");
    QTest::newRow("read") << Operation([](KeyValueStore& s) -> QCoro::Task<void> {
      co_await s.read(KeyValueKeys::deviceId);
    }) << QStringLiteral("read(device_id)");
    QTest::newRow("write") << Operation([](KeyValueStore& s) -> QCoro::Task<void> {
      co_await s.write(KeyValueKeys::syncEnabled, QStringLiteral("true"));
    }) << QStringLiteral("write(sync_enabled)");
    QTest::newRow("deleteAll") << Operation([](KeyValueStore& s) -> QCoro::Task<void> {
      co_await s.deleteAll();
    }) << QStringLiteral("deleteAll");
  }
  void everyOperationRaisesUnavailable() {
    QFETCH(Operation, operation);
    QFETCH(QString, operationText);
    SecureKeyValueStore store(QStringLiteral("QueltaTestNoBus"));
    try {
      test::wait(operation(store));
      QFAIL("the operation succeeded without a secret service");
    } catch (const KeyValueStoreUnavailable& e) {
      QCOMPARE(e.operation(), operationText);
      // The cause's wording is left open but must not be empty; for the read row the full text is
      // "KeyValueStoreUnavailable(read(device_id)): " followed by that cause.
      QVERIFY(!e.cause().isEmpty());
      QCOMPARE(e.text(), QStringLiteral("KeyValueStoreUnavailable(") + operationText + QStringLiteral("): ") +
                             e.cause());
      QCOMPARE(QString::fromUtf8(e.what()), e.text());
    }
  }
};

QTEST_GUILESS_MAIN(TestSecureStoreUnavailable)
#include "tst_secure_store_unavailable.moc"
