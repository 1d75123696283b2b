/*
 * Checks how two peers exchange the image files their pages refer to. A data set names files; the
 * receiver asks for those it lacks with "attach_want", the sender answers with numbered Base64
 * chunks, and the receiver gathers them, checks the hash and stores the file. Each Side has a real
 * database and store, but its sends land in a list, so the tests carry chunks from one side to the
 * other by hand. In the messages, w is the workspace, h the hash, i the chunk index, n the chunk
 * count and b the bytes.
 */
#include "core/sync/lan/lan_attachment_transfer.h"

#include "captured_log.h"
#include "core/attachments/attachment_store.h"
#include "core/database/app_database.h"
#include "support/wait.h"

#include "../../attachments/image_fixtures.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace quelta;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

struct Sent {
  QString kind;
  nlohmann::json data;
};

// Takes its arguments by value, since a coroutine's frame keeps copies of those. The text is
// parsed here so that tests can read single fields.
QCoro::Task<void> record(std::shared_ptr<QList<Sent>> sent, QString kind, std::string data) {
  sent->append(Sent{kind, nlohmann::json::parse(data)});
  co_return;
}

// Tells where each peer workspace's files are kept (where the peer holds them) and notes the asking.
QCoro::Task<std::optional<QString>> placeNoted(std::shared_ptr<QStringList> placed, QString peerWorkspaceId) {
  // Answers with the peer's own id, so the workspace has the same name on both sides.
  placed->append(peerWorkspaceId);
  co_return peerWorkspaceId;
}

// One side of a transfer: its own database file and store, and what its transfer sent.
struct Side {
  // Member order matters: the database file lies in this directory, the store uses the database
  // and the transfer uses both, so they are built in this order and destroyed in reverse.
  QTemporaryDir dir;
  AppDatabase db{u"test"_s, dir.path()};
  AttachmentStore store{db};
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(DateTime::utc(2025, 1, 1));
  std::shared_ptr<QList<Sent>> sent = std::make_shared<QList<Sent>>();
  QSet<QString> provisional;
  LanAttachmentTransfer transfer;

  // The provisional set is read through this each time it is asked for, so a test may fill it
  // after the side is built.
  explicit Side(LanAttachmentTransfer::Limits limits, LanAttachmentTransfer::Place place = {})
      : transfer(
            store, db.attachmentsDao(),
            [sent = sent](QString, QString kind, std::string data) {
              return record(sent, kind, std::move(data));
            },
            [this] { return provisional; }, limits, clock, std::move(place)) {}
};

LanAttachmentTransfer::Limits smallChunks(qsizetype bytes) {
  LanAttachmentTransfer::Limits limits;
  limits.chunkBytes = bytes;
  return limits;
}

// Encoded once, so all tests share the same bytes and hash. Noise compresses badly, which keeps
// the file big enough to need several 4096-byte chunks.
const QByteArray& picture() {
  static const QByteArray png = testing::encoded(testing::noise(80, 80), "png");
  return png;
}

nlohmann::json want(const QString& workspace, const QString& hash) {
  return {{"w", workspace.toStdString()}, {"h", {hash.toStdString()}}};
}

// A page referring to the picture, as a peer's data set carries it.
nlohmann::json dataSetReferring(const QString& hash) {
  // A page's content is JSON text inside the JSON data set, hence the dump(); the receiver has to
  // parse it a second time to find the attachmentId.
  nlohmann::json content{{"blocks", {{{"attachmentId", hash.toStdString()}}}}};
  return {
      {"ws", {{"w", {{"knowledge", {{{"id", "p"}, {"content", content.dump()}, {"is_deleted", false}}}}}}}}};
}

}  // namespace

