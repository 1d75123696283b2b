/*
 * Runs the tag repository and its use cases against a temporary database, under a manual clock
 * that no test moves. Each test builds its own Fixture, acts through a use case or the repository,
 * and then reads the answer, the raw row through the DAO, or the last list a watch delivered. The
 * checks centre on what a write keeps from the row it replaces, how its time is stamped, and how
 * rows of another workspace stay out of reach.
 */
#include "../../features/activities/data/log_capture.h"
#include "core/database/active_workspace.h"
#include "core/database/database_test_support.h"
#include "core/database/tags_dao.h"
#include "core/tags/tag_use_cases.h"
#include "core/tags/tags_repository_impl.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// The name follows from the id, so "a" gives "Tag a". Apart from the sort order the optional
// fields stay empty, so an update time seen later came from a write.
Tag tag(const QString& id, std::optional<qint64> sortOrder = std::nullopt,
        DateTime createdAt = DateTime::local(2024, 1, 1)) {
  return Tag{id,        u"Tag "_s + id, std::nullopt, std::nullopt,
             sortOrder, createdAt,      std::nullopt, std::nullopt};
}

QStringList ids(const QList<Tag>& tags) {
  QStringList out;
  for (const Tag& t : tags)
    out << t.id;
  return out;
}

struct Fixture {
  // Declaration order matters here: the workspace needs the open database, and the repository
  // needs the workspace and the clock.
  TempDatabase t;
  ActiveWorkspace workspace{*t.db};
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(DateTime::local(2024, 6, 1, 12));
  std::shared_ptr<TagsRepositoryImpl> repository =
      std::make_shared<TagsRepositoryImpl>(*t.db, workspace, clock);

  Fixture() { activate(u"w"_s); }
  // A failing QVERIFY returns from this helper alone; it marks the test as failed, but the caller
  // still runs on.
  void activate(const QString& id) { QVERIFY(await(workspace.setActive(id))); }
  // The DAO's put is given no workspace, so the row's owner is whichever workspace is active; the
  // former one is made active again afterwards.
  void putIn(const QString& workspaceId, const TagModel& model) {
    const QString back = workspace.currentId();
    activate(workspaceId);
    QVERIFY(await(t.db->tagsDao().put(model)));
    activate(back);
  }
  // Goes past the repository, so deleted rows and rows of other workspaces are seen too. Both the
  // result and the optional are dereferenced: the row must exist.
  TagModel stored(const QString& id) { return *(*await(t.db->tagsDao().getById(id))); }
  QList<Tag> watched() {
    Recorder<QList<Tag>> recorder;
    recorder.listen(WatchTags(repository).call());
    // Lets pending work finish before the last delivered list is read; with nothing delivered the
    // answer is an empty list.
    t.barrier();
    return recorder.values.isEmpty() ? QList<Tag>{} : recorder.values.last();
  }
};

}  // namespace

