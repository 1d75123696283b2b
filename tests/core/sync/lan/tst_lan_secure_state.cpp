/*
 * Tests LanIdentityService and TrustedDevicesStore on a real SecureKeyValueStore: what they write,
 * what a second instance reads back, how they treat text they cannot read, and how a task ends
 * when its owner is destroyed first. A later start of the program is played by a new service or
 * store over the same key-value store. Where a read must still be pending, or must fail, after the
 * owner has gone, SlowReadStore takes the keyring's place. Each test method runs its tasks to
 * their end with test::wait, so a task not yet waited for may still be suspended.
 */
#include "core/storage/secure_key_value_store.h"
#include "core/sync/lan/lan_identity_service.h"
#include "core/sync/lan/trusted_devices_store.h"
#include "core/text/json_input.h"

#include "captured_log.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QTest>

#include <QCoroTimer>

#include <memory>

using namespace quelta;

namespace {

// Declared as optionals so that they match the column type of the account table without a
// conversion.
const std::optional<QString> userOne = QStringLiteral("user-1");
const std::optional<QString> userTwo = QStringLiteral("user-2");
const std::optional<QString> guest = std::nullopt;

// Gives the Base64 text of a 32-byte key made of one repeated character, so different fill
// characters give different keys.
QString keyText(char fill) {
  return QString::fromLatin1(QByteArray(32, fill).toBase64());
}

// The account is left empty here. add() records the account of the store it is called on, as the
// round trip below checks.
TrustedDevice device(const QString& id, char keyFill, const QString& name = QStringLiteral("Desk")) {
  return TrustedDevice{id, name, keyText(keyFill), std::nullopt};
}

// Answers every read on a later turn of the event loop with the same text, or fails it then.
class SlowReadStore final : public KeyValueStore {
 public:
  explicit SlowReadStore(QString text, bool fails = false) : text_(std::move(text)), fails_(fails) {}
  // The key is taken by value, so it lives in the coroutine's frame across the sleep. The store
  // object itself must outlive the read, because fails_ and text_ are looked at only afterwards.
  QCoro::Task<std::optional<QString>> read(QString key) override {
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    if (fails_)
      throw KeyValueStoreUnavailable(QStringLiteral("read(") + key + u')', QStringLiteral("locked"));
    std::optional<QString> copy = text_;
    co_return copy;
  }
  // Writes are dropped, so each later read still answers with the text given to the constructor.
  QCoro::Task<void> write(QString, QString) override { co_return; }
  QCoro::Task<void> deleteAll() override { co_return; }

 private:
  QString text_;
  bool fails_;
};

}  // namespace

Q_DECLARE_METATYPE(std::optional<QString>)

// The LAN identity and the trusted devices in the real keyring of the test session.
class TestLanSecureState : public QObject {
  Q_OBJECT

 private:
  // A service of its own per run, so nothing of the user's entries can be touched.
  SecureKeyValueStore store_{QStringLiteral("QueltaTest-%1").arg(QCoreApplication::applicationPid())};

  // Reads the entry directly, past the services and whatever they cache.
  std::optional<QString> stored(const QString& key) { return test::wait(store_.read(key)); }

 private Q_SLOTS:
  // QTest calls this before each test function and each data row, so no case sees entries of
  // another. The call in cleanupTestCase removes what the last one left in the keyring.
  void init() { test::wait(store_.deleteAll()); }
  void cleanupTestCase() { test::wait(store_.deleteAll()); }

