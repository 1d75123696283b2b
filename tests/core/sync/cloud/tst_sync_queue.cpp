/*
 * Runs the queue that turns local row writes into stored sync entries, over a temporary database.
 * A test writes rows through the DAOs, which puts keys such as "activity:a1" into the queue's
 * buffer; they are stored when the buffer time runs out, or at once through flushPendingNow or
 * prepareLocalChanges. The entry ids in a payload's processed map then decide what counts as
 * changed and what may be cleared. Tests that look at the buffer call barrier() between the write
 * and the look.
 */
#include "core/database/activities_dao.h"
#include "core/database/attachments_dao.h"
#include "core/database/database_test_support.h"
#include "core/database/knowledge_dao.h"
#include "core/database/sync_queue_dao.h"
#include "core/database/tags_dao.h"
#include "core/sync/cloud/sync_queue_manager.h"
#include "support/ticking_clock.h"
#include "support/wait.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Has the length of an attachment hash, but no file behind it; the tests need only the reference
// and, later, its row in the attachments table.
const QString kImage = QString(64, u'a');

struct Fixture {
  TempDatabase t;
  std::shared_ptr<test::TickingClock> clock =
      std::make_shared<test::TickingClock>(DateTime::utc(2025, 3, 1, 9));
  std::shared_ptr<ServerWriteRegistry> registry = std::make_shared<ServerWriteRegistry>(
      std::make_shared<test::TickingClock>(DateTime::utc(2025, 3, 1, 9)));
  // Declared after the database, so it is destroyed before the database it was built on.
  std::unique_ptr<SyncQueueManager> queue;
  int batches = 0;

  explicit Fixture(std::chrono::milliseconds buffer = 50ms) {
    // Rows written by the helpers belong to the workspace that is current at the time of the
    // write, so a test can switch it to create foreign rows.
    t.db->setCurrentWorkspaceId(u"w1"_s);
    queue = std::make_unique<SyncQueueManager>(*t.db, nullptr, registry, clock, buffer);
    // Counts drains made by the timer. An explicit flushPendingNow stores entries without raising
    // this count, which aFailedStoreKeepsTheBurstBuffered relies on.
    queue->setItemAddedHook([this] { ++batches; });
  }

  void putActivity(const QString& id, const QString& title, DateTime updatedAt) {
    ActivityModel activity;
    activity.id = id;
    activity.title = title;
    activity.createdAt = DateTime::utc(2025, 1, 1);
    activity.updatedAt = updatedAt;
    // A failing QVERIFY returns from this helper only; the test that called it is marked failed
    // but carries on.
    QVERIFY(await(t.db->activitiesDao().putActivity(activity)));
  }
  void putPage(const QString& id, const QString& content, bool deleted = false) {
    KnowledgeItemModel page;
    page.id = id;
    page.title = id;
    page.content = content;
    page.createdAt = DateTime::utc(2025, 1, 1);
    page.updatedAt = DateTime::utc(2025, 1, 2);
    page.isDeleted = deleted;
    QVERIFY(await(t.db->knowledgeDao().put(page)));
  }
  SyncQueueDao::Entries stored() { return *await(t.db->syncQueueDao().getAll()); }
  QStringList storedKeys() {
    QStringList keys;
    for (const auto& [key, entry] : stored())
      keys.append(key);
    // Sorted so that comparisons do not depend on the order in which the queue returns its
    // entries.
    keys.sort();
    return keys;
  }
};

// Builds page content whose one image block names the hash, which is how the queue learns that the
// page depends on an attachment.
QString pageShowing(const QString& hash) {
  return u"{\"blocks\":[{\"type\":\"image\",\"attachmentId\":\""_s + hash + u"\"}]}"_s;
}

}  // namespace

class TestSyncQueue : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void aBurstBecomesOneEntryAndOneBatch() {
    // The buffer must outlast all six writes, or the burst would be split into two batches.
    Fixture f(300ms);
    for (int i = 0; i < 5; ++i)
      f.putActivity(u"a1"_s, u"edit %1"_s.arg(i), DateTime::utc(2025, 3, 1, 10, i));
    f.putActivity(u"a2"_s, u"other"_s, DateTime::utc(2025, 3, 1, 10));
    QTRY_COMPARE(f.batches, 1);
    QCOMPARE(f.storedKeys(), (QStringList{u"activity:a1"_s, u"activity:a2"_s}));
    // Longer than the 300 ms buffer, so a second batch left over from the burst would have been
    // counted by now.
    QTest::qWait(400);
    QCOMPARE(f.batches, 1);