class TestLanAttachmentTransfer : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void fileIsCutIntoChunks_data() {
    QTest::addColumn<int>("chunkShortBy");
    QTest::addColumn<int>("chunks");
    QTest::addColumn<int>("lastChunkBytes");
    // The chunk size is the file size less the first number. At 0 the whole file fits one chunk;
    // at 1 the first chunk takes all but one byte and a second carries that byte.
    QTest::newRow("exactly one chunk") << 0 << 1 << int(picture().size());
    QTest::newRow("one byte more") << 1 << 2 << 1;
  }
  void fileIsCutIntoChunks() {
    QFETCH(int, chunkShortBy);
    QFETCH(int, chunks);
    QFETCH(int, lastChunkBytes);
    Side sender(smallChunks(picture().size() - chunkShortBy));
    // Accepts chunks up to the whole file, so the sender's chunk size is the one thing that varies
    // between the rows.
    Side receiver(smallChunks(picture().size()));
    const QString hash = test::wait(sender.store.put(picture(), u"w"_s));
    test::wait(sender.transfer.handleWant(u"c"_s, want(u"w"_s, hash)));
    QCOMPARE(sender.sent->size(), chunks);
    const nlohmann::json& last = sender.sent->back().data;
    QCOMPARE(last["n"].get<int>(), chunks);
    QCOMPARE(QByteArray::fromBase64(QByteArray::fromStdString(last["b"].get<std::string>())).size(),
             lastChunkBytes);
    for (const Sent& chunk : *sender.sent)
      test::wait(receiver.transfer.handleData(chunk.data));
    QCOMPARE(test::wait(receiver.store.bytes(hash, AttachmentTier::original, true, u"w"_s)), picture());
  }

  void corruptedChunkIsNotStored() {
    Side sender(smallChunks(4096)), receiver(smallChunks(4096));
    const QString hash = test::wait(sender.store.put(picture(), u"w"_s));
    test::wait(sender.transfer.handleWant(u"c"_s, want(u"w"_s, hash)));
    // With at least three chunks, index 1 is neither the first nor the last.
    QVERIFY(sender.sent->size() > 2);

    // A copy, so the sender's list keeps the intact chunks for the second attempt.
    QList<Sent> chunks = *sender.sent;
    QByteArray middle =
        QByteArray::fromBase64(QByteArray::fromStdString(chunks[1].data["b"].get<std::string>()));
    // Flips a single bit and keeps the length, so the chunk passes as well formed and the mismatch
    // shows just when the finished file is hashed.
    middle[10] = char(middle[10] ^ 0x01);
    chunks[1].data["b"] = middle.toBase64().toStdString();
    test::CapturedLog log;
    for (const Sent& chunk : chunks)
      test::wait(receiver.transfer.handleData(chunk.data));
    QVERIFY(log.mentions(u"Discarded "_s + hash + u": peer bytes do not match the hash"_s));
    QVERIFY(!test::wait(receiver.store.metadata(hash, u"w"_s)));
    // The failed transfer is dropped whole, so the second attempt starts with nothing left over
    // from the bad bytes.
    QCOMPARE(receiver.transfer.transfersInFlight(), 0);

    // Asked again after the next data set, the right bytes are stored.
    test::wait(receiver.transfer.requestMissing(u"c"_s, dataSetReferring(hash)));
    QCOMPARE(receiver.sent->size(), 1);
    QCOMPARE(receiver.sent->front().kind, u"attach_want"_s);
    for (const Sent& chunk : *sender.sent)
      test::wait(receiver.transfer.handleData(chunk.data));
    QVERIFY(test::wait(receiver.store.metadata(hash, u"w"_s)));
  }

  void malformedChunksStartNoTransfer_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");  // JSON
    QTest::newRow("ten chunks") << u"n"_s << u"10"_s;
    QTest::newRow("no chunks") << u"n"_s << u"0"_s;
    // With a count of 2 the valid indexes are 0 and 1, so 2 is the first one past the end.
    QTest::newRow("index past the count") << u"i"_s << u"2"_s;
    QTest::newRow("negative index") << u"i"_s << u"-1"_s;
    // The value column is parsed as JSON, so a string brings its own quotes.
    QTest::newRow("not Base64") << u"b"_s << u"\"@@@@\""_s;
    // Four groups of "QUFB" decode to three bytes each, 12 in all against the limit of 8.
    QTest::newRow("chunk over the size") << u"b"_s << u"\"QUFBQUFBQUFBQUFB\""_s;  // 12 bytes
    QTest::newRow("no workspace") << u"w"_s << u"null"_s;
  }
  void malformedChunksStartNoTransfer() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    Side receiver(smallChunks(8));
    // A valid first half of a file: four bytes, index 0 of 2. Each row spoils one field of it, so
    // that field alone is what keeps the transfer from starting.
    nlohmann::json chunk{{"w", "w"}, {"h", std::string(64, 'a')}, {"i", 0}, {"n", 2}, {"b", "QUFBQQ=="}};
    chunk[field.toStdString()] = nlohmann::json::parse(value.toStdString());
    test::wait(receiver.transfer.handleData(chunk));
    QCOMPARE(receiver.transfer.transfersInFlight(), 0);
  }

  void limitsOfUnfinishedFiles() {
    LanAttachmentTransfer::Limits limits = smallChunks(8);
    Side receiver(limits);
    // The file number becomes the last character of the hash, so file 1 is 63 times "a" followed
    // by "1".
    const auto chunk = [](int file, int index, int count, const char* bytes) {
      return nlohmann::json{{"w", "w"},
                            {"h", std::string(63, 'a') + char('0' + file)},
                            {"i", index},
                            {"n", count},
                            {"b", QByteArray(bytes).toBase64().toStdString()}};
    };
    // The same chunk twice counts once.
    test::wait(receiver.transfer.handleData(chunk(0, 0, 2, "AAAA")));
    test::wait(receiver.transfer.handleData(chunk(0, 0, 2, "AAAA")));
    // Counts decoded bytes: four for "AAAA", not eight, as the repeat is ignored.
    QCOMPARE(receiver.transfer.buffered(), 4);
    // Another chunk count for a transfer in progress drops it.
    test::wait(receiver.transfer.handleData(chunk(0, 1, 3, "BBBB")));
    QCOMPARE(receiver.transfer.transfersInFlight(), 0);
    // A fifth file makes room by evicting the one whose last chunk is oldest.
    for (int file = 1; file <= 5; ++file) {
      // Moves time on before each file so that their last-chunk times differ and file 1 is clearly
      // the oldest.
      receiver.clock->advance(1s);
      test::wait(receiver.transfer.handleData(chunk(file, 0, 2, "CC")));
    }
    // File 5 pushes out file 1, leaving files 2 to 5 with two bytes each, 8 in total.
    QCOMPARE(receiver.transfer.transfersInFlight(), 4);
    QCOMPARE(receiver.transfer.buffered(), 8);
    // One stalled past 30 s is dropped when the next data set arrives.
    receiver.clock->advance(31s);
    // An empty data set asks for nothing but still triggers the clean-up. Even the newest file is
    // 31 s old by now, so all four go.
    test::wait(receiver.transfer.requestMissing(u"c"_s, nlohmann::json::object()));
    QCOMPARE(receiver.transfer.transfersInFlight(), 0);
  }

  // The pages of a data set are read for the files they name on the pool, not on the event loop: while
  // every pool thread is held, the loop turns and no workspace has been placed (which follows the read);
  // once they are let go, the files this device lacks are asked for, per workspace.
  void missingFilesAreFoundOffTheEventLoop() {
    auto placed = std::make_shared<QStringList>();
    Side receiver(smallChunks(4096), [placed](QString peerWorkspaceId) {
      return placeNoted(placed, std::move(peerWorkspaceId));
    });
    // Named by the live page next to the missing file, but already stored here, so it must not
    // appear in the request.
    const QString held = test::wait(receiver.store.put(picture(), u"w"_s));
    const std::string missing(64, 'b'), elsewhere(64, 'c'), ofADeletedPage(64, 'd');
    const auto page = [](std::initializer_list<std::string> hashes, bool deleted) {
      nlohmann::json blocks = nlohmann::json::array();
      for (const std::string& hash : hashes)
        blocks.push_back({{"attachmentId", hash}});
      return nlohmann::json{{"content", nlohmann::json{{"blocks", blocks}}.dump()}, {"is_deleted", deleted}};
    };
    const nlohmann::json dataSet{
        {"ws",
         {{"w", {{"knowledge", {page({missing, held.toStdString()}, false), page({ofADeletedPage}, true)}}}},
          {"v", {{"knowledge", {page({elsewhere}, false)}}}}}}};

    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    auto started = std::make_shared<QSemaphore>();
    auto letGo = std::make_shared<QSemaphore>();
    bool holding = true;
    const auto letAllGo = [&] {
      // The exchange makes a second call do nothing, so the explicit release and the scope guard
      // together release the threads once.
      if (std::exchange(holding, false))
        letGo->release(threads);
    };
    // A failing QVERIFY returns early; without this guard the held threads of the global pool
    // would then block for good.
    const auto onFailure = qScopeGuard(letAllGo);
    for (int i = 0; i < threads; ++i) {
      // The semaphores are captured as shared pointers, so a job that finishes after the test
      // function has returned still has them.
      pool.start([started, letGo] {
        started->release();
        letGo->acquire();
      });
    }
    // Waits until each pool thread is taken; with one still free, the read could run at once and
    // the checks below would prove nothing.
    started->acquire(threads);

    // The task starts running at the call and suspends once the read is handed to the pool, so an
    // empty list here shows that no workspace was placed on the way.
    QCoro::Task<void> requesting = receiver.transfer.requestMissing(u"c"_s, dataSet);
    QVERIFY(placed->isEmpty());
    for (int turn = 0; turn < 20; ++turn)
      QCoreApplication::processEvents();
    QVERIFY(placed->isEmpty());
    QVERIFY(!requesting.isReady());

    letAllGo();
    QCoro::waitFor(requesting);
    // JSON object keys are kept sorted, so v comes before w although the data set names w first.
    QCOMPARE(*placed, (QStringList{u"v"_s, u"w"_s}));
    QCOMPARE(receiver.sent->size(), 2);
    QCOMPARE(receiver.sent->at(0).kind, u"attach_want"_s);
    QVERIFY(receiver.sent->at(0).data == (nlohmann::json{{"w", "v"}, {"h", {elsewhere}}}));
    // One hash is left of the three that w names: the held file is already here, and the deleted
    // page's file is no longer wanted.
    QVERIFY(receiver.sent->at(1).data == (nlohmann::json{{"w", "w"}, {"h", {missing}}}));
  }

  void provisionalWorkspaceIsNotServed() {
    Side sender(smallChunks(4096));
    const QString hash = test::wait(sender.store.put(picture(), u"w"_s));
    // The sender does have the file, so the empty list below comes from the workspace being
    // provisional and not from a missing picture.
    sender.provisional = {u"w"_s};
    test::wait(sender.transfer.handleWant(u"c"_s, want(u"w"_s, hash)));
    QVERIFY(sender.sent->isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestLanAttachmentTransfer)
#include "tst_lan_attachment_transfer.moc"
