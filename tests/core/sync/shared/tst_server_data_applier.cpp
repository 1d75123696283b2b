#include "core/database/active_workspace.h"
#include "core/database/activities_dao.h"
#include "core/database/database_test_support.h"
#include "core/database/knowledge_dao.h"
#include "core/database/tags_dao.h"
#include "core/sync/shared/server_data_applier.h"
#include "features/activities/data/activities_repository_impl.h"
#include "features/activities/data/log_capture.h"
#include "support/ticking_clock.h"
#include "support/wait.h"

#include <QTest>

#include <atomic>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

const DateTime kEdit = DateTime::utc(2024, 6, 1, 12);

// {kind: [row]}
WireValue payload(const char* kind, const WireValue& row) {
  WireValue data = WireValue::object();
  data[kind] = WireValue::array({row});
  return data;
}

DateTime minutesAfterEdit(int minutes) {
  return kEdit.add(std::chrono::minutes(minutes));
}

TagModel tag(const QString& id, std::optional<qint64> version, int minutes, bool deleted = false) {
  TagModel t;
  t.id = id;
  t.name = u"Tag "_s + id;
  t.createdAt = kEdit;
  t.updatedAt = minutesAfterEdit(minutes);
  t.version = version;
  t.isDeleted = deleted;
  return t;
}

ActivityModel activity(const QString& id, std::optional<qint64> version, int minutes) {
  ActivityModel a;
  a.id = id;
  a.title = u"Activity "_s + id;
  a.createdAt = kEdit;
  a.updatedAt = minutesAfterEdit(minutes);
  a.version = version;
  return a;
}

QList<CalendarDate> daysOfJune(std::initializer_list<int> days) {
  QList<CalendarDate> out;
  for (int d : days)
    out.append(CalendarDate(2024, 6, d));
  return out;
}

// One device: its database with workspace "w" active, and an applier whose clocks are its own.
struct Device {
  TempDatabase t;
  ActiveWorkspace workspace{*t.db};
  std::shared_ptr<test::TickingClock> clock = std::make_shared<test::TickingClock>(DateTime::utc(2025, 1, 1));
  std::shared_ptr<const DataTransformer> transformer =
      std::make_shared<DataTransformer>(std::make_shared<test::TickingClock>(DateTime::utc(2025, 2, 1)));
  std::shared_ptr<ServerWriteRegistry> registry =
      std::make_shared<ServerWriteRegistry>(std::make_shared<test::TickingClock>(DateTime::utc(2025, 3, 1)));
  std::unique_ptr<ServerDataApplier> applier =
      std::make_unique<ServerDataApplier>(*t.db, transformer, registry, clock);
  Recorder<DbWriteEvent> events;

  Device() {
    QVERIFY(await(workspace.setActive(u"w"_s)));
    events.listen(t.db->writeNotifier().events());
  }

  WireValue wire(const WireObject& object) const { return WireValue::parse(object.dump()); }
  WireValue tags(const QList<TagModel>& rows) const {
    WireValue list = WireValue::array();
    for (const TagModel& row : rows)
      list.push_back(wire(transformer->tagToJson(row)));
    return {{"tags", list}};
  }
  WireValue activities(const QList<ActivityModel>& rows) const {
    WireValue list = WireValue::array();
    for (const ActivityModel& row : rows)
      list.push_back(wire(transformer->activityToJson(row)));
    return {{"activities", list}};
  }
  Result<void> apply(const WireValue& data, ServerDataApplier::Options options = {}) {
    return test::wait(applier->applyServerData(data, std::move(options)));
  }
  // The same rows as one text, each read ahead before the apply, as a peer's page is.
  Result<void> applyReadAhead(const WireValue& data, ServerDataApplier::Options options = {}) {
    auto text = std::make_shared<QByteArray>();
    ServerDataApplier::TextRows rows;
    for (const auto& [name, kind] :
         {std::pair{"tags", &rows.tags}, std::pair{"activities", &rows.activities},
          std::pair{"knowledge", &rows.knowledge}, std::pair{"activity_exceptions", &rows.exceptions}}) {
      if (!data.contains(name))
        continue;
      kind->emplace();
      for (const WireValue& row : data[name]) {
        const QByteArray written = QByteArray::fromStdString(row.dump());
        ServerDataApplier::RowText span{quint32(text->size()), quint32(written.size())};
        if (row.contains("id") && row["id"].is_string()) {
          const QByteArray id = QByteArray::fromStdString(row["id"].get<std::string>());
          span.idOffset = span.offset + quint32(written.indexOf("\"id\":\"" + id + '"') + 6);
          span.idLength = quint32(id.size());
          span.hasId = true;
        }
        text->append(written).append(',');
        kind->value().push_back(span);
      }
    }
    rows.text = std::move(text);
    return test::wait(applier->applyServerRows(applier->readAhead(std::move(rows))(), std::move(options)));
  }
  std::optional<TagModel> storedTag(const QString& id) { return *await(t.db->tagsDao().getById(id)); }
  std::optional<ActivityModel> storedActivity(const QString& id) {
    return *await(t.db->activitiesDao().getActivity(id));
  }
  int writes() {
    t.barrier();
    return int(events.values.size());
  }
};

}  // namespace

