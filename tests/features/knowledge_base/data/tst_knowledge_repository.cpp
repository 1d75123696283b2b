/*
 * Tests the knowledge page repository against a real database file. Rows are written and read back
 * straight through the DAO, past the repository's workspace check, so a test can plant deleted or
 * foreign pages and see what a repository call really left behind. The fixture's ticking clock
 * lets a test compare a stamp exactly with the latest reading. The later tests start two writes
 * before waiting for either, follow the watched list across a workspace switch, and take the table
 * away to provoke errors.
 */
#include "knowledge_fixture.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// Qt's message output, captured while a test runs.
QStringList* capturedLines = nullptr;
// Qt takes a plain function as its message handler, so the target list is reached through the
// global pointer. Messages are not passed on to the earlier handler, and with no list set they are
// dropped.
void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (capturedLines)
    capturedLines->append(message);
}
// Only one may be alive at a time, since all share the one pointer: the end of an inner one would
// leave the outer without a list.
struct CapturedLog {
  QStringList lines;
  QtMessageHandler previous;
  // The handler is installed before the pointer is set; a message in between finds null and is
  // dropped.
  CapturedLog() : previous(qInstallMessageHandler(capture)) { capturedLines = &lines; }
  ~CapturedLog() {
    // Cleared before the old handler returns, so a late message is not added to a list about to be
    // destroyed.
    capturedLines = nullptr;
    qInstallMessageHandler(previous);
  }
  bool mentions(const QString& text) const {
    return std::ranges::any_of(lines, [&](const QString& l) { return l.contains(text); });
  }
};

}  // namespace

class TestKnowledgeRepository : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void listsByOrderThenNewerFirstWithinTheWorkspace() {
    KnowledgeFixture f;
    f.store(pageRow(u"two"_s, 2));
    f.store(pageRow(u"none"_s));
    f.store(pageRow(u"minus"_s, -1));
    KnowledgeItemModel newer = pageRow(u"newer"_s, 2);
    newer.createdAt = DateTime::local(2025, 2, 1);
    f.store(newer);
    // With -5 here and -9 in the other workspace, these two would lead the list if they were not
    // filtered out.
    f.store(pageRow(u"gone"_s, -5, std::nullopt, true));
    f.store(pageRow(u"elsewhere"_s, -9), u"B"_s);

