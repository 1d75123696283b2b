/*
 * Checks TagsBloc against an in-memory repository by comparing the writes it makes and the states
 * it emits. A test sends events or pushes lists through Fixture, which flushes the event queue
 * after each step, so the results can be compared at once. States are recorded as short strings
 * such as "loaded:a@-3,b@2", and repository calls as strings such as "delete:a". Failures are
 * planted by tag id.
 */
#include "features/tags/state/tags_bloc.h"

#include <QCoreApplication>
#include <QHash>
#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Delivers posted events without entering an event loop. The repeated passes leave room for
// coroutine steps and stream deliveries that post further events.
void flush() {
  for (int i = 0; i < 20; ++i)
    QCoreApplication::sendPostedEvents();
}

Tag tag(const QString& id, std::optional<qint64> sortOrder = std::nullopt) {
  return Tag{id,           u"Tag "_s + id, std::nullopt, std::nullopt, sortOrder, DateTime::local(2024, 1, 1),
             std::nullopt, std::nullopt};
}

// Records a write before looking for a planted failure, so failed attempts appear in calls as
// well. The watched list does not change by itself after a write; a test pushes the next one
// through lists.
class FakeTagsRepository final : public TagsRepository {
 public:
  StreamController<QList<Tag>> lists{true};
  QList<Tag> added;
  QStringList calls;
  QHash<QString, Failure> failures;

  QCoro::Task<Result<Tag>> getTagById(QString) override {
    co_return fail(NotFoundFailure(u"Tag not found"_s));
  }
  Stream<QList<Tag>> watchTags() override { return lists.stream(); }
  QCoro::Task<Result<Tag>> addTag(Tag t) override {
    added << t;
    calls << u"add:"_s + t.id;
    if (failures.contains(t.id))
      co_return fail(failures.value(t.id));
    co_return t;
  }
  QCoro::Task<Result<Tag>> updateTag(Tag t) override {
    calls << u"update:"_s + t.id;
    if (failures.contains(t.id))
      co_return fail(failures.value(t.id));
    co_return t;
  }
  QCoro::Task<Result<void>> deleteTag(QString id) override {
    calls << u"delete:"_s + id;
    if (failures.contains(id))
      co_return fail(failures.value(id));
    co_return Result<void>();
  }
  // Succeeds whatever failures holds, unlike the other three writes.
  QCoro::Task<Result<void>> reorderTags(QStringList ids) override {
    calls << u"reorder:"_s + ids.join(u',');
    co_return Result<void>();
  }
};

// Gives status, then id@position for each tag with "-" for no position, then the error after " !".
// The names array is indexed by the status value, so its order must match the enum. Tag names are
// left out.
QString describe(const TagsState& s) {
  static const char* const names[] = {"initial", "loading", "loaded", "error"};
  QStringList ids;
  for (const Tag& t : s.tags)
    ids << t.id + u'@' + (t.sortOrder ? QString::number(*t.sortOrder) : u"-"_s);
  return QString::fromLatin1(names[int(s.status)]) + u':' + ids.join(u',') +
         (s.errorMessage ? u" !"_s + *s.errorMessage : QString());
}

// Member order matters: the bloc needs the repository, its id generator uses nextId, and the
// subscription writes into states.
struct Fixture {
  std::shared_ptr<FakeTagsRepository> repository = std::make_shared<FakeTagsRepository>();
  int nextId = 0;
  std::unique_ptr<TagsBloc> bloc = std::make_unique<TagsBloc>(
      std::make_shared<AddTag>(repository), std::make_shared<DeleteTag>(repository),
      std::make_shared<ReorderTags>(repository), std::make_shared<UpdateTag>(repository),
      std::make_shared<WatchTags>(repository), [this] { return u"new-"_s + QString::number(++nextId); });
  QStringList states;
  StreamSubscription subscription =
      bloc->stream().listen([this](const TagsState& s) { states << describe(s); });

  ~Fixture() {
    // The listener is cancelled before the bloc closes, so nothing is appended to states during
    // teardown.
    QCoro::waitFor(subscription.cancel());
    bloc->close();
    flush();
  }
  void send(TagsEvent event) {
    bloc->add(std::move(event));
    flush();
  }
  void show(const QList<Tag>& tags) {
    repository->lists.add(tags);
    flush();
  }
};

}  // namespace

