/*
 * Checks the rules that choose between a stored row and an incoming one, the reading of a server's
 * conflict list, and the registry that recognises rows written by sync. The decision tests are
 * table-driven: a table row gives the incoming members and the local state, and the test adds an
 * edit time counted from one fixed local edit before it asks ConflictResolver.
 * shouldSkipServerData answers yes or no, while newerRow also reports a tie. The registry test
 * moves a manual clock, so nothing waits for real time.
 */
#include "core/sync/shared/conflict_resolver.h"
#include "core/sync/shared/server_write_registry.h"

#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Where clocks go back that night, as in Berlin, this wall reading occurs twice, so edit times
// have to be compared as instants.
const DateTime kLocalEdit = DateTime::local(2024, 10, 27, 2, 30);

// The local edit time shifted by `minutes`, as a UTC text the way writers send it.
std::string incomingAt(int minutes) {
  return kLocalEdit.add(std::chrono::minutes(minutes)).toUtc().toIso8601String().toStdString();
}

}  // namespace

// A slot ending in _data fills the table of the test it is named after, and Qt Test runs that test
// once for each table row.
class TestConflictRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Where deletion or versions decide, the edit time points the other way, so a rule that wrongly
  // fell through to the times would fail its row.
  void shouldSkipServerData_data() {
    QTest::addColumn<QByteArray>("incoming");  // members besides "updated_at"
    QTest::addColumn<int>("incomingMinutes");  // incoming update relative to the local one; 999: none
    QTest::addColumn<qint64>("localVersion");  // -1: none
    QTest::addColumn<bool>("localDeleted");
    QTest::addColumn<bool>("symmetricPeer");
    QTest::addColumn<bool>("skip");
    // Version 1 against 5 and an edit an hour older would both speak for the local row, yet the
    // incoming deletion is taken.
    QTest::newRow("deletion beats newer, higher local")
        << QByteArray(R"({"is_deleted":true,"version":1})") << -60 << qint64(5) << false << false << false;
    QTest::newRow("never synced yields to the cloud")
        << QByteArray(R"({"version":1})") << -60 << qint64(0) << false << false << false;
    QTest::newRow("no version yields to the cloud")
        << QByteArray(R"({})") << -60 << qint64(-1) << false << false << false;
    // Between peers a row without a synced version is judged by its edit time: an hour older is
    // skipped here, a minute newer is taken below.
    QTest::newRow("never synced, LAN peer older")
        << QByteArray(R"({})") << -60 << qint64(0) << false << true << true;
    QTest::newRow("never synced, LAN peer newer")
        << QByteArray(R"({})") << 1 << qint64(-1) << false << true << false;
    // A peer's version is the service version its edit was made on, not how late the edit is.
    QTest::newRow("LAN peer, later edit on a lower version")
        << QByteArray(R"({"version":1})") << 1 << qint64(2) << false << true << false;
    QTest::newRow("LAN peer, earlier edit on a higher version")
        << QByteArray(R"({"version":5})") << -1 << qint64(2) << false << true << true;
    // The peer's version is higher and its edit an hour later, but the local deletion still
    // stands.
    QTest::newRow("LAN peer, local deletion against a higher version")
        << QByteArray(R"({"version":5})") << 60 << qint64(2) << true << true << true;
    // From the cloud, version 4 over 3 wins even against a local deletion and a local edit that is
    // an hour newer.
    QTest::newRow("higher incoming version")
        << QByteArray(R"({"version":4})") << -60 << qint64(3) << true << false << false;
    // 1e300 does not fit into qint64. It must still rank above 3, not wrap to a small number that
    // would get the row skipped.
    QTest::newRow("incoming version beyond 64 bits")
        << QByteArray(R"({"version":1e300})") << -60 << qint64(3) << false << false << false;
    // Rounded up, 2.9 would tie with 3 and the later incoming edit would win. It has to count as
    // lower.
    QTest::newRow("lower incoming version")
        << QByteArray(R"({"version":2.9})") << 60 << qint64(3) << false << false << true;
    QTest::newRow("equal, local deleted")
        << QByteArray(R"({"version":3})") << 60 << qint64(3) << true << false << true;
    QTest::newRow("equal, local newer")
        << QByteArray(R"({"version":3})") << -1 << qint64(3) << false << false << true;
    // A tie is not skipped here. The next test shows that newerRow reports it as sameEditTime
    // instead.
    QTest::newRow("equal, same instant")
        << QByteArray(R"({"version":3})") << 0 << qint64(3) << false << false << false;
    QTest::newRow("equal, incoming newer")
        << QByteArray(R"({"version":3})") << 1 << qint64(3) << false << false << false;
    QTest::newRow("no incoming time")
        << QByteArray(R"({"version":3})") << 999 << qint64(3) << false << false << false;
    // 999 keeps the test from replacing the bad text. Without a usable time the incoming row is
    // taken, as when the time is missing.
    QTest::newRow("unparsable incoming time")
        << QByteArray(R"({"version":3,"updated_at":"late"})") << 999 << qint64(3) << false << false << false;
  }
  void shouldSkipServerData() {
    QFETCH(QByteArray, incoming);
    QFETCH(int, incomingMinutes);
    QFETCH(qint64, localVersion);
    QFETCH(bool, localDeleted);
    QFETCH(bool, symmetricPeer);
    QFETCH(bool, skip);
    WireValue object = WireValue::parse(incoming.constData());
    if (incomingMinutes != 999)
      object["updated_at"] = incomingAt(incomingMinutes);
    // A negative number stands for no version, because 0 is a case of its own in the table.
    const std::optional<qint64> version =
        localVersion < 0 ? std::nullopt : std::optional<qint64>(localVersion);
    QCOMPARE(ConflictResolver::shouldSkipServerData(version, object, localDeleted, kLocalEdit, symmetricPeer),
             skip);
  }

  // Where the edit times decide and are equal, the rows' contents are left to decide; where the
  // deletion or version rules decide, an equal time changes nothing.
  void equalEditTimesAreLeftToTheContents_data() {
    QTest::addColumn<QByteArray>("incoming");
    QTest::addColumn<qint64>("localVersion");  // -1: none
    QTest::addColumn<bool>("localDeleted");
    QTest::addColumn<bool>("symmetricPeer");
    QTest::addColumn<int>("newer");  // ConflictResolver::Newer
    using Newer = ConflictResolver::Newer;
    QTest::newRow("cloud, equal versions")
        << QByteArray(R"({"version":3})") << qint64(3) << false << false << int(Newer::sameEditTime);
    QTest::newRow("LAN peer, other versions")
        << QByteArray(R"({"version":1})") << qint64(2) << false << true << int(Newer::sameEditTime);
    QTest::newRow("LAN peer, never synced")
        << QByteArray(R"({})") << qint64(-1) << false << true << int(Newer::sameEditTime);
    // The cloud's version 4 over 3 settles the matter before the equal times are looked at, so no
    // tie is reported.
    QTest::newRow("cloud, higher version")
        << QByteArray(R"({"version":4})") << qint64(3) << false << false << int(Newer::incoming);
    QTest::newRow("cloud, never synced")
        << QByteArray(R"({"version":1})") << qint64(-1) << false << false << int(Newer::incoming);
    QTest::newRow("local deletion") << QByteArray(R"({"version":3})") << qint64(3) << true << true
                                    << int(Newer::local);
    QTest::newRow("incoming deletion") << QByteArray(R"({"version":3,"is_deleted":true})") << qint64(3)
                                       << false << true << int(Newer::incoming);
  }
  void equalEditTimesAreLeftToTheContents() {
    QFETCH(QByteArray, incoming);
    QFETCH(qint64, localVersion);
    QFETCH(bool, localDeleted);
    QFETCH(bool, symmetricPeer);
    QFETCH(int, newer);
    WireValue object = WireValue::parse(incoming.constData());
    // Offset 0 gives the instant of kLocalEdit as a UTC text, so the tie shows only when instants
    // are compared, not wall readings.
    object["updated_at"] = incomingAt(0);
    const std::optional<qint64> version =
        localVersion < 0 ? std::nullopt : std::optional<qint64>(localVersion);
    QCOMPARE(int(ConflictResolver::newerRow(version, object, localDeleted, kLocalEdit, symmetricPeer)),
             newer);
  }

  void detectConflicts() {
    // The second element has only type and id, so the other members are optional, and a null
    // server is accepted too.
    const auto answer = WireValue::parse(
        R"({"conflicts":[{"type":"tag","id":"t1","reason":"version","local":{},"server":null},)"
        R"({"type":"activity_exception","id":"e:1"}]})");
    const QList<SyncConflict> conflicts = ConflictResolver::detectConflicts(answer);
    QCOMPARE(conflicts.size(), 2);
    QCOMPARE(conflicts[0].key(), u"tag:t1"_s);
    // This id holds a colon itself, so only the first colon of a key parts the type from the id.
    QCOMPARE(conflicts[1].key(), u"activity_exception:e:1"_s);
    QVERIFY(ConflictResolver::detectConflicts(WireValue::parse(R"({"data":{}})")).isEmpty());
    QVERIFY(ConflictResolver::detectConflicts(WireValue::parse(R"({"conflicts":null})")).isEmpty());
  }

  void malformedConflictsThrow_data() {
    QTest::addColumn<QByteArray>("element");
    QTest::newRow("not an object") << QByteArray(R"("tag:t1")");
    QTest::newRow("no type") << QByteArray(R"({"id":"t1"})");
    QTest::newRow("id a number") << QByteArray(R"({"type":"tag","id":1})");
    QTest::newRow("reason an object") << QByteArray(R"({"type":"tag","id":"t1","reason":{}})");
    QTest::newRow("server a text") << QByteArray(R"({"type":"tag","id":"t1","server":"{}"})");
  }
  void malformedConflictsThrow() {
    QFETCH(QByteArray, element);
    // A malformed element must raise the error. Leaving it out quietly would hide a conflict from
    // the caller.
    const WireValue answer = {{"conflicts", WireValue::array({WireValue::parse(element.constData())})}};
    QVERIFY_THROWS_EXCEPTION(WireFormatError, ConflictResolver::detectConflicts(answer));
  }

  void signaturesCarryMicroseconds() {
    QCOMPARE(ServerWriteRegistry::signature(u"tag"_s, u"t1"_s, std::nullopt), u"tag:t1:0"_s);
    // The instant ends in 123 microseconds, which a signature built from milliseconds would lose.
    const DateTime at = DateTime::fromMicrosecondsSinceEpoch(1711846800000123, true);
    QCOMPARE(ServerWriteRegistry::signature(u"activity"_s, u"a"_s, at), u"activity:a:1711846800000123"_s);
    // The same instant read as a local value is the same write.
    QCOMPARE(ServerWriteRegistry::signature(u"activity"_s, u"a"_s, at.toLocal()),
             ServerWriteRegistry::signature(u"activity"_s, u"a"_s, at));
  }

  void registeredWritesAreConsumedOnceWithinTheirLife() {
    const auto clock = std::make_shared<ManualClock>(DateTime::utc(2024, 1, 1));
    ServerWriteRegistry registry(clock);
    registry.registerWrite(u"tag:a:1"_s);
    registry.registerWrite(u"tag:b:1"_s);
    clock->advance(std::chrono::seconds(30));
    // Exactly 30 s after registration the write still counts, and consuming it removes it, so the
    // second try fails.
    QVERIFY(registry.consume(u"tag:a:1"_s));
    QVERIFY(!registry.consume(u"tag:a:1"_s));
    clock->advance(std::chrono::seconds(1));
    // 31 s old: the write now counts as a local edit, even though nothing pruned it before.
    QVERIFY(!registry.consume(u"tag:b:1"_s));
    registry.registerWrite(u"tag:c:1"_s);
    // Asking for another signature must not use up the registered one, which the next line still
    // finds.
    QVERIFY(!registry.consume(u"tag:c:2"_s));
    QVERIFY(registry.consume(u"tag:c:1"_s));
    // Registered again: the life counts from the later registration.
    registry.registerWrite(u"tag:d:1"_s);
    clock->advance(std::chrono::seconds(20));
    registry.registerWrite(u"tag:d:1"_s);
    // Now 31 s have passed since the first registration but only 11 s since the second, so success
    // shows that the later one counts.
    clock->advance(std::chrono::seconds(11));
    QVERIFY(registry.consume(u"tag:d:1"_s));
  }
};

// Starts the tests without a GUI application. The include below brings in the meta-object code
// that a Q_OBJECT class in a .cpp file needs.
QTEST_GUILESS_MAIN(TestConflictRules)
#include "tst_conflict_rules.moc"
