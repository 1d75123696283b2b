#include "cloud_sync_device.h"
#include "core/attachments/image_fixtures.h"
#include "core/database/attachments_dao.h"
#include "features/activities/data/log_capture.h"
#include "support/socket_hub_control.h"
#include "support/thread_frees.h"

#include <QTest>

using namespace quelta;
using namespace quelta::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kSyncAll = CloudTestServer::api(u"/sync/all"_s);

DateTime at(int minute) {
  return DateTime::utc(2026, 2, 1, 12, minute);
}

QString pageShowing(const QString& hash) {
  return u"{\"blocks\":[{\"type\":\"image\",\"attachmentId\":\""_s + hash + u"\"}]}"_s;
}

int storagePuts(CloudTestServer& server) {
  int n = 0;
  for (const auto& seen : server.requests())
    n += seen.method == u"PUT"_s && seen.path.startsWith(u"/storage/"_s) ? 1 : 0;
  return n;
}

}  // namespace

class TestCloudSync : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CloudTestServer> server_;
  std::unique_ptr<Device> a_;
  std::unique_ptr<Device> b_;

  // Two devices of one account, both in its personal workspace, cycles not held back by the gate.
  void twoDevices(ApiClient::Timeouts timeoutsOfA = {}) {
    a_ = std::make_unique<Device>(server_->origin(), timeoutsOfA);
    b_ = std::make_unique<Device>(server_->origin());
    a_->signIn(true);
    b_->signIn(false);
    QCOMPARE(a_->workspace(), b_->workspace());
    a_->sync->markWorkspaceScopeReady();
    b_->sync->markWorkspaceScopeReady();
  }

 private Q_SLOTS:
  void initTestCase() { server_ = std::make_unique<CloudTestServer>(); }
  void init() { server_->reset(); }
  void cleanup() {
    b_.reset();
    a_.reset();
  }

  void aChangeReachesTheOtherDeviceThroughTheRealtimePush() {
    twoDevices();
    test::wait(a_->sync->init());
    test::wait(b_->sync->init());
    QTRY_VERIFY_WITH_TIMEOUT(a_->socket->isConnected() && b_->socket->isConnected(), 10000);
    QTest::qWait(300);  // the initial syncs settle

    a_->putTag(u"t1"_s, u"Errands"_s, at(1));
    a_->putActivity(u"a1"_s, u"Buy stamps"_s, at(2));
    // A's queue batch starts its cycle; the service tells B, whose cycle pulls the rows.
    QTRY_COMPARE_WITH_TIMEOUT(b_->rows().size(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(a_->pending().isEmpty(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(b_->rows(), a_->rows(), 5000);
    QVERIFY(b_->rows().front().contains(u"\"version\":1"_s));
    // B applied rows from the cloud: nothing of them is queued back.
    QTest::qWait(200);
    QVERIFY(b_->pending().isEmpty());
    QVERIFY(a_->errors.isEmpty() && b_->errors.isEmpty());
  }

  void editsOfOneRowOnBothDevicesSettleByTheLaterEdit_data() {
    QTest::addColumn<bool>("laterOnB");
    QTest::newRow("B edited later") << true;
    QTest::newRow("A edited later") << false;
  }
  void editsOfOneRowOnBothDevicesSettleByTheLaterEdit() {
    QFETCH(bool, laterOnB);
    twoDevices();
    a_->putTag(u"t1"_s, u"first"_s, at(1));
    a_->settle();
    QCOMPARE(a_->syncNow(), SyncOutcome::synced);
    QCOMPARE(b_->syncNow(), SyncOutcome::synced);
    QCOMPARE(b_->rows(), a_->rows());

    a_->putTag(u"t1"_s, u"from A"_s, laterOnB ? at(2) : at(3));
    b_->putTag(u"t1"_s, u"from B"_s, laterOnB ? at(3) : at(2));
    a_->settle();
    b_->settle();
    QCOMPARE(a_->syncNow(), SyncOutcome::synced);
    QCOMPARE(b_->syncNow(), SyncOutcome::synced);             // the service reports the conflict
    QTRY_VERIFY_WITH_TIMEOUT(b_->pending().isEmpty(), 5000);  // a follow-up pushes B's winning row
    QTest::qWait(100);
    QCOMPARE(a_->syncNow(), SyncOutcome::synced);

    QCOMPARE(b_->rows(), a_->rows());
    QVERIFY(a_->rows().front().contains(laterOnB ? u"from B"_s : u"from A"_s));
    QVERIFY(a_->pending().isEmpty());
  }

  void aDeletionTravels() {
    twoDevices();
    a_->putActivity(u"a1"_s, u"Call the plumber"_s, at(1));
    a_->putActivity(u"a2"_s, u"Water the plants"_s, at(1));
    a_->settle();
    QCOMPARE(a_->syncNow(), SyncOutcome::synced);
    QCOMPARE(b_->syncNow(), SyncOutcome::synced);

    a_->putActivity(u"a1"_s, u"Call the plumber"_s, at(5), true);
    a_->settle();
    QCOMPARE(a_->syncNow(), SyncOutcome::synced);
    QCOMPARE(b_->syncNow(), SyncOutcome::synced);
    const std::optional<ActivityModel> deleted = *test::wait(b_->db->activitiesDao().getActivity(u"a1"_s));
    QVERIFY(deleted && deleted->isDeleted);
    QCOMPARE(b_->rows(), a_->rows());
  }

  void anImageIsUploadedOnceAndDownloadedWithItsHashChecked() {
    twoDevices();
    const QByteArray png = testing::encoded(testing::noise(64, 48), "PNG");
    const QString hash = test::wait(a_->attachments->put(png, a_->workspace()));
    a_->putPage(u"p1"_s, pageShowing(hash), at(1));
    a_->settle();
    QCOMPARE(a_->syncNow(), SyncOutcome::synced);
    QCOMPARE(storagePuts(*server_), 1);
    for (const auto& seen : server_->requests()) {
      if (seen.path.startsWith(u"/storage/"_s)) {
        QVERIFY(seen.authorization.isEmpty());
        QVERIFY(seen.deviceId.isEmpty());
      }
    }
    // An edit of the page sends the page again, not the image.
    a_->putPage(u"p1"_s, pageShowing(hash), at(2));
    a_->settle();
    QCOMPARE(a_->syncNow(), SyncOutcome::synced);
    QCOMPARE(storagePuts(*server_), 1);

    QCOMPARE(b_->syncNow(), SyncOutcome::synced);
    QCOMPARE(b_->rows(), a_->rows());
    const std::optional<QByteArray> downloaded =
        test::wait(b_->attachments->bytes(hash, AttachmentTier::original, false, b_->workspace()));
    QVERIFY(downloaded);
    QCOMPARE(*downloaded, png);
    const std::optional<AttachmentRow> row =
        *test::wait(b_->db->attachmentsDao().getRow(b_->workspace(), hash));
    QCOMPARE(row->uploadState, AttachmentUploadState::confirmed);
  }

  void aPageWaitsForItsImage() {
    twoDevices();
    const QByteArray png = testing::encoded(testing::noise(32, 32), "PNG");
    const QString hash = test::wait(a_->attachments->put(png, a_->workspace()));
    a_->putPage(u"p1"_s, pageShowing(hash), at(1));
    a_->putTag(u"t1"_s, u"goes anyway"_s, at(1));
    a_->settle();
    server_->answer(CloudTestServer::api(u"/workspaces/"_s + a_->workspace() + u"/attachments"_s), 500);
    QCOMPARE(a_->syncNow(), SyncOutcome::synced);
    QCOMPARE(a_->pending(), QSet<QString>{u"knowledge:p1"_s});  // held, and no follow-up chain for it
    QCOMPARE(b_->syncNow(), SyncOutcome::synced);
    QCOMPARE(b_->rows().size(), 1);
    QCOMPARE(a_->syncNow(), SyncOutcome::synced);  // the upload goes through this time
    QVERIFY(a_->pending().isEmpty());
    QCOMPARE(b_->syncNow(), SyncOutcome::synced);
    QCOMPARE(b_->rows(), a_->rows());
  }

  void aFailedCycleKeepsTheQueueAndTheNextDeliversEverythingOnce_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("server error") << u"500"_s;
    QTest::newRow("time-out") << u"timeout"_s;
    QTest::newRow("answer lost after the service stored the push") << u"lost"_s;
  }
  void aFailedCycleKeepsTheQueueAndTheNextDeliversEverythingOnce() {
    QFETCH(QString, fault);
    ApiClient::Timeouts timeouts;
    timeouts.receive = 800ms;
    twoDevices(timeouts);
    a_->putTag(u"t1"_s, u"Home"_s, at(1));
    a_->putActivity(u"a1"_s, u"Paint the fence"_s, at(1));
    a_->putActivity(u"a2"_s, u"Fix the gate"_s, at(1));
    a_->settle();
    const QSet<QString> queued{u"tag:t1"_s, u"activity:a1"_s, u"activity:a2"_s};
    QCOMPARE(a_->pending(), queued);

    if (fault == u"500"_s)
      server_->answer(kSyncAll, 500);
    else if (fault == u"timeout"_s)
      server_->delay(kSyncAll, 2000);
    else
      server_->lose(kSyncAll, 2);
    QCOMPARE(a_->syncNow(), SyncOutcome::failed);
    QCOMPARE(a_->errors.size(), 1);
    QCOMPARE(a_->pending(), queued);
    QVERIFY(a_->sync->lastSyncAt() == std::nullopt);
    QTest::qWait(fault == u"timeout"_s ? 1500 : 50);  // a delayed route finds its client gone

    QCOMPARE(a_->syncNow(), SyncOutcome::synced);
    QVERIFY(a_->pending().isEmpty());
    QCOMPARE(b_->syncNow(), SyncOutcome::synced);
    QCOMPARE(b_->rows(), a_->rows());
    QCOMPARE(b_->rows().size(), 3);
    // Each row was accepted once: a second acceptance would have raised its version.
    for (const QString& row : b_->rows())
      QVERIFY2(row.contains(u"\"version\":1"_s), qPrintable(row));
  }

  void aCoordinatorClosedWhileItsRequestIsOutLosesNothing() {
    twoDevices();
    a_->putActivity(u"a1"_s, u"Book the venue"_s, at(1));
    a_->putTag(u"t1"_s, u"Party"_s, at(1));
    a_->settle();
    server_->delay(kSyncAll, 400);
    {
      auto cycle = a_->sync->syncAll();
      QTest::qWait(100);
      a_->sync.reset();  // the account scope closes while the request waits for its answer
    }
    QTest::qWait(700);  // the answer arrives to a coordinator that is gone
    a_->makeCoordinator();
    a_->sync->markWorkspaceScopeReady();
    QCOMPARE(a_->syncNow(), SyncOutcome::synced);
    QVERIFY(a_->pending().isEmpty());
    QCOMPARE(b_->syncNow(), SyncOutcome::synced);
    QCOMPARE(b_->rows(), a_->rows());
    QCOMPARE(b_->rows().size(), 2);
    for (const QString& row : b_->rows())
      QVERIFY2(row.contains(u"\"version\":1"_s), qPrintable(row));
  }

  void failuresReachTheErrorCallback_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("success status other than 200") << 201 << u"Sync error [201]: unexpected status"_s;
    QTest::newRow("server error with a body")
        << 500 << u"Sync error [500]: {\"message\":\"Scripted failure\"}"_s;
  }
  void failuresReachTheErrorCallback() {
    QFETCH(int, status);
    QFETCH(QString, message);
    twoDevices();
    a_->putTag(u"t1"_s, u"Kept"_s, at(1));
    a_->settle();
    server_->answer(kSyncAll, status);
    QCOMPARE(a_->syncNow(), SyncOutcome::failed);
    QCOMPARE(a_->errors, QStringList{message});
    QCOMPARE(a_->pending(), QSet<QString>{u"tag:t1"_s});
  }

  void gatesAnswerWithoutARequest() {
    twoDevices();
    a_->putTag(u"t1"_s, u"Kept"_s, at(1));
    a_->settle();
    a_->online = false;
    QCOMPARE(a_->syncNow(), SyncOutcome::offline);
    QCOMPARE(a_->errors, QStringList{u"No internet connection"_s});
    a_->online = true;
    test::wait(a_->sync->setSyncEnabled(false));
    QCOMPARE(a_->syncNow(), SyncOutcome::disabled);
    QCOMPARE(test::wait(a_->sync->refreshNow()), SyncOutcome::disabled);
    test::wait(a_->sync->setSyncMode(SyncMode::lan));
    QCOMPARE(a_->syncNow(), SyncOutcome::disabled);
    QCOMPARE(test::wait(a_->sync->syncAll(true)),
             SyncOutcome::disabled);  // even forced: the mode excludes the cloud
    QCOMPARE(server_->count(u"POST"_s, kSyncAll), 0);
    QCOMPARE(a_->pending(), QSet<QString>{u"tag:t1"_s});
  }

  void aWriteCommittedJustBeforeThePushIsReadTakesTheVersionThePushGot() {
    twoDevices();
    a_->putTag(u"t1"_s, u"first"_s, at(1));
    a_->settle();
    QCOMPARE(a_->syncNow(), SyncOutcome::synced);
    a_->putTag(u"t1"_s, u"second"_s, at(2));
    a_->settle();
    QCOMPARE(a_->pending(), QSet<QString>{u"tag:t1"_s});

    TagModel third = test::wait(a_->db->tagsDao().getById(u"t1"_s))->value();
    third.name = u"third"_s;
    third.updatedAt = at(3);
    // The write's job is queued first; the cycle reaches its read of the queue without a turn of the event
    // loop, so that read holds the write while the write's queue entry is stored only after it.
    auto writing = a_->db->tagsDao().put(third);
    auto cycle = a_->sync->syncAll();
    QVERIFY(test::wait(std::move(writing)));
    QCOMPARE(test::wait(std::move(cycle)), SyncOutcome::synced);
    // The answer's row is the write's own push: its version is taken at once, not skipped as a later edit.
    const TagModel pushed = test::wait(a_->db->tagsDao().getById(u"t1"_s))->value();
    QCOMPARE(pushed.name, u"third"_s);
    QCOMPARE(pushed.version, std::optional<qint64>(2));

    // The write's own entry sends the row once more, which changes nothing at the service.
    QTRY_VERIFY_WITH_TIMEOUT(a_->pending().isEmpty(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(a_->syncNow(), SyncOutcome::synced, 5000);
    QCOMPARE(b_->syncNow(), SyncOutcome::synced);
    QCOMPARE(a_->rows(), b_->rows());
    QVERIFY2(b_->rows().front().contains(u"\"version\":2"_s), qPrintable(b_->rows().front()));

    // The next edit is made on the service's version: no conflict to pay.
    testing::LogCapture log;
    a_->putTag(u"t1"_s, u"fourth"_s, at(4));
    a_->settle();
    QCOMPARE(a_->syncNow(), SyncOutcome::synced);
    QCOMPARE(log.count(u"conflict(s)"_s), 0);
    QCOMPARE(b_->syncNow(), SyncOutcome::synced);
    QCOMPARE(a_->rows(), b_->rows());
    QVERIFY2(b_->rows().front().contains(u"\"version\":3"_s), qPrintable(b_->rows().front()));
  }

  void theSameContentSentAgainIsAnsweredWithItsStoredRow_data() {
    QTest::addColumn<bool>("withNewVersion");
    QTest::newRow("sent again as it was") << false;
    QTest::newRow("sent again with the version it got") << true;
  }
  void theSameContentSentAgainIsAnsweredWithItsStoredRow() {
    QFETCH(bool, withNewVersion);
    twoDevices();
    const DataTransformer wire;
    TagModel tag;
    tag.id = u"t1"_s;
    tag.name = u"Home"_s;
    tag.createdAt = at(1);
    tag.updatedAt = at(1);
    const auto push = [&](const std::optional<std::string>& cursor) {
      nlohmann::ordered_json body = nlohmann::ordered_json::object();
      if (cursor)
        body["cursor"] = *cursor;
      body["workspaceId"] = a_->workspace().toStdString();
      body["deviceId"] = "probe";
      body["changes"] = {{"tags", nlohmann::ordered_json::array({wire.tagToJson(tag)})}};
      return test::wait(a_->api->client()->post(u"/sync/all"_s, std::move(body))).data;
    };
    const nlohmann::json first = push(std::nullopt);
    QCOMPARE(first["data"]["tags"].size(), size_t(1));
    QCOMPARE(first["data"]["tags"][0]["version"].get<qint64>(), 1);
    if (withNewVersion)
      tag.version = 1;
    // The cursor has passed the row; the row is answered all the same, under the version it holds.
    const nlohmann::json again = push(first["cursor"].get<std::string>());
    QVERIFY(again["conflicts"].empty());
    const nlohmann::json rows = again["data"].value("tags", nlohmann::json::array());
    QCOMPARE(rows.size(), size_t(1));
    QVERIFY(rows[0]["name"] == "Home");
    QCOMPARE(rows[0]["version"].get<qint64>(), 1);
  }

  void aLargeAnswerIsNotFreedOnTheUiThread_data() {
    QTest::addColumn<bool>("switchedOff");
    QTest::newRow("read again in full, with a conflict") << false;
    QTest::newRow("not applied: a forced pull while sync is switched off") << true;
  }
  void aLargeAnswerIsNotFreedOnTheUiThread() {
    QFETCH(bool, switchedOff);
    if (!ThreadFrees::available())
      QSKIP("only the sanitizer's allocator tells where memory is freed");
    twoDevices();
    constexpr int kRows = 2000;
    QList<TagModel> tags;
    for (int i = 0; i < kRows; ++i) {
      TagModel tag;
      tag.id = u"t"_s + QString::number(i);
      tag.name = u"Tag number "_s + QString::number(i);
      tag.createdAt = at(1);
      tag.updatedAt = at(1);
      tags.append(tag);
    }
    QVERIFY(test::wait(b_->db->tagsDao().putAll(tags)));
    b_->settle();
    QCOMPARE(b_->syncNow(), SyncOutcome::synced);
    QCOMPARE(a_->syncNow(), SyncOutcome::synced);
    // Both edit one row: A's push of it is a conflict, whose settlement reads the service's row again.
    b_->putTag(u"t0"_s, u"from B"_s, at(2));
    b_->settle();
    QCOMPARE(b_->syncNow(), SyncOutcome::synced);
    a_->putTag(u"t0"_s, u"from A"_s, at(3));
    a_->settle();

    // A full pull answers every row again, rows A holds already: nothing of them is written (or announced)
    // here, so whatever of the answer is freed on the UI thread is counted. With sync switched off, a
    // forced cycle still asks, and applies nothing of the answer.
    if (switchedOff)
      test::wait(a_->sync->setSyncEnabled(false));
    const ThreadFrees frees;
    QCOMPARE(test::wait(a_->sync->syncAll(true)), switchedOff ? SyncOutcome::disabled : SyncOutcome::synced);
    // Freeing the answer's value here would be a dozen blocks a row.
    QVERIFY2(frees.blocks() < size_t(kRows), qPrintable(QString::number(frees.blocks())));
  }

  void realtimeNoticesDuringACycleAreAppliedAfterIt() {
    twoDevices();
    b_->putTag(u"t1"_s, u"Original"_s, at(1));
    b_->settle();
    QCOMPARE(b_->syncNow(), SyncOutcome::synced);
    server_->delay(kSyncAll, 300);
    auto cycle = a_->sync->syncAll();
    QTest::qWait(50);
    const auto notice = [](const char* name, int minute) {
      nlohmann::json tag = {{"id", "t9"},
                            {"name", name},
                            {"color", nullptr},
                            {"icon_name", nullptr},
                            {"sort_order", nullptr},
                            {"created_at", "2026-01-01T00:00:00.000Z"},
                            {"updated_at", "2026-02-01T12:0" + std::to_string(minute) + ":00.000Z"},
                            {"is_deleted", false},
                            {"version", 1}};
      return nlohmann::json{{"tags", nlohmann::json::array({tag})}};
    };
    test::wait(a_->sync->handleIncomingWsData(notice("first", 1), std::nullopt));
    test::wait(a_->sync->handleIncomingWsData(notice("second", 2), a_->workspace()));
    test::wait(a_->sync->handleIncomingWsData(notice("elsewhere", 3), u"another-workspace"_s));
    QVERIFY(!test::wait(a_->db->tagsDao().getById(u"t9"_s))->has_value());
    QCOMPARE(test::wait(std::move(cycle)), SyncOutcome::synced);
    QTRY_VERIFY(test::wait(a_->db->tagsDao().getById(u"t9"_s))->has_value());
    QCOMPARE(test::wait(a_->db->tagsDao().getById(u"t9"_s))->value().name, u"second"_s);
    QTest::qWait(100);
    QVERIFY(!a_->pending().contains(u"tag:t9"_s));  // applied from the cloud, not queued back
  }
};

QTEST_GUILESS_MAIN(TestCloudSync)
#include "tst_cloud_sync.moc"
