#include "core/storage/secure_key_value_store.h"

#include <QCoreApplication>
#include "support/wait.h"

#include <QTest>

using namespace quelta;

namespace {

// The sign-out keeps the LAN identity and trusted peers: read them, delete all, write back what existed.
QCoro::Task<void> signOutSequence(KeyValueStore& store) {
  const auto seed = co_await store.read(KeyValueKeys::lanStaticKeySeed);
  const auto trusted = co_await store.read(KeyValueKeys::lanTrustedDevices);
  co_await store.deleteAll();
  if (seed)
    co_await store.write(KeyValueKeys::lanStaticKeySeed, *seed);
  if (trusted)
    co_await store.write(KeyValueKeys::lanTrustedDevices, *trusted);
}

QCoro::Task<QStringList> keysWithValues(KeyValueStore& store) {
  QStringList present;
  for (const QString& key : KeyValueKeys::all()) {
    if (co_await store.read(key))
      present.append(key);
  }
  co_return present;
}

}  // namespace

class TestSecureStore : public QObject {
  Q_OBJECT

 private:
  // A service of its own per run, so nothing of the user's entries can be touched.
  SecureKeyValueStore store_{QStringLiteral("QueltaTest-%1").arg(QCoreApplication::applicationPid())};

 private Q_SLOTS:
  void init() { test::wait(store_.deleteAll()); }

  void readOfAKeyNeverWrittenIsNone() { QVERIFY(!test::wait(store_.read(KeyValueKeys::deviceId))); }

  void writeReplacesTheValue() {
    test::wait(store_.write(KeyValueKeys::userId, QStringLiteral("user-1")));
    test::wait(store_.write(KeyValueKeys::userId, QStringLiteral("user-2 \u00e9\u4e2d")));
    QCOMPARE(test::wait(store_.read(KeyValueKeys::userId)),
             std::optional(QStringLiteral("user-2 \u00e9\u4e2d")));
  }

  void overlappingCallsRunOneAtATime() {
    // Started without waiting in between: each must still see the one before it finished.
    auto write = store_.write(KeyValueKeys::syncMode, QStringLiteral("lan"));
    auto read = store_.read(KeyValueKeys::syncMode);
    auto rewrite = store_.write(KeyValueKeys::syncMode, QStringLiteral("hybrid"));
    auto reread = store_.read(KeyValueKeys::syncMode);
    test::wait(std::move(write));
    QCOMPARE(test::wait(std::move(read)), std::optional(QStringLiteral("lan")));
    test::wait(std::move(rewrite));
    QCOMPARE(test::wait(std::move(reread)), std::optional(QStringLiteral("hybrid")));

    // A call of several jobs is one turn too: a write sent while the removal of every key runs comes
    // after all of it, not between two of its jobs, where a later removal would undo it.
    const QString last = KeyValueKeys::all().last();
    auto removal = store_.deleteAll();
    auto writeDuringRemoval = store_.write(last, QStringLiteral("kept"));
    test::wait(std::move(removal));
    test::wait(std::move(writeDuringRemoval));
    QCOMPARE(test::wait(store_.read(last)), std::optional(QStringLiteral("kept")));
  }

  void signOutKeepsOnlyTheLanKeysThatHadValues_data() {
    QTest::addColumn<bool>("withSeed");
    QTest::addColumn<bool>("withTrusted");
    QTest::newRow("both") << true << true;
    QTest::newRow("seed only") << true << false;
    QTest::newRow("trusted only") << false << true;
    QTest::newRow("neither") << false << false;
  }
  void signOutKeepsOnlyTheLanKeysThatHadValues() {
    QFETCH(bool, withSeed);
    QFETCH(bool, withTrusted);
    for (const QString& key : KeyValueKeys::all()) {
      const bool isSeed = key == KeyValueKeys::lanStaticKeySeed;
      const bool isTrusted = key == KeyValueKeys::lanTrustedDevices;
      if ((isSeed && !withSeed) || (isTrusted && !withTrusted))
        continue;
      test::wait(store_.write(key, key + QStringLiteral("-value")));
    }
    test::wait(signOutSequence(store_));
    QStringList expected;
    if (withSeed)
      expected.append(KeyValueKeys::lanStaticKeySeed);
    if (withTrusted)
      expected.append(KeyValueKeys::lanTrustedDevices);
    QCOMPARE(test::wait(keysWithValues(store_)), expected);
  }

  void cleanupTestCase() { test::wait(store_.deleteAll()); }
};

QTEST_GUILESS_MAIN(TestSecureStore)
#include "tst_secure_store.moc"
