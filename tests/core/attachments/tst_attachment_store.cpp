/*
 * Exercises the local image store against a temporary database: storing by content hash, reading
 * by tier, and fetching what is absent. StoreFixture supplies the database, a clock that no test
 * here moves and a scripted download; a test installs the download with useFetcher and counts its
 * calls. A read that finds no row may start that download, which stores the bytes itself, and the
 * read then answers from the store. Calls are coroutines, driven to their end by test::wait.
 */
#include "core/attachments/attachment_store.h"
#include "core/attachments/image_ingest.h"
#include "core/database/app_database.h"
#include "core/database/database_test_support.h"
#include "features/activities/data/log_capture.h"
#include "image_fixtures.h"
#include "support/wait.h"

#include <QTest>
#include <QTimer>

#include <QCoroTimer>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Members are destroyed in reverse order, so the store goes before the database it refers to. The
// destructor's barrier runs earlier still, while both exist.
struct StoreFixture {
  TempDatabase t;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(DateTime::local(2025, 5, 1, 12));
  AttachmentStore store{*t.db, clock};
  int downloads = 0;
  bool downloadSucceeds = false;
  QByteArray served;  // what a successful download stores

  StoreFixture() { t.db->setCurrentWorkspaceId(u"W"_s); }
  ~StoreFixture() { t.barrier(); }

  // A download that takes a moment, so that reads can overlap it.
  void useFetcher() {
    store.setRemoteFetcher([this](QString workspaceId, QString) -> QCoro::Task<bool> {
      return download(this, std::move(workspaceId));
    });
  }
  // Static, with the fixture as a parameter, because a coroutine copies its parameters into its
  // frame; a lambda coroutine would reach its captures through the lambda object, which may be
  // gone after the first suspension.
  static QCoro::Task<bool> download(StoreFixture* self, QString workspaceId) {
    ++self->downloads;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(20ms);
    co_await timer;
    if (!self->downloadSucceeds)
      co_return false;
    QCoro::Task<QString> put = self->store.put(self->served, workspaceId);
    co_await put;
    co_return true;
  }
  qint64 rows() { return std::get<qint64>(t.value(u"SELECT COUNT(*) FROM attachments"_s)); }
};

}  // namespace

class TestAttachmentStore : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void putAddressesByContentPerWorkspace() {
    StoreFixture f;
    const QByteArray png = encoded(gradient(300, 300), "png");
    const QString hash = test::wait(f.store.put(png));
    QCOMPARE(hash, AttachmentStore::computeHash(png));
    QVERIFY(QRegularExpression(u"^[0-9a-f]{64}$"_s).match(hash).hasMatch());
    QCOMPARE(test::wait(f.store.put(png)), hash);
    QCOMPARE(f.rows(), 1);
    // The hash depends on the bytes alone, while a row belongs to one workspace: the same image in
    // another workspace keeps its hash and adds a row.
    QCOMPARE(test::wait(f.store.put(png, u"other"_s)), hash);
    QCOMPARE(f.rows(), 2);

