/*
 * Checks that TagChoices turns the tags held by TagsBloc into picker rows and chips, and keeps
 * them current. Lists travel from the fake repository's stream through the bloc to the view model,
 * so the test flushes the event queue after every push before it reads the rows. It also destroys
 * the view model while the bloc is still running.
 */
#include "features/tags/views/tag_choices.h"

#include <QCoreApplication>
#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

void flush() {
  for (int i = 0; i < 20; ++i)
    QCoreApplication::sendPostedEvents();
}

// Serves the watched list the test shows; writes are not used here.
class ListedTags final : public TagsRepository {
 public:
  StreamController<QList<Tag>> lists{true};

  QCoro::Task<Result<Tag>> getTagById(QString) override {
    co_return fail(NotFoundFailure(u"Tag not found"_s));
  }
  Stream<QList<Tag>> watchTags() override { return lists.stream(); }
  QCoro::Task<Result<Tag>> addTag(Tag t) override { co_return t; }
  QCoro::Task<Result<Tag>> updateTag(Tag t) override { co_return t; }
  QCoro::Task<Result<void>> deleteTag(QString) override { co_return Result<void>(); }
  QCoro::Task<Result<void>> reorderTags(QStringList) override { co_return Result<void>(); }
};

// Sets just the four fields the rows are built from; the rest keep their defaults.
Tag tag(const QString& id, const QString& name, std::optional<qint64> color, std::optional<QString> icon) {
  Tag t;
  t.id = id;
  t.name = name;
  t.color = color;
  t.iconName = icon;
  return t;
}

// Collects one key from all records in order. A missing key gives an empty string, so it shows up
// in a comparison.
QStringList field(const QVariantList& records, const QString& key) {
  QStringList values;
  for (const QVariant& record : records)
    values << record.toMap().value(key).toString();
  return values;
}

}  // namespace

// The tag picker's rows and the chips follow the tags state holder.
class TestTagChoices : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void followsTheBloc() {
    auto repository = std::make_shared<ListedTags>();
    auto bloc = std::make_shared<TagsBloc>(
        std::make_shared<AddTag>(repository), std::make_shared<DeleteTag>(repository),
        std::make_shared<ReorderTags>(repository), std::make_shared<UpdateTag>(repository),
        std::make_shared<WatchTags>(repository));
    // An arbitrary colour that no tag uses, so finding it in a row proves the fallback was
    // applied.
    const QColor fallback(0x12, 0x34, 0x56);
    auto choices = std::make_unique<TagChoices>(bloc, fallback);
    // Not loaded yet: no rows.
    QVERIFY(choices->items().isEmpty());

    bloc->add(TagsWatchStarted{});
    flush();
    // Each tag lacks one thing: Beta has no colour and takes the fallback, Alpha has no icon and
    // takes "sell".
    repository->lists.add(
        {tag(u"b"_s, u"Beta"_s, std::nullopt, u"work"_s), tag(u"a"_s, u"Alpha"_s, 0xFFE53935, std::nullopt)});
    flush();
    const QVariantList rows = choices->items();
    QCOMPARE(field(rows, u"id"_s), (QStringList{u"b"_s, u"a"_s}));
    QCOMPARE(field(rows, u"iconName"_s), (QStringList{u"work"_s, u"sell"_s}));
    QCOMPARE(rows[0].toMap().value(u"iconColor"_s).value<QColor>(), fallback);

    // Chips in the tags' order; ids of tags that are gone give no chip.
    const QVariantList chips = choices->chipsFor({u"a"_s, u"gone"_s, u"b"_s});
    QCOMPARE(field(chips, u"name"_s), (QStringList{u"Beta"_s, u"Alpha"_s}));
    // The stored number is ARGB: 0xFFE53935 is an opaque E5, 39, 35.
    QCOMPARE(chips[1].toMap().value(u"color"_s).value<QColor>(), QColor(0xE5, 0x39, 0x35));

    repository->lists.add({});
    flush();
    QVERIFY(choices->items().isEmpty());

    // The view model may go before the bloc.
    choices.reset();
    // Pushes a list after the view model is gone; a subscription left behind would call into a
    // destroyed object.
    repository->lists.add({tag(u"c"_s, u"Gamma"_s, std::nullopt, std::nullopt)});
    flush();
    bloc->close();
    flush();
  }
};

QTEST_MAIN(TestTagChoices)

#include "tst_tag_choices.moc"