    const auto items = test::wait(f.repository->getItems());
    QVERIFY(items);
    // The keys are -1, none, 2 and 2, so a page without an order sorts as if it had 0. The tie at
    // 2 goes to the page created in February over the one from January.
    QCOMPARE(idsOf(*items), (QStringList{u"minus"_s, u"none"_s, u"newer"_s, u"two"_s}));
  }

  void foreignAndDeletedPagesAreNotFound() {
    KnowledgeFixture f;
    f.store(pageRow(u"mine"_s));
    f.store(pageRow(u"gone"_s, std::nullopt, std::nullopt, true));
    f.store(pageRow(u"theirs"_s), u"B"_s);
    const Failure notFound = NotFoundFailure(u"knowledge.db.notFound"_s);

    QCOMPARE(test::wait(f.repository->getItemById(u"mine"_s))->title, u"Page mine"_s);
    {
      CapturedLog log;
      QCOMPARE(test::wait(f.repository->getItemById(u"gone"_s)).error(), notFound);
      // A deleted page of the own workspace is simply not found; the warning is kept for foreign
      // pages.
      QVERIFY(!log.mentions(u"cross-workspace"_s));
    }
    CapturedLog log;
    QCOMPARE(test::wait(f.repository->getItemById(u"theirs"_s)).error(), notFound);
    // Read through the DAO, because the repository would not hand out this page.
    KnowledgeItem foreign = f.row(u"theirs"_s)->toEntity();
    foreign.title = u"changed"_s;
    QCOMPARE(test::wait(f.repository->updateItem(foreign)).error(), notFound);
    QVERIFY(log.mentions(u"Rejected cross-workspace knowledge item access for theirs"_s));
    QCOMPARE(f.row(u"theirs"_s)->title, u"Page theirs"_s);
  }

  void updateTakesTheEditableFieldsOnly() {
    KnowledgeFixture f;
    // The row gets a value in each field that the edit below tries to clear, and is already marked
    // as deleted.
    KnowledgeItemModel stored = pageRow(u"p"_s, 7, u"parent"_s, true);
    stored.tags = {u"old"_s};
    stored.version = 4;
    stored.iconName = u"star"_s;
    f.store(stored);

    KnowledgeItem edit = stored.toEntity();
    edit.title = u"New"_s;
    // The icon is editable, so an empty value clears it. Order, parent, tags and version are
    // emptied too, but must keep what is stored.
    edit.iconName = std::nullopt;
    edit.sortOrder = std::nullopt;
    edit.parentId = std::nullopt;
    edit.tags = {};
    edit.version = std::nullopt;
    edit.isFavorite = true;
    f.clock->advance(Microseconds(5'000'000));
    QVERIFY(test::wait(f.repository->updateItem(edit)));

    const KnowledgeItemModel after = *f.row(u"p"_s);
    QCOMPARE(after.title, u"New"_s);
    QVERIFY(after.isFavorite);
    QCOMPARE(after.iconName, std::nullopt);
    QCOMPARE(after.sortOrder, std::optional<qint64>(7));
    QCOMPARE(after.parentId, std::optional<QString>(u"parent"_s));
    QCOMPARE(after.tags, QStringList{u"old"_s});
    QCOMPARE(after.version, std::optional<qint64>(4));
    // An update never revives a page deleted meanwhile.
    QVERIFY(after.isDeleted);
    // The clock moves on with every reading, so this holds only if the stamp is the last time that
    // was read.
    QCOMPARE(after.updatedAt, std::optional<DateTime>(f.clock->last()));
  }

  void addStampsTheTimeAndOverwritesTheSameId() {
    KnowledgeFixture f;
    // Starts from a deleted row: unlike an update, adding a page with the same id brings it back.
    f.store(pageRow(u"p"_s, 1, std::nullopt, true));
    KnowledgeItem item = pageRow(u"p"_s).toEntity();
    item.title = u"again"_s;
    QVERIFY(test::wait(f.repository->addItem(item)));
    const KnowledgeItemModel after = *f.row(u"p"_s);
    QCOMPARE(after.title, u"again"_s);
    QVERIFY(!after.isDeleted);
    QCOMPARE(after.updatedAt, std::optional<DateTime>(f.clock->last()));
  }

  // A page from a device whose clock runs an hour ahead: every write here still lands after it, or it
  // would lose to that older edit.
  void everyWriteLandsAfterTheRowItReplaces_data() {
    QTest::addColumn<QString>("write");
    for (const char* write : {"add", "update", "delete", "reorder"})
      QTest::newRow(write) << QString::fromLatin1(write);
  }
  void everyWriteLandsAfterTheRowItReplaces() {
    QFETCH(QString, write);
    KnowledgeFixture f;
    // The clock stands at 9:00, so the row is stamped 10:00. The next plain reading would be one
    // microsecond after 9:00 and lose to it.
    const DateTime ahead = f.clock->last().add(std::chrono::hours(1));
    KnowledgeItemModel row = pageRow(u"p"_s);
    row.updatedAt = ahead;
    f.store(row);
    KnowledgeItem item = row.toEntity();
    item.title = u"edited"_s;

    if (write == u"add")
      QVERIFY(test::wait(f.repository->addItem(item)));
    else if (write == u"update")
      QVERIFY(test::wait(f.repository->updateItem(item)));
    else if (write == u"delete")
      QVERIFY(test::wait(f.repository->deleteItem(u"p"_s)));
    else
      QVERIFY(test::wait(f.repository->reorderItems({item})));

    QVERIFY(f.row(u"p"_s)->updatedAt->isAfter(ahead));
  }

  void deleteMarksThePageAndEveryDescendantOnce() {
    KnowledgeFixture f;
    // The tree is P, Q, R, S, each the parent of the next. Q is already deleted, so the walk must
    // go on through it to reach R and S.
    f.store(pageRow(u"P"_s));
    f.store(pageRow(u"Q"_s, std::nullopt, u"P"_s, true));  // already deleted: left as it is
    f.store(pageRow(u"R"_s, std::nullopt, u"Q"_s));
    f.store(pageRow(u"S"_s, std::nullopt, u"R"_s));
    f.store(pageRow(u"other"_s, std::nullopt, u"X"_s));
    f.clock->advance(Microseconds(60'000'000));

    QVERIFY(test::wait(f.repository->deleteItem(u"P"_s)));
    // One reading has to serve the whole subtree; a reading for each page would set the stamps a
    // microsecond apart.
    const DateTime now = f.clock->last();
    for (const QString& id : {u"P"_s, u"R"_s, u"S"_s}) {
      QVERIFY2(f.row(id)->isDeleted, qPrintable(id));
      QCOMPARE(f.row(id)->updatedAt, std::optional<DateTime>(now));
    }
    // Q keeps its old stamp, so a page deleted earlier does not look newly changed.
    QCOMPARE(f.row(u"Q"_s)->updatedAt, pageRow(u"Q"_s).updatedAt);
    QVERIFY(!f.row(u"other"_s)->isDeleted);

    // An unknown id writes nothing and succeeds.
    Recorder<DbWriteEvent> writes;
    writes.listen(f.t.db->writeNotifier().events());
    QVERIFY(test::wait(f.repository->deleteItem(u"missing"_s)));
    // Lets pending write events arrive first, or the empty list would prove nothing.
    f.t.barrier();
    QVERIFY(writes.values.isEmpty());
  }

  void reorderNumbersByPositionAndSkipsForeignPages() {
    KnowledgeFixture f;
    // All start at 9, a number no position in the short list can give, so an untouched row is easy
    // to tell.
    for (const QString& id : {u"A1"_s, u"B1"_s, u"C1"_s})
      f.store(pageRow(id, 9));
    f.store(pageRow(u"X"_s, 9), u"B"_s);
    const auto entity = [&](const QString& id) { return f.row(id)->toEntity(); };
    // The foreign page in the middle is not written but still uses up its position: C1 gets 0, X
    // would be 1, B1 gets 2. A1 is not in the list and stays at 9.
    QVERIFY(test::wait(f.repository->reorderItems({entity(u"C1"_s), entity(u"X"_s), entity(u"B1"_s)})));
    QCOMPARE(f.row(u"C1"_s)->sortOrder, std::optional<qint64>(0));
    QCOMPARE(f.row(u"B1"_s)->sortOrder, std::optional<qint64>(2));
    QCOMPARE(f.row(u"X"_s)->sortOrder, std::optional<qint64>(9));
    QCOMPARE(f.row(u"A1"_s)->sortOrder, std::optional<qint64>(9));
  }

  // Both are sent before either is waited for, so their database work interleaves; the row ends as both
  // meant, the later on top of the earlier, whichever comes first.
  void deleteAndUpdateSentTogether_data() {
    QTest::addColumn<bool>("deleteFirst");
    QTest::newRow("delete while an update is under way") << false;
    QTest::newRow("update while a delete is under way") << true;
  }
  void deleteAndUpdateSentTogether() {
    QFETCH(bool, deleteFirst);
    KnowledgeFixture f;
    f.store(pageRow(u"P"_s));
    f.store(pageRow(u"child"_s, std::nullopt, u"P"_s));
    KnowledgeItem edit = f.row(u"P"_s)->toEntity();
    edit.title = u"Autosaved"_s;
    edit.content = u"typed"_s;

    // A QCoro task starts running when it is called, so the first operation is already under way
    // when the second begins.
    QCoro::Task<Result<void>> first =
        deleteFirst ? f.repository->deleteItem(u"P"_s) : f.repository->updateItem(edit);
    QCoro::Task<Result<void>> second =
        deleteFirst ? f.repository->updateItem(edit) : f.repository->deleteItem(u"P"_s);
    QVERIFY(test::wait(std::move(first)));
    QVERIFY(test::wait(std::move(second)));

    const KnowledgeItemModel after = *f.row(u"P"_s);
    // The page ends deleted in both orders, with the edited text kept: the delete must not write
    // back an old title, nor the update clear the mark.
    QVERIFY(after.isDeleted);
    QCOMPARE(after.title, u"Autosaved"_s);
    QCOMPARE(after.content, u"typed"_s);
    QVERIFY(f.row(u"child"_s)->isDeleted);
  }

  void saveDuringAReorderIsKept() {
    KnowledgeFixture f;
    for (const QString& id : {u"A1"_s, u"B1"_s, u"C1"_s})
      f.store(pageRow(id, 9));
    const auto entity = [&](const QString& id) { return f.row(id)->toEntity(); };
    KnowledgeItem edit = entity(u"B1"_s);
    edit.title = u"Saved meanwhile"_s;
    // An update leaves the stored order alone, so the missing value must not undo the position set
    // by the reorder.
    edit.sortOrder = std::nullopt;

    // The entities given here still carry the old titles. If the reorder wrote them whole, the
    // title saved meanwhile would be lost.
    QCoro::Task<Result<void>> reordering =
        f.repository->reorderItems({entity(u"C1"_s), entity(u"B1"_s), entity(u"A1"_s)});
    QCoro::Task<Result<void>> saving = f.repository->updateItem(edit);
    QVERIFY(test::wait(std::move(reordering)));
    QVERIFY(test::wait(std::move(saving)));

    QCOMPARE(f.row(u"B1"_s)->title, u"Saved meanwhile"_s);
    QCOMPARE(f.row(u"B1"_s)->sortOrder, std::optional<qint64>(1));
    QCOMPARE(f.row(u"A1"_s)->sortOrder, std::optional<qint64>(2));
  }

  void watchFollowsTheActiveWorkspace() {
    KnowledgeFixture f;
    f.store(pageRow(u"a"_s));
    f.store(pageRow(u"b"_s), u"B"_s);
    Recorder<QList<KnowledgeItem>> watched;
    watched.listen(f.repository->watchItems());
    // A workspace switch re-subscribes through a cancel and a fresh query, more hops than a barrier covers
    // on a busy machine: wait for the list itself.
    const auto lastIds = [&] {
      // Before the first emission there is no last element to read, so an empty list stands in for
      // it.
      return watched.values.isEmpty() ? QStringList{} : idsOf(watched.values.last());
    };
    QTRY_COMPARE_WITH_TIMEOUT(lastIds(), QStringList{u"a"_s}, 10000);

    f.switchTo(u"B"_s);
    QTRY_COMPARE_WITH_TIMEOUT(lastIds(), QStringList{u"b"_s}, 10000);
    // Emissions still due from the switch must be in before the count is taken, or they would look
    // like a reaction to the next write.
    f.t.barrier();
    const qsizetype seen = watched.values.size();
    f.store(pageRow(u"a2"_s));  // the old workspace
    f.t.barrier();
    QCOMPARE(watched.values.size(), seen);
    // The order -1 puts b2 ahead of b, which has none, so the new list shows both the update and
    // the sorting.
    f.store(pageRow(u"b2"_s, -1), u"B"_s);
    QTRY_COMPARE_WITH_TIMEOUT(lastIds(), (QStringList{u"b2"_s, u"b"_s}), 10000);
    watched.cancel();
  }

  void databaseErrorsBecomeCodes() {
    KnowledgeFixture f;
    f.store(pageRow(u"p"_s));
    // An unreadable row is only left out of lists; a missing table fails every read.
    QVERIFY(f.t.exec(u"ALTER TABLE knowledge_items RENAME TO knowledge_gone"_s));
    CapturedLog log;
    QCOMPARE(test::wait(f.repository->getItems()).error(), DatabaseFailure(u"knowledge.db.loadFailed"_s));
    QCOMPARE(test::wait(f.repository->getItemById(u"p"_s)).error(),
             DatabaseFailure(u"knowledge.db.loadFailed"_s));
    // The code names the operation that was asked for, so a failed delete is not reported as a
    // failed load.
    QCOMPARE(test::wait(f.repository->deleteItem(u"p"_s)).error(),
             DatabaseFailure(u"knowledge.db.deleteFailed"_s));
    QVERIFY(log.mentions(u"Error getting knowledge items: "_s));
    QVERIFY(log.mentions(u"Error deleting knowledge item: "_s));
    QVERIFY(f.t.exec(u"ALTER TABLE knowledge_gone RENAME TO knowledge_items"_s));
  }
};

QTEST_GUILESS_MAIN(TestKnowledgeRepository)
#include "tst_knowledge_repository.moc"