  void firstKeyPairIsStoredAndKeptByLaterStarts() {
    LanIdentityService first(store_);
    // Two first calls at once use one key: the one that is stored.
    auto a = first.keyPair();
    // QCoro tasks start when they are called, so both calls are under way before either is waited
    // for.
    auto b = first.keyPair();
    const X25519KeyPair pairA = test::wait(std::move(a));
    const X25519KeyPair pairB = test::wait(std::move(b));
    QCOMPARE(pairA.publicKey, pairB.publicKey);
    // Later calls answer from the cache, which stays whole.
    QCOMPARE(test::wait(first.publicKey()), pairA.publicKey);
    QCOMPARE(test::wait(first.keyPair()).publicKey, pairA.publicKey);
    const auto seed = stored(KeyValueKeys::lanStaticKeySeed);
    QVERIFY(seed);
    // 32 bytes make 44 Base64 characters: 30 bytes give 40, and the last 2 give 4 with padding.
    // The next check shows that the stored seed is the private key itself.
    QCOMPARE(seed->size(), 44);
    QCOMPARE(QByteArray::fromBase64(seed->toLatin1()), pairA.privateKey.toByteArray());

    // A new service has nothing cached, so the same public key can only come from the stored seed,
    // which must stay as it was.
    LanIdentityService later(store_);
    QCOMPARE(test::wait(later.publicKey()), pairA.publicKey);
    QCOMPARE(stored(KeyValueKeys::lanStaticKeySeed), seed);
  }

