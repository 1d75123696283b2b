/*
 * Tests the controller behind a database block and the plain functions that lay out its table,
 * board, gallery and timeline. Host plays the editor: it gives the controller a block and a set of
 * page actions, and receives each change as a whole new block with a flag that says whether it is
 * an undo step. The layout tests build blocks by hand and compare the results, mostly as short
 * strings. Tests that open a page start a coroutine that waits inside the open action; Host::close
 * supplies the page and lets the flow finish. Blocks are immutable, so a check after a change must
 * read host.block again.
 */
#include "features/knowledge_base/database/database_block_controller.h"
#include "features/knowledge_base/database/database_block_model.h"
#include "features/knowledge_base/database/db_board_groups.h"
#include "features/knowledge_base/database/db_gallery_cards.h"
#include "features/knowledge_base/database/db_table_geometry.h"
#include "features/knowledge_base/database/db_timeline_placement.h"

#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorosignal.h>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace M = DatabaseBlockMutations;

namespace {

// Closes the page a stand-in opened, handing back the page as stored on leaving.
class PageCloser : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void closed();
};

// The host editor and the child page actions over an in-memory page list.
struct Host {
  // The block as the editor knows it: replaced by each change the controller reports and by
  // hostHands(). A direct setBlock() on the controller does not touch it.
  DatabaseBlockPtr block;
  // Each reported block with its structural flag, in order. Tests clear it to leave out the
  // changes of their own preparation.
  QList<std::pair<DatabaseBlockPtr, bool>> emits;
  QHash<QString, KnowledgeItem> pages;  // the loaded list
  QList<KnowledgeItem> created;
  QList<std::pair<QString, QString>> renamed;
  QStringList removed;
  QList<QStringList> restored;  // the ids of each restore, in order
  QStringList errors;
  QStringList opened;
  // Ids that the storage reports as deleted, whatever the loaded list shows.
  QSet<QString> storedDeleted;
  // The page passed to the latest open, which tells whether the opening got the renamed or newly
  // made page.
  std::optional<KnowledgeItem> handed;
  // Turns null when the context object is destroyed, which is how tests observe its end.
  QPointer<DbPageContext> context;
  PageCloser closer;
  std::optional<KnowledgeItem> closeWith;  // set before closing; none: nothing came back
  int nextId = 1;
  // Declared last and therefore destroyed first, while the members its callbacks use still exist.
  std::unique_ptr<DatabaseBlockController> controller;

  // The callbacks capture this, so a Host has to stay at one address: do not copy or move it.
  explicit Host(DatabaseBlockPtr start, const QString& hostPageId = u"host"_s, bool russian = false)
      : block(std::move(start)) {
    DbChildPages actions;
    actions.find = [this](const QString& id) -> std::optional<KnowledgeItem> {
      return pages.contains(id) ? std::optional(pages[id]) : std::nullopt;
    };
    // The new page goes into created but not into pages. It counts as not listed yet until a test
    // adds it with page().
    actions.create = [this](const QString& parent, const QString& title, const QString& content) {
      KnowledgeItem page;
      page.id = u"page-%1"_s.arg(nextId++);
      page.title = title;
      page.content = content;
      page.parentId = parent;
      created.append(page);
      return page;
    };
    // Answers none for an unknown page or an equal title, so renamed holds real changes and a test
    // can require it to be empty.
    actions.rename = [this](const QString& id, const QString& title) -> std::optional<KnowledgeItem> {
      if (!pages.contains(id) || pages[id].title == title) {
        return std::nullopt;
      }
      renamed.append({id, title});
      pages[id].title = title;
      return pages[id];
    };
    actions.remove = [this](const QString& id) {
      removed.append(id);
      // The page and everything below it leave the list.
      for (const KnowledgeItem& item : subtreeOf(id))
        pages.remove(item.id);
    };
    actions.subtree = [this](const QString& id) { return subtreeOf(id); };
    // Notes the ids but puts nothing back into pages. This keeps the moment when a page has been
    // restored and the list does not show it yet.
    actions.restore = [this](const QList<KnowledgeItem>& tree) {
      QStringList ids;
      for (const KnowledgeItem& item : tree)
        ids << item.id;
      restored.append(ids);
    };
    actions.storedAsDeleted = [this](const QString& id) { return storedDeleted.contains(id); };
    actions.showError = [this](const QString& message) { errors.append(message); };
    // The arguments are recorded before the first wait, so opened, handed and context can be
    // checked as soon as openRow() or openTemplate() returns. The answer is read after the wait,
    // from what close() has set.
    actions.open = [this](QString id, std::optional<KnowledgeItem> page, bool,
                          QPointer<DbPageContext> ctx) -> QCoro::Task<std::optional<KnowledgeItem>> {
      opened.append(id);
      handed = page;
      context = ctx;
      co_await qCoro(&closer, &PageCloser::closed);
      co_return closeWith;
    };
    controller = std::make_unique<DatabaseBlockController>(
        block, hostPageId,
        [this](const DatabaseBlockPtr& next, bool structural) {
          // Recorded with its flag first, then taken over as the current block, just as an editor
          // would hold it for the next action.
          emits.append({next, structural});
          block = next;
        },
        std::move(actions), russian);
  }

  DatabaseBlockController& c() { return *controller; }
  QList<bool> flags() const {
    QList<bool> out;
    for (const auto& e : emits)
      out << e.second;
    return out;
  }
  // Ends the waiting open action with this page, or with none. The events are processed twice so
  // that work queued during the first pass gets its turn before the test goes on.
  void close(std::optional<KnowledgeItem> page) {
    closeWith = std::move(page);
    Q_EMIT closer.closed();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  // Adds a page to the loaded list or replaces the one with the same id. What it returns is a
  // copy, so later edits to it must be written back into pages.
  KnowledgeItem page(const QString& id, const QString& title, const QString& content = {}) {
    KnowledgeItem item;
    item.id = id;
    item.title = title;
    item.content = content;
    pages[id] = item;
    return item;
  }
  // The order is that of a hash and may differ between runs, so nothing may depend on it.
  QList<KnowledgeItem> loaded() const { return pages.values(); }
  // The page itself comes first, followed by what lies below it at any depth. An unknown id gives
  // an empty list. The parent links must not form a circle, or the recursion would not end.
  QList<KnowledgeItem> subtreeOf(const QString& id) const {
    QList<KnowledgeItem> out;
    if (!pages.contains(id))
      return out;
    out << pages[id];
    for (const KnowledgeItem& item : pages)
      if (item.parentId == id)
        out << subtreeOf(item.id);
    return out;
  }
  // The host's undo and redo: the block it held at an earlier step comes back.
  void hostHands(const DatabaseBlockPtr& earlier) {
    // Changes the block without an entry in emits, because this change comes from the editor and
    // not from the controller.
    block = earlier;
    controller->setBlock(earlier);
  }
};

// The name is the id in capitals, so column "b" is called "B" in the expected names.
DbColumnPtr col(const QString& id, DbPropertyType type = DbPropertyType::text, QList<DbOption> options = {},
                double width = 180) {
  return std::make_shared<const DbColumn>(id.toUpper(), type, width, std::move(options), false, false, id);
}

// A title left out becomes the id in capitals, "r1" giving "R1". The test is for null and not for
// empty, so a row can also be given an empty title.
DbRowPtr row(const QString& id, const QString& title = {}, std::optional<QString> pageId = std::nullopt) {
  return std::make_shared<const DbRow>(title.isNull() ? id.toUpper() : title, pageId, Json::object(), id);
}

// Title column, a text column "b", a select "s" with two options, three rows with pages p1..p3, two views.
DatabaseBlockPtr sample() {
  // There is no date column and there are no templates here, which several tests depend on: a
  // timeline has to add its date column first.
  DatabaseBlock::Fields f;
  f.title = u"Tasks"_s;
  f.columns = {col(u"t"_s), col(u"b"_s),
               col(u"s"_s, DbPropertyType::select,
                   {DbOption(u"Open"_s, 0, u"o1"_s), DbOption(u"Closed"_s, 1, u"o2"_s)})};
  f.rows = {row(u"r1"_s, {}, u"p1"_s), row(u"r2"_s, {}, u"p2"_s), row(u"r3"_s, {}, u"p3"_s)};
  f.views = {std::make_shared<const DbView>(DbViewType::table, QString(), true, u"v1"_s),
             std::make_shared<const DbView>(DbViewType::board, QString(), true, u"v2"_s)};
  f.activeViewId = u"v1"_s;
  return std::make_shared<const DatabaseBlock>(std::move(f), u"db"_s);
}

// No rows and a single column, so that columns added by the controller stand out.
DatabaseBlockPtr titleOnly() {
  DatabaseBlock::Fields f;
  f.columns = {col(u"t"_s)};
  f.views = {std::make_shared<const DbView>(DbViewType::table, QString(), true, u"v1"_s)};
  f.activeViewId = u"v1"_s;
  return std::make_shared<const DatabaseBlock>(std::move(f), u"db"_s);
}

QStringList rowIds(const DatabaseBlock& block) {
  QStringList out;
  for (const auto& r : block.rows())
    out << r->id;
  return out;
}

QStringList columnNames(const DatabaseBlock& block) {
  QStringList out;
  for (const auto& c : block.columns())
    out << c->name;
  return out;
}

// Gives an empty string both for a missing value and for one that is not text. Where the
// difference matters, tests look at valueOf() directly.
QString valueText(const DbRow& r, const QString& columnId) {
  const DbValue* v = r.valueOf(columnId);
  return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
}

using Action = std::function<void(DatabaseBlockController&)>;

}  // namespace