class TestTagsBloc : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void frontPosition_data() {
    QTest::addColumn<QList<Tag>>("tags");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("empty") << QList<Tag>{} << qint64(-1);
    // The lowest set position is 2, yet the result is -1 and not 1: the front position stays below
    // zero.
    QTest::newRow("2, none, 5") << QList<Tag>{tag(u"a"_s, 2), tag(u"b"_s), tag(u"c"_s, 5)} << qint64(-1);
    QTest::newRow("-2, 3") << QList<Tag>{tag(u"a"_s, -2), tag(u"b"_s, 3)} << qint64(-3);
  }
  void frontPosition() {
    QFETCH(QList<Tag>, tags);
    QFETCH(qint64, expected);
    QCOMPARE(TagsBloc::frontPosition(tags), expected);
  }

  void watchAndWrites() {
    Fixture f;
    f.send(TagsWatchStarted{});
    f.show({tag(u"a"_s, -3), tag(u"b"_s, 2)});
    f.show({tag(u"a"_s, -3), tag(u"b"_s, 2)});  // an equal list redraws nothing
    // With no id and no position, the tag gets "new-1" from the generator and -4, one below the
    // lowest position -3.
    f.send(TagAdded{tag(QString())});
    // A given id and position are kept. The tag still goes first in the list although 9 is the
    // highest position, so the state is not sorted by position here.
    f.send(TagAdded{tag(u"kept"_s, 9)});
    // describe() omits names, so this update adds a string equal to the one before it; the last
    // check of the test looks at the name itself.
    Tag renamed = tag(u"b"_s, 2);
    renamed.name = u"renamed"_s;
    f.send(TagUpdated{renamed});
    f.send(TagDeleted{u"a"_s});
    // Reaches the repository but adds no state: the expected list ends with the one from the
    // delete.
    f.send(TagsReordered{{u"b"_s, u"kept"_s}});
    QCOMPARE(f.repository->calls,
             (QStringList{u"add:new-1"_s, u"add:kept"_s, u"update:b"_s, u"delete:a"_s, u"reorder:b,kept"_s}));
    QCOMPARE(f.states, (QStringList{u"loading:"_s, u"loaded:a@-3,b@2"_s, u"loaded:new-1@-4,a@-3,b@2"_s,
                                    u"loaded:kept@9,new-1@-4,a@-3,b@2"_s,
                                    u"loaded:kept@9,new-1@-4,a@-3,b@2"_s /* renamed */,
                                    u"loaded:kept@9,new-1@-4,b@2"_s}));
    QCOMPARE(f.bloc->state().tags.last().name, u"renamed"_s);
  }

  // A failed write or a stream error sets the error status and keeps the current tags. The next
  // list brings back "loaded", but the old message stays in the state.
  void failuresSetErrorUntilTheNextList() {
    Fixture f;
    f.send(TagsWatchStarted{});
    f.show({tag(u"a"_s)});
    f.repository->failures.insert(u"bad"_s, CacheFailure(u"Failed to add tag: disk full"_s));
    f.send(TagAdded{tag(u"bad"_s)});
    QCOMPARE(f.states.last(), u"error:a@- !Failed to add tag: disk full"_s);
    f.show({tag(u"a"_s), tag(u"c"_s)});
    QCOMPARE(f.states.last(), u"loaded:a@-,c@- !Failed to add tag: disk full"_s);
    // The exception's text becomes the message. The watch survives the error, as the list shown
    // next still arrives.
    f.repository->lists.addError(makeStreamError(std::runtime_error("no such table: tags")));
    flush();
    QCOMPARE(f.states.last(), u"error:a@-,c@- !no such table: tags"_s);
    f.show({tag(u"c"_s)});
    QCOMPARE(f.states.last(), u"loaded:c@- !no such table: tags"_s);
  }
};

QTEST_GUILESS_MAIN(TestTagsBloc)
#include "tst_tags_bloc.moc"