  void unreadableSeedIsNeverReplaced_data() {
    QTest::addColumn<QString>("seed");
    QTest::newRow("not Base64") << QStringLiteral("not*base64*at*all");
    // Valid Base64, but it decodes to 16 bytes where a stored seed has 32.
    QTest::newRow("16 bytes") << QString::fromLatin1(QByteArray(16, 'k').toBase64());
  }
  void unreadableSeedIsNeverReplaced() {
    QFETCH(QString, seed);
    test::wait(store_.write(KeyValueKeys::lanStaticKeySeed, seed));
    LanIdentityService identity(store_);
    // A damaged seed is reported like an unavailable store. Writing a fresh one instead would
    // change the device's public key, and peers that stored the old key would no longer trust it.
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreUnavailable, test::wait(identity.keyPair()));
    QCOMPARE(stored(KeyValueKeys::lanStaticKeySeed), std::optional(seed));
  }

  void identityGoneWhileLoading() {
    auto identity = std::make_unique<LanIdentityService>(store_);
    auto loading = identity->keyPair();
    // The task has begun but has not been waited for. With its service destroyed, it must end in
    // LanServiceDisposed rather than deliver a key.
    identity.reset();
    QVERIFY_THROWS_EXCEPTION(LanServiceDisposed, test::wait(std::move(loading)));
  }

  // A read failing after the service went must not release the service's lock (ASan).
  void identityGoneWhileAFailingReadWaits() {
    SlowReadStore failing(QString(), true);
    auto identity = std::make_unique<LanIdentityService>(failing);
    auto loading = identity->keyPair();
    // The read throws KeyValueStoreUnavailable about 20 ms after this, yet the caller must get
    // LanServiceDisposed: the missing service takes precedence over the failed read.
    identity.reset();
    QVERIFY_THROWS_EXCEPTION(LanServiceDisposed, test::wait(std::move(loading)));
  }

  void devicesRoundTripInFirstAddedOrder() {
    TrustedDevicesStore trusted(store_, userOne);
    QVERIFY(test::wait(trusted.all()).isEmpty());
    QVERIFY(!test::wait(trusted.isKnownDevice(QStringLiteral("a"))));

    test::wait(trusted.add(device(QStringLiteral("a"), 'a')));
    test::wait(trusted.add(device(QStringLiteral("b"), 'b', QString())));
    test::wait(trusted.add(device(QStringLiteral("a"), 'c', QStringLiteral("Laptop"))));
    // The exact text is compared, so member names, their order and the account are a fixed format.
    // Adding "a" a second time replaced its name and key but kept its place before "b".
    QCOMPARE(
        stored(KeyValueKeys::lanTrustedDevices),
        std::optional(QStringLiteral("{\"a\":{\"device_id\":\"a\",\"name\":\"Laptop\",\"public_key\":\"%1\","
                                     "\"account\":\"user-1\"},\"b\":{\"device_id\":\"b\",\"name\":\"\","
                                     "\"public_key\":\"%2\",\"account\":\"user-1\"}}")
                          .arg(keyText('c'), keyText('b'))));

    TrustedDevicesStore reread(store_, userOne);
    const QList<TrustedDevice> all = test::wait(reread.all());
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0], (TrustedDevice{QStringLiteral("a"), QStringLiteral("Laptop"), keyText('c'), userOne}));
    QCOMPARE(all[1].deviceId, QStringLiteral("b"));
    QVERIFY(test::wait(reread.isTrusted(QStringLiteral("a"), keyText('c'))));
    QString oneCharOff = keyText('c');
    // The key text begins "Y2NjY2Nj", so the '2' at index 5 becomes 'A'. The condition guarantees
    // a different character whatever the key is.
    oneCharOff[5] = oneCharOff[5] == u'A' ? u'B' : u'A';
    QVERIFY(!test::wait(reread.isTrusted(QStringLiteral("a"), oneCharOff)));
    // This was the key of the first pairing of "a"; replacing it also ended its trust.
    QVERIFY(!test::wait(reread.isTrusted(QStringLiteral("a"), keyText('a'))));
    QVERIFY(test::wait(reread.isKnownDevice(QStringLiteral("a"))));

    test::wait(reread.remove(QStringLiteral("a")));
    // Removing an id that was never stored is no error and leaves the other entries alone.
    test::wait(reread.remove(QStringLiteral("never-paired")));
    QCOMPARE(test::wait(TrustedDevicesStore(store_, userOne).all()).size(), 1);
    QVERIFY(!test::wait(reread.isKnownDevice(QStringLiteral("a"))));
  }

  void trustBelongsToTheAccountOfThePairing_data() {
    QTest::addColumn<std::optional<QString>>("pairedUnder");
    QTest::addColumn<std::optional<QString>>("askedUnder");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("same account") << userOne << userOne << true;
    QTest::newRow("another account") << userOne << userTwo << false;
    QTest::newRow("account, then guest") << userOne << guest << false;
    QTest::newRow("guest, then guest") << guest << guest << true;
    // Having no account must stay distinct from an account whose id is the text "guest".
    QTest::newRow("guest, then a user named guest")
        << guest << std::optional(QStringLiteral("guest")) << false;
  }
  void trustBelongsToTheAccountOfThePairing() {
    QFETCH(std::optional<QString>, pairedUnder);
    QFETCH(std::optional<QString>, askedUnder);
    QFETCH(bool, trusted);
    // The temporary store lives until the end of the full expression, so it is still there while
    // wait runs its task.
    test::wait(TrustedDevicesStore(store_, pairedUnder).add(device(QStringLiteral("peer"), 'p')));
    TrustedDevicesStore now(store_, askedUnder);
    QCOMPARE(test::wait(now.isTrusted(QStringLiteral("peer"), keyText('p'))), trusted);
    // A device of another account is not known either, so it may pair here instead of being refused.
    QCOMPARE(test::wait(now.isKnownDevice(QStringLiteral("peer"))), trusted);
    // all() lists only the devices of the store's own account.
    QCOMPARE(test::wait(now.all()).size(), trusted ? 1 : 0);
    if (trusted)
      return;
    // Pairing it under this account moves it here.
    test::wait(now.add(device(QStringLiteral("peer"), 'q')));
    QVERIFY(test::wait(now.isTrusted(QStringLiteral("peer"), keyText('q'))));
    // Entries are keyed by device id alone, so a device belongs to one account at a time, and
    // pairing it elsewhere takes it from the earlier one.
    QVERIFY(!test::wait(TrustedDevicesStore(store_, pairedUnder).isKnownDevice(QStringLiteral("peer"))));
  }

  void unreadableEntriesAreLeftOut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("readable");
    QTest::addColumn<bool>("warned");
    const QString first = QStringLiteral(
        "\"one\":{\"device_id\":\"one\",\"name\":null,\"public_key\":\"k1\",\"account\":\"user-1\"}");
    // "three" is well formed and still not expected: reading stops at the first entry it cannot
    // use and keeps those before it.
    QTest::newRow("second lacks its key")
        << QStringLiteral("{") + first +
               QStringLiteral(
                   ",\"two\":{\"device_id\":\"two\",\"name\":\"x\",\"account\":\"user-1\"},"
                   "\"three\":{\"device_id\":\"three\",\"public_key\":\"k3\",\"account\":\"user-1\"}}")
        << QStringList{QStringLiteral("one")} << true;
    // A missing account is a parse failure that warns, not an entry passed over quietly as another
    // account's.
    QTest::newRow("entry without account")
        << QStringLiteral("{") + first +
               QStringLiteral(",\"two\":{\"device_id\":\"two\",\"name\":\"x\",\"public_key\":\"k2\"}}")
        << QStringList{QStringLiteral("one")} << true;
    QTest::newRow("name null") << QStringLiteral("{") + first + QStringLiteral("}")
                               << QStringList{QStringLiteral("one")} << false;
    QTest::newRow("not JSON") << QStringLiteral("{\"one\":") << QStringList{} << true;
    QTest::newRow("an array") << QStringLiteral("[]") << QStringList{} << true;
    // The limit holds for the whole text: the readable entry is not read either.
    QTest::newRow("nested deeper than the limit")
        << QStringLiteral("{") + first + QStringLiteral(",\"two\":") + QString(kMaxJsonNesting, u'[') +
               QString(kMaxJsonNesting, u']') + QStringLiteral("}")
        << QStringList{} << true;
  }
  void unreadableEntriesAreLeftOut() {
    QFETCH(QString, text);
    QFETCH(QStringList, readable);
    QFETCH(bool, warned);
    test::wait(store_.write(KeyValueKeys::lanTrustedDevices, text));
    test::CapturedLog log;
    TrustedDevicesStore trusted(store_, userOne);
    const QList<TrustedDevice> all = test::wait(trusted.all());
    QStringList ids;
    for (const TrustedDevice& d : all) {
      ids.append(d.deviceId);
      // The only entry that gets this far is "one", whose name is null, so a null name must read
      // as an empty string.
      QCOMPARE(d.name, QString());
    }
    QCOMPARE(ids, readable);
    QCOMPARE(log.mentions(QStringLiteral("Failed to parse trusted devices")), warned);
    // The next change writes back only what could be read.
    test::wait(trusted.remove(QStringLiteral("nobody")));
    TrustedDevicesStore reread(store_, userOne);
    QCOMPARE(test::wait(reread.all()).size(), readable.size());
  }

  void storeGoneWhileChanging() {
    auto trusted = std::make_unique<TrustedDevicesStore>(store_, userOne);
    auto adding = trusted->add(device(QStringLiteral("late"), 'l'));
    auto asking = trusted->isTrusted(QStringLiteral("late"), keyText('l'));
    // Unlike the identity service, a destroyed devices store does not make its tasks throw: the
    // add finishes quietly, and the trust question is answered with no.
    trusted.reset();
    test::wait(std::move(adding));
    QVERIFY(!test::wait(std::move(asking)));
  }

  void storeGoneWhileReadingUnreadableEntries() {
    SlowReadStore slow(QStringLiteral("{not json"));
    test::CapturedLog log;
    auto trusted = std::make_unique<TrustedDevicesStore>(slow, userOne);
    // Suspended in the slow read when the store is destroyed, so the malformed text arrives only
    // after that.
    auto listing = trusted->all();
    trusted.reset();
    QVERIFY(test::wait(std::move(listing)).isEmpty());
    // A store that is gone touches nothing of itself, its log included.
    QVERIFY(!log.mentions(QStringLiteral("Failed to parse trusted devices")));
  }
};

// The slow reads need a running event loop but no window system, which a QCoreApplication
// provides.
QTEST_GUILESS_MAIN(TestLanSecureState)
#include "tst_lan_secure_state.moc"
