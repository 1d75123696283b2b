#include "core/attachments/image_ingest.h"
#include "features/knowledge_base/data/knowledge_fixture.h"
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/divider_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/state/knowledge_editor_cubit.h"

#include <QTest>
#include <QTimer>

#include <QCoroTimer>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Short real delays stand in for 1,500 ms; the quiet period is measured on the page's clock.
constexpr KnowledgeEditorTimings kFast{100ms, KnowledgeEditorTimings::kQuietPeriod};
constexpr KnowledgeEditorTimings kNeverFires{1h, KnowledgeEditorTimings::kQuietPeriod};

struct EditorFixture : KnowledgeFixture {
  KnowledgeBloc bloc{KnowledgeUseCases::over(repository)};
  // The pages read a clock of their own, a little behind the repository's, as a row is written after
  // the save that sent it.
  std::shared_ptr<TickingClock> pageClock =
      std::make_shared<TickingClock>(clock->last().subtract(Microseconds(10'000)));
  std::vector<std::unique_ptr<KnowledgeEditorCubit>> cubits;

  EditorFixture() {
    bloc.add(WatchKnowledgeItemsEvent{});
    if (!QTest::qWaitFor([this] { return std::holds_alternative<KnowledgeLoaded>(bloc.state()); }))
      qFatal("no list");
  }
  ~EditorFixture() {
    for (auto& cubit : cubits)
      cubit->close();
    bloc.close();
    t.barrier();
  }
  KnowledgeEditorCubit& open(std::optional<KnowledgeItem> item, KnowledgeEditorTimings timings = kFast) {
    cubits.push_back(std::make_unique<KnowledgeEditorCubit>(QStringList{u"tag"_s}, std::move(item), bloc,
                                                            pageClock, timings));
    return *cubits.back();
  }
  KnowledgeItem stored(const QString& id) {
    store(pageRow(id));
    return row(id)->toEntity();
  }
  // Waits until the page's own save is confirmed.
  static bool clean(KnowledgeEditorCubit& cubit) {
    return QTest::qWaitFor([&] { return !cubit.state().isDirty; });
  }
  // Time passes for the pages and the repository alike.
  void pass(Microseconds by) {
    clock->advance(by);
    pageClock->advance(by);
  }
  // The page's last save was made by its own clock after `before`.
  bool savedSince(const KnowledgeEditorCubit& page, const DateTime& before) const {
    const std::optional<DateTime> at = page.state().lastSavedAt;
    return at && at->isAfter(before) && !at->isAfter(pageClock->last());
  }
  // Another view or device changes the page; the list then reaches every open page.
  void changeElsewhere(KnowledgeItem item) {
    if (!test::wait(repository->updateItem(item)))
      qFatal("cannot update");
    t.barrier();
    t.barrier();
  }
};

QString pageContent(BlockList blocks, bool showTitle = true) {
  return BlockSerializer::serialize(
      EditorDocument(std::move(blocks), 1, EditorMode::document, std::nullopt, showTitle));
}

// How a page is left: as it was opened, after its own save and a change made elsewhere, or as a new page.
enum class Leaving { opened, savedThenChangedElsewhere, newPage };

// Holds its answer until released, so the page can change while the migration runs.
struct SlowStore final : AttachmentWriter {
  bool released = false;
  int calls = 0;
  QCoro::Task<QString> put(QByteArray) override {
    ++calls;
    while (!released) {
      QTimer timer;
      timer.setSingleShot(true);
      timer.start(5ms);
      co_await timer;
    }
    co_return QString(64, u'a');
  }
};

}  // namespace

class TestKnowledgeEditorCubit : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QCoreApplication::setApplicationName(u"tst_knowledge_editor_cubit"_s); }

  // Quitting settles the account's pending saves: what the autosave still waits for is written at once,
  // and a page left with its save on the way is waited for, so both are stored when the settling ends.
  void settlingStoresWhatIsStillUnsaved_data() {
    QTest::addColumn<bool>("newPage");
    QTest::addColumn<bool>("leftFirst");
    QTest::newRow("stored page, autosave waiting") << false << false;
    QTest::newRow("new page, autosave waiting") << true << false;
    QTest::newRow("stored page, left with its save on the way") << false << true;
    QTest::newRow("new page, left with its save on the way") << true << true;
  }

