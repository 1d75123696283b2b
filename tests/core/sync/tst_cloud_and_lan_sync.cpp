#include "mixed_sync_devices.h"

#include <QRandomGenerator>
#include <QTest>

#include <array>

using namespace quelta;
using namespace quelta::test;
using namespace Qt::StringLiterals;

namespace {

// Written on the sending device before each LAN send; exceptions are applied last, so once the receiver
// holds the marker's time it has applied the whole data set.
const QString kMarker = u"marker"_s;
const QString kSyncAll = CloudTestServer::api(u"/sync/all"_s);

// Markers written on C, when B and C send at once, carry this id.
const QString kMarkerOfC = kMarker + u"-c"_s;

bool isMarker(const QString& row) {
  return row.startsWith(u"activity_exception:"_s + kMarker + u' ') ||
         row.startsWith(u"activity_exception:"_s + kMarkerOfC + u' ');
}

CalendarDate march(int day) {
  return CalendarDate(2026, 3, day);
}

QSet<CalendarDate> daysOf(const std::optional<ActivityModel>& row) {
  return row ? QSet<CalendarDate>(row->completedDates.cbegin(), row->completedDates.cend())
             : QSet<CalendarDate>();
}

}  // namespace

// A and B are signed in to one account on the local cloud service; B also syncs over LAN with C, which
// has no account. Each has its own database file; every step is driven by the test.
class TestCloudAndLanSync : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CloudTestServer> server_;
  std::unique_ptr<Device> a_;
  std::unique_ptr<Device> b_;
  std::unique_ptr<LanSide> bLan_;
  std::unique_ptr<LanDevice> c_;
  std::unique_ptr<Hands> onA_;
  std::unique_ptr<Hands> onB_;
  std::unique_ptr<Hands> onC_;
  int marks_ = 0;

  // `bLanClock`: where the clock of B's LAN applier starts.
  void devices(bool withLan, DateTime bLanClock = DateTime::utc(2025, 1, 1)) {
    a_ = std::make_unique<Device>(server_->origin());
    b_ = std::make_unique<Device>(server_->origin());
    a_->signIn(true);
    b_->signIn(false);
    a_->sync->markWorkspaceScopeReady();
    b_->sync->markWorkspaceScopeReady();
    onA_ = std::make_unique<Hands>(*a_->db, *a_->active);
    onB_ = std::make_unique<Hands>(*b_->db, *b_->active);
    if (!withLan)
      return;
    bLan_ = std::make_unique<LanSide>(u"device-b"_s, *b_->db, *b_->attachments, bLanClock);
    c_ = std::make_unique<LanDevice>(u"device-c"_s);
    QVERIFY(wait(c_->workspace.setActive(b_->workspace())));
    onC_ = std::make_unique<Hands>(*c_->db, c_->workspace);
    wait(bLan_->service->start(bLan_->id, u"Desk B"_s, SyncMode::hybrid));
    c_->start();
    QVERIFY(pairUp(*bLan_, *c_));
    QTRY_COMPARE(bLan_->service->peerCount(), 1);
    QTRY_COMPARE(c_->service->peerCount(), 1);
    // The data sets sent on pairing are applied before the scenario starts.
    toB();
    toC();
  }

  // One cloud cycle and its follow-ups, until the device has nothing left to push and no cycle runs.
  void cloud(Device& device) {
    for (int cycle = 0; cycle < 40; ++cycle) {
      const SyncOutcome outcome = device.syncNow();
      if (outcome == SyncOutcome::busy) {  // a follow-up of the last cycle runs
        QTest::qWait(5);
        continue;
      }
      if (outcome == SyncOutcome::synced && device.pending().isEmpty()) {
        while (device.syncNow() == SyncOutcome::busy)
          QTest::qWait(5);
        return;
      }
    }
    QFAIL("the cloud queue did not drain");
  }

  // Writes a new marker `id` on `from`; `to` holds its time once it has applied what `from` sent after it.
  ActivityExceptionModel mark(AppDatabase& from, const QString& id) {
    ActivityExceptionModel marker;
    marker.id = id;
    marker.seriesId = kMarker;
    marker.originalDate = DateTime::local(2026, 1, 1);
    marker.createdAt = editAt(0);
    marker.updatedAt = DateTime::utc(2030, 1, 1).add(std::chrono::seconds(++marks_));
    [&] { QVERIFY(wait(from.activitiesDao().putException(marker))); }();
    return marker;
  }

  // The one occurrence edit the clock tests make on several devices.
  static ActivityException seriesException() {
    ActivityException exception;
    exception.id = u"e"_s;
    exception.seriesId = u"s"_s;
    exception.originalDate = DateTime::local(2026, 3, 2, 9);
    exception.createdAt = editAt(0);
    return exception;
  }

  static bool holds(AppDatabase& to, const ActivityExceptionModel& marker) {
    const std::optional<ActivityExceptionModel> held = *wait(to.activitiesDao().getException(marker.id));
    return held && held->updatedAt.isAtSameMomentAs(marker.updatedAt);
  }
  // Sends the whole data set of `from` over LAN and waits until `to` has applied it.
  void send(AppDatabase& from, LanSyncService& service, AppDatabase& to) {
    const ActivityExceptionModel marker = mark(from, kMarker);
    QVERIFY(service.syncNow());
    QTRY_VERIFY_WITH_TIMEOUT(holds(to, marker), 10000);
  }
  void toB() { send(*c_->db, *c_->service, *b_->db); }
  void toC() { send(*b_->db, *bLan_->service, *c_->db); }
  // B and C send their data sets at once, each read before the other's arrives, and each applies the other's.
  void crossing() {
    const ActivityExceptionModel ofB = mark(*b_->db, kMarker);
    const ActivityExceptionModel ofC = mark(*c_->db, kMarkerOfC);
    QVERIFY(bLan_->service->syncNow());
    QVERIFY(c_->service->syncNow());
    QTRY_VERIFY_WITH_TIMEOUT(holds(*c_->db, ofB) && holds(*b_->db, ofC), 10000);
  }

  static QStringList rows(AppDatabase& db) {
    QStringList all = wireRows(db);
    all.removeIf(isMarker);
    return all;
  }
  void allHoldTheSameRows() {
    const QStringList onA = rows(*a_->db);
    QCOMPARE(rows(*b_->db), onA);
    if (c_)
      QCOMPARE(rows(*c_->db), onA);
  }

  // The version the service holds of every row, by "kind:id", read with a full pull of A's account.
  QHash<QString, qint64> serviceVersions() {
    nlohmann::ordered_json body = {{"workspaceId", a_->workspace().toStdString()}};
    const ApiResponse answer = wait(a_->api->client()->post(u"/sync/all"_s, std::move(body)));
    const nlohmann::json& data = answer.data.at("data");
    QHash<QString, qint64> versions;
    const std::array<std::pair<const char*, QString>, 4> kinds{
        std::pair{"tags", u"tag"_s}, std::pair{"activities", u"activity"_s},
        std::pair{"knowledge", u"knowledge"_s}, std::pair{"activity_exceptions", u"activity_exception"_s}};
    for (const auto& [array, kind] : kinds)
      for (const auto& row : data.value(array, nlohmann::json::array()))
        versions.insert(kind + u':' + CloudTestServer::text(row["id"]), row["version"].get<qint64>());
    return versions;
  }

 private Q_SLOTS:
  void initTestCase() { server_ = std::make_unique<CloudTestServer>(); }
  void init() {
    server_->reset();
    marks_ = 0;
  }
  void cleanup() {
    onC_.reset();
    onB_.reset();
    onA_.reset();
    c_.reset();
    bLan_.reset();
    b_.reset();
    a_.reset();
  }

  // A save keeps the version the service gave the exception, so each push names the version its edit was
  // made on and the service can tell the stale copy.
  void editsOfOneExceptionOnTwoCloudDevicesSettleByTheLaterEdit_data() {
    QTest::addColumn<int>("firstSaves");  // on A, before its first push
    QTest::addColumn<QString>("later");   // what B does after A's next edit: "edit", "clear" or nothing
    QTest::addColumn<QString>("title");   // the title that survives; empty: cleared
    QTest::newRow("later edit on B") << 1 << u"edit"_s << u"from B"_s;
    QTest::newRow("later clearing on B") << 1 << u"clear"_s << QString();
    QTest::newRow("saved twice before its first push") << 2 << QString() << u"first 1"_s;
  }
  void editsOfOneExceptionOnTwoCloudDevicesSettleByTheLaterEdit() {
    QFETCH(int, firstSaves);
    QFETCH(QString, later);
    QFETCH(QString, title);
    devices(false);
    for (int save = 0; save < firstSaves; ++save)
      onA_->saveException(u"e"_s, u"first "_s + QString::number(save), 1 + save);
    cloud(*a_);
    cloud(*b_);
    if (!later.isEmpty()) {
      onA_->saveException(u"e"_s, u"from A"_s, 10);
      if (later == u"edit"_s)
        onB_->saveException(u"e"_s, u"from B"_s, 11);
      else
        onB_->clearException(u"e"_s, 11);
      cloud(*b_);
      cloud(*a_);  // A's push was made on the version B's edit replaced
      cloud(*b_);
    }

    allHoldTheSameRows();
    const ActivityException settled = onA_->exception(u"e"_s)->toEntity();
    QCOMPARE(settled.isCleared(), title.isEmpty());
    if (!title.isEmpty())
      QCOMPARE(settled.overrideTitle, std::optional<QString>(title));
  }

  // B pulled a newer version that it never sent C; C's edit, made later on the version it had, still wins.
  void aLanEditMadeAfterTheHybridDevicesPullSurvives_data() {
    QTest::addColumn<bool>("deletes");
    QTest::newRow("edit on C") << false;
    QTest::newRow("deletion on C, B's data set arriving first") << true;
  }
  void aLanEditMadeAfterTheHybridDevicesPullSurvives() {
    QFETCH(bool, deletes);
    devices(true);
    onB_->putActivity(u"x"_s, u"from B"_s, 1);
    cloud(*b_);
    toC();
    cloud(*a_);
    onA_->putActivity(u"x"_s, u"from A"_s, 2);
    cloud(*a_);
    cloud(*b_);
    QCOMPARE(onB_->activity(u"x"_s)->version, std::optional<qint64>(2));
    QCOMPARE(onC_->activity(u"x"_s)->version, std::optional<qint64>(1));

    onC_->putActivity(u"x"_s, u"from C"_s, 3, deletes);
    if (deletes) {
      toC();
      QVERIFY(onC_->activity(u"x"_s)->isDeleted);
    }
    toB();
    cloud(*b_);
    cloud(*a_);
    toC();

    allHoldTheSameRows();
    const ActivityModel settled = *onA_->activity(u"x"_s);
    QCOMPARE(settled.isDeleted, deletes);
    QCOMPARE(settled.title, u"from C"_s);
  }

  // C made the page, B pushed it; C's next data set still carries it without the service's version.
  void aPeersCopyWithoutTheServiceVersionIsNotTakenBack() {
    devices(true);
    onC_->putPage(u"p"_s, u"from C"_s, 1);
    toB();
    cloud(*b_);
    QCOMPARE(onB_->page(u"p"_s)->version, std::optional<qint64>(1));

    toB();
    QCOMPARE(onB_->page(u"p"_s)->version, std::optional<qint64>(1));
    QVERIFY(!b_->pending().contains(u"knowledge:p"_s));
    toC();
    QCOMPARE(onC_->page(u"p"_s)->version, std::optional<qint64>(1));
    cloud(*a_);
    allHoldTheSameRows();
  }

  // C saves an exception twice while it exchanges nothing; A's later edit reaches the service meanwhile.
  void anExceptionSavedTwiceOnTheLanDeviceSettlesOnTheLaterCloudEdit() {
    devices(true);
    onA_->saveException(u"e"_s, u"from A"_s, 1);
    cloud(*a_);
    cloud(*b_);
    toC();
    onC_->saveException(u"e"_s, u"C first"_s, 2);
    onC_->saveException(u"e"_s, u"C second"_s, 3);
    onA_->saveException(u"e"_s, u"A later"_s, 4);
    cloud(*a_);
    cloud(*b_);

    for (int round = 0; round < 2; ++round) {
      toB();
      cloud(*b_);
      toC();
    }
    cloud(*a_);

    allHoldTheSameRows();
    QCOMPARE(onC_->exception(u"e"_s)->overrideTitle, std::optional<QString>(u"A later"_s));
  }

  // A completes Monday offline while B completes Tuesday and syncs. A's conflict merges both days: B's
  // edit time already stands for Tuesday alone, so the merge is a new edit, which B then takes, and B's
  // next completion keeps every day.
  void completionsMergedInACloudConflictReachTheOtherDevice() {
    devices(false);
    onA_->putActivity(u"h"_s, u"habit"_s, 1, false, true);
    cloud(*a_);
    cloud(*b_);
    onA_->complete(u"h"_s, march(2), 2);
    onB_->complete(u"h"_s, march(3), 3);
    cloud(*b_);
    cloud(*a_);
    cloud(*b_);
    QCOMPARE(daysOf(onB_->activity(u"h"_s)), (QSet{march(2), march(3)}));

    onB_->complete(u"h"_s, march(4), 4);
    cloud(*b_);
    cloud(*a_);
    allHoldTheSameRows();
    QCOMPARE(daysOf(onA_->activity(u"h"_s)), (QSet{march(2), march(3), march(4)}));
  }

  // Completing yesterday after today makes yesterday B's last completed day. B's row holds every day C
  // holds, so C takes it as it is: nothing is merged, and no device makes a new edit of it.
  void completingAnEarlierDayAfterALaterOneSettlesOnEveryDevice() {
    devices(true);
    onB_->putActivity(u"h"_s, u"habit"_s, 1, false, true);
    onB_->complete(u"h"_s, march(3), 2);
    toC();
    onB_->complete(u"h"_s, march(2), 3);
    const ActivityModel completed = *onB_->activity(u"h"_s);
    QCOMPARE(completed.lastCompletedOn, std::optional(march(2)));
    toC();
    QCOMPARE(onC_->activity(u"h"_s)->updatedAt, completed.updatedAt);
    toB();
    cloud(*b_);
    cloud(*a_);
    toC();

    allHoldTheSameRows();
    const ActivityModel settled = *onA_->activity(u"h"_s);
    QCOMPARE(daysOf(settled), (QSet{march(2), march(3)}));
    QCOMPARE(settled.lastCompletedOn, std::optional(march(2)));
    QVERIFY(settled.updatedAt->isAtSameMomentAs(*completed.updatedAt));
  }

  // B's LAN side merges C's completion into the row as B, A and the service hold it, with B's clock a day
  // ahead; A renames the habit after that, before B pushes its merge. The merge is stamped just after the
  // rows it merged, not at B's clock, so the rename stays the later edit: it survives on every device, and
  // so does every day.
  void aMergeDoesNotOutlastAnEditMadeMeanwhileElsewhere() {
    devices(true, editAt(24 * 3600));
    onB_->putActivity(u"h"_s, u"habit"_s, 1, false, true);
    toC();
    cloud(*b_);
    cloud(*a_);
    onC_->complete(u"h"_s, march(2), 2);
    onB_->complete(u"h"_s, march(3), 3);
    cloud(*b_);
    cloud(*a_);
    toB();
    QCOMPARE(daysOf(onB_->activity(u"h"_s)), (QSet{march(2), march(3)}));
    onA_->putActivity(u"h"_s, u"renamed"_s, 5);
    cloud(*a_);
    cloud(*b_);  // B's merge was made on the version A's rename replaced
    cloud(*a_);
    toC();

    allHoldTheSameRows();
    const ActivityModel settled = *onA_->activity(u"h"_s);
    QCOMPARE(settled.title, u"renamed"_s);
    QCOMPARE(daysOf(settled), (QSet{march(2), march(3)}));
  }

  // C's clock runs an hour ahead of A's and B's. A completes a day offline; C completes another, and B takes
  // C's row over LAN and pushes it; B, offline, renames the habit, while A's push meets C's row and merges
  // both days. Both the rename and the merge are stamped by the row C made, since the other clocks are
  // behind it: the rename, a person's edit, is still the later, whichever title it gives, and the days of
  // both reach every device with it.
  void aRenameOutlastsAMergeOfTheRowItWasMadeOn_data() {
    QTest::addColumn<QString>("renamed");
    QTest::newRow("a title before the merge's") << u"Apple habit"_s;
    QTest::newRow("a title after the merge's") << u"Zumba habit"_s;
  }
  void aRenameOutlastsAMergeOfTheRowItWasMadeOn() {
    QFETCH(QString, renamed);
    devices(true);
    const auto clockOfA = std::make_shared<TickingClock>(DateTime::utc(2026, 3, 1, 12));
    const auto clockOfB = std::make_shared<TickingClock>(DateTime::utc(2026, 3, 1, 12));
    const auto clockOfC = std::make_shared<TickingClock>(DateTime::utc(2026, 3, 1, 13));
    ActivitiesRepositoryImpl onA(*a_->db, *a_->active, clockOfA);
    ActivitiesRepositoryImpl onB(*b_->db, *b_->active, clockOfB);
    ActivitiesRepositoryImpl onC(*c_->db, c_->workspace, clockOfC);
    const auto complete = [](ActivitiesRepositoryImpl& on, const Clock& clock, const CalendarDate& day) {
      const Result<Activity> current = wait(on.getActivityById(u"h"_s));
      QVERIFY(current);
      const DateTime at = DateTime::local(day.year(), day.month(), day.day(), 9);
      QVERIFY(wait(on.updateActivity(toggleActivityCompletion({}, true, at, *current, clock.now()))));
    };
    onC_->putActivity(u"h"_s, u"Habit"_s, 0, false, true);
    toB();
    cloud(*b_);
    cloud(*a_);

    complete(onA, *clockOfA, march(2));
    complete(onC, *clockOfC, march(3));
    toB();
    cloud(*b_);
    Result<Activity> habit = wait(onB.getActivityById(u"h"_s));
    QVERIFY(habit);
    habit->title = renamed;
    QVERIFY(wait(onB.updateActivity(*habit)));
    cloud(*a_);  // A's completion meets C's row at the service: the two are merged
    cloud(*b_);  // B's rename meets the merge
    cloud(*a_);
    toC();

    allHoldTheSameRows();
    const ActivityModel settled = *onC_->activity(u"h"_s);
    QCOMPARE(settled.title, renamed);
    QCOMPARE(daysOf(settled), (QSet{march(2), march(3)}));
  }

  // A's clock runs an hour ahead; B and C edit A's exception before their clocks catch up, so both stamp
  // the same step past A's time. However the two LAN pages arrive, both settle on the same edit (the
  // greater row, C's), and so does the service.
  void aTieOfEditTimesBetweenLanPeersSettlesOnOneEdit_data() {
    QTest::addColumn<QString>("order");  // "B first", "C first" or "crossing"
    QTest::newRow("B's page first") << u"B first"_s;
    QTest::newRow("C's page first") << u"C first"_s;
    QTest::newRow("pages crossing") << u"crossing"_s;
  }
  void aTieOfEditTimesBetweenLanPeersSettlesOnOneEdit() {
    QFETCH(QString, order);
    devices(true);
    ActivitiesRepositoryImpl onA(*a_->db, *a_->active,
                                 std::make_shared<TickingClock>(DateTime::utc(2026, 3, 1, 13)));
    ActivitiesRepositoryImpl onB(*b_->db, *b_->active,
                                 std::make_shared<TickingClock>(DateTime::utc(2026, 3, 1, 12)));
    ActivitiesRepositoryImpl onC(*c_->db, c_->workspace,
                                 std::make_shared<TickingClock>(DateTime::utc(2026, 3, 1, 12)));
    ActivityException exception = seriesException();
    exception.overrideTitle = u"from A"_s;
    QVERIFY(wait(onA.saveException(exception)));
    cloud(*a_);
    cloud(*b_);
    toC();
    exception.overrideTitle = u"from B"_s;
    QVERIFY(wait(onB.saveException(exception)));
    exception.overrideTitle = u"from C"_s;
    QVERIFY(wait(onC.saveException(exception)));
    QCOMPARE(onB_->exception(u"e"_s)->updatedAt, onC_->exception(u"e"_s)->updatedAt);

    if (order == u"B first"_s) {
      toC();
      toB();
    } else if (order == u"C first"_s) {
      toB();
      toC();
    } else {
      crossing();
    }
    QCOMPARE(onB_->exception(u"e"_s)->overrideTitle, std::optional<QString>(u"from C"_s));
    QCOMPARE(onC_->exception(u"e"_s)->overrideTitle, std::optional<QString>(u"from C"_s));
    cloud(*b_);
    cloud(*a_);
    toC();

    allHoldTheSameRows();
    QCOMPARE(onA_->exception(u"e"_s)->overrideTitle, std::optional<QString>(u"from C"_s));
  }

  // C's clock runs an hour behind B's: C's edit of the exception B saved is still the later edit, on the
  // LAN and at the service.
  void anEditOnADeviceWhoseClockIsBehindIsTheLaterEdit() {
    devices(true);
    ActivitiesRepositoryImpl onB(*b_->db, *b_->active,
                                 std::make_shared<TickingClock>(DateTime::utc(2026, 3, 1, 13)));
    ActivitiesRepositoryImpl onC(*c_->db, c_->workspace,
                                 std::make_shared<TickingClock>(DateTime::utc(2026, 3, 1, 12)));
    ActivityException exception = seriesException();
    exception.overrideTitle = u"from B"_s;
    QVERIFY(wait(onB.saveException(exception)));
    toC();
    exception.overrideTitle = u"from C"_s;
    QVERIFY(wait(onC.saveException(exception)));
    toB();
    toC();
    cloud(*b_);
    cloud(*a_);
    toC();

    allHoldTheSameRows();
    QCOMPARE(onA_->exception(u"e"_s)->overrideTitle, std::optional<QString>(u"from C"_s));
  }

  // A seeded mix of edits and completions on all three devices, with cloud cycles that meet the service's
  // faults and LAN sends in between: once everything is passed on, the three hold the same rows, with the
  // versions the service holds, every row holds its last edit and every habit every day completed on any
  // device.
  void aRandomMixOfEditsConvergesOnTheLastEdits() {
    devices(true);
    QRandomGenerator random(72);
    const std::array<Hands*, 3> hands{onA_.get(), onB_.get(), onC_.get()};
    const std::array<QString, 4> kinds{u"tag"_s, u"activity"_s, u"knowledge"_s, u"activity_exception"_s};
    struct Last {
      QString value;  // an exception cleared: empty
      bool deleted = false;
    };
    QHash<QString, Last> last;                     // by key, kind:id
    QHash<QString, QStringList> live;              // ids by kind that may still be edited
    QHash<QString, QSet<CalendarDate>> completed;  // by habit: the days completed on any device
    int step = 10;
    const auto holds = [](Hands& on, const QString& kind, const QString& id) {
      if (kind == u"tag"_s)
        return on.tag(id).has_value();
      if (kind == u"activity"_s)
        return on.activity(id).has_value();
      if (kind == u"knowledge"_s)
        return on.page(id).has_value();
      return on.exception(id).has_value();
    };
    // A day of a habit this device holds live; the completion carries the rest of the row as held here.
    const auto completes = [&](Hands& on) {
      QStringList held;
      for (const QString& id : live.value(u"activity"_s))
        if (const auto row = on.activity(id); row && !row->isDeleted)
          held.append(id);
      if (held.isEmpty())
        return false;
      const QString id = held[random.bounded(int(held.size()))];
      const CalendarDate day = march(1 + random.bounded(8));
      on.complete(id, day, step++);
      completed[id].insert(day);
      last[u"activity:"_s + id] = {on.activity(id)->title, false};
      return true;
    };
    const auto edit = [&](Hands& on) {
      if (random.bounded(4) == 0 && completes(on))
        return;
      const QString& kind = kinds[random.bounded(int(kinds.size()))];
      QStringList held;
      for (const QString& id : live.value(kind))
        if (holds(on, kind, id))
          held.append(id);
      const bool creates = held.isEmpty() || random.bounded(4) == 0;
      const QString id =
          creates ? kind.left(1) + QString::number(step) : held[random.bounded(int(held.size()))];
      if (creates)
        live[kind].append(id);
      const QString value = u"edit "_s + QString::number(step);
      const bool removes = !creates && random.bounded(10) == 0;
      Last& outcome = last[kind + u':' + id];
      if (kind == u"activity_exception"_s) {
        // Clearing is an edit like any other; the exception may be edited again after it.
        if (removes)
          on.clearException(id, step);
        else
          on.saveException(id, value, step);
        outcome = {removes ? QString() : value, false};
      } else {
        if (kind == u"tag"_s)
          on.putTag(id, value, step, removes);
        else if (kind == u"activity"_s)
          on.putActivity(id, value, step, removes, true);
        else
          on.putPage(id, value, step, removes);
        outcome = {value, removes};
        if (removes)
          live[kind].removeOne(id);  // nobody edits a deleted row again
      }
      ++step;
    };
    const auto cloudWithFault = [&](Device& device) {
      switch (random.bounded(10)) {
        case 0:
          server_->answer(kSyncAll, 500);
          break;
        case 1:
          server_->lose(kSyncAll);  // stored, but the answer never arrives
          break;
        case 2:
          server_->drop(kSyncAll);
          break;
        case 3:
          server_->hold(kSyncAll, 80);
          break;
        case 4:
          server_->expireAccessTokens();
          break;
        default:
          break;
      }
      cloud(device);
    };

    for (int operation = 0; operation < 300; ++operation) {
      const int what = random.bounded(100);
      if (what < 60)
        edit(*hands[random.bounded(int(hands.size()))]);
      else if (what < 70)
        cloudWithFault(*a_);
      else if (what < 80)
        cloudWithFault(*b_);
      else if (what < 90)
        toB();
      else
        toC();
      if (QTest::currentTestFailed())
        return;
    }
    for (int round = 0; round < 2; ++round) {
      toB();
      cloud(*b_);
      cloud(*a_);
      toC();
    }

    allHoldTheSameRows();
    if (QTest::currentTestFailed())
      return;
    // What a row holds on A: its text (an exception cleared: empty) and whether it is deleted.
    const auto held = [&](const QString& kind, const QString& id) -> std::optional<Last> {
      if (kind == u"tag"_s) {
        const auto row = onA_->tag(id);
        return row ? std::optional<Last>(Last{row->name, row->isDeleted}) : std::nullopt;
      }
      if (kind == u"activity"_s) {
        const auto row = onA_->activity(id);
        return row ? std::optional<Last>(Last{row->title, row->isDeleted}) : std::nullopt;
      }
      if (kind == u"knowledge"_s) {
        const auto row = onA_->page(id);
        return row ? std::optional<Last>(Last{row->title, row->isDeleted}) : std::nullopt;
      }
      const auto row = onA_->exception(id);
      if (!row)
        return std::nullopt;
      const ActivityException exception = row->toEntity();
      return Last{exception.isCleared() ? QString() : exception.overrideTitle.value_or(QString()), false};
    };
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
      const std::optional<Last> found = held(it.key().section(u':', 0, 0), it.key().section(u':', 1));
      QVERIFY2(found && found->value == it->value && found->deleted == it->deleted, qPrintable(it.key()));
    }
    for (auto it = completed.cbegin(); it != completed.cend(); ++it)
      if (!last.value(u"activity:"_s + it.key()).deleted)
        QVERIFY2(daysOf(onA_->activity(it.key())) == *it, qPrintable(it.key()));
    // Every row holds the version the service gave its content last.
    const QHash<QString, qint64> versions = serviceVersions();
    for (const QString& row : rows(*a_->db)) {
      const qsizetype space = row.indexOf(u' ');
      const auto version = nlohmann::json::parse(row.mid(space + 1).toStdString())["version"];
      const QString key = row.left(space);
      QVERIFY2(version.is_number() && versions.value(key, -1) == version.get<qint64>(), qPrintable(row));
    }
  }
};

QTEST_GUILESS_MAIN(TestCloudAndLanSync)
#include "tst_cloud_and_lan_sync.moc"