// Lets a std::function travel as a column of test data, which is kept in QVariant.
Q_DECLARE_METATYPE(Action)

class TestDatabaseBlockView : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The row model follows a new record list in place. Rows are letters; an upper-case letter is the same
  // record as its lower-case one in a new copy (an edited cell).
  void rowModelDiff_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("signalsSeen");
    QTest::newRow("unchanged") << u"abcd"_s << u"abcd"_s << QStringList{};
    QTest::newRow("one edited row") << u"abcd"_s << u"abCd"_s << QStringList{u"changed 2"_s};
    QTest::newRow("two edited rows") << u"abcd"_s << u"AbcD"_s << QStringList{u"changed 0"_s, u"changed 3"_s};
    // "x" has an id that was not there before, so this is a removal and an insertion, not a change
    // of row 2.
    QTest::newRow("same count, one replaced")
        << u"abc"_s << u"abx"_s << QStringList{u"removed 2"_s, u"inserted 2"_s};
    QTest::newRow("removed") << u"abcd"_s << u"abd"_s << QStringList{u"removed 2"_s};
    QTest::newRow("inserted") << u"abc"_s << u"axbc"_s << QStringList{u"inserted 1"_s};
    // "C" is the record "c" in a new copy: it moves from 2 to 0 and is then reported as changed at
    // its new place.
    QTest::newRow("moved and edited") << u"abc"_s << u"Cab"_s << QStringList{u"moved 2>0"_s, u"changed 0"_s};
  }
  void rowModelDiff() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, signalsSeen);
    // One record object per letter, shared by both lists. The same letter gives the same pointer
    // and so counts as unchanged, while "c" and "C" are two objects with one id.
    QHash<QChar, DbRowPtr> made;
    const auto rowsOf = [&](const QString& letters) {
      QList<DbRowPtr> rows;
      for (const QChar c : letters) {
        if (!made.contains(c)) {
          made.insert(c, std::make_shared<const DbRow>(QString(c), std::nullopt, Json::object(),
                                                       QString(c.toLower())));
        }
        rows.append(made.value(c));
      }
      return rows;
    };
    DbTableRowModel model;
    model.setRows(rowsOf(before));
    QStringList seen;
    // Connected after the first list is set, so what is recorded belongs to the second one.
    connect(&model, &QAbstractItemModel::dataChanged, &model,
            [&](const QModelIndex& from, const QModelIndex& to) {
              // Each signal has to cover one row. That is why two edited neighbours or strangers
              // are expected as separate entries.
              QCOMPARE(from, to);
              seen << u"changed %1"_s.arg(from.row());
            });
    connect(&model, &QAbstractItemModel::rowsRemoved, &model,
            [&](const QModelIndex&, int first) { seen << u"removed %1"_s.arg(first); });
    connect(&model, &QAbstractItemModel::rowsInserted, &model,
            [&](const QModelIndex&, int first) { seen << u"inserted %1"_s.arg(first); });
    connect(&model, &QAbstractItemModel::rowsMoved, &model,
            [&](const QModelIndex&, int from, int, const QModelIndex&, int to) {
              seen << u"moved %1>%2"_s.arg(from).arg(to);
            });
    const QList<DbRowPtr> next = rowsOf(after);
    model.setRows(next);
    QCOMPARE(seen, signalsSeen);
    // Compares pointers, so the model must hold the very records it was given and not older copies
    // with the same ids.
    QVERIFY(model.rows() == next);
  }

  // What reaches the host for each action, and whether it is an undo step of its own.
  void boardGroups() {
    DatabaseBlock::Fields f = sample()->fields();
    auto withStatus = [](const QString& id, const char* option) {
      DbValues v = Json::object();
      // Without an option the key is left out, which is different from storing an empty value.
      if (option)
        v["s"] = option;
      return std::make_shared<const DbRow>(id.toUpper(), std::nullopt, v, id);
    };
    // Row "b" has no status and row "d" names an option the column does not have. Both belong in
    // the group without a status.
    f.rows = {withStatus(u"a"_s, "o2"), withStatus(u"b"_s, nullptr), withStatus(u"c"_s, "o1"),
              withStatus(u"d"_s, "removed"), withStatus(u"e"_s, "o2")};
    const DatabaseBlock block(f, u"db"_s);
    auto shape = [](const QList<DbBoardGroup>& groups) {
      QStringList out;
      for (const auto& g : groups) {
        QStringList ids;
        for (const auto& c : g.cards)
          ids << u"%1@%2"_s.arg(c.rowId()).arg(c.rowIndex);
        out << g.label + u":"_s + ids.join(u","_s);
      }
      return out;
    };
    // Groups follow the order of the options, so Open comes first although row "a" is Closed. The
    // number after the @ is the row's index in the block, not in the group: "a" and "e" keep 0 and
    // 4.
    QCOMPARE(shape(DbBoard::buildGroups(block)),
             (QStringList{u"Open:c@2"_s, u"Closed:a@0,e@4"_s, u"No status:b@1,d@3"_s}));
    // The last group stands for no option at all, so it has no option id to write into a card.
    QCOMPARE(DbBoard::buildGroups(block).last().optionId, std::nullopt);
    QCOMPARE(DbBoard::buildGroups(block)[1].colorIndex, std::optional<qint64>(1));

    // "No status" only with cards; without a select column it holds every row.
    f.rows = {withStatus(u"a"_s, "o1")};
    QCOMPARE(shape(DbBoard::buildGroups(DatabaseBlock(f, u"db"_s))),
             (QStringList{u"Open:a@0"_s, u"Closed:"_s}));
    f.columns = {col(u"t"_s)};
    // With the select column gone, the "o1" still stored in row "a" has no meaning, and both rows
    // land in the one group. The second argument of buildGroups asks for Russian labels.
    f.rows = {withStatus(u"a"_s, "o1"), withStatus(u"b"_s, nullptr)};
    QCOMPARE(shape(DbBoard::buildGroups(DatabaseBlock(f, u"db"_s), true)),
             (QStringList{u"Без статуса:a@0,b@1"_s}));
    // Neither a select column nor rows: there is no group at all, not an empty one.
    f.rows = {};
    QVERIFY(DbBoard::buildGroups(DatabaseBlock(f, u"db"_s)).isEmpty());
  }

  void boardDropPositions_data() {
    QTest::addColumn<QList<double>>("middles");
    QTest::addColumn<double>("top");
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("index");
    // The vertical middles of cards a, b and c. The position is the number of middles above the
    // dragged card's top: 70 lies past 20 and 60, which gives 2.
    const QList<double> m{20, 60, 100};
    QTest::newRow("above first") << m << 5.0 << u"x"_s << 0 << 0;
    QTest::newRow("between") << m << 70.0 << u"x"_s << 2 << 2;
    QTest::newRow("past all") << m << 150.0 << u"x"_s << 3 << 3;
    // Position 3 still counts card "a" itself. Once it is taken out of the column the others move
    // up by one, so the index is 2.
    QTest::newRow("own card before") << m << 150.0 << u"a"_s << 3 << 2;
    // Card "b" stands after the target, so taking it out shifts nothing and the index equals the
    // position.
    QTest::newRow("own card after") << m << 5.0 << u"b"_s << 0 << 0;
    // A top of 30 is past the middle of "a" itself, giving position 1; without "a" that is index
    // 0, the place it already had.
    QTest::newRow("own card onto itself") << m << 30.0 << u"a"_s << 1 << 0;
    QTest::newRow("empty column") << QList<double>{} << 5.0 << u"x"_s << 0 << 0;
  }
  void boardDropPositions() {
    QFETCH(QList<double>, middles);
    QFETCH(double, top);
    QFETCH(QString, dragged);
    QFETCH(int, position);
    QFETCH(int, index);
    // Cut to the number of middles, so the empty column has no ids either.
    const QStringList ids = QStringList{u"a"_s, u"b"_s, u"c"_s}.mid(0, middles.size());
    QCOMPARE(DbBoard::insertPosition(middles, top), position);
    QCOMPARE(DbBoard::dropIndex(ids, dragged, position), index);
  }

  void gridLinesSnap_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("tx");
    QTest::newRow("1") << 1.0 << 0.3;
    QTest::newRow("1.25") << 1.25 << 10.5;
    QTest::newRow("2") << 2.0 << 7.25;
  }
  void gridLinesSnap() {
    QFETCH(double, ratio);
    QFETCH(double, tx);
    // Fractional widths and heights are used because they would fall between device pixels if
    // drawn as they are. Three columns and three rows give six lines, the vertical ones first.
    const QList<QRectF> lines =
        DbTableGeometry::gridLines({240, 180.4, 99.7}, {34, 68.6, 103}, 59, ratio, tx, tx, 800, 103);
    QCOMPARE(lines.size(), 6);
    for (const QRectF& r : lines) {
      const bool vertical = r.width() < r.height();
      // The place of the edge in device pixels after scrolling. At ratio 1.25 and a shift of 10.5,
      // an edge at 299 would fall on 386.875; at 299.1 it falls on 387.
      const double edge = ((vertical ? r.x() : r.y()) + tx) * ratio;
      QCOMPARE(edge, std::round(edge));
      // One device pixel thick whatever the ratio: 1 at ratio 1, 0.8 at 1.25 and 0.5 at 2.
      QCOMPARE(vertical ? r.width() : r.height(), 1 / ratio);
    }
    // None at the gutter; horizontal lines start at it.
    QVERIFY(lines[0].x() > 59 + 200);
    QCOMPARE(lines[3].x(), 59.0);
    // Halves round away from zero on both sides, so 0.5 becomes 1 and -0.5 becomes -1.
    QCOMPARE(DbTableGeometry::snap(0.5, 0, 1), 1.0);
    QCOMPARE(DbTableGeometry::snap(-0.5, 0, 1), -1.0);
    // The results match the index of the nearest edge: 40 is closest to 34, 60 to 68 and 99 to
    // 102. With a single edge the index is 0 however far away the pointer is.
    QCOMPARE(DbTableGeometry::insertIndexFor({34, 68, 102}, 40), 0);
    QCOMPARE(DbTableGeometry::insertIndexFor({34, 68, 102}, 60), 1);
    QCOMPARE(DbTableGeometry::insertIndexFor({34, 68, 102}, 99), 2);
    QCOMPARE(DbTableGeometry::insertIndexFor({34}, 99), 0);
  }

  // Titles fall back from the page to the cached title to the placeholder; icons fall back to the default;
  // previews only with the setting on and a page; a page's document is parsed once per update time.
  void galleryCards() {
    DatabaseBlock::Fields f = sample()->fields();
    // Four cases: a loaded page, a page id that is not loaded, no page and no title, and a loaded
    // page that has no title of its own.
    f.rows = {row(u"r1"_s, u"Cached"_s, u"p1"_s), row(u"r2"_s, u"Kept"_s, u"gone"_s), row(u"r3"_s, u""_s),
              row(u"r4"_s, u"Cached 4"_s, u"p4"_s)};
    f.views = {std::make_shared<const DbView>(DbViewType::gallery, QString(), true, u"g"_s)};
    f.activeViewId = u"g"_s;
    const auto block = std::make_shared<const DatabaseBlock>(f, u"db"_s);
    // The text is pasted into the JSON as it is, so it must not contain quotes or backslashes.
    auto doc = [](const QString& text) {
      return uR"({"version":1,"blocks":[{"type":"text","id":"a","text":"%1","blockType":"paragraph"}]})"_s
          .arg(text);
    };
    QHash<QString, KnowledgeItem> pages;
    KnowledgeItem& one = pages[u"p1"_s];
    one.id = u"p1"_s;
    one.title = u"Page one"_s;
    one.content = doc(u"Hello there"_s);
    one.iconName = u"star"_s;
    one.colorValue = 0xFF336699;
    one.updatedAt = DateTime::utc(2026, 1, 1);
    KnowledgeItem& four = pages[u"p4"_s];
    four.id = u"p4"_s;
    four.content = doc(u"Fourth"_s);
    // A name with no icon behind it has to give the same default icon as having no name.
    four.iconName = u"no_such_icon"_s;
    auto find = [&](const QString& id) -> std::optional<KnowledgeItem> {
      const auto it = pages.constFind(id);
      return it == pages.constEnd() ? std::nullopt : std::optional(*it);
    };
    DbPreviewCache cache;
    QList<DbGalleryCard> cards = DbGallery::cards(*block, find, cache, false);
    QCOMPARE(cards.size(), 4);
    QCOMPARE(cards[0],
             (DbGalleryCard{u"r1"_s, u"Page one"_s, false, u"star"_s, 0xFF336699, u"Hello there"_s}));
    QCOMPARE(cards[1],
             (DbGalleryCard{u"r2"_s, u"Kept"_s, false, u"description_outlined"_s, std::nullopt, {}}));
    QCOMPARE(cards[2],
             (DbGalleryCard{u"r3"_s, u"Enter title"_s, true, u"description_outlined"_s, std::nullopt, {}}));
    QCOMPARE(cards[3], (DbGalleryCard{u"r4"_s, u"Cached 4"_s, false, u"description_outlined"_s, std::nullopt,
                                      u"Fourth"_s}));
    // Two parses for four cards, since two of the rows have no loaded page to read.
    QCOMPARE(cache.parses(), 2);
    QCOMPARE(DbGallery::cards(*block, find, cache, true)[2].title, u"Введите название"_s);

    // The same pages again: nothing parsed. A newer page one, and a changed page four without an update
    // time: each parsed once more.
    DbGallery::cards(*block, find, cache, false);
    QCOMPARE(cache.parses(), 2);
    // Page one gets new content and a newer time; page four gets new content alone. The cache
    // therefore cannot go by the time when a page has none. Two more parses make 4.
    pages[u"p1"_s].content = doc(u"Changed"_s);
    pages[u"p1"_s].updatedAt = DateTime::utc(2026, 1, 2);
    pages[u"p4"_s].content = doc(u"Other"_s);
    cards = DbGallery::cards(*block, find, cache, false);
    QCOMPARE(cards[0].body, u"Changed"_s);
    QCOMPARE(cards[3].body, u"Other"_s);
    QCOMPARE(cache.parses(), 4);

    // Card content off: no previews, no parsing.
    f.views = {std::make_shared<const DbView>(DbViewType::gallery, QString(), false, u"g"_s)};
    // The setting is off in this view, so the body stays empty even though the cache has it, and
    // the count of parses does not move.
    cards = DbGallery::cards(DatabaseBlock(f, u"db"_s), find, cache, false);
    QCOMPARE(cards[0].body, QString());
    QCOMPARE(cache.parses(), 4);
  }

  // Placement in calendar days, with a daylight-saving change between the base day and the record where
  // the zone has one.
  void timelinePlacement() {
    DatabaseBlock::Fields f = titleOnly()->fields();
    // The two flags give the column a time and an end, which both affect how pills are placed.
    f.columns.append(std::make_shared<const DbColumn>(u"When"_s, DbPropertyType::date, 180, QList<DbOption>{},
                                                      true, true, u"d"_s));
    auto dated = [](const QString& id, const std::optional<DateTime>& start,
                    const std::optional<DateTime>& end) {
      // Without a start nothing is stored, and the row is expected among those with no date.
      DbValues v = Json::object();
      if (start)
        v["d"] = DbDateValue::format(*start, end).toStdString();
      return std::make_shared<const DbRow>(id, std::nullopt, v, id);
    };
    const CalendarDate base(2026, 3, 25);
    // The rows are deliberately not in order of time, and two of them start at the same minute.
    f.rows = {dated(u"late"_s, DateTime::local(2026, 4, 2, 15), std::nullopt),
              dated(u"short"_s, DateTime::local(2026, 4, 2, 10), DateTime::local(2026, 4, 2, 10, 5)),
              dated(u"none"_s, std::nullopt, std::nullopt),
              dated(u"same"_s, DateTime::local(2026, 4, 2, 10), DateTime::local(2026, 4, 2, 12)),
              dated(u"before"_s, DateTime::local(2026, 3, 20, 23, 30), std::nullopt),
              dated(u"far"_s, DateTime::local(2027, 4, 30, 8), std::nullopt),
              dated(u"autumn"_s, DateTime::local(2026, 10, 27, 0, 30), std::nullopt)};
    const DatabaseBlock block(f, u"db"_s);
    const DbTimelineLayout layout = DbTimeline::placeRows(block, base);
    // These are row indexes: index 2 is the row called "none".
    QCOMPARE(layout.noDate, (QList<qsizetype>{2}));
    QStringList got;
    for (const auto& p : layout.placed)
      got << u"%1:%2:%3:%4:%5"_s.arg(block.rows()[p.index]->id)
                 .arg(p.dayOffset)
                 .arg(p.hoursIntoDay)
                 .arg(p.width)
                 .arg(p.lane);
    // Each entry reads id, day offset, hours into the day, width and lane, sorted by start. April
    // 2 is 8 days after March 25. At 50 units an hour, two hours make 100; five minutes would make
    // about 4 and are raised to 12.5; a record without an end gets 120. The three pills of April 2
    // take lanes 0, 1 and 2, while "autumn" and "far" are back in lane 0.
    QCOMPARE(got, (QStringList{u"before:-5:23.5:120:0"_s, u"short:8:10:12.5:0"_s, u"same:8:10:100:1"_s,
                               u"late:8:15:120:2"_s, u"autumn:216:0.5:120:0"_s, u"far:401:8:120:0"_s}));
    QCOMPARE(layout.lanes, 3);
    // The height grows by 38 for each of the three lanes, on top of a fixed part.
    QCOMPARE(layout.gridHeight, 3 * 38 + 72.5);
    // The window of 7 days before already covers offset -5. After the base day, offset 401 would
    // need more, but widening stops at 366.
    QCOMPARE(DbTimeline::widenedWindow(layout, 7, 7), (std::pair<int, int>{7, 366}));
    // A window that is already larger stays as it is, even where 400 lies above the limit for
    // widening.
    QCOMPARE(DbTimeline::widenedWindow(layout, 9, 400), (std::pair<int, int>{9, 400}));

    // A column without ends: every pill is open-ended.
    f.columns[1] = std::make_shared<const DbColumn>(u"When"_s, DbPropertyType::date, 180, QList<DbOption>{},
                                                    true, false, u"d"_s);
    for (const auto& p : DbTimeline::placeRows(DatabaseBlock(f, u"db"_s), base).placed)
      QCOMPARE(p.width, 120.0);
    // No date column: one lane, every row in the tray.
    const DbTimelineLayout empty = DbTimeline::placeRows(*sample(), base);
    QCOMPARE(empty.noDate.size(), 3);
    QCOMPARE(empty.lanes, 1);
  }

  void timelineCommits_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("startMinute");  // on the base day, from 10:00
    QTest::addColumn<int>("endMinute");    // -1: no end
    QTest::addColumn<double>("distance");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("written");
    // An hour is 50 units wide and a day 1200, so a quarter of an hour, the step that times snap
    // to, is 12.5.
    const int move = int(DbPillDragMode::move), left = int(DbPillDragMode::resizeLeft),
              right = int(DbPillDragMode::resizeRight);
    const int none = int(DbPillCommit::Kind::none), date = int(DbPillCommit::Kind::date),
              range = int(DbPillCommit::Kind::range);
    // Five units are 6 minutes, and 10:06 snaps back to 10:00, so there is nothing to write.
    QTest::newRow("move 5px stays") << move << 0 << -1 << 5.0 << none << QString();
    // Ten units are 12 minutes, and 10:12 snaps to 10:15.
    QTest::newRow("move 10px") << move << 0 << -1 << 10.0 << date << u"10:15"_s;
    // The same 5 units do count here: 10:07 plus 6 minutes is 10:13, which snaps to 10:15. It is
    // the resulting time that is snapped, not the distance.
    QTest::newRow("from 10:07 by 5px") << move << 7 << -1 << 5.0 << date << u"10:15"_s;
    // The stored value has an end, yet a move reports a new start alone. The leading -1 is the day
    // offset from the base day.
    QTest::newRow("move a day back") << move << 0 << 60 << -1200.0 << date << u"-1 10:00"_s;
    // The end goes back from 11:00 by 96 minutes to 9:24 and snaps to 9:30. It is reported as it
    // falls, before the start, without being swapped or held back.
    QTest::newRow("right grip past start") << right << 0 << 60 << -80.0 << range << u"10:00-9:30"_s;
    QTest::newRow("right grip") << right << 0 << 60 << 25.0 << range << u"10:00-11:30"_s;
    // A record without an end gets one from its drawn width: 120 units are 2 hours 24 minutes, and
    // 12:24 snaps to 12:30.
    QTest::newRow("left grip open-ended") << left << 0 << -1 << 0.0 << range << u"10:00-12:30"_s;
    QTest::newRow("left grip ranged") << left << 0 << 60 << -25.0 << range << u"9:30-11:00"_s;
  }
  void timelineCommits() {
    QFETCH(int, mode);
    QFETCH(int, startMinute);
    QFETCH(int, endMinute);
    QFETCH(double, distance);
    QFETCH(int, kind);
    QFETCH(QString, written);
    // The base day is the day before a spring change in Europe, so day arithmetic crosses it there.
    const CalendarDate base(2026, 3, 29);
    const int daysBefore = 7;
    DbDateValue stored;
    stored.start = DateTime::local(2026, 3, 29, 10, startMinute);
    if (endMinute >= 0)
      stored.end = DateTime::local(2026, 3, 29, 10, endMinute);
    // Builds by hand the placement the layout would give: one hour is 50 wide, and a record
    // without an end 120.
    const auto placed = [&] {
      DbTimelinePlacement p;
      p.hoursIntoDay = 10 + startMinute / 60.0;
      p.width = endMinute >= 0 ? (endMinute - startMinute) / 60.0 * 50 : 120;
      return p;
    }();
    // The pill's left edge in the window: seven days of 1200 plus 10 hours of 50 make 8900. A move
    // by 10 gives 8910, which is 10.2 hours into the base day.
    const double left = daysBefore * 1200.0 + placed.hoursIntoDay * 50;
    const DbPillCommit c = DbTimeline::commitPillDrag(DbPillDragMode(mode), stored, true, base, daysBefore,
                                                      left, placed.width, distance);
    QCOMPARE(int(c.kind), kind);
    // A drag that changes nothing carries no times worth reading.
    if (c.kind == DbPillCommit::Kind::none)
      return;
    auto text = [&](const DateTime& t) {
      const auto day = CalendarDate::tryFrom(t);
      const int offset = daysBetween(base, *day);
      const QString hm =
          u"%1:%2"_s.arg(t.toLocal().fields().hour).arg(t.toLocal().fields().minute, 2, 10, QChar(u'0'));
      // The day offset is written out when it is not zero, so a wrong day shows up in the compared
      // text.
      return offset == 0 ? hm : u"%1 %2"_s.arg(offset).arg(hm);
    };
    QString got = text(c.start);
    if (c.end)
      got += u"-"_s + text(*c.end);
    QCOMPARE(got, written);
    // The same drag in a column without ends must not produce an end, whichever grip was used.
    QVERIFY(!DbTimeline::commitPillDrag(DbPillDragMode(mode), stored, false, base, daysBefore, left,
                                        placed.width, distance)
                 .end.has_value());
  }

  void structuralFlags_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<QList<bool>>("expected");
    const QList<bool> none;
    // True marks a change that is an undo step of its own; false marks one that belongs to ongoing
    // typing or dragging. An empty list means the host hears nothing.
    const QList<bool> step{true};
    const QList<bool> typing{false};
    auto add = [](const char* name, Action a, QList<bool> e) { QTest::newRow(name) << a << e; };
    add(
        "title", [](auto& c) { c.setTitle(u"Other"_s); }, typing);
    // Setting the value that is already there reports nothing, so it cannot leave an empty step in
    // the undo history.
    add(
        "same title", [](auto& c) { c.setTitle(u"Tasks"_s); }, none);
    add(
        "select other view", [](auto& c) { c.selectView(u"v2"_s); }, step);
    add(
        "select active view", [](auto& c) { c.selectView(u"v1"_s); }, none);
    // The title column cannot be deleted, so the call ends without a change.
    add(
        "delete title column", [](auto& c) { c.deleteColumn(u"t"_s); }, none);
    add(
        "delete column", [](auto& c) { c.deleteColumn(u"b"_s); }, step);
    add(
        "delete unknown column", [](auto& c) { c.deleteColumn(u"zz"_s); }, none);
    // Dropping a row on itself, like reordering it to the index it has, leaves the block alone.
    add(
        "move row onto itself", [](auto& c) { c.moveRowOnto(u"r2"_s, u"r2"_s); }, none);
    add(
        "move row onto another", [](auto& c) { c.moveRowOnto(u"r1"_s, u"r3"_s); }, step);
    add(
        "reorder to own place", [](auto& c) { c.reorderRow(u"r2"_s, 1); }, none);
    add(
        "reorder", [](auto& c) { c.reorderRow(u"r1"_s, 3); }, step);
    // Each movement of the edge is reported as part of a drag, and resizeEnd() adds a structural
    // report that closes it. The whole drag is then one step to undo.
    add("column edge drag",
        [](auto& c) {
          c.resizeColumn(u"b"_s, 5);
          c.resizeColumn(u"b"_s, 5);
          c.resizeColumn(u"b"_s, -3);
          c.resizeEnd();
        },
        {false, false, false, true});
    add(
        "cell value", [](auto& c) { c.setCellValue(u"r1"_s, u"b"_s, Json("x")); }, typing);
    // Unlike a plain cell value this is a step of its own: it carries the column as well, whose
    // options may have changed along with the cell.
    add(
        "option cell", [](auto& c) { c.setOptionCell(u"r1"_s, c.block()->columns()[2], Json("o1")); }, step);
    add(
        "row title", [](auto& c) { c.setRowTitle(u"r1"_s, u"New"_s); }, typing);
    add(
        "same row title", [](auto& c) { c.setRowTitle(u"r1"_s, u"R1"_s); }, none);
    add(
        "add row", [](auto& c) { c.addRow(); }, step);
    add(
        "insert row below", [](auto& c) { c.insertRowBelow(u"r1"_s); }, step);
    add(
        "delete row", [](auto& c) { c.deleteRow(u"r2"_s); }, step);
    add(
        "add column", [](auto& c) { c.addColumn(); }, step);
    add(
        "add board column", [](auto& c) { c.addBoardColumn(); }, step);
    add(
        "add card", [](auto& c) { c.addCard(u"o2"_s); }, step);
    add(
        "move card", [](auto& c) { c.moveCardToGroup(u"r1"_s, u"o2"_s, 0); }, step);
    add(
        "rename board column", [](auto& c) { c.renameBoardColumn(u"o1"_s, u"Todo"_s); }, step);
    add(
        "delete board column", [](auto& c) { c.deleteBoardColumn(u"o1"_s); }, step);
    add(
        "rename view", [](auto& c) { c.renameView(u"v1"_s, u"Grid"_s); }, step);
    add(
        "change view type", [](auto& c) { c.changeViewType(u"v1"_s, DbViewType::gallery); }, step);
    add(
        "card preview", [](auto& c) { c.setViewCardPreview(u"v1"_s, false); }, step);
    add(
        "duplicate view", [](auto& c) { c.duplicateView(u"v1"_s); }, step);
    add(
        "delete view", [](auto& c) { c.deleteView(u"v2"_s); }, step);
    add(
        "add view", [](auto& c) { c.addView(DbViewType::gallery); }, step);
    add(
        "properties in page", [](auto& c) { c.setShowPropertiesInPage(false); }, step);
    add(
        "page open mode", [](auto& c) { c.setPageOpenMode(DbPageOpenMode::popup); }, step);
    // The list is already empty here, and setting it is still reported as a step.
    add(
        "templates list", [](auto& c) { c.setTemplates({}, std::nullopt); }, step);
    // sample() has no date column, so neither this nor the range below has anywhere to write.
    add(
        "row date", [](auto& c) { c.setRowDate(u"r1"_s, DateTime::local(2026, 3, 1, 10)); }, none);
    add(
        "row range",
        [](auto& c) {
          c.setRowRange(u"r1"_s, DateTime::local(2026, 3, 1, 10), DateTime::local(2026, 3, 1, 11));
        },
        none);
  }
  void structuralFlags() {
    QFETCH(Action, action);
    QFETCH(QList<bool>, expected);
    // A new Host for each data row, so no action sees the result of an earlier one.
    Host host(sample());
    action(host.c());
    QCOMPARE(host.flags(), expected);
  }

  // Dates are written through the block's date column; without one the row keeps its values untouched.
  void datesNeedADateColumn() {
    Host host(sample());
    // Switching to a timeline adds the missing date column. That change is cleared from emits, and
    // the two dates that follow are reported as non-structural.
    host.c().changeViewType(u"v1"_s, DbViewType::timeline);
    host.emits.clear();
    host.c().setRowDate(u"r1"_s, DateTime::local(2026, 3, 1, 10));
    host.c().setRowRange(u"r2"_s, DateTime::local(2026, 3, 1, 10), DateTime::local(2026, 3, 1, 11));
    QCOMPARE(host.flags(), (QList<bool>{false, false}));
  }

  void columnEdgeClampsEachStep() {
    Host host(sample());
    // Fifty steps of 20 would take the width from 180 to 1180, but it stops at 600.
    for (int i = 0; i < 50; ++i)
      host.c().resizeColumn(u"b"_s, 20);
    QCOMPARE(host.block->columns()[1]->width, 600.0);
    // The limit holds at each step and nothing beyond it is remembered, so going back by 10 shows
    // at once as 590. A kept total of 1180 would still give 600 here.
    host.c().resizeColumn(u"b"_s, -10);
    QCOMPARE(host.block->columns()[1]->width, 590.0);
    host.c().resizeEnd();
    QCOMPARE(host.emits.last().second, true);
    // The closing report hands over the same block object as the last movement: it marks the end
    // of the drag and changes nothing.
    QCOMPARE(host.emits.last().first.get(), host.emits[host.emits.size() - 2].first.get());
  }

  void groupingColumnAddedOnce() {
    Host host(titleOnly());
    host.c().changeViewType(u"v1"_s, DbViewType::timeline);
    // Going back to a table keeps the Date column, so the second switch to a timeline finds it and
    // adds no other.
    host.c().changeViewType(u"v1"_s, DbViewType::table);
    host.c().changeViewType(u"v1"_s, DbViewType::timeline);
    QCOMPARE(columnNames(*host.block), (QStringList{u"T"_s, u"Date"_s}));
    const DbColumn& date = *host.block->columns()[1];
    QCOMPARE(date.type, DbPropertyType::date);
    QVERIFY(date.includeTime && date.includeEnd);

    // A board cannot group by a date, so it brings its own select column with three options, and
    // the new view becomes the active one.
    host.c().addView(DbViewType::board);
    QCOMPARE(columnNames(*host.block), (QStringList{u"T"_s, u"Date"_s, u"Status"_s}));
    QCOMPARE(host.block->activeView()->type, DbViewType::board);
    QStringList labels;
    for (const DbOption& o : host.block->columns()[2]->options)
      labels << u"%1:%2"_s.arg(o.label).arg(o.colorIndex);
    QCOMPARE(labels, (QStringList{u"To do:0"_s, u"In progress:1"_s, u"Done:2"_s}));

    // A block with a select column groups by it.
    Host other(sample());
    other.c().addView(DbViewType::board);
    QCOMPARE(columnNames(*other.block), (QStringList{u"T"_s, u"B"_s, u"S"_s}));
  }

  void boardColumns() {
    // The last argument makes the controller use Russian names for what it creates.
    Host host(titleOnly(), u"host"_s, true);
    host.c().addBoardColumn();
    QCOMPARE(columnNames(*host.block), (QStringList{u"T"_s, u"Статус"_s}));
    // The column made here starts with the one requested option, not with the three that a new
    // board view brings.
    QCOMPARE(host.block->columns()[1]->options.size(), 1);
    QCOMPARE(host.block->columns()[1]->options[0].label, u"Новый столбец"_s);
    QCOMPARE(host.block->columns()[1]->options[0].colorIndex, 0);

    Host withSelect(sample());
    withSelect.c().addBoardColumn();
    const DbColumn& s = *withSelect.block->columns()[2];
    QCOMPARE(s.options.size(), 3);
    QCOMPARE(s.options[2].label, u"New column"_s);
    // The colour follows the number of options so far: two exist with 0 and 1, so the third gets
    // 2.
    QCOMPARE(s.options[2].colorIndex, 2);

    // A card added to a group is an ordinary row with that group's option id in the select column.
    withSelect.c().addCard(u"o2"_s);
    QCOMPARE(valueText(*withSelect.block->rows().last(), u"s"_s), u"o2"_s);
  }

  // Pages arrive in batches: a row is dropped only once its page is known to be gone.
  void reconcile() {
    // The host page is listed before its records' pages.
    Host host(sample());
    // An empty list proves nothing about the pages, so no row may go. The same holds while p3 is
    // still missing from the list.
    host.c().reconcileDeletedRows(host.loaded());
    QVERIFY(host.emits.isEmpty());
    host.page(u"p1"_s, u"R1"_s);
    host.page(u"p2"_s, u"R2"_s);
    host.c().reconcileDeletedRows(host.loaded());
    QVERIFY(host.emits.isEmpty());
    host.page(u"p3"_s, u"R3"_s);
    host.c().reconcileDeletedRows(host.loaded());
    QVERIFY(host.emits.isEmpty());

    // Seen, then gone: removed in one structural change.
    host.pages.remove(u"p1"_s);
    host.pages.remove(u"p3"_s);
    // Both pages were seen in an earlier list and are missing now. That pair of facts is what
    // removes their rows, and the two go in a single report.
    host.c().reconcileDeletedRows(host.loaded());
    QCOMPARE(host.flags(), (QList<bool>{true}));
    QCOMPARE(rowIds(*host.block), (QStringList{u"r2"_s}));

    // A row made later whose page has not been listed yet stays; rows without a page always stay.
    host.emits.clear();
    // This row gets a page that is in created but not in the loaded list, as if it had not arrived
    // yet.
    host.c().addRow();
    // Without a host page the next row is made with no page at all.
    host.c().setHostPageId({});
    host.c().addRow();
    QCOMPARE(host.block->rows().size(), 3);
    QVERIFY(!host.block->rows()[2]->pageId.has_value());
    host.c().reconcileDeletedRows(host.loaded());
    // The second pass shows that the first did not wrongly mark the unlisted page as seen.
    host.c().reconcileDeletedRows(host.loaded());
    QCOMPARE(host.block->rows().size(), 3);

    // Stored as deleted: gone even though this list never showed it.
    Host fresh(sample());
    fresh.page(u"p1"_s, u"R1"_s);
    // Here p2 goes without having been listed, because the storage says so. p3 is just as absent
    // from the list but not reported as deleted, so its row stays.
    fresh.storedDeleted = {u"p2"_s};
    fresh.c().reconcileDeletedRows(fresh.loaded());
    QCOMPARE(rowIds(*fresh.block), (QStringList{u"r1"_s, u"r3"_s}));
    QVERIFY(fresh.c().reconciledOnce());
  }

  // Undoing a row's delete brings its page back with what was below it, and the reconcile does not take
  // the row again before the page is listed; redoing deletes the page again; undoing again restores the
  // same pages even though the list no longer shows them.
  void undoOfRowDeleteRestoresItsPage() {
    Host host(sample());
    host.page(u"p1"_s, u"R1"_s, u"body"_s);
    KnowledgeItem child = host.page(u"c1"_s, u"Below"_s);
    child.parentId = u"p1"_s;
    // page() returned a copy, so the parent link has to be written back into the list for
    // subtreeOf() to find the child.
    host.pages[u"c1"_s] = child;
    host.page(u"p2"_s, u"R2"_s);
    host.page(u"p3"_s, u"R3"_s);
    // This pass makes the controller see the pages as listed, so that their later absence could
    // count as a deletion.
    host.c().reconcileDeletedRows(host.loaded());
    const DatabaseBlockPtr before = host.block;

    // Deleting the row also removes its page through the page actions. The blocks from before and
    // after serve as the editor's undo and redo states.
    host.c().deleteRow(u"r1"_s);
    const DatabaseBlockPtr after = host.block;
    QCOMPARE(host.removed, (QStringList{u"p1"_s}));
    QVERIFY(host.restored.isEmpty());

    // The returning row makes the controller restore the page together with the child below it,
    // the page first.
    host.hostHands(before);
    QCOMPARE(host.restored, (QList<QStringList>{{u"p1"_s, u"c1"_s}}));
    // The list still shows the page deleted: the restored row stays.
    host.emits.clear();
    host.c().reconcileDeletedRows(host.loaded());
    // p1 was seen earlier and is missing from the list now, which would normally remove its row. A
    // restored page has to be waited for instead.
    host.c().reconcileDeletedRows(host.loaded());
    QVERIFY(host.emits.isEmpty());
    QCOMPARE(rowIds(*host.c().block()), (QStringList{u"r1"_s, u"r2"_s, u"r3"_s}));

    // Redo takes the row away again, and the page has to be removed a second time.
    host.hostHands(after);
    QCOMPARE(host.removed, (QStringList{u"p1"_s, u"p1"_s}));
    host.hostHands(before);
    QCOMPARE(host.restored.size(), 2);
    // By now the loaded list has neither page, so the same two can be restored here just because
    // they were kept from the first deletion.
    QCOMPARE(host.restored[1], (QStringList{u"p1"_s, u"c1"_s}));

    // Once listed again, a later deletion elsewhere removes the row as before.
    host.page(u"p1"_s, u"R1"_s);
    // Seeing p1 in the list again ends the waiting, and from then on its absence removes the row
    // as usual.
    host.c().reconcileDeletedRows(host.loaded());
    host.pages.remove(u"p1"_s);
    host.c().reconcileDeletedRows(host.loaded());
    QCOMPARE(rowIds(*host.c().block()), (QStringList{u"r2"_s, u"r3"_s}));
  }

  // The same for a template deleted from the templates menu: its page comes back with it.
  void undoOfTemplateDeleteRestoresItsPage() {
    DatabaseBlock::Fields f = sample()->fields();
    const auto kept = std::make_shared<const DatabaseTemplate>(u"Bug"_s, u"tp"_s, Json::object(), u"t1"_s);
    f.templates = {kept};
    Host host(std::make_shared<const DatabaseBlock>(std::move(f), u"db"_s));
    host.page(u"tp"_s, u"Bug"_s, u"steps"_s);
    const DatabaseBlockPtr before = host.block;
    // The page is removed first and the template leaves the list after it, in two calls. Undo has
    // to connect the two to bring the page back.
    host.c().deleteTemplatePage(kept);
    host.c().setTemplates({}, std::nullopt);
    QCOMPARE(host.removed, (QStringList{u"tp"_s}));
    host.hostHands(before);
    QCOMPARE(host.restored, (QList<QStringList>{{u"tp"_s}}));
  }

  // A dialog's result is applied to the row and column it was opened for, found again by id.
  void resultAfterBlockChanged() {
    Host host(sample());
    // A copy taken before the block changes, as a dialog would hold it while it is open.
    DbColumn edited = *host.block->columns()[1];
    edited.name = u"Renamed"_s;
    // Another device put a column in front of "b" and reordered the rows meanwhile.
    QList<DbColumnPtr> cols = host.block->columns();
    cols.insert(1, col(u"x"_s));
    // Given straight to the controller, so host.block still has the old state until the next
    // report replaces it.
    host.c().setBlock(M::reorderRow(host.block->copyWith({.columns = cols}), u"r3"_s, 0));
    // Column "b" is now at index 2 instead of 1. An index remembered from before would have
    // overwritten "x".
    host.c().updateColumn(std::make_shared<const DbColumn>(edited));
    QCOMPARE(columnNames(*host.block), (QStringList{u"T"_s, u"X"_s, u"Renamed"_s, u"S"_s}));

    DbColumn select = *host.block->columns()[3];
    // The option exists just in this copy of the column. Writing the cell must also add it to the
    // block, or the cell would hold an unknown id.
    select.options.append(DbOption(u"New"_s, 2, u"o3"_s));
    host.c().setOptionCell(u"r1"_s, std::make_shared<const DbColumn>(select), Json("o3"));
    QCOMPARE(valueText(*host.block->rows()[M::indexOfRow(*host.block, u"r1"_s).value()], u"s"_s), u"o3"_s);
    QCOMPARE(host.block->columns()[3]->options.size(), 3);

    // Gone: nothing happens.
    host.emits.clear();
    host.c().deleteRow(u"r1"_s);
    host.emits.clear();
    // The row is gone, so neither the cell nor the column's options may change. Row and column are
    // looked up again at each call.
    host.c().setOptionCell(u"r1"_s, std::make_shared<const DbColumn>(select), Json("o1"));
    host.c().setCellValue(u"r1"_s, u"b"_s, Json("x"));
    host.c().deleteColumn(u"b"_s);
    host.emits.clear();
    host.c().updateColumn(std::make_shared<const DbColumn>(edited));
    QVERIFY(host.emits.isEmpty());
    // Four columns less the deleted "b": the late update has not brought it back.
    QCOMPARE(host.block->columns().size(), 3);
  }

  void newRecords() {
    // No template, stored host page: "Untitled" page, empty cached title.
    Host host(sample());
    host.c().addRow();
    QCOMPARE(host.created.size(), 1);
    QCOMPARE(host.created[0].title, u"Untitled"_s);
    QCOMPARE(host.created[0].parentId, std::optional<QString>(u"host"_s));
    const DbRowPtr made = host.block->rows().last();
    // The page is called "Untitled" while the row keeps an empty title, so the row can still show
    // its own placeholder.
    QCOMPARE(made->cachedTitle, QString());
    QCOMPARE(made->pageId, std::optional<QString>(host.created[0].id));

    // Opened and closed unchanged: the row takes the page's title.
    host.page(*made->pageId, u"Untitled"_s);
    host.emits.clear();
    auto task = host.c().openRow(made->id);
    QCOMPARE(host.opened, QStringList{*made->pageId});
    // An empty row title is not pushed onto the page, which would have wiped out "Untitled".
    QVERIFY(host.renamed.isEmpty());
    QCOMPARE(host.c().openRowId(), std::optional<QString>(made->id));
    // On closing, the page's title is copied to the row. This is reported as typing, not as a
    // step, and the row no longer counts as open.
    host.close(host.pages[*made->pageId]);
    QCOMPARE(host.block->rows().last()->cachedTitle, u"Untitled"_s);
    QCOMPARE(host.flags(), (QList<bool>{false}));
    QVERIFY(!host.c().openRowId().has_value());
  }

  void recordFromTemplate() {
    DatabaseBlock::Fields f = sample()->fields();
    f.columns.append(col(u"d"_s, DbPropertyType::date));
    f.columns.append(col(u"m"_s, DbPropertyType::multiSelect));
    DbValues values = Json::object();
    values["b"] = "from template";
    values["s"] = "o1";
    // An old date in the template, to show that the date given for the new row replaces it.
    values["d"] = "2020-01-01T00:00:00.000";
    values["m"] = Json::array();
    f.templates = {std::make_shared<const DatabaseTemplate>(u"Bug"_s, u"tp"_s, values, u"tpl"_s)};
    f.defaultTemplateId = u"tpl"_s;
    Host host(std::make_shared<const DatabaseBlock>(std::move(f), u"db"_s));
    host.page(u"tp"_s, u"Bug"_s, uR"({"blocks":[{"id":"orig","type":"text","text":"steps"}]})"_s);

    // The date and the group come from the place where the record is made, so they win over the
    // template: "o2" replaces "o1", while column "b" keeps the template's text.
    host.c().addRow(
        {.date = DateTime::local(2026, 3, 29, 10, 30), .groupColumnId = u"s"_s, .optionId = u"o2"_s});
    const DbRow& r = *host.block->rows().last();
    QCOMPARE(host.created.last().title, u"Bug"_s);
    QVERIFY(host.created.last().content.contains(u"steps"_s));
    // The body is copied with new block ids, so the record's page does not share ids with the
    // template's page.
    QVERIFY(!host.created.last().content.contains(u"orig"_s));
    QCOMPARE(r.cachedTitle, u"Bug"_s);
    QCOMPARE(valueText(r, u"b"_s), u"from template"_s);
    QCOMPARE(valueText(r, u"s"_s), u"o2"_s);
    QCOMPARE(valueText(r, u"d"_s), DbDateValue::format(DateTime::local(2026, 3, 29, 10, 30)));
    // The empty list from the template is left out of the row, so the cell has no value instead of
    // an empty one.
    QVERIFY(r.valueOf(u"m"_s) == nullptr);
  }

  void positionsClamped_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("index");
    QTest::newRow("below last") << Action([](auto& c) { c.insertRowBelow(u"r3"_s); }) << 3;
    QTest::newRow("below first") << Action([](auto& c) { c.insertRowBelow(u"r1"_s); }) << 1;
    // With three rows, 99 becomes index 3 and -4 becomes 0.
    QTest::newRow("beyond") << Action([](auto& c) { c.addRow({.at = 99}); }) << 3;
    QTest::newRow("negative") << Action([](auto& c) { c.addRow({.at = -4}); }) << 0;
  }
  void positionsClamped() {
    QFETCH(Action, action);
    QFETCH(int, index);
    Host host(sample());
    action(host.c());
    QCOMPARE(host.block->rows().size(), 4);
    // The new row has an id made at run time, so it is recognised by not being one of the old
    // three.
    QVERIFY(!QStringList({u"r1"_s, u"r2"_s, u"r3"_s}).contains(host.block->rows()[index]->id));
  }

  void emptyHostPageId() {
    // An empty id means the host page has not been stored yet. A row can still be added, but there
    // is no parent for a page of its own.
    Host host(sample(), QString());
    host.c().addRow();
    QVERIFY(host.created.isEmpty());
    QVERIFY(!host.block->rows().last()->pageId.has_value());
    host.emits.clear();
    // Opening the row and creating a template both need a page to be made, so both stop with the
    // same message and leave the block alone.
    auto open = host.c().openRow(host.block->rows().last()->id);
    auto make = host.c().createTemplate();
    QCOMPARE(host.errors, (QStringList{u"Please enter a title"_s, u"Please enter a title"_s}));
    QVERIFY(host.emits.isEmpty());
    QVERIFY(host.opened.isEmpty());
  }

  void renamePushedAndPulled() {
    Host host(sample());
    host.page(u"p2"_s, u"Renamed elsewhere"_s);
    auto task = host.c().openRow(u"r2"_s);
    // The row's title goes onto the page first, and the renamed page is handed to the opening.
    QCOMPARE(host.renamed, (QList<std::pair<QString, QString>>{{u"p2"_s, u"R2"_s}}));
    // The page handed over must be the one returned by the rename; a copy fetched earlier would
    // still have the old title.
    QCOMPARE(host.handed->title, u"R2"_s);
    KnowledgeItem back = host.pages[u"p2"_s];
    back.title = u"Typed on the page"_s;
    // The rows moved while the page was open.
    host.c().reorderRow(u"r2"_s, 0);
    host.close(back);
    // On opening, the row's title wins over the page's; on closing, the page's title wins over the
    // row's.
    QCOMPARE(host.block->rows()[0]->cachedTitle, u"Typed on the page"_s);
  }

  void rowWithoutPageGetsOne() {
    DatabaseBlock::Fields f = sample()->fields();
    f.rows = {row(u"r1"_s, u"Plain"_s)};
    Host host(std::make_shared<const DatabaseBlock>(std::move(f), u"db"_s));
    auto task = host.c().openRow(u"r1"_s);
    QCOMPARE(host.created.size(), 1);
    QCOMPARE(host.created[0].title, u"Plain"_s);
    QCOMPARE(host.block->rows()[0]->pageId, std::optional<QString>(host.created[0].id));
    // Linking the new page to the row is a step of its own, and it is reported before the page is
    // closed.
    QCOMPARE(host.flags(), (QList<bool>{true}));
    QCOMPARE(host.handed->id, host.created[0].id);
    // Nothing came back, so the title stays and the one report from the linking remains the last.
    host.close(std::nullopt);
    QCOMPARE(host.emits.size(), 1);
  }

  void rowGoneWhileOpen() {
    Host host(sample());
    host.page(u"p1"_s, u"R1"_s);
    auto task = host.c().openRow(u"r1"_s);
    // The row goes while its page is open, so the title that comes back has no row to be written
    // to.
    host.c().deleteRow(u"r1"_s);
    QCOMPARE(host.removed, QStringList{u"p1"_s});
    host.emits.clear();
    KnowledgeItem back = host.pages[u"p1"_s];
    back.title = u"Changed"_s;
    host.close(back);
    QVERIFY(host.emits.isEmpty());
    // The context may already be gone; if it still exists, it must not show the deleted row.
    QVERIFY(host.context == nullptr || host.context->snapshot().row == nullptr);
  }

  // The block view closing while a page is open: the flow stops without touching it.
  void controllerGoneWhileOpen() {
    Host host(sample());
    host.page(u"p1"_s, u"R1"_s);
    auto task = host.c().openRow(u"r1"_s);
    QVERIFY(host.context);
    // Destroys the controller while its coroutine is still waiting for the page.
    host.controller.reset();
    // The context goes with the controller, so a page that still holds the pointer sees null and
    // not a dead object.
    QVERIFY(!host.context);
    host.emits.clear();
    KnowledgeItem back = host.pages[u"p1"_s];
    back.title = u"Changed"_s;
    host.close(back);
    QVERIFY(host.emits.isEmpty());
  }

  void propertiesContext() {
    Host host(sample());
    host.page(u"p2"_s, u"R2"_s);
    auto task = host.c().openRow(u"r2"_s);
    QPointer<DbPageContext> ctx = host.context;
    QVERIFY(ctx);
    QCOMPARE(ctx->snapshot().row->id, u"r2"_s);
    QCOMPARE(ctx->snapshot().columns.size(), 3);
    // Created after the page is open, so the spy counts the changes made from here on.
    QSignalSpy changed(ctx.data(), &DbPageContext::snapshotChanged);

    host.c().reorderRow(u"r2"_s, 0);
    host.emits.clear();
    // The context is tied to the row by id: after the move to index 0 the value still lands in r2,
    // and the snapshot shows it too.
    ctx->setValue(u"b"_s, Json("value"));
    QCOMPARE(host.flags(), (QList<bool>{false}));
    QCOMPARE(valueText(*host.block->rows()[0], u"b"_s), u"value"_s);
    QCOMPARE(valueText(*ctx->snapshot().row, u"b"_s), u"value"_s);
    // At least one signal each for the reordering and for the new value.
    QVERIFY(changed.count() >= 2);

    DbColumn select = *host.block->columns()[2];
    select.options.append(DbOption(u"Third"_s, 2, u"o3"_s));
    ctx->setOptionValue(std::make_shared<const DbColumn>(select), Json("o3"));
    // The value counted as typing and the option choice as a step. The list is cumulative, since
    // emits was not cleared between them.
    QCOMPARE(host.flags(), (QList<bool>{false, true}));
    QCOMPARE(valueText(*host.block->rows()[0], u"s"_s), u"o3"_s);

    const DbColumnPtr added = ctx->addColumn();
    QCOMPARE(added->name, u"Property"_s);
    QCOMPARE(ctx->snapshot().columns.last()->id, added->id);
    ctx->deleteColumn(added->id);
    // The title column stays here as well, so three columns plus the added one less its deletion
    // make three again.
    ctx->deleteColumn(u"t"_s);
    QCOMPARE(ctx->snapshot().columns.size(), 3);
    host.close(std::nullopt);
    // Retried because the context may be deleted later in the event loop, not within close().
    QTRY_VERIFY(!ctx);
  }

  void templateFlows() {
    Host host(sample());
    auto task = host.c().createTemplate();
    QCOMPARE(host.created.size(), 1);
    QCOMPARE(host.created[0].title, QString());
    // The template is already in the block while its page is open, so the edits made on that page
    // have something to go to.
    QCOMPARE(host.block->templates().size(), 1);
    const QString tplId = host.block->templates()[0]->id;
    QCOMPARE(host.handed->id, host.created[0].id);
    QVERIFY(host.renamed.isEmpty());

    // The template's page edits the template's values; an option choice is one change.
    QPointer<DbPageContext> ctx = host.context;
    QVERIFY(ctx && ctx->isTemplate());
    host.emits.clear();
    ctx->setValue(u"b"_s, Json("tv"));
    DbColumn select = *host.block->columns()[2];
    select.options.append(DbOption(u"Third"_s, 2, u"o3"_s));
    ctx->setOptionValue(std::make_shared<const DbColumn>(select), Json("o3"));
    // Both are steps here, while the same setValue() on a row's page counts as typing.
    QCOMPARE(host.flags(), (QList<bool>{true, true}));
    const DatabaseTemplate& t = *host.block->templates()[0];
    QCOMPARE(QString::fromStdString(t.values["b"].get<std::string>()), u"tv"_s);
    QCOMPARE(QString::fromStdString(t.values["s"].get<std::string>()), u"o3"_s);
    QCOMPARE(host.block->columns()[2]->options.size(), 3);
    // Editing a template must not write into existing rows.
    for (const auto& r : host.block->rows())
      QVERIFY(r->valueOf(u"b"_s) == nullptr);

    KnowledgeItem back = host.created[0];
    back.title = u"Feature"_s;
    host.close(back);
    // The page's title becomes the template's name, and the id is unchanged, so references such as
    // the default template still hold.
    QCOMPARE(host.block->templates()[0]->name, u"Feature"_s);
    QCOMPARE(host.block->templates()[0]->id, tplId);

    // Duplicate: own page with a copy of the body; not added to the block.
    host.page(*host.block->templates()[0]->pageId, u"Feature"_s,
              uR"({"blocks":[{"id":"orig","type":"text","text":"steps"}]})"_s);
    const auto copy = host.c().duplicateTemplatePage(host.block->templates()[0]);
    QCOMPARE(copy->name, u"Feature (copy)"_s);
    QVERIFY(copy->id != tplId);
    QCOMPARE(host.created.last().title, u"Feature (copy)"_s);
    QVERIFY(host.created.last().content.contains(u"steps"_s));
    // The copy is returned to the caller and not added, so the block still has one template.
    QCOMPARE(host.block->templates().size(), 1);

    // Removes the page alone. The template stays in the block, which is why its page id can still
    // be read below.
    host.c().deleteTemplatePage(host.block->templates()[0]);
    QCOMPARE(host.removed, QStringList{*host.block->templates()[0]->pageId});

    // This host has no stored page, so the copy gets a name but no page of its own.
    Host russian(sample(), QString(), true);
    const auto plain = std::make_shared<const DatabaseTemplate>(u"Шаблон"_s);
    const auto ruCopy = russian.c().duplicateTemplatePage(plain);
    QCOMPARE(ruCopy->name, u"Шаблон (копия)"_s);
    QVERIFY(!ruCopy->pageId.has_value());

    // A template's name is pushed onto its page even when empty.
    host.page(u"tp2"_s, u"Old"_s);
    auto named = std::make_shared<const DatabaseTemplate>(QString(), u"tp2"_s, Json::object(), u"t2"_s);
    host.c().setTemplates({host.block->templates()[0], named}, u"t2"_s);
    QCOMPARE(host.block->defaultTemplateId(), std::optional<QString>(u"t2"_s));
    auto open = host.c().openTemplate(u"t2"_s);
    // A row with an empty title leaves its page's title alone, but a template's empty name does
    // overwrite "Old".
    QCOMPARE(host.renamed.last(), (std::pair<QString, QString>{u"tp2"_s, QString()}));
    host.close(std::nullopt);

    // Three rows become four, with the new one at index 0. Its title is the template's name, which
    // is empty here.
    host.c().spawnFromTemplate(u"t2"_s, 0);
    QCOMPARE(host.block->rows().size(), 4);
    QCOMPARE(host.block->rows()[0]->cachedTitle, QString());
  }
};

// Runs with a QCoreApplication and no GUI; Host::close and the retried check need its event
// processing.
QTEST_GUILESS_MAIN(TestDatabaseBlockView)
#include "tst_database_block_view.moc"