  void settlingStoresWhatIsStillUnsaved() {
    QFETCH(bool, newPage);
    QFETCH(bool, leftFirst);
    EditorFixture f;
    auto saves = std::make_shared<PendingSaves>();
    f.bloc.setPendingSaves(saves);
    KnowledgeEditorCubit& page =
        f.open(newPage ? std::nullopt : std::optional(f.stored(u"p"_s)), kNeverFires);
    const QString id = page.state().id;
    page.setTitle(u"Typed just before quitting"_s);
    QVERIFY(page.isAutosavePending());
    if (leftFirst) {
      page.trySave();
      page.close();
    }

    QVERIFY(test::wait(saves->settle(5s)));
    QCOMPARE(saves->held(), 0);
    const std::optional<KnowledgeItemModel> stored = f.row(id);
    QVERIFY(stored);
    QCOMPARE(stored->title, u"Typed just before quitting"_s);
  }

  // At the process's end the account's holders go before the views: a page still holding unsaved typing
  // then sends nothing to the bloc that went (and does not crash).
  void pageThatOutlivesItsBlocSendsNothing() {
    EditorFixture f;
    auto bloc = std::make_unique<KnowledgeBloc>(KnowledgeUseCases::over(f.repository));
    const KnowledgeItem original = f.stored(u"p"_s);
    KnowledgeEditorCubit page(QStringList{}, original, *bloc, f.pageClock, kNeverFires);
    page.setTitle(u"Typed"_s);
    bloc.reset();
    QCOMPARE(page.trySave(), std::nullopt);
    page.tryDelete();
    page.close();
    f.t.barrier();
    QCOMPARE(f.row(u"p"_s)->title, original.title);
    QVERIFY(!f.row(u"p"_s)->isDeleted);
  }

  void autosaveWaitsForTheLastChange() {
    EditorFixture f;
    KnowledgeEditorCubit& page = f.open(f.stored(u"p"_s), {200ms, KnowledgeEditorTimings::kQuietPeriod});
    page.setTitle(u"One"_s);
    QTest::qWait(100);
    page.setTitle(u"Two"_s);
    const DateTime before = f.pageClock->last();
    QTest::qWait(150);  // 250 ms after the first change: it would have saved without the restart
    QVERIFY(page.isAutosavePending());
    QVERIFY(page.state().isDirty);
    QVERIFY(EditorFixture::clean(page));
    QCOMPARE(f.row(u"p"_s)->title, u"Two"_s);
    QVERIFY(f.savedSince(page, before));
  }

  void fullWidthSavesAtOnce() {
    EditorFixture f;
    KnowledgeEditorCubit& page = f.open(f.stored(u"p"_s), kNeverFires);
    const DateTime before = f.pageClock->last();
    page.setFullWidth(true);
    QVERIFY(page.state().isDirty);  // until the write is confirmed
    QVERIFY(EditorFixture::clean(page));
    QVERIFY(f.row(u"p"_s)->isFullWidth);
    QVERIFY(f.savedSince(page, before));
  }

  void newPageIsAddedOnceThenUpdated() {
    EditorFixture f;
    const qint64 createdMs = f.pageClock->last().millisecondsSinceEpoch();
    KnowledgeEditorCubit& page = f.open(std::nullopt, kNeverFires);
    KnowledgeEditorCubit& sameMillisecond = f.open(std::nullopt, kNeverFires);
    QCOMPARE(page.state().id, QString::number(createdMs));
    QCOMPARE(sameMillisecond.state().id, QString::number(createdMs + 1));
    QCOMPARE(page.state().selectedTagIds, QStringList{u"tag"_s});

    page.setTitle(u"Fresh"_s);
    const std::optional<KnowledgeItem> first = page.trySave();
    QVERIFY(first && !first->sortOrder);
    QVERIFY(EditorFixture::clean(page));
    QCOMPARE(f.row(page.state().id)->sortOrder, std::optional<qint64>(-1));

    // Deleted meanwhile elsewhere: the next save is an update and does not bring the page back.
    QVERIFY(test::wait(f.repository->deleteItem(page.state().id)));
    page.setTitle(u"Edited"_s);
    page.trySave();
    f.t.barrier();
    f.t.barrier();
    QVERIFY(f.row(page.state().id)->isDeleted);
    QCOMPARE(f.row(page.state().id)->title, u"Edited"_s);
  }