    // A later edit replaces the entry id under the same key.
    const QString before = f.stored().front().second.id;
    f.putActivity(u"a1"_s, u"again"_s, DateTime::utc(2025, 3, 1, 11));
    QTRY_COMPARE(f.batches, 2);
    QCOMPARE(f.stored().size(), 2);
    for (const auto& [key, entry] : f.stored()) {
      if (key == u"activity:a1"_s)
        QVERIFY(entry.id != before);
    }
  }

  void writesFromTheCloudAreNotQueuedBack() {
    Fixture f;
    const DateTime applied = DateTime::utc(2025, 3, 1, 10);
    // The signature covers type, id and update time, and has to be registered before the write it
    // excuses. The later edit carries a time one second on, so its signature differs and it is
    // queued.
    f.registry->registerWrite(ServerWriteRegistry::signature(u"activity"_s, u"a1"_s, applied));
    f.putActivity(u"a1"_s, u"from the cloud"_s, applied);
    // Three times the 50 ms buffer: an entry wrongly queued would be stored by then.
    QTest::qWait(150);
    QCOMPARE(f.stored().size(), 0);
    QCOMPARE(f.batches, 0);
    // The same entity edited here afterwards is a local edit.
    f.putActivity(u"a1"_s, u"edited here"_s, applied.add(1s));
    QTRY_COMPARE(f.batches, 1);
    QCOMPARE(f.storedKeys(), QStringList{u"activity:a1"_s});
  }

  void changedKeysAndClearingKeepLaterEdits() {
    Fixture f;
    f.putActivity(u"a1"_s, u"one"_s, DateTime::utc(2025, 3, 1, 10));
    f.putActivity(u"a2"_s, u"two"_s, DateTime::utc(2025, 3, 1, 10));
    f.t.barrier();
    const PushPayload payload =
        test::wait(f.queue->prepareLocalChanges(u"w1"_s, std::make_shared<DataTransformer>()));
    QCOMPARE(payload.processed.size(), 2);
    // With nothing processed, each queued key counts as changed; with the payload's own map, none
    // does until an entry gets a new id.
    QCOMPARE(test::wait(f.queue->keysChangedSince({})), (QSet<QString>{u"activity:a1"_s, u"activity:a2"_s}));
    QCOMPARE(test::wait(f.queue->keysChangedSince(payload.processed)), QSet<QString>());

    // Edited while the request is out: buffered first, then stored under a new entry id.
    f.putActivity(u"a2"_s, u"two, later"_s, DateTime::utc(2025, 3, 1, 11));
    f.t.barrier();
    // The edit is still in the buffer here and already counts; after the flush the answer must be
    // the same, now because the stored entry id differs from the processed one.
    QCOMPARE(test::wait(f.queue->keysChangedSince(payload.processed)), QSet<QString>{u"activity:a2"_s});
    test::wait(f.queue->flushPendingNow());
    QCOMPARE(test::wait(f.queue->keysChangedSince(payload.processed)), QSet<QString>{u"activity:a2"_s});

    // Clearing goes by entry id and not by key alone: a1 still has the id that was pushed and
    // goes, while a2 has a newer one and stays.
    test::wait(f.queue->clearProcessedEntries(payload.processed));
    QCOMPARE(f.storedKeys(), QStringList{u"activity:a2"_s});
  }

  void aWriteThePushReadIsNoChangeWhileThatReadIsKnown() {
    Fixture f;
    f.putActivity(u"a1"_s, u"one"_s, DateTime::utc(2025, 3, 1, 10));
    f.t.barrier();
    test::wait(f.queue->flushPendingNow());
    ActivityModel edited = test::wait(f.t.db->activitiesDao().getActivity(u"a1"_s))->value();
    edited.title = u"one, edited"_s;
    edited.updatedAt = DateTime::utc(2025, 3, 1, 11);
    // The edit's job runs before the read of the push's rows; its entry is stored only after that read.
    auto writing = f.t.db->activitiesDao().putActivity(edited);
    const PushPayload payload =
        test::wait(f.queue->prepareLocalChanges(u"w1"_s, std::make_shared<DataTransformer>()));
    QVERIFY(test::wait(std::move(writing)));
    f.t.barrier();
    test::wait(f.queue->flushPendingNow());
    // The payload already holds the edited title, so pushing a1 again for its newer entry would
    // send nothing new.
    QVERIFY(payload.changes.at("activities").at(0).at("title") == "one, edited");
    // The check is a database job, run here as its own call. Passing writesRead tells it which
    // writes the push's read had already seen.
    const auto changed = [&](std::optional<std::uint64_t> writesRead) {
      return test::wait(f.t.db->run(f.queue->keysChangedCheck(payload.processed, writesRead))).value();
    };
    const QSet<QString> a1{u"activity:a1"_s};
    QCOMPARE(changed(std::nullopt), a1);  // without the read's count, every newer entry is a change
    QCOMPARE(changed(payload.writesRead), QSet<QString>());

    // Past what the queue keeps of later writes, the read is forgotten and every newer entry counts again.
    QList<ActivityModel> others;
    // The bound is inclusive, so this makes 4097 writes, one more than 4096.
    for (int i = 0; i <= 4096; ++i) {
      ActivityModel other = edited;
      other.id = u"b"_s + QString::number(i);
      others.append(other);
    }
    QVERIFY(test::wait(f.t.db->activitiesDao().putAllActivities(others)));
    QVERIFY(changed(payload.writesRead).contains(u"activity:a1"_s));
  }

  void aFailedStoreKeepsTheBurstBuffered() {
    // Ten seconds keeps the timer out of the test, so the explicit flushes are what touches the
    // table.
    Fixture f(10s);
    f.putActivity(u"a1"_s, u"one"_s, DateTime::utc(2025, 3, 1, 10));
    f.t.barrier();
    // With the table renamed away, the insert fails and the flush must throw without losing a1.
    QVERIFY(f.t.exec(u"ALTER TABLE sync_queue RENAME TO sync_queue_away"_s));
    QVERIFY_THROWS_EXCEPTION(SyncQueueError, test::wait(f.queue->flushPendingNow()));
    // Arrives after the failed flush, to show that the kept burst and new keys end up in one
    // buffer.
    f.putActivity(u"a2"_s, u"two"_s, DateTime::utc(2025, 3, 1, 10));
    f.t.barrier();
    QVERIFY(f.t.exec(u"ALTER TABLE sync_queue_away RENAME TO sync_queue"_s));
    QCOMPARE(test::wait(f.queue->pendingKeys()), (QSet<QString>{u"activity:a1"_s, u"activity:a2"_s}));

    test::wait(f.queue->flushPendingNow());
    QCOMPARE(f.storedKeys(), (QStringList{u"activity:a1"_s, u"activity:a2"_s}));
    QCOMPARE(f.batches, 0);
  }

  void payloadKeepsOtherWorkspacesAndHoldsPagesWithUnconfirmedImages() {
    Fixture f(10s);  // nothing drains by itself: the payload must flush the buffer
    f.putActivity(u"mine"_s, u"mine"_s, DateTime::utc(2025, 3, 1, 10));
    f.putPage(u"shows"_s, pageShowing(kImage));
    // Shows the same unconfirmed image but is deleted, so it is not held: a deletion does not wait
    // for the picture.
    f.putPage(u"deleted"_s, pageShowing(kImage), true);
    f.putPage(u"plain"_s, u"{\"blocks\":[]}"_s);
    f.t.db->setCurrentWorkspaceId(u"w2"_s);
    f.putActivity(u"theirs"_s, u"theirs"_s, DateTime::utc(2025, 3, 1, 10));
    f.t.barrier();

    PushPayload payload =
        test::wait(f.queue->prepareLocalChanges(u"w1"_s, std::make_shared<DataTransformer>()));
    // Three outcomes for five keys: one skipped for its workspace, one held for its image, three
    // processed. Skipped and held keys stay out of processed, so clearing cannot remove them.
    QCOMPARE(payload.skippedOtherWorkspace, QSet<QString>{u"activity:theirs"_s});
    QCOMPARE(payload.heldForAttachments, QSet<QString>{u"knowledge:shows"_s});
    QCOMPARE(QSet<QString>(payload.processed.keyBegin(), payload.processed.keyEnd()),
             (QSet<QString>{u"activity:mine"_s, u"knowledge:deleted"_s, u"knowledge:plain"_s}));
    QCOMPARE(int(payload.changes["activities"].size()), 1);
    QVERIFY(payload.changes["activities"][0]["id"] == "mine");
    QStringList pages;
    for (const auto& page : payload.changes["knowledge"])
      pages.append(QString::fromStdString(page["id"].get<std::string>()));
    pages.sort();
    QCOMPARE(pages, (QStringList{u"deleted"_s, u"plain"_s}));
    // A type without changes has no key at all, rather than an empty list.
    QVERIFY(!payload.changes.contains("tags"));

    // Once the image is confirmed the page goes too; delivered entries go, the others stay.
    QVERIFY(await(f.t.db->attachmentsDao().put(
        AttachmentsCompanion::insert(u"w1"_s, kImage, u"image/png"_s, 1, 1, 1, DateTime::utc(2025, 1, 1)))));
    QVERIFY(
        await(f.t.db->attachmentsDao().setUploadState(u"w1"_s, kImage, AttachmentUploadState::confirmed)));
    // Nothing was cleared after the first payload, so this one carries the same three entries
    // again plus the page that was held. Clearing it leaves just the w2 entry.
    payload = test::wait(f.queue->prepareLocalChanges(u"w1"_s, std::make_shared<DataTransformer>()));
    QVERIFY(payload.heldForAttachments.isEmpty());
    test::wait(f.queue->clearProcessedEntries(payload.processed));
    QCOMPARE(f.storedKeys(), QStringList{u"activity:theirs"_s});
  }

  void disposeDropsTheBuffer() {
    Fixture f;
    f.putActivity(u"a1"_s, u"one"_s, DateTime::utc(2025, 3, 1, 10));
    f.t.barrier();
    // Called before the 50 ms buffer runs out; the wait that follows is long enough for a
    // surviving timer to have stored a1.
    f.queue->dispose();
    QTest::qWait(120);
    QCOMPARE(f.stored().size(), 0);
    QCOMPARE(f.batches, 0);
  }
};

QTEST_GUILESS_MAIN(TestSyncQueue)
#include "tst_sync_queue.moc"