    const std::optional<AttachmentRow> row = test::wait(f.store.metadata(hash, u"W"_s));
    QVERIFY(row);
    QCOMPARE(row->originalMime, u"image/png"_s);
    QCOMPARE(row->originalByteSize, png.size());
    QCOMPARE(row->width, 300);
    QCOMPARE(row->uploadState, AttachmentUploadState::localOnly);
    QCOMPARE(row->createdAt, f.clock->now().toUtc());
  }

  void storedRowIsNeitherDecodedNorRewritten() {
    StoreFixture f;
    // Bytes the ingest would refuse, already stored (as a download would leave them) and confirmed.
    const QByteArray bytes("not an image");
    const QString hash = AttachmentStore::computeHash(bytes);
    QVERIFY(test::wait(f.t.db->attachmentsDao().put(AttachmentsCompanion::insert(
        u"W"_s, hash, u"image/png"_s, bytes.size(), 1, 1, DateTime::utc(2020), bytes, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt, AttachmentUploadState::confirmed))));
    // These bytes would throw if they were decoded, and a rewritten row would be back at
    // localOnly; the hash and the confirmed state together show that the present row was left
    // alone.
    QCOMPARE(test::wait(f.store.put(bytes)), hash);
    QCOMPARE(test::wait(f.store.metadata(hash, u"W"_s))->uploadState, AttachmentUploadState::confirmed);
  }

  void refusedImageLeavesNoRow() {
    StoreFixture f;
    // The text has a GIF signature but no usable header, so the refusal has to come from more than
    // the first bytes.
    QVERIFY_THROWS_EXCEPTION(ImageIngestException, test::wait(f.store.put(QByteArray("GIF89a broken"))));
    QCOMPARE(f.rows(), 0);
  }

  void readsFallBackToLargerTiers() {
    StoreFixture f;
    const QByteArray small = encoded(gradient(300, 300), "png");
    const QByteArray wide = encoded(gradient(2000, 1000), "png");
    const QString smallHash = test::wait(f.store.put(small));
    const QString wideHash = test::wait(f.store.put(wide));

    QCOMPARE(test::wait(f.store.bytes(smallHash, AttachmentTier::thumb)), std::optional<QByteArray>(small));
    QCOMPARE(test::wait(f.store.bytes(wideHash, AttachmentTier::display)), std::optional<QByteArray>(wide));
    // The longer side shrinks to 400: 2000 by 1000 divided by 5 is 400 by 200.
    const auto thumb = test::wait(f.store.bytes(wideHash, AttachmentTier::thumb));
    QVERIFY(thumb && *thumb != wide);
    QCOMPARE(QImage::fromData(*thumb).size(), QSize(400, 200));
    QCOMPARE(test::wait(f.store.bytes(wideHash, AttachmentTier::original)), std::optional<QByteArray>(wide));
    QCOMPARE(test::wait(f.store.bytes(wideHash, AttachmentTier::original, false, u"other"_s)), std::nullopt);
  }

  void failedDownloadIsNotRepeatedUntilForgotten() {
    StoreFixture f;
    f.useFetcher();
    const QString missing(64, u'b');
    QCOMPARE(test::wait(f.store.bytes(missing, AttachmentTier::display)), std::nullopt);
    QCOMPARE(test::wait(f.store.bytes(missing, AttachmentTier::display)), std::nullopt);
    QCOMPARE(f.downloads, 1);
    // A local-only read stays off the network too; the total of 2 below leaves room for just the
    // first read and the one after forgetting.
    QCOMPARE(test::wait(f.store.bytes(missing, AttachmentTier::display, true)), std::nullopt);
    f.store.forgetFetchFailures();
    QCOMPARE(test::wait(f.store.bytes(missing, AttachmentTier::display)), std::nullopt);
    QCOMPARE(f.downloads, 2);
  }

  void overlappingReadsShareOneDownload() {
    StoreFixture f;
    f.useFetcher();
    f.downloadSucceeds = true;
    f.served = encoded(gradient(300, 200), "png");
    const QString hash = AttachmentStore::computeHash(f.served);
    // Both reads start before either is waited for, so the second arrives while the first is under
    // way. They ask for different tiers, yet one download by id serves both.
    QCoro::Task<std::optional<QByteArray>> first = f.store.bytes(hash, AttachmentTier::thumb);
    QCoro::Task<std::optional<QByteArray>> second = f.store.bytes(hash, AttachmentTier::original);
    QCOMPARE(test::wait(std::move(first)), std::optional<QByteArray>(f.served));
    QCOMPARE(test::wait(std::move(second)), std::optional<QByteArray>(f.served));
    QCOMPARE(f.downloads, 1);
  }

  void readsWithoutDownload_data() {
    QTest::addColumn<QString>("hash");
    QTest::addColumn<bool>("localOnly");
    QTest::newRow("local only") << QString(64, u'c') << true;
    QTest::newRow("upper case id") << QString(64, u'C') << false;
    // Three characters of path and 61 letters have the right length of 64; the characters must be
    // what rules it out.
    QTest::newRow("id with a path") << u"../"_s + QString(61, u'c') << false;
    QTest::newRow("short id") << u"abc"_s << false;
  }
  void readsWithoutDownload() {
    QFETCH(QString, hash);
    QFETCH(bool, localOnly);
    StoreFixture f;
    f.useFetcher();
    QCOMPARE(test::wait(f.store.bytes(hash, AttachmentTier::original, localOnly)), std::nullopt);
    QCOMPARE(test::wait(f.store.metadata(hash, u"W"_s)), std::nullopt);
    QCOMPARE(f.downloads, 0);
  }

  // The store goes (an account switch) while a read waits on the database; the read must end without
  // touching it. A database that cannot be opened makes the read fail, the path that logs: the logger is
  // the store's, so a stopped read logs nothing.
  void readsStopWhenTheStoreGoesMidRead_data() {
    QTest::addColumn<bool>("metadataRead");
    QTest::addColumn<bool>("failingDatabase");
    QTest::newRow("tiers of a missing image") << false << false;
    QTest::newRow("failed tier read") << false << true;
    QTest::newRow("failed metadata read") << true << true;
  }
  void readsStopWhenTheStoreGoesMidRead() {
    QFETCH(bool, metadataRead);
    QFETCH(bool, failingDatabase);
    QTemporaryDir dir;
    AppDatabase database(u"test"_s, failingDatabase ? dir.filePath(u"missing/folder"_s) : dir.path());
    auto store = std::make_unique<AttachmentStore>(database);
    const QString hash(64, u'c');
    const LogCapture log;
    if (metadataRead) {
      QCoro::Task<std::optional<AttachmentRow>> reading = store->metadata(hash, u"W"_s);
      // QCoro tasks start at once, so the read is already suspended on the database here. The
      // database outlives the store, and the task held by the test keeps the coroutine frame alive
      // until it ends.
      store.reset();
      QVERIFY(!test::wait(std::move(reading)));
    } else {
      QCoro::Task<std::optional<QByteArray>> reading = store->bytes(hash, AttachmentTier::thumb, true);
      store.reset();
      QCOMPARE(test::wait(std::move(reading)), std::nullopt);
    }
    QCOMPARE(log.count(u"Reading attachment"_s), 0);
  }
};

// QImage works without a GUI application, so a QCoreApplication is enough for the encoding and
// scaling.
QTEST_GUILESS_MAIN(TestAttachmentStore)
#include "tst_attachment_store.moc"