  void savedNameFollowsTheDocument_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    const QString hidden =
        pageContent({std::make_shared<const DividerBlock>(),
                     std::make_shared<const CalloutBlock>(CalloutVariant::info, u"  Call me  "_s)},
                    false);
    QTest::newRow("typed title") << u" Notes "_s << QString() << u" Notes "_s;
    QTest::newRow("empty title") << QString() << QString() << u"Untitled"_s;
    QTest::newRow("blank title") << u" \t "_s << QString() << u"Untitled"_s;
    QTest::newRow("title over the limit") << QString(2100, u'x') << QString() << QString(2000, u'x');
    QTest::newRow("hidden title, callout text") << u"ignored"_s << hidden << u"Call me"_s;
    QTest::newRow("hidden title, no text")
        << u"ignored"_s << pageContent({std::make_shared<const DividerBlock>()}, false) << u"Untitled"_s;
    QTest::newRow("hidden title, long text")
        << u"ignored"_s << pageContent({std::make_shared<const TextBlock>(QString(2500, u'y'))}, false)
        << QString(2000, u'y');
    QTest::newRow("unreadable content") << u"Kept"_s << u"{\"blocks\": 5}"_s << u"Kept"_s;
  }
  void savedNameFollowsTheDocument() {
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QString, expected);
    QCOMPARE(KnowledgeEditorCubit::resolveTitle(title, content), expected);
  }

  // The stored title is the resolved name; the page's own echo must not replace the title as typed.
  void ownEchoKeepsTheTypedTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("storedTitle");
    QTest::newRow("blank title") << u"   "_s << pageContent({std::make_shared<const TextBlock>(u"body"_s)})
                                 << u"Untitled"_s;
    QTest::newRow("hidden title") << u"Typed"_s
                                  << pageContent({std::make_shared<const TextBlock>(u"First line"_s)}, false)
                                  << u"First line"_s;
  }
  void ownEchoKeepsTheTypedTitle() {
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QString, storedTitle);
    EditorFixture f;
    KnowledgeEditorCubit& page = f.open(std::nullopt, kNeverFires);
    page.setContent(content);
    page.setTitle(title);
    page.trySave();
    QVERIFY(EditorFixture::clean(page));
    QCOMPARE(f.row(page.state().id)->title, storedTitle);

    // Past the quiet period the list still holds what was saved, stamped by the repository's clock.
    f.pass(3s);
    f.store(pageRow(u"unrelated"_s));
    f.t.barrier();
    f.t.barrier();
    QCOMPARE(page.state().title, title);
    QCOMPARE(page.state().content.text(), content);
    QVERIFY(!page.state().isDirty);
  }

  void editorDocumentsAreSerialisedOnlyForTheSave() {
    EditorFixture f;
    KnowledgeEditorCubit& page = f.open(f.stored(u"p"_s));
    const quint64 before = PageContent::serializationCount();
    EditorDocument document(
        {std::make_shared<const TextBlock>(QString(), TextBlockType::paragraph, false, TextMarks{}, u"a"_s)});
    QString typed;
    for (int i = 0; i < 100; ++i) {
      typed += QChar(u'a' + i % 26);
      document = document.withBlocks(
          {std::make_shared<const TextBlock>(typed, TextBlockType::paragraph, false, TextMarks{}, u"a"_s)});
      page.setDocument(document, quint64(i + 1));
    }
    QCOMPARE(PageContent::serializationCount(), before);
    QVERIFY(page.isAutosavePending());
    QVERIFY(EditorFixture::clean(page));
    QCOMPARE(PageContent::serializationCount(), before + 1);
    // What is stored is the same text as before, byte for byte.
    QCOMPARE(f.row(page.state().id)->content, BlockSerializer::serialize(document));
    QCOMPARE(page.state().content.editorRevision(), 100U);
  }

  void refusedSaveKeepsThePageDirty() {
    EditorFixture f;
    KnowledgeItem foreign = pageRow(u"x"_s).toEntity();  // never stored in this workspace
    KnowledgeEditorCubit& page = f.open(foreign, kNeverFires);
    page.setHideFromGraph(true);
    f.t.barrier();
    f.t.barrier();
    QVERIFY(page.state().isDirty);
    QCOMPARE(page.state().lastSavedAt, foreign.updatedAt);
  }

  void listsDuringTheQuietPeriodOrTypingAreIgnored() {
    EditorFixture f;
    KnowledgeEditorCubit& page = f.open(f.stored(u"p"_s), kNeverFires);
    page.setTitle(u"Mine"_s);
    page.trySave();
    QVERIFY(EditorFixture::clean(page));

    KnowledgeItem other = f.row(u"p"_s)->toEntity();
    f.pass(1s);
    other.content = u"from elsewhere"_s;
    f.changeElsewhere(other);
    QCOMPARE(page.state().content.text(), QString());

    f.pass(2s);  // 3 s after the save
    other.content = u"again elsewhere"_s;
    f.changeElsewhere(other);
    QCOMPARE(page.state().content.text(), u"again elsewhere"_s);
    QVERIFY(!page.state().isDirty);
    QCOMPARE(page.state().lastSavedAt, f.row(u"p"_s)->updatedAt);

    // While the user types, the list loses.
    page.setContent(u"typing"_s);
    f.pass(5s);
    other.content = u"third"_s;
    f.changeElsewhere(other);
    QCOMPARE(page.state().content.text(), u"typing"_s);
  }

  // Leaving saves only what is unsaved. A stored page written again would get a new update time, and its
  // old copy would then win over an edit that another device made meanwhile, on both devices. A new page
  // is stored even when nothing was typed in it.
  void leavingWritesOnlyWhatIsUnsaved_data() {
    QTest::addColumn<Leaving>("leaving");
    QTest::newRow("opened and left as it was") << Leaving::opened;
    QTest::newRow("saved, then changed elsewhere in the quiet period") << Leaving::savedThenChangedElsewhere;
    QTest::newRow("new page") << Leaving::newPage;
  }
  void leavingWritesOnlyWhatIsUnsaved() {
    QFETCH(Leaving, leaving);
    EditorFixture f;
    KnowledgeEditorCubit& page =
        f.open(leaving == Leaving::newPage ? std::nullopt : std::optional(f.stored(u"p"_s)), kNeverFires);
    if (leaving == Leaving::savedThenChangedElsewhere) {
      page.setContent(u"mine"_s);
      page.trySave();
      QVERIFY(EditorFixture::clean(page));
      f.pass(1s);
      KnowledgeItem other = f.row(u"p"_s)->toEntity();
      other.content = u"from elsewhere"_s;
      f.changeElsewhere(other);
      QCOMPARE(page.state().content.text(), u"mine"_s);
    }
    const std::optional<KnowledgeItemModel> before = f.row(page.state().id);
    f.pass(1s);
    const std::optional<KnowledgeItem> left = page.trySave();
    f.t.barrier();
    f.t.barrier();
    QVERIFY(left);
    QCOMPARE(left->id, page.state().id);
    const std::optional<KnowledgeItemModel> after = f.row(page.state().id);
    QVERIFY(after);
    if (leaving == Leaving::newPage) {
      QVERIFY(!before);
      return;
    }
    QCOMPARE(after->content, before->content);
    QCOMPARE(after->updatedAt, before->updatedAt);
  }

  void iconChangeAloneNeedsALaterWrite_data() {
    QTest::addColumn<bool>("later");
    QTest::newRow("same update time as when opened") << false;
    QTest::newRow("written later elsewhere") << true;
  }
  void iconChangeAloneNeedsALaterWrite() {
    QFETCH(bool, later);
    EditorFixture f;
    KnowledgeEditorCubit& page = f.open(f.stored(u"p"_s), kNeverFires);
    KnowledgeItemModel changed = *f.row(u"p"_s);
    changed.iconName = u"rocket"_s;
    if (later)
      changed.updatedAt = f.clock->now();
    f.store(changed);
    f.t.barrier();
    f.t.barrier();
    QCOMPARE(page.state().selectedIconName, later ? std::optional<QString>(u"rocket"_s) : std::nullopt);
  }

  void deletedPageSavesNothing() {
    EditorFixture f;
    KnowledgeEditorCubit& page = f.open(f.stored(u"p"_s), kFast);
    page.setTitle(u"Changed"_s);
    page.tryDelete();
    QVERIFY(!page.isAutosavePending());
    QCOMPARE(page.trySave(), std::nullopt);
    f.t.barrier();
    f.t.barrier();
    QVERIFY(f.row(u"p"_s)->isDeleted);
    QCOMPARE(f.row(u"p"_s)->title, u"Page p"_s);
  }

  // Content that cannot be read as a page (valid JSON of the wrong shape) is never saved over: the editor's
  // documents, a content text and a mode switch leave it, a save for the star writes it back byte for
  // byte, and only a readable replacement from elsewhere lets edits in again.
  void unreadableContentIsNeverSavedOver() {
    EditorFixture f;
    KnowledgeItemModel row = pageRow(u"p"_s);
    row.content = u"{\"version\":1, \"blocks\":[{\"type\":\"text\",\"text\":7}]}"_s;
    f.store(row);
    KnowledgeEditorCubit& page = f.open(f.row(u"p"_s)->toEntity(), kFast);
    QVERIFY(page.state().content.isUnreadable());
    const BlockList typed{std::make_shared<const TextBlock>(u"typed"_s)};
    page.setDocument(EditorDocument(typed), 1);
    page.setContent(pageContent(typed));
    page.toggleEditorMode();
    QCOMPARE(page.state().content.text(), row.content);
    QVERIFY(!page.state().isDirty);

    page.toggleFavorite();
    QVERIFY(EditorFixture::clean(page));
    QVERIFY(f.row(u"p"_s)->isFavorite);
    QCOMPARE(f.row(u"p"_s)->content.toUtf8(), row.content.toUtf8());

    KnowledgeItem replaced = f.row(u"p"_s)->toEntity();
    replaced.content = pageContent({std::make_shared<const TextBlock>(u"readable"_s)});
    f.pass(3s);  // past the quiet period after the page's own save
    f.changeElsewhere(replaced);
    QTRY_VERIFY(!page.state().content.isUnreadable());
    page.setDocument(EditorDocument(typed), 2);
    QVERIFY(EditorFixture::clean(page));
    QCOMPARE(f.row(u"p"_s)->content, pageContent(typed));
  }

  void editorModeRoundTrip() {
    EditorFixture f;
    KnowledgeEditorCubit& page = f.open(f.stored(u"p"_s), kNeverFires);
    page.setContent(pageContent(
        {std::make_shared<const TextBlock>(u"first"_s), std::make_shared<const TextBlock>(u"second"_s)}));
    page.toggleEditorMode();
    QCOMPARE(BlockSerializer::deserialize(page.state().content.text())->mode(), EditorMode::canvas);
    page.toggleEditorMode();
    const auto back = BlockSerializer::deserialize(page.state().content.text());
    QCOMPARE(back->mode(), EditorMode::document);
    QCOMPARE(back->blocks().size(), 2);
    QCOMPARE(blockAs<TextBlock>(back->blocks().at(0))->text, u"first"_s);
    QVERIFY(page.state().isDirty);
    QVERIFY(page.isAutosavePending());
  }

  void migrationAppliesOnlyToUnchangedContent() {
    EditorFixture f;
    const QString legacy = pageContent({std::make_shared<const ImageBlock>(
        QString(), QString::fromLatin1(QByteArray("img").toBase64()), 1.0, u"i"_s)});
    KnowledgeItem item = f.stored(u"p"_s);
    item.content = legacy;
    {
      KnowledgeEditorCubit& page = f.open(item, kNeverFires);
      SlowStore store;
      store.released = true;
      test::wait(page.migrateLegacyAttachments(store));
      QVERIFY(page.state().content.text().contains(u"attachmentId"_s));
      QVERIFY(page.state().isDirty);
      QVERIFY(page.isAutosavePending());
    }
    KnowledgeEditorCubit& page = f.open(item, kNeverFires);
    SlowStore store;
    QCoro::Task<void> running = page.migrateLegacyAttachments(store);
    page.setContent(u"user text"_s);
    store.released = true;
    test::wait(std::move(running));
    QCOMPARE(page.state().content.text(), u"user text"_s);
  }

  // A page closed while its migration waits on the store stops it there: no further image is stored
  // and the gone page is not touched (ASan would report it).
  void migrationStopsWithTheDestroyedPage() {
    EditorFixture f;
    const QString image = QString::fromLatin1(QByteArray("img").toBase64());
    KnowledgeItem item = f.stored(u"p"_s);
    item.content = pageContent({std::make_shared<const ImageBlock>(QString(), image, 1.0, u"i1"_s),
                                std::make_shared<const ImageBlock>(QString(), image, 1.0, u"i2"_s)});
    auto page = std::make_unique<KnowledgeEditorCubit>(QStringList(), item, f.bloc, f.pageClock, kNeverFires);
    SlowStore store;
    QCoro::Task<void> running = page->migrateLegacyAttachments(store);
    QCOMPARE(store.calls, 1);
    page.reset();
    store.released = true;
    test::wait(std::move(running));
    QCOMPARE(store.calls, 1);
  }
};

QTEST_GUILESS_MAIN(TestKnowledgeEditorCubit)
#include "tst_knowledge_editor_cubit.moc"
