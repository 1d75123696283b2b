/*
 * Checks a run that takes a serialized page and replaces images held inline as Base64 with ids of
 * stored attachments. The tests build blocks, turn them into text with page(), hand that text and
 * a fake writer to LegacyAttachmentMigration::run, and read the answer back through
 * BlockSerializer. An answer of none means there is no new page text to save. FakeStore replies at
 * once with a hash the test can work out for itself, while GatedStore keeps a put waiting so that
 * the store or the caller can be destroyed in the middle of a run.
 */
#include "core/attachments/image_ingest.h"
#include "features/knowledge_base/data/legacy_attachment_migration.h"
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"
#include "support/wait.h"

#include <QCryptographicHash>
#include <QTest>
#include <QTimer>

#include <QCoroTimer>

#include <memory>

using namespace quelta;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Stores anything but the bytes "bad" (refused as undecodable) and "boom" (a database error).
struct FakeStore final : AttachmentWriter {
  QList<QByteArray> calls;
  // The co_return makes this a coroutine, so both exceptions are kept in the task and come out
  // where it is awaited, not at the call. The bytes are recorded first, so refused images count in
  // calls too.
  QCoro::Task<QString> put(QByteArray bytes) override {
    calls.append(bytes);
    if (bytes == "bad")
      throw ImageIngestException::of(ImageIngestFailure::undecodable);
    if (bytes == "boom")
      throw std::runtime_error("disk full");
    co_return hashOf(bytes);
  }
  static QString hashOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
  }
};

// Holds every put until opened. What it records lives apart from it, so the store can go while a put
// waits and the test still sees what was asked of it.
struct Gate {
  bool open = false;
  QList<QByteArray> calls;
};
struct GatedStore final : AttachmentWriter {
  explicit GatedStore(std::shared_ptr<Gate> g) : gate(std::move(g)) {}
  std::shared_ptr<Gate> gate;
  QCoro::Task<QString> put(QByteArray bytes) override {
    const std::shared_ptr<Gate> g = gate;  // no member is read after the first await
    g->calls.append(bytes);
    // Looks at the gate again after each 5 ms timer. The wait suspends the coroutine, which lets
    // run() return to the test with the put still pending.
    while (!g->open) {
      QTimer timer;
      timer.setSingleShot(true);
      timer.start(5ms);
      co_await timer;
    }
    co_return FakeStore::hashOf(bytes);
  }
};

// The attachment id stays empty and the bytes go in as Base64. The width of 0.5 is there so a test
// can see that it survives the conversion.
BlockPtr inlineImage(const QString& id, const QByteArray& bytes) {
  return std::make_shared<const ImageBlock>(QString(), QString::fromLatin1(bytes.toBase64()), 0.5, id);
}

QString page(BlockList blocks) {
  return BlockSerializer::serialize(EditorDocument(std::move(blocks)));
}

const ImageBlock* imageAt(const BlockList& blocks, qsizetype index) {
  return blockAs<ImageBlock>(blocks.at(index));
}

// A Qt message handler is a plain function pointer and cannot carry state, so the list it fills is
// reached through this global. While it is null, messages are dropped.
QStringList* captured = nullptr;
void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (captured)
    captured->append(message);
}

}  // namespace

class TestLegacyAttachmentMigration : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void convertsStorableImagesAndKeepsTheRest() {
    FakeStore store;
    QStringList lines;
    captured = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const auto result = test::wait(LegacyAttachmentMigration::run(
        page({inlineImage(u"one"_s, "png-1"), inlineImage(u"two"_s, "bad"), inlineImage(u"three"_s, "boom")}),
        store));
    // The old handler comes back before the checks: a failed QVERIFY returns from the test at
    // once, and would leave capture() writing to a list that no longer exists.
    qInstallMessageHandler(previous);
    captured = nullptr;