class TestTagsRepository : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void watchListsLiveTagsInOrder() {
    Fixture f;
    const DateTime yesterday = DateTime::local(2024, 5, 31);
    const DateTime today = DateTime::local(2024, 6, 1);
    for (const Tag& t : {tag(u"one"_s, 1), tag(u"none"_s, std::nullopt, yesterday), tag(u"zero"_s, 0, today),
                         tag(u"minus"_s, -1), tag(u"gone"_s, 5)})
      QVERIFY(await(AddTag(f.repository).call(t)));
    QVERIFY(await(DeleteTag(f.repository).call(u"gone"_s)));
    f.putIn(u"other"_s, TagModel::fromEntity(tag(u"foreign"_s)));
    // The tag without a sort order belongs between 0 and 1, after the tag at 0 that was created a
    // day later. The deleted and the foreign tag are absent.
    QCOMPARE(ids(f.watched()), (QStringList{u"minus"_s, u"zero"_s, u"none"_s, u"one"_s}));
    f.activate(u"other"_s);
    QCOMPARE(ids(f.watched()), QStringList{u"foreign"_s});
  }

  void updateKeepsStoredCreationDeletionAndVersion() {
    Fixture f;
    TagModel row = TagModel::fromEntity(tag(u"a"_s));
    row.version = 4;
    row.isDeleted = true;
    QVERIFY(await(f.t.db->tagsDao().put(row)));
    // Reading hides a deleted row, yet the update below still reaches it and leaves it deleted.
    QCOMPARE(await(f.repository->getTagById(u"a"_s)).error(), NotFoundFailure(u"Tag not found"_s));

    Tag edited = tag(u"a"_s, 3, DateTime::local(2030, 1, 1));
    edited.name = u"renamed"_s;
    edited.version = 9;
    const Result<Tag> result = await(UpdateTag(f.repository).call(edited));
    // The row was put without an update time, so the stamp is exactly the clock's time.
    QCOMPARE(result->updatedAt, std::optional<DateTime>(f.clock->now()));
    QCOMPARE(result->createdAt, DateTime::local(2030, 1, 1));  // the caller's record, stamped
    const TagModel stored = f.stored(u"a"_s);
    QCOMPARE(stored.name, u"renamed"_s);
    QCOMPARE(stored.sortOrder, std::optional<qint64>(3));
    // The caller sent version 9 and a creation date in 2030; the row keeps its own 4 and its own
    // date.
    QCOMPARE(stored.version, std::optional<qint64>(4));
    QCOMPARE(stored.createdAt, row.createdAt);
    QVERIFY(stored.isDeleted);
    QCOMPARE(await(f.repository->updateTag(tag(u"missing"_s))).error(), NotFoundFailure(u"Tag not found"_s));
  }

  void tagsOfAnotherWorkspaceAreLeftAlone() {
    Fixture f;
    const TagModel foreign = TagModel::fromEntity(tag(u"x"_s));
    f.putIn(u"other"_s, foreign);
    LogCapture log;
    QCOMPARE(await(f.repository->getTagById(u"x"_s)).error(), NotFoundFailure(u"Tag not found"_s));
    QCOMPARE(await(f.repository->updateTag(tag(u"x"_s))).error(), NotFoundFailure(u"Tag not found"_s));
    QVERIFY(await(f.repository->deleteTag(u"x"_s)));  // reported as done, nothing written
    // An add under the foreign id would take over that workspace's row.
    QCOMPARE(await(f.repository->addTag(tag(u"x"_s))).error(), NotFoundFailure(u"Tag not found"_s));
    // One line for each refused call above: get, update, delete and add.
    QCOMPARE(log.count(u"[TagsRepository] Rejected cross-workspace tag access for x"_s), 4);
    QCOMPARE(f.stored(u"x"_s), foreign);
  }

  void addOverwritesAndRestoresARowOfThisWorkspace() {
    Fixture f;
    QVERIFY(await(f.repository->addTag(tag(u"a"_s))));
    QVERIFY(await(f.repository->deleteTag(u"a"_s)));
    QVERIFY(f.stored(u"a"_s).isDeleted);
    // The clock has not moved: each write still lands after the one it replaces.
    const DateTime deletedAt = *f.stored(u"a"_s).updatedAt;
    // The add took the clock's time, so the delete had to go beyond it although the clock stands
    // still.
    QVERIFY(deletedAt.isAfter(f.clock->now()));
    const Result<Tag> again = await(f.repository->addTag(tag(u"a"_s)));
    QVERIFY(again->updatedAt->isAfter(deletedAt));
    QCOMPARE(f.stored(u"a"_s).updatedAt, again->updatedAt);
    QVERIFY(!f.stored(u"a"_s).isDeleted);
  }

  // A row from a device whose clock runs an hour ahead: every write here still lands after it, or it
  // would lose to that older edit.
  void everyWriteLandsAfterTheRowItReplaces_data() {
    QTest::addColumn<QString>("write");
    for (const char* write : {"add", "update", "delete", "reorder"})
      QTest::newRow(write) << QString::fromLatin1(write);
  }
  void everyWriteLandsAfterTheRowItReplaces() {
    QFETCH(QString, write);
    Fixture f;
    // The clock reads 12:00 and the row 13:00, so stamping with the clock alone would fail here.
    const DateTime ahead = f.clock->now().add(std::chrono::hours(1));
    TagModel row = TagModel::fromEntity(tag(u"a"_s));
    row.updatedAt = ahead;
    QVERIFY(await(f.t.db->tagsDao().put(row)));

    // Stays empty for delete and reorder, whose answers carry no tag to compare.
    std::optional<DateTime> answered;
    if (write == u"add")
      answered = await(f.repository->addTag(tag(u"a"_s)))->updatedAt;
    else if (write == u"update")
      answered = await(f.repository->updateTag(tag(u"a"_s)))->updatedAt;
    else if (write == u"delete")
      QVERIFY(await(f.repository->deleteTag(u"a"_s)));
    else
      QVERIFY(await(f.repository->reorderTags({u"a"_s})));

    QVERIFY(f.stored(u"a"_s).updatedAt->isAfter(ahead));
    if (answered)
      QCOMPARE(answered, f.stored(u"a"_s).updatedAt);
  }

  void reorderSkipsUnknownIdsButKeepsTheirPositions() {
    Fixture f;
    QVERIFY(await(f.repository->addTag(tag(u"A"_s, 7))));
    QVERIFY(await(f.repository->addTag(tag(u"B"_s, 8))));
    f.putIn(u"other"_s, TagModel::fromEntity(tag(u"F"_s, 1)));
    QVERIFY(await(ReorderTags(f.repository).call({u"A"_s, u"X"_s, u"F"_s, u"B"_s})));
    QCOMPARE(f.stored(u"A"_s).sortOrder, std::optional<qint64>(0));
    // B stands fourth in the list, so it gets 3: the unknown X and the foreign F use up 1 and 2.
    QCOMPARE(f.stored(u"B"_s).sortOrder, std::optional<qint64>(3));
    // Still the value it was stored with, not its place 2 in the list.
    QCOMPARE(f.stored(u"F"_s).sortOrder, std::optional<qint64>(1));
  }

  void storageErrorsAreCacheFailures() {
    Fixture f;
    QVERIFY(f.t.exec(u"DROP TABLE tags"_s));
    QCOMPARE(await(f.repository->getTagById(u"a"_s)).error(), CacheFailure(u"Failed to get tag"_s));
    // Each call runs while this list is built; with the table gone all four must fail, or error()
    // has nothing to give.
    const QList<std::pair<Failure, QString>> failures{
        {await(f.repository->addTag(tag(u"a"_s))).error(), u"Failed to add tag: "_s},
        {await(f.repository->updateTag(tag(u"a"_s))).error(), u"Failed to update tag: "_s},
        {await(f.repository->deleteTag(u"a"_s)).error(), u"Failed to delete tag: "_s},
        {await(f.repository->reorderTags({u"a"_s})).error(), u"Failed to reorder tags: "_s}};
    for (const auto& [failure, prefix] : failures) {
      QCOMPARE(failure.kind, FailureKind::Cache);
      // The longer size proves that some detail follows the prefix.
      QVERIFY2(failure.message.startsWith(prefix) && failure.message.size() > prefix.size(),
               qPrintable(failure.message));
    }
  }
};

QTEST_GUILESS_MAIN(TestTagsRepository)
#include "tst_tags_repository.moc"