class TestServerDataApplier : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void incomingRowsAgainstLocalRows_data() {
    QTest::addColumn<qint64>("localVersion");  // -1: no local row
    QTest::addColumn<int>("localMinutes");
    QTest::addColumn<bool>("localDeleted");
    QTest::addColumn<qint64>("incomingVersion");
    QTest::addColumn<int>("incomingMinutes");
    QTest::addColumn<bool>("incomingDeleted");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("incomingName");  // the local row's is "Tag t"
    QTest::newRow("new row") << qint64(-1) << 0 << false << qint64(1) << 0 << false << true << u"Incoming"_s;
    QTest::newRow("newer version") << qint64(2) << 10 << false << qint64(3) << 0 << false << true
                                   << u"Incoming"_s;
    QTest::newRow("older version") << qint64(3) << 0 << false << qint64(2) << 10 << false << false
                                   << u"Incoming"_s;
    QTest::newRow("equal version, newer edit")
        << qint64(3) << 0 << false << qint64(3) << 1 << false << true << u"Incoming"_s;
    QTest::newRow("equal version, older edit")
        << qint64(3) << 1 << false << qint64(3) << 0 << false << false << u"Incoming"_s;
    // One edit time never stands for two contents: this is no repeat of the stored edit, but two edits,
    // of which the greater row holds.
    QTest::newRow("same version and edit time, a greater content")
        << qint64(3) << 0 << false << qint64(3) << 0 << false << true << u"Tagged"_s;
    QTest::newRow("same version and edit time, a lesser content")
        << qint64(3) << 0 << false << qint64(3) << 0 << false << false << u"Incoming"_s;
    QTest::newRow("never synced local")
        << qint64(0) << 10 << false << qint64(1) << 0 << false << true << u"Incoming"_s;
    QTest::newRow("deletion beats newer local")
        << qint64(5) << 10 << false << qint64(1) << 0 << true << true << u"Incoming"_s;
    QTest::newRow("local deletion stays")
        << qint64(3) << 0 << true << qint64(3) << 5 << false << false << u"Incoming"_s;
  }
  void incomingRowsAgainstLocalRows() {
    QFETCH(qint64, localVersion);
    QFETCH(int, localMinutes);
    QFETCH(bool, localDeleted);
    QFETCH(qint64, incomingVersion);
    QFETCH(int, incomingMinutes);
    QFETCH(bool, incomingDeleted);
    QFETCH(bool, written);
    QFETCH(QString, incomingName);
    Device d;
    if (localVersion >= 0) {
      // Stored as a local value: the comparison is by instant, whatever the text looks like.
      TagModel local = tag(u"t"_s, localVersion, localMinutes, localDeleted);
      local.updatedAt = local.updatedAt->toLocal();
      QVERIFY(await(d.t.db->tagsDao().put(local)));
    }
    const int before = d.writes();
    TagModel incoming = tag(u"t"_s, incomingVersion, incomingMinutes, incomingDeleted);
    incoming.name = incomingName;

    QVERIFY(d.apply(d.tags({incoming})));

    QCOMPARE(d.writes() - before, written ? 1 : 0);
    QCOMPARE(d.storedTag(u"t"_s)->name == incomingName, written);
    const QString signature = ServerWriteRegistry::signature(u"tag"_s, u"t"_s, incoming.updatedAt);
    QCOMPARE(d.registry->consume(signature), written);
  }

  // The same edit under another version: rewriting it would drop a version the service gave and queue the
  // row again, so nothing is written or announced; the higher version known stays.
  void theSameEditUnderAnotherVersionIsNotWritten_data() {
    QTest::addColumn<qint64>("localVersion");  // -1: none
    QTest::addColumn<qint64>("incomingVersion");
    QTest::addColumn<bool>("symmetricPeer");
    QTest::addColumn<qint64>("kept");
    QTest::newRow("the service confirms a pushed row") << qint64(-1) << qint64(1) << false << qint64(1);
    QTest::newRow("a peer sends it without the version") << qint64(1) << qint64(-1) << true << qint64(1);
    QTest::newRow("a peer sends an older version") << qint64(3) << qint64(2) << true << qint64(3);
    QTest::newRow("a peer brings the service's version") << qint64(-1) << qint64(2) << true << qint64(2);
  }
  void theSameEditUnderAnotherVersionIsNotWritten() {
    QFETCH(qint64, localVersion);
    QFETCH(qint64, incomingVersion);
    QFETCH(bool, symmetricPeer);
    QFETCH(qint64, kept);
    const auto version = [](qint64 v) { return v < 0 ? std::nullopt : std::optional<qint64>(v); };
    Device d;
    QVERIFY(await(d.t.db->tagsDao().put(tag(u"t"_s, version(localVersion), 0))));
    const int before = d.writes();
    ServerDataApplier::Options options;
    options.symmetricPeer = symmetricPeer;

    QVERIFY(d.apply(d.tags({tag(u"t"_s, version(incomingVersion), 0)}), options));

    QCOMPARE(d.writes() - before, 0);
    QCOMPARE(d.storedTag(u"t"_s)->version, std::optional<qint64>(kept));
  }

  // One edit time never stands for two contents: a row of the stored row's time whose content differs is
  // decided as any other (here its higher version wins); completed days in another order are the same.
  void theSameEditTimeWithOtherContentIsDecided_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<CalendarDate>>("days");
    QTest::addColumn<int>("lastDay");
    QTest::addColumn<bool>("written");
    QTest::newRow("same content") << u"Local"_s << daysOfJune({1, 2}) << 2 << false;
    QTest::newRow("days in another order") << u"Local"_s << daysOfJune({2, 1}) << 2 << false;
    QTest::newRow("another title") << u"Other"_s << daysOfJune({1, 2}) << 2 << true;
    QTest::newRow("another last day") << u"Local"_s << daysOfJune({2, 1}) << 1 << true;
  }
  void theSameEditTimeWithOtherContentIsDecided() {
    QFETCH(QString, title);
    QFETCH(QList<CalendarDate>, days);
    QFETCH(int, lastDay);
    QFETCH(bool, written);
    Device d;
    ActivityModel local = activity(u"a"_s, 3, 0);
    local.title = u"Local"_s;
    local.completedDates = daysOfJune({1, 2});
    local.lastCompletedOn = CalendarDate(2024, 6, 2);
    QVERIFY(await(d.t.db->activitiesDao().putActivity(local)));
    const int before = d.writes();
    ActivityModel incoming = activity(u"a"_s, 4, 0);
    incoming.title = title;
    incoming.completedDates = days;
    incoming.lastCompletedOn = CalendarDate(2024, 6, lastDay);

    QVERIFY(d.apply(d.activities({incoming})));

    QCOMPARE(d.writes() - before, written ? 1 : 0);
    const ActivityModel stored = *d.storedActivity(u"a"_s);
    QCOMPARE(stored.version, std::optional<qint64>(4));
    QCOMPARE(stored.title, title);
    QCOMPARE(stored.lastCompletedOn, std::optional(CalendarDate(2024, 6, lastDay)));
  }

  // The stored rows of a batch are read once, before any of it is written: every row of the batch, an id
  // named twice included, is decided against the row as it was stored before the batch.
  void oneBatchIsDecidedAgainstTheRowsStoredBeforeIt() {
    Device d;
    QVERIFY(await(d.t.db->tagsDao().put(tag(u"a"_s, 3, 0))));
    const int before = d.writes();
    TagModel newer = tag(u"a"_s, 4, 1);
    newer.name = u"Newer"_s;
    TagModel older = tag(u"a"_s, 2, 10);
    older.name = u"Older"_s;
    TagModel first = tag(u"b"_s, 1, 0);
    first.name = u"First"_s;
    TagModel second = tag(u"b"_s, 1, 0);
    second.name = u"Second"_s;

    QVERIFY(d.apply(d.tags({newer, older, first, newer, second})));

    QCOMPARE(d.writes() - before, 4);  // "a" newer twice, "b" twice; the older "a" loses to the stored one
    QCOMPARE(d.storedTag(u"a"_s)->name, u"Newer"_s);
    QCOMPARE(d.storedTag(u"b"_s)->name, u"Second"_s);
  }

  // More rows than are written at a time: every row is stored, an id named twice keeps its later row
  // across the shares, and the caller hears once, for the last kind, that the rows handed over are gone.
  void largeBatchIsWrittenWholeAndItsRowsReleasedOnce() {
    Device d;
    QList<ActivityModel> rows;
    for (int i = 0; i < 600; ++i)
      rows.append(activity(u"a"_s + QString::number(i), 1, 0));
    ActivityModel again = rows[5];
    again.title = u"Named again"_s;
    rows.append(again);
    WireValue data = d.activities(rows);
    data["tags"] = d.tags({tag(u"t"_s, 1, 0)})["tags"];
    std::atomic_int released = 0;
    ServerDataApplier::Options options;
    options.rowsReleased = [&released] { ++released; };

    QVERIFY(d.apply(data, std::move(options)));

    QCOMPARE(released.load(), 1);
    QCOMPARE(d.t.value(u"SELECT COUNT(*) FROM activities"_s), SqlValue(qint64(600)));
    QCOMPARE(d.storedActivity(u"a5"_s)->title, u"Named again"_s);
    QCOMPARE(d.storedActivity(u"a599"_s)->title, u"Activity a599"_s);
    QVERIFY(d.storedTag(u"t"_s));
  }

  // Rows read ahead, off the database's thread, are stored and refused exactly as the rows of a tree: those
  // the database holds, those it does not, an id named twice, unreadable rows and a row without an id.
  void rowsReadAheadAreDecidedAsTheirTrees_data() {
    QTest::addColumn<bool>("symmetricPeer");
    QTest::newRow("cloud") << false;
    QTest::newRow("peer") << true;
  }
  void rowsReadAheadAreDecidedAsTheirTrees() {
    QFETCH(bool, symmetricPeer);
    ActivityModel completed = activity(u"done"_s, 2, 5);
    completed.completedDates = daysOfJune({1, 2});
    const QList<TagModel> storedTags{tag(u"a"_s, 3, 0), tag(u"gone"_s, 1, 0)};
    const QList<ActivityModel> storedActivities{activity(u"x"_s, 2, 5), completed};

    TagModel newer = tag(u"a"_s, 4, 1);
    newer.name = u"Newer"_s;
    ActivityModel peerDays = activity(u"done"_s, 2, 1);
    peerDays.completedDates = daysOfJune({3});
    WireValue data =
        Device().tags({newer, tag(u"a"_s, 2, -10), tag(u"b"_s, 1, 0), tag(u"gone"_s, 2, 9, true)});
    data["activities"] = Device().activities({activity(u"x"_s, 1, 1), activity(u"x2"_s, 3, 9), peerDays,
                                              activity(u"new"_s, 1, 0), activity(u"old"_s, 1, 0),
                                              activity(u"new"_s, 2, 3)})["activities"];
    data["activities"][4].erase("updated_at");
    data["activities"].push_back(WireValue::parse(R"({"title":"no id"})"));
    data["knowledge"] =
        payload("knowledge", WireValue::parse(R"({"id":"k","title":"T","updated_at":"now"})"))["knowledge"];

    std::vector<QStringList> logs;
    std::vector<QList<TagModel>> tags;
    std::vector<QList<ActivityModel>> activities;
    std::vector<int> writes;
    for (const bool readAhead : {false, true}) {
      Device d;
      // Rows without a creation time take the reading's: a clock that stands still gives both ways the same.
      d.applier = std::make_unique<ServerDataApplier>(
          *d.t.db,
          std::make_shared<DataTransformer>(
              std::make_shared<test::TickingClock>(DateTime::utc(2025, 2, 1), Microseconds(0))),
          d.registry, d.clock);
      QVERIFY(await(d.t.db->tagsDao().putAll(storedTags, std::nullopt)));
      QVERIFY(await(d.t.db->activitiesDao().putAllActivities(storedActivities)));
      const int before = d.writes();
      LogCapture log;
      const ServerDataApplier::Options options{.symmetricPeer = symmetricPeer};
      QVERIFY(readAhead ? d.applyReadAhead(data, options) : d.apply(data, options));
      writes.push_back(d.writes() - before);
      logs.push_back(log.lines());
      tags.push_back(*await(d.t.db->tagsDao().getAll()));
      activities.push_back(*await(d.t.db->activitiesDao().getAllActivities()));
    }
    QCOMPARE(writes[1], writes[0]);
    QCOMPARE(logs[1], logs[0]);
    QCOMPARE(tags[1], tags[0]);
    QCOMPARE(activities[1], activities[0]);
  }

  void skippedKeysTakeOnlyDeletions() {
    Device d;
    QVERIFY(await(d.t.db->tagsDao().putAll({tag(u"a"_s, 1, 0), tag(u"b"_s, 1, 0)}, std::nullopt)));
    const WireValue data = d.tags({tag(u"a"_s, 2, 5), tag(u"b"_s, 2, 5, true), tag(u"c"_s, 1, 5)});
    QVERIFY(d.apply(data, {.skipKeys = {u"tag:a"_s, u"tag:b"_s, u"tag:c"_s}}));
    QCOMPARE(d.storedTag(u"a"_s)->version, std::optional<qint64>(1));
    QVERIFY(d.storedTag(u"b"_s)->isDeleted);
    QVERIFY(!d.storedTag(u"c"_s));
  }

  // An older client's row without "updated_at" must not stop every later sync.
  void unreadableRowsAreLoggedAndTheRestApplied() {
    Device d;
    WireValue data =
        d.activities({activity(u"good1"_s, 1, 0), activity(u"old"_s, 1, 0), activity(u"good2"_s, 1, 0)});
    data["activities"][1].erase("updated_at");
    data["activities"].push_back(WireValue::parse(R"({"title":"no id"})"));
    data["tags"] = d.tags({tag(u"t"_s, 1, 0)})["tags"];
    data["knowledge"] =
        payload("knowledge", WireValue::parse(R"({"id":"k","title":"T","updated_at":"now"})"))["knowledge"];
    LogCapture log;

    QVERIFY(d.apply(data, {.workspaceId = u"other"_s}));

    QVERIFY(d.storedActivity(u"good1"_s) && d.storedActivity(u"good2"_s) && d.storedTag(u"t"_s));
    QVERIFY(!d.storedActivity(u"old"_s));
    QVERIFY(!*await(d.t.db->knowledgeDao().getById(u"k"_s)));
    // One counted line per kind, naming the first row passed by, however many there are.
    QCOMPARE(log.count(u"[ServerDataApplier] Skipped"_s), 2);
    QCOMPARE(log.count(u"[ServerDataApplier] Skipped 2 unreadable activity row(s)"_s), 1);
    QCOMPARE(log.count(u"first: row old: "_s), 1);
    QCOMPARE(log.count(u"[ServerDataApplier] Skipped 1 unreadable knowledge row(s)"_s), 1);
    QCOMPARE(d.t.value(u"SELECT workspace_id FROM activities WHERE id = 'good2'"_s), SqlValue(u"other"_s));
  }

  void peersMergeCompletedDays_data() {
    QTest::addColumn<int>("peerMinutes");
    QTest::addColumn<QList<CalendarDate>>("peerDays");
    QTest::addColumn<QList<CalendarDate>>("storedDays");
    QTest::addColumn<QString>("storedTitle");
    QTest::addColumn<bool>("merged");
    QTest::newRow("local newer, peer has more")
        << -10 << daysOfJune({1, 3, 4}) << daysOfJune({1, 2, 3, 4}) << u"Local"_s << true;
    QTest::newRow("local newer, same days")
        << -10 << daysOfJune({1, 2}) << daysOfJune({1, 2}) << u"Local"_s << false;
    QTest::newRow("peer newer, local has more")
        << 10 << daysOfJune({2}) << daysOfJune({1, 2}) << u"Peer"_s << true;
    QTest::newRow("peer newer, no days") << 10 << daysOfJune({}) << daysOfJune({1, 2}) << u"Peer"_s << true;
    QTest::newRow("peer newer, superset")
        << 10 << daysOfJune({1, 2, 5}) << daysOfJune({1, 2, 5}) << u"Peer"_s << false;
    // The peer completed the 1st after the 2nd, which made the 1st its last day. Its row holds every day,
    // so it is taken as it is, its last day and the order of its days included.
    QTest::newRow("peer newer, same days, an earlier last day")
        << 10 << daysOfJune({2, 1}) << daysOfJune({2, 1}) << u"Peer"_s << false;
    QTest::newRow("peer newer, superset, an earlier last day")
        << 10 << daysOfJune({2, 5, 1}) << daysOfJune({2, 5, 1}) << u"Peer"_s << false;
  }
  void peersMergeCompletedDays() {
    QFETCH(int, peerMinutes);
    QFETCH(QList<CalendarDate>, peerDays);
    QFETCH(QList<CalendarDate>, storedDays);
    QFETCH(QString, storedTitle);
    QFETCH(bool, merged);
    Device d;
    ActivityModel local = activity(u"a"_s, std::nullopt, 0);
    local.title = u"Local"_s;
    local.completedDates = daysOfJune({1, 2});
    local.lastCompletedOn = CalendarDate(2024, 6, 2);
    QVERIFY(await(d.t.db->activitiesDao().putActivity(local)));
    const int before = d.writes();
    ActivityModel peer = activity(u"a"_s, std::nullopt, peerMinutes);
    peer.title = u"Peer"_s;
    peer.completedDates = peerDays;
    peer.lastCompletedOn = peerDays.isEmpty() ? std::nullopt : std::optional(peerDays.last());

    QVERIFY(d.apply(d.activities({peer}), {.symmetricPeer = true}));

    const ActivityModel stored = *d.storedActivity(u"a"_s);
    QCOMPARE(stored.completedDates, storedDays);
    QCOMPARE(stored.lastCompletedOn, std::optional(storedDays.last()));
    const bool nothingWritten = storedTitle == u"Local"_s && !merged;
    QCOMPARE(d.writes() - before, nothingWritten ? 0 : 1);
    QCOMPARE(stored.title, storedTitle);
    // A merge is a new edit, stamped just after both rows whatever the device's clock (a year later) reads;
    // otherwise the row keeps its own edit time.
    const DateTime newer = std::max(*local.updatedAt, *peer.updatedAt);
    const DateTime expected = merged                      ? newer.add(Microseconds(1))
                              : storedTitle == u"Local"_s ? *local.updatedAt
                                                          : *peer.updatedAt;
    QVERIFY(stored.updatedAt->isAtSameMomentAs(expected));
  }

  // Two rows under one edit time with different contents: each device decides the tie alike, whichever
  // row it holds, so both end on the same row, between LAN peers and from the cloud on one version. Peers
  // whose greater row lacks a day of the other both merge, into the same row under the same time.
  void aTieOfEditTimesSettlesOnOneRowOnBothDevices_data() {
    QTest::addColumn<bool>("symmetricPeer");
    QTest::addColumn<QString>("titleOfB");
    QTest::addColumn<QList<CalendarDate>>("daysOfB");
    QTest::addColumn<QList<CalendarDate>>("settledDays");
    for (const bool peer : {true, false}) {
      const QByteArray path = peer ? "LAN: " : "cloud: ";
      QTest::newRow(path + "other titles") << peer << u"Habit B"_s << daysOfJune({1}) << daysOfJune({1});
      QTest::newRow(path + "other days")
          << peer << u"Habit A"_s << daysOfJune({2}) << (peer ? daysOfJune({1, 2}) : daysOfJune({2}));
    }
  }
  void aTieOfEditTimesSettlesOnOneRowOnBothDevices() {
    QFETCH(bool, symmetricPeer);
    QFETCH(QString, titleOfB);
    QFETCH(QList<CalendarDate>, daysOfB);
    QFETCH(QList<CalendarDate>, settledDays);
    Device a;
    Device b;
    ActivityModel ofA = activity(u"h"_s, 3, 0);
    ofA.title = u"Habit A"_s;
    ofA.completedDates = daysOfJune({1});
    ofA.lastCompletedOn = ofA.completedDates.last();
    ActivityModel ofB = ofA;
    ofB.title = titleOfB;
    ofB.completedDates = daysOfB;
    ofB.lastCompletedOn = daysOfB.last();
    QVERIFY(await(a.t.db->activitiesDao().putActivity(ofA)));
    QVERIFY(await(b.t.db->activitiesDao().putActivity(ofB)));
    // A tag too, for the rule of the kinds that are taken whole.
    TagModel tagOfA = tag(u"t"_s, 3, 0);
    TagModel tagOfB = tagOfA;
    tagOfA.name = u"Tag A"_s;
    tagOfB.name = u"Tag B"_s;
    QVERIFY(await(a.t.db->tagsDao().put(tagOfA)));
    QVERIFY(await(b.t.db->tagsDao().put(tagOfB)));

    WireValue fromA = a.activities({ofA});
    fromA["tags"] = a.tags({tagOfA})["tags"];
    WireValue fromB = b.activities({ofB});
    fromB["tags"] = b.tags({tagOfB})["tags"];
    QVERIFY(a.apply(fromB, {.symmetricPeer = symmetricPeer}));
    QVERIFY(b.applyReadAhead(fromA, {.symmetricPeer = symmetricPeer}));

    const ActivityModel onA = *a.storedActivity(u"h"_s);
    const ActivityModel onB = *b.storedActivity(u"h"_s);
    QCOMPARE(a.transformer->activityToJson(onA).dump(), b.transformer->activityToJson(onB).dump());
    QCOMPARE(QSet<CalendarDate>(onA.completedDates.cbegin(), onA.completedDates.cend()),
             QSet<CalendarDate>(settledDays.cbegin(), settledDays.cend()));
    QCOMPARE(onA.title, titleOfB);
    QCOMPARE(a.storedTag(u"t"_s)->name, u"Tag B"_s);
    QCOMPARE(b.storedTag(u"t"_s)->name, u"Tag B"_s);
  }

  // A row from an older writer cannot clear what it does not know about.
  void olderWritersKeepWhatTheyCannotSend() {
    Device d;
    ActivityModel local = activity(u"a"_s, 1, 0);
    local.periodicity = 7;  // custom
    local.repeatCount = 5;
    local.weekOfMonth = 2;
    QVERIFY(await(d.t.db->activitiesDao().putActivity(local)));
    KnowledgeItemModel page;
    page.id = u"k"_s;
    page.title = u"Page"_s;
    page.createdAt = kEdit;
    page.updatedAt = kEdit;
    page.version = 1;
    page.hideFromGraph = true;
    page.parentId = u"root"_s;
    QVERIFY(await(d.t.db->knowledgeDao().put(page)));

    WireValue data = d.activities({activity(u"a"_s, 2, 5)});
    WireValue& item = data["activities"][0];
    item.erase("periodicity_v2");
    item.erase("repeat_count");
    item["week_of_month"] = nullptr;
    data["knowledge"] = payload(
        "knowledge", WireValue::parse(R"({"id":"k","title":"Renamed","content":"",)"
                                      R"("version":2,"updated_at":"2024-06-02T00:00:00Z"})"))["knowledge"];
    QVERIFY(d.apply(data));

    const ActivityModel stored = *d.storedActivity(u"a"_s);
    QCOMPARE(stored.version, std::optional<qint64>(2));
    QCOMPARE(stored.periodicity, 7);
    QCOMPARE(stored.repeatCount, std::optional<qint64>(5));
    QVERIFY(!stored.weekOfMonth);  // sent as null: cleared on purpose
    const KnowledgeItemModel storedPage = **await(d.t.db->knowledgeDao().getById(u"k"_s));
    QCOMPARE(storedPage.title, u"Renamed"_s);
    QVERIFY(storedPage.hideFromGraph);
    QCOMPARE(storedPage.parentId, std::optional<QString>(u"root"_s));
  }

  // Clearing on one device travels as a newer row; the other device then reads no exception.
  void clearedExceptionReachesTheOtherDevice() {
    Device a;
    Device b;
    auto clockA = std::make_shared<test::TickingClock>(DateTime::local(2024, 6, 1, 9));
    ActivitiesRepositoryImpl repositoryA(*a.t.db, a.workspace, clockA);
    ActivitiesRepositoryImpl repositoryB(
        *b.t.db, b.workspace, std::make_shared<test::TickingClock>(DateTime::local(2024, 6, 1, 8)));
    ActivityException exception;
    exception.id = u"e"_s;
    exception.seriesId = u"s"_s;
    exception.originalDate = DateTime::local(2024, 6, 3);
    exception.overrideTitle = u"Moved"_s;
    exception.overrideTagIds = QStringList{};
    exception.createdAt = exception.updatedAt = DateTime::local(2024, 6, 1, 7);
    QVERIFY(await(repositoryA.saveException(exception)));
    auto send = [](Device& from, Device& to, const QString& id) {
      const ActivityExceptionModel row = **await(from.t.db->activitiesDao().getException(id));
      QVERIFY(to.apply(
          payload("activity_exceptions", from.wire(from.transformer->activityExceptionToJson(row)))));
    };
    send(a, b, u"e"_s);
    QCOMPARE(await(repositoryB.getExceptions())->size(), 1);
    QCOMPARE(await(repositoryB.getExceptions())->front().overrideTagIds,
             std::optional<QStringList>(QStringList{}));

    QVERIFY(await(repositoryA.deleteException(u"e"_s)));
    send(a, b, u"e"_s);

    QVERIFY(await(repositoryB.getExceptions())->isEmpty());
    QVERIFY((*await(b.t.db->activitiesDao().getException(u"e"_s)))->toEntity().isCleared());
    // And the old row coming back (a stale full pull) does not undo the clearing.
    const WireObject stale =
        b.transformer->activityExceptionToJson(ActivityExceptionModel::fromEntity(exception));
    QVERIFY(b.apply(payload("activity_exceptions", b.wire(stale))));
    QVERIFY(await(repositoryB.getExceptions())->isEmpty());
  }

  void conflictsSettle_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("server");  // the server's row, merged into a written local copy
    QTest::addColumn<QString>("settled");    // "retryable", "stuck" or "neither"
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<qint64>("storedVersion");
    QTest::newRow("server newer")
        << u"tag:t"_s << QByteArray(R"({"name":"Server","version":7,"updated_at":"2024-06-01T12:05:00Z"})")
        << u"neither"_s << u"Server"_s << qint64(7);
    QTest::newRow("local newer")
        << u"tag:t"_s << QByteArray(R"({"name":"Server","version":7,"updated_at":"2024-06-01T11:00:00Z"})")
        << u"retryable"_s << u"Local"_s << qint64(7);
    QTest::newRow("server version beyond 64 bits")
        << u"tag:t"_s
        << QByteArray(R"({"name":"Server","version":1e300,"updated_at":"2024-06-01T11:00:00Z"})")
        << u"retryable"_s << u"Local"_s << std::numeric_limits<qint64>::max();
    QTest::newRow("server row without version")
        << u"tag:t"_s << QByteArray(R"({"name":"Server","version":null})") << u"stuck"_s << u"Local"_s
        << qint64(2);
    // One edit time, two contents: the greater row holds, as on every device.
    QTest::newRow("same time, the server's row greater")
        << u"tag:t"_s << QByteArray(R"({"name":"Server","version":7})") << u"neither"_s << u"Server"_s
        << qint64(7);
    QTest::newRow("same time, the local row greater")
        << u"tag:t"_s << QByteArray(R"({"name":"Aaron","version":7})") << u"retryable"_s << u"Local"_s
        << qint64(7);
    // A deletion holds a tie before the contents are compared, as between LAN peers.
    QTest::newRow("same time, the server's row deleted, the local row greater")
        << u"tag:t"_s << QByteArray(R"({"name":"Aaron","is_deleted":true,"version":7})") << u"neither"_s
        << u"Aaron"_s << qint64(7);
    QTest::newRow("no server row") << u"tag:t"_s << QByteArray(R"({"id":"other"})") << u"stuck"_s
                                   << u"Local"_s << qint64(2);
    QTest::newRow("unknown kind") << u"label:t"_s << QByteArray(R"({"version":7})") << u"neither"_s
                                  << u"Local"_s << qint64(2);
    QTest::newRow("no kind") << u":t"_s << QByteArray(R"({"version":7})") << u"neither"_s << u"Local"_s
                             << qint64(2);
  }
  void conflictsSettle() {
    QFETCH(QString, key);
    QFETCH(QByteArray, server);
    QFETCH(QString, settled);
    QFETCH(QString, storedName);
    QFETCH(qint64, storedVersion);
    Device d;
    TagModel local = tag(u"t"_s, 2, 0);
    local.name = u"Local"_s;
    QVERIFY(await(d.t.db->tagsDao().put(local)));
    WireValue row = d.wire(d.transformer->tagToJson(local));
    row.merge_patch(WireValue::parse(server.constData()));

    const auto settlement =
        test::wait(d.applier->reconcileConflicts(payload("tags", row), {key, u"tag:missing"_s}));

    QVERIFY(settlement);
    QCOMPARE(settlement->retryable.contains(key), settled == u"retryable");
    QCOMPARE(settlement->stuck.contains(key), settled == u"stuck");
    QCOMPARE(settlement->retryable.size() + settlement->stuck.size(), settled == u"neither" ? 0 : 1);
    QCOMPARE(d.storedTag(u"t"_s)->name, storedName);
    QCOMPARE(d.storedTag(u"t"_s)->version, std::optional<qint64>(storedVersion));
    QCOMPARE(d.storedTag(u"t"_s)->isDeleted, storedName != u"Local"_s && row.value("is_deleted", false));
  }

  void activityConflictKeepsLocalCompletions() {
    Device d;
    ActivityModel local = activity(u"a"_s, 2, 0);
    local.completedDates = daysOfJune({1, 2});
    QVERIFY(await(d.t.db->activitiesDao().putActivity(local)));
    ActivityModel server = activity(u"a"_s, 4, 10);
    server.title = u"Server"_s;
    server.completedDates = daysOfJune({2, 3});
    server.lastCompletedOn = CalendarDate(2024, 6, 3);

    const auto settlement =
        test::wait(d.applier->reconcileConflicts(d.activities({server}), {u"activity:a"_s}));

    QCOMPARE(settlement->retryable, QSet<QString>{u"activity:a"_s});
    const ActivityModel stored = *d.storedActivity(u"a"_s);
    QCOMPARE(stored.title, u"Server"_s);
    QCOMPARE(stored.completedDates, daysOfJune({1, 2, 3}));
    QCOMPARE(stored.lastCompletedOn, std::optional(CalendarDate(2024, 6, 3)));
    // Not registered: the queue must push the merged row back as a local edit.
    QVERIFY(!d.registry->consume(ServerWriteRegistry::signature(u"activity"_s, u"a"_s, server.updatedAt)));
  }

  // A cloud conflict of a habit keeps the newer row with the days of both and the later last day. The
  // service's row is taken as it is when it holds the merge; otherwise the merge goes back, under the local
  // time when it is the local row and as a new edit after both when it is neither (the other device holds
  // the service's row under the service's time).
  void activityConflictsMergeCompletedDays_data() {
    QTest::addColumn<int>("serverMinutes");
    QTest::addColumn<QList<CalendarDate>>("serverDays");
    QTest::addColumn<QList<CalendarDate>>("settledDays");
    QTest::addColumn<int>("settledLastDay");
    QTest::addColumn<QString>("settledTitle");
    QTest::addColumn<QString>("stamp");  // "server", "local" or "new"
    // The local row: days 1 and 2, the 2nd last, at minute 0.
    QTest::newRow("server newer, holding another day")
        << 10 << daysOfJune({2, 3}) << daysOfJune({1, 2, 3}) << 3 << u"Server"_s << u"new"_s;
    // The service's row holds every local day: it is taken as it is, its earlier last day included.
    QTest::newRow("server newer, the same days, an earlier last day")
        << 10 << daysOfJune({2, 1}) << daysOfJune({1, 2}) << 1 << u"Server"_s << u"server"_s;
    QTest::newRow("server newer, holding every day")
        << 10 << daysOfJune({1, 2, 3}) << daysOfJune({1, 2, 3}) << 3 << u"Server"_s << u"server"_s;
    QTest::newRow("local newer, holding every day")
        << -10 << daysOfJune({1}) << daysOfJune({1, 2}) << 2 << u"Local"_s << u"local"_s;
    QTest::newRow("local newer, the server holding another day")
        << -10 << daysOfJune({3}) << daysOfJune({1, 2, 3}) << 3 << u"Local"_s << u"new"_s;
  }
  void activityConflictsMergeCompletedDays() {
    QFETCH(int, serverMinutes);
    QFETCH(QList<CalendarDate>, serverDays);
    QFETCH(QList<CalendarDate>, settledDays);
    QFETCH(int, settledLastDay);
    QFETCH(QString, settledTitle);
    QFETCH(QString, stamp);
    Device d;
    ActivityModel local = activity(u"a"_s, 2, 0);
    local.title = u"Local"_s;
    local.completedDates = daysOfJune({1, 2});
    local.lastCompletedOn = CalendarDate(2024, 6, 2);
    QVERIFY(await(d.t.db->activitiesDao().putActivity(local)));
    ActivityModel server = activity(u"a"_s, 4, serverMinutes);
    server.title = serverMinutes > 0 ? u"Server"_s : u"Local"_s;
    server.completedDates = serverDays;
    server.lastCompletedOn = serverDays.last();

    const auto settlement =
        test::wait(d.applier->reconcileConflicts(d.activities({server}), {u"activity:a"_s}));

    QVERIFY(settlement);
    QCOMPARE(settlement->retryable.contains(u"activity:a"_s), stamp != u"server"_s);
    const ActivityModel stored = *d.storedActivity(u"a"_s);
    QCOMPARE(QSet<CalendarDate>(stored.completedDates.cbegin(), stored.completedDates.cend()),
             QSet<CalendarDate>(settledDays.cbegin(), settledDays.cend()));
    QCOMPARE(stored.lastCompletedOn, std::optional(CalendarDate(2024, 6, settledLastDay)));
    QCOMPARE(stored.title, settledTitle);
    QCOMPARE(stored.version, std::optional<qint64>(4));
    if (stamp == u"server"_s)
      QCOMPARE(stored.updatedAt, server.updatedAt);
    else if (stamp == u"local"_s)
      QCOMPARE(stored.updatedAt, local.updatedAt);
    else  // just after both, whatever the device's clock (a year later) reads
      QVERIFY(stored.updatedAt->isAtSameMomentAs(
          std::max(*local.updatedAt, *server.updatedAt).add(Microseconds(1))));
    // Only the service's own row is registered; the queue pushes anything else back as a local edit.
    QCOMPARE(d.registry->consume(ServerWriteRegistry::signature(u"activity"_s, u"a"_s, stored.updatedAt)),
             stamp == u"server"_s);
  }

  // The applier can go (account switch) while a kind is being written; the rest is then left alone.
  void applierGoneMidApplyStopsAfterTheAwait() {
    Device d;
    WireValue data = d.tags({tag(u"t"_s, 1, 0)});
    data["activities"] = d.activities({activity(u"a"_s, 1, 0)})["activities"];
    QCoro::Task<Result<void>> running = d.applier->applyServerData(data);
    d.applier.reset();
    QVERIFY(test::wait(std::move(running)));
    QVERIFY(d.storedTag(u"t"_s));
    QVERIFY(!d.storedActivity(u"a"_s));
  }
};

QTEST_GUILESS_MAIN(TestServerDataApplier)
#include "tst_server_data_applier.moc"