    QVERIFY(result);
    const auto document = BlockSerializer::deserialize(*result);
    QVERIFY(document);
    QCOMPARE(imageAt(document->blocks(), 0)->attachmentId, FakeStore::hashOf("png-1"));
    QCOMPARE(imageAt(document->blocks(), 0)->id, u"one"_s);
    QCOMPARE(imageAt(document->blocks(), 0)->width, 0.5);
    QVERIFY(!result->contains(QString::fromLatin1(QByteArray("png-1").toBase64())));
    QVERIFY(imageAt(document->blocks(), 1)->isLegacyInline());
    QVERIFY(imageAt(document->blocks(), 2)->isLegacyInline());
    QCOMPARE(lines.filter(u"Left an inline image unconverted: undecodable"_s).size(), 1);
    QCOMPARE(lines.filter(u"Left an inline image unconverted: disk full"_s).size(), 1);
    // Three calls for three images: the refusal of the second did not keep the third from being
    // tried.
    QCOMPARE(store.calls.size(), 3);
  }

  // Blocks are shared as const, so a new image deep down needs a new toggle, column and container
  // around it. The ids and the width ratio are compared to show that the rebuilt parents keep
  // them.
  void reachesImagesInTogglesInsideColumns() {
    FakeStore store;
    const BlockPtr toggle =
        std::make_shared<const ToggleBlock>(BlockList{inlineImage(u"img"_s, "deep")}, true, u"t"_s, u"tg"_s);
    const BlockPtr container = std::make_shared<const ColumnContainerBlock>(
        ColumnList{std::make_shared<const LayoutColumn>(BlockList{toggle}, 2.0, u"col"_s)}, u"cc"_s);
    const auto result = test::wait(LegacyAttachmentMigration::run(page({container}), store));
    QVERIFY(result);
    const auto document = BlockSerializer::deserialize(*result);
    const auto* c = blockAs<ColumnContainerBlock>(document->blocks().at(0));
    QCOMPARE(c->id, u"cc"_s);
    QCOMPARE(c->columns.at(0)->id, u"col"_s);
    QCOMPARE(c->columns.at(0)->widthRatio, 2.0);
    const auto* t = blockAs<ToggleBlock>(c->columns.at(0)->blocks.at(0));
    QCOMPARE(t->id, u"tg"_s);
    QCOMPARE(imageAt(t->children, 0)->attachmentId, FakeStore::hashOf("deep"));
  }

  // The store goes with its account, the caller with its page; either may go while a put waits. The run
  // then ends with none and never reaches the store again (a call on a gone store fails under ASan).
  void stopsWhenTheStoreOrTheCallerGoesMidRun_data() {
    QTest::addColumn<bool>("storeGoes");
    QTest::newRow("store goes") << true;
    QTest::newRow("caller goes") << false;
  }
  void stopsWhenTheStoreOrTheCallerGoesMidRun() {
    QFETCH(bool, storeGoes);
    const auto gate = std::make_shared<Gate>();
    auto store = std::make_unique<GatedStore>(gate);
    auto caller = std::make_unique<Lifetime>();
    QCoro::Task<std::optional<QString>> running = LegacyAttachmentMigration::run(
        page({inlineImage(u"one"_s, "png-1"), inlineImage(u"two"_s, "png-2")}), *store, caller->guard());
    // The task starts running inside the call and stops at the gate, so the first put is already
    // recorded here, before anything is awaited.
    QCOMPARE(gate->calls.size(), 1);
    if (storeGoes)
      store.reset();
    else
      caller.reset();
    // Opened after the store or caller is gone, so the waiting put finishes and the run resumes
    // into that state. The second image must not be asked for.
    gate->open = true;
    QCOMPARE(test::wait(std::move(running)), std::nullopt);
    QCOMPARE(gate->calls, QList<QByteArray>{"png-1"});
  }

  void leavesContentWithoutConvertibleImagesAlone_data() {
    QTest::addColumn<QString>("content");
    QTest::newRow("blank") << u"  \n"_s;
    QTest::newRow("no data member") << page({std::make_shared<const TextBlock>(u"plain"_s)});
    // The quoted word stands in the text of a block, so finding the word in the page is not enough
    // to tell that an image holds data.
    QTest::newRow("quoted data in a text") << page({std::make_shared<const TextBlock>(u"say \"data\""_s)});
    QTest::newRow("legacy plain text") << u"notes about \"data\" here"_s;
    QTest::newRow("not Base64") << page(
        {std::make_shared<const ImageBlock>(QString(), u"%%%"_s, 1.0, u"i"_s)});
    // This image already has an attachment id, so its inline data gives no reason to store it
    // again.
    QTest::newRow("image with both") << page({std::make_shared<const ImageBlock>(
        QString(64, u'a'), QString::fromLatin1(QByteArray("x").toBase64()), 1.0, u"i"_s)});
    QTest::newRow("wrong shape") << u"{\"blocks\": 3, \"data\": 1}"_s;
  }
  void leavesContentWithoutConvertibleImagesAlone() {
    QFETCH(QString, content);
    FakeStore store;
    QCOMPARE(test::wait(LegacyAttachmentMigration::run(content, store)), std::nullopt);
    QVERIFY(store.calls.isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestLegacyAttachmentMigration)
#include "tst_legacy_attachment_migration.moc"
