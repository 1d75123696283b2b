/*
 * Checks the database block: the defaults used when reading, the compact form it is written in,
 * its date and colour values, and the edits in DatabaseBlockMutations. Blocks, columns, rows and
 * views are shared const objects, so an edit takes a block and returns another one instead of
 * changing it. Many checks therefore compare pointers: the same block back means that nothing was
 * done, and the same row, column or view means that the edit left that part alone. Most edit tests
 * start from fixture(), whose columns and rows they address by index, and read the outcome through
 * rowOrder and valueText.
 */
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/database_block_mutations.h"
#include "features/knowledge_base/models/db_option_color.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace quelta;
namespace M = quelta::DatabaseBlockMutations;

namespace {

// As the document reader does it: the id it read, or none.
DatabaseBlockPtr read(const char* json) {
  const Json object = Json::parse(json);
  // A present id must be a string, or get throws. A missing one is passed on as nullopt, and the
  // block then makes its own.
  const auto id = object.find("id");
  return DatabaseBlock::fromJson(
      object, id == object.end() ? std::nullopt : std::optional<QString>(toQString(id->get<std::string>())));
}

QString written(const DatabaseBlock& block) {
  return QString::fromStdString(writeJson(block.toJson()));
}

Json str(const char* text) {
  return Json(text);
}

// Columns: title, status (select with options a, b), date, notes. Rows r0..r3.
DatabaseBlockPtr fixture(int rowCount = 4) {
  DatabaseBlock::Fields f;
  // The order matters, since the tests address cells by column index: 0 is the title, 1 the only
  // select column, 2 the only date column and 3 the notes.
  f.columns = {std::make_shared<const DbColumn>(u"Name"_s, DbPropertyType::text, 240.0, QList<DbOption>{},
                                                false, false, u"title"_s),
               std::make_shared<const DbColumn>(
                   u"Status"_s, DbPropertyType::select, 180.0,
                   QList<DbOption>{DbOption(u"A"_s, 0, u"a"_s), DbOption(u"B"_s, 1, u"b"_s)}, false, false,
                   u"status"_s),
               std::make_shared<const DbColumn>(u"When"_s, DbPropertyType::date, 180.0, QList<DbOption>{},
                                                true, true, u"when"_s),
               std::make_shared<const DbColumn>(u"Notes"_s, DbPropertyType::text, 180.0, QList<DbOption>{},
                                                false, false, u"notes"_s)};
  // Row i has the id "r" plus i, the title "row " plus i, no page and no values, so valueText
  // shows "-" until a test sets a cell.
  for (int i = 0; i < rowCount; ++i) {
    f.rows.append(std::make_shared<const DbRow>(u"row "_s + QString::number(i), std::nullopt, Json::object(),
                                                u"r"_s + QString::number(i)));
  }
  const auto view = std::make_shared<const DbView>(DbViewType::table, QString(), true, u"v0"_s);
  f.views = {view};
  f.activeViewId = view->id;
  return std::make_shared<const DatabaseBlock>(std::move(f), u"db"_s);
}

QString rowOrder(const DatabaseBlock& block) {
  QStringList ids;
  for (const DbRowPtr& row : block.rows()) {
    ids.append(row->id);
  }
  return ids.join(u' ');
}

// Gives the value as JSON text, so a string keeps its quotes, and "-" when the row holds nothing
// for the column. The row index must be in range.
QString valueText(const DatabaseBlock& block, int row, const QString& column) {
  const DbValue* value = block.rows()[row]->valueOf(column);
  return value ? QString::fromStdString(writeJson(*value)) : u"-"_s;
}

}  // namespace

class TestDatabaseBlock : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void readingDefaults() {
    const auto block = read(R"({"type":"database"})");
    QCOMPARE(block->title(), QString());
    // A block stored with nothing but its type still gets one view and one column, so callers find
    // an active view and a title column.
    QCOMPARE(block->views().size(), 1);
    QCOMPARE(block->activeView()->type, DbViewType::table);
    // The active id has to name the view that was just made up, not stay empty.
    QCOMPARE(block->activeViewId(), block->views().first()->id);
    QCOMPARE(block->columns().size(), 1);
    QCOMPARE(block->columns().first()->width, 240.0);
    QCOMPARE(block->columns().first()->type, DbPropertyType::text);
    QVERIFY(block->rows().isEmpty() && block->templates().isEmpty());
    QCOMPARE(block->pageOpenMode(), DbPageOpenMode::fullPage);
    QVERIFY(block->showPropertiesInPage());
    QCOMPARE(block->id.size(), 36);
    // An id passed in by the reader wins over a generated one.
    QCOMPARE(DatabaseBlock::fromJson(Json::parse(R"({"type":"database"})"), u"given"_s)->id, u"given"_s);

    // When no views are stored, the single view member picks the type of the one that is created;
    // an unrecognised name gives a table.
    QCOMPARE(read(R"({"views":[],"view":"board"})")->activeView()->type, DbViewType::board);
    QCOMPARE(read(R"({"views":[],"view":"kanban"})")->activeView()->type, DbViewType::table);
    const auto dangling = read(R"({"views":[{"id":"v","type":"gallery"}],"activeView":"nope"})");
    // The stored id is kept even though no view has it, and only the lookup falls back to the
    // first view. Code that needs a real view must go through activeView() and not search for
    // activeViewId() itself.
    QCOMPARE(dangling->activeViewId(), u"nope"_s);
    QCOMPARE(dangling->activeView()->id, u"v"_s);
  }

  void writingLeavesOutDefaults() {
    const auto block =
        read(R"({"id":"d","columns":[{"id":"c","width":200,"options":[{"id":"o","colorIndex":2.9}]}],)"
             R"("views":[{"id":"v","type":"table"}],"activeView":"v","rows":[{"id":"r","values":{}}]})");
    QCOMPARE(block->columns().first()->width, 200.0);
    // A fractional index is cut, not rounded: 2.9 becomes 2.
    QCOMPARE(block->columns().first()->options.first().colorIndex, 2);
    // The page id, the empty value map, the templates and the page settings are left out, while
    // empty titles, names and labels are still written. The width read as 200 comes out as 200.0.
    QCOMPARE(
        written(*block),
        u"{\"type\":\"database\",\"id\":\"d\",\"title\":\"\",\"views\":[{\"id\":\"v\",\"type\":\"table\"}],"
        "\"activeView\":\"v\",\"columns\":[{\"id\":\"c\",\"name\":\"\",\"type\":\"text\",\"width\":200.0,"
        "\"options\":[{\"id\":\"o\",\"label\":\"\",\"colorIndex\":2}]}],\"rows\":[{\"id\":\"r\",\"cachedTitle\":\"\"}]}"_s);
  }

  void rowValues() {
    const DbRow row(u"t"_s, std::nullopt, Json::parse(R"({"x":"1","tags":["a"]})"), u"r"_s);
    // An empty list counts as no value, so the key is removed instead of being stored as [].
    const auto removed = row.withValue(u"tags"_s, Json::array());
    QVERIFY(!removed->valueOf(u"tags"_s));
    QVERIFY(row.valueOf(u"tags"_s));  // the source row keeps its own map
    // False is a real value and is kept, unlike an empty list.
    QVERIFY(*row.withValue(u"done"_s, Json(false))->valueOf(u"done"_s) == Json(false));
    // Passing no value at all clears the cell too.
    QVERIFY(!row.withValue(u"x"_s, std::nullopt)->valueOf(u"x"_s));
    QCOMPARE(row.withValue(u"x"_s, str("2"))->id, u"r"_s);
    const auto paged = row.copyWith(std::nullopt, u"page"_s);
    QCOMPARE(paged->pageId, std::optional<QString>(u"page"_s));
    // An argument left out of copyWith means "keep", so changing the title does not lose the page
    // id.
    QCOMPARE(paged->copyWith(u"new"_s)->pageId, std::optional<QString>(u"page"_s));
    QCOMPARE(paged->copyWith(u"new"_s)->cachedTitle, u"new"_s);
  }

  void emptyDatabases() {
    // A board starts with a second column of type select, holding one option for each label given.
    const auto board = DatabaseBlock::empty(u"Name"_s, DbViewType::board, std::nullopt, u"Status"_s,
                                            {u"To do"_s, u"Doing"_s, u"Done"_s});
    QCOMPARE(board->columns().size(), 2);
    QCOMPARE(board->columns()[0]->width, 240.0);
    QCOMPARE(board->columns()[1]->type, DbPropertyType::select);
    QList<qint64> colours;
    for (const DbOption& option : board->columns()[1]->options) {
      colours.append(option.colorIndex);
    }
    // Options are coloured by their position in the list.
    QCOMPARE(colours, (QList<qint64>{0, 1, 2}));
    QCOMPARE(board->activeViewId(), board->views().first()->id);
    // A gallery needs only the title column.
    QCOMPARE(DatabaseBlock::empty(u"N"_s, DbViewType::gallery)->columns().size(), 1);
    const auto timeline = DatabaseBlock::empty(u"N"_s, DbViewType::timeline);
    // A timeline also gets a second column, and its name stays empty when no label is passed.
    QCOMPARE(timeline->columns()[1]->name, QString());
    QCOMPARE(timeline->columns()[1]->width, 180.0);
  }

  void cloneAndCopy() {
    auto block = read(R"({"id":"d","title":"T","templates":[{"id":"t","name":"x"}],"defaultTemplateId":"t",)"
                      R"("views":[{"id":"v","type":"board"}],"activeView":"v","columns":[{"id":"c"}],)"
                      R"("rows":[{"id":"r","pageId":"p","cachedTitle":"one","values":{"c":"x"}}]})");
    QVERIFY(M::defaultTemplate(*block));
    // The block and its rows get new ids, but views and columns keep theirs. Cell values are keyed
    // by column id and the active view is found by view id, so new ones there would cut both
    // links.
    const auto clone = blockPtrAs<DatabaseBlock>(block->cloneWithFreshIds());
    QVERIFY(clone->id != block->id);
    // Templates are not cloned, so the default template id has to go as well or it would name
    // nothing.
    QVERIFY(clone->templates().isEmpty() && !clone->defaultTemplateId());
    QCOMPARE(clone->views().first()->id, u"v"_s);
    QCOMPARE(clone->activeViewId(), u"v"_s);
    QCOMPARE(clone->columns().first()->id, u"c"_s);
    QCOMPARE(clone->title(), u"T"_s);
    QVERIFY(clone->rows().first()->id != u"r");
    // The copied row lets go of its page, so that two rows don't share one, but keeps its title
    // and values.
    QVERIFY(!clone->rows().first()->pageId);
    QCOMPARE(clone->rows().first()->cachedTitle, u"one"_s);
    QCOMPARE(valueText(*clone, 0, u"c"_s), u"\"x\""_s);

    // The clear flag wins over an id given in the same call.
    const auto cleared = block->copyWith({.clearDefaultTemplate = true, .defaultTemplateId = u"t"_s});
    QVERIFY(!cleared->defaultTemplateId());
    QCOMPARE(cleared->id, block->id);
    // An empty list of views is not taken over: the result still has one.
    QCOMPARE(block->copyWith({.views = QList<DbViewPtr>{}})->views().size(), 1);
  }

  void dateValues() {
    const DateTime nine = DateTime::local(2026, 3, 1, 9, 0);
    const DateTime eleven = DateTime::local(2026, 3, 1, 11, 0);
    QCOMPARE(DbDateValue::format(nine), u"2026-03-01T09:00:00.000"_s);
    QCOMPARE(DbDateValue::format(nine, eleven), u"2026-03-01T09:00:00.000/2026-03-01T11:00:00.000"_s);
    // An end that equals the start adds nothing and is left out.
    QCOMPARE(DbDateValue::format(nine, nine), u"2026-03-01T09:00:00.000"_s);
    // An end before the start is dropped; the two are not swapped.
    QCOMPARE(DbDateValue::format(eleven, nine), u"2026-03-01T11:00:00.000"_s);
    // Microseconds add three digits only when there are any: 7 ms and 42 µs give .007042, while
    // whole milliseconds stop at three digits.
    QCOMPARE(DbDateValue::format(DateTime::local(2026, 3, 1, 9, 0, 5, 7, 42)),
             u"2026-03-01T09:00:05.007042"_s);

    const DbDateValue range = DbDateValue::parse(str("2026-03-01T09:00:00.000/2026-03-01T11:00:00.000"));
    QCOMPARE(range.start, nine);
    QCOMPARE(range.end, eleven);
    const DbDateValue utc = DbDateValue::parse(str("2026-03-01T09:00:00.000Z"));
    QCOMPARE(utc.start, nine);  // the UTC fields are read as local ones
    // An unreadable end costs only the end; the start is still used.
    const DbDateValue halfBroken = DbDateValue::parse(str("2026-03-01T09:00:00.000/soon"));
    QCOMPARE(halfBroken.start, nine);
    QVERIFY(!halfBroken.end);
    QVERIFY(DbDateValue::parse(str("")).isEmpty());
    // A value that is not a string reads as empty instead of throwing.
    QVERIFY(DbDateValue::parse(Json(5)).isEmpty());
    // The day ends at 23:59 with no seconds, and the time of the argument is ignored.
    QCOMPARE(DbDateValue::endOfDay(nine), DateTime::local(2026, 3, 1, 23, 59));
  }

  void optionColours_data() {
    QTest::addColumn<qint64>("index");
    QTest::addColumn<quint32>("colour");
    // Indexes outside the palette wrap around by magnitude, modulo 10: 9 and 19 share a colour,
    // and so do -3 and 23, which both come down to 3. Wrapping -3 upwards to 7 would give another
    // result.
    QTest::newRow("-1") << qint64(-1) << quint32(0xFFE8922A);
    QTest::newRow("9") << qint64(9) << quint32(0xFF9E9E9E);
    QTest::newRow("10") << qint64(10) << quint32(0xFFE53935);
    QTest::newRow("19") << qint64(19) << quint32(0xFF9E9E9E);
    QTest::newRow("-3") << qint64(-3) << quint32(0xFF00C853);
    QTest::newRow("23") << qint64(23) << quint32(0xFF00C853);
    // The smallest qint64 has no positive counterpart, so negating it would overflow; it must
    // still yield a colour.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << quint32(0xFF4EC9C9);
  }

  void optionColours() {
    QFETCH(qint64, index);
    QFETCH(quint32, colour);
    QCOMPARE(dbOptionColor(index), colour);
  }

  void columnEdits() {
    const auto block = fixture();
    // The title column can't be deleted, so the same block comes back.
    QCOMPARE(M::deleteColumn(block, 0), block);
    // Only rows 1 and 2 get notes, which lets the checks below tell rows that must be rewritten
    // from rows that must be reused.
    const auto withNotes = M::setCellValue(M::setCellValue(block, 1, 3, str("n1")), 2, 3, str("n2"));
    const auto deleted = M::deleteColumn(withNotes, 3);
    QCOMPARE(deleted->columns().size(), 3);
    QCOMPARE(valueText(*deleted, 1, u"notes"_s), u"-"_s);
    QCOMPARE(valueText(*deleted, 2, u"notes"_s), u"-"_s);
    // Rows without a value in the deleted column are shared with the old block, not copied.
    QCOMPARE(deleted->rows()[0], withNotes->rows()[0]);
    QCOMPARE(deleted->rows()[3], withNotes->rows()[3]);
    QCOMPARE(deleted->rows()[1]->cachedTitle, u"row 1"_s);

    // The number is a change in width, not a new width, and the result is held between 80 and 600:
    // 180 - 500 gives 80, 180 + 1000 gives 600, and 180 + 10 is 190.
    QCOMPARE(M::resizeColumn(block, 1, -500)->columns()[1]->width, 80.0);
    QCOMPARE(M::resizeColumn(block, 1, 1000)->columns()[1]->width, 600.0);
    QCOMPARE(M::resizeColumn(block, 1, 10)->columns()[1]->width, 190.0);
    QCOMPARE(M::resizeColumn(block, 1, 10)->columns()[0], block->columns()[0]);
  }

  void boardColumns() {
    const auto block = M::setCellValue(M::setCellValue(fixture(), 0, 1, str("a")), 1, 1, str("b"));
    // The label is stored as typed, spaces included, and the option keeps its id and colour.
    const auto renamed = M::renameBoardColumn(block, u"a"_s, u"  Later "_s);
    QCOMPARE(renamed->columns()[1]->options[0].label, u"  Later "_s);
    QCOMPARE(renamed->columns()[1]->options[0].colorIndex, 0);
    // Deleting an option also clears it from the rows that held it, so r0 loses its value while r1
    // keeps "b".
    const auto deleted = M::deleteBoardColumn(block, u"a"_s);
    QCOMPARE(deleted->columns()[1]->options.size(), 1);
    QCOMPARE(valueText(*deleted, 0, u"status"_s), u"-"_s);
    QCOMPARE(valueText(*deleted, 1, u"status"_s), u"\"b\""_s);

    // Board columns are the options of a select column; with that column gone, both edits have
    // nothing to work on and return the same block.
    DatabaseBlock::Fields noSelect = fixture()->fields();
    noSelect.columns.removeAt(1);
    const auto plain = std::make_shared<const DatabaseBlock>(noSelect);
    QCOMPARE(M::renameBoardColumn(plain, u"a"_s, u"x"_s), plain);
    QCOMPARE(M::deleteBoardColumn(plain, u"a"_s), plain);
  }

  void reorderRow_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("order");  // empty: the same block
    // The target is a gap counted before the row is taken out: 3 means before r3, so r0 lands
    // after r2.
    QTest::newRow("first to 3") << u"r0"_s << 3 << u"r1 r2 r0 r3"_s;
    // Gap 1 lies directly behind r0, which is where it already stands.
    QTest::newRow("first to 1") << u"r0"_s << 1 << QString();
    QTest::newRow("third to front") << u"r2"_s << 0 << u"r2 r0 r1 r3"_s;
    QTest::newRow("to the end") << u"r1"_s << 4 << u"r0 r2 r3 r1"_s;
    // A target beyond the last row is treated as the end.
    QTest::newRow("past the end") << u"r1"_s << 40 << u"r0 r2 r3 r1"_s;
    QTest::newRow("unknown") << u"zz"_s << 0 << QString();
  }

  void reorderRow() {
    QFETCH(QString, row);
    QFETCH(int, target);
    QFETCH(QString, order);
    const auto block = fixture();
    const auto result = M::reorderRow(block, row, target);
    if (order.isEmpty()) {
      QCOMPARE(result, block);
    } else {
      QCOMPARE(rowOrder(*result), order);
    }
  }

  void moveRowOnto() {
    const auto block = fixture();
    // The row takes over the index of the one it is dropped on, so it lands behind it when moving
    // down and in front of it when moving up, as r3 onto r1 shows.
    QCOMPARE(rowOrder(*M::moveRowOnto(block, u"r0"_s, u"r2"_s)), u"r1 r2 r0 r3"_s);
    QCOMPARE(rowOrder(*M::moveRowOnto(block, u"r3"_s, u"r1"_s)), u"r0 r3 r1 r2"_s);
    QCOMPARE(M::moveRowOnto(block, u"r1"_s, u"r1"_s), block);
    QCOMPARE(M::moveRowOnto(block, u"zz"_s, u"r1"_s), block);
  }

  void moveCardToGroup_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("option");  // null: the group without an option
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("value");
    // Start: r0 in a, r1 in b, r2 in a, r3 holds an option that no longer exists.
    QTest::newRow("into an empty group") << u"r0"_s << u"c"_s << 0 << u"r1 r2 r3 r0"_s << u"\"c\""_s;
    // Group a holds r0 and r2, so index 1 means before r2. That is where r1 already is: only its
    // value changes.
    QTest::newRow("before the group's second card")
        << u"r1"_s << u"a"_s << 1 << u"r0 r1 r2 r3"_s << u"\"a\""_s;
    // An index past the group puts the row right behind the group's last card, here r2.
    QTest::newRow("past the group's cards") << u"r3"_s << u"a"_s << 9 << u"r0 r1 r2 r3"_s << u"\"a\""_s;
    // The moved card is not counted in its own group, which leaves r0 as the first card to go in
    // front of.
    QTest::newRow("front of the group") << u"r2"_s << u"a"_s << 0 << u"r2 r0 r1 r3"_s << u"\"a\""_s;
    // r3's option is unknown, so it is the only card in the group without one, and r0 goes before
    // it and loses its value.
    QTest::newRow("stale option counts as none") << u"r0"_s << QString() << 0 << u"r1 r2 r0 r3"_s << u"-"_s;
  }

  void moveCardToGroup() {
    QFETCH(QString, row);
    QFETCH(QString, option);
    QFETCH(int, index);
    QFETCH(QString, order);
    QFETCH(QString, value);
    auto block = fixture();
    block = M::setCellValue(block, 0, 1, str("a"));
    block = M::setCellValue(block, 1, 1, str("b"));
    block = M::setCellValue(block, 2, 1, str("a"));
    block = M::setCellValue(block, 3, 1, str("deleted-option"));
    const auto result = M::moveCardToGroup(
        block, row, option.isNull() ? std::nullopt : std::optional<QString>(option), index);
    // Two of the cases leave the order as it was, but the new value alone must already give a new
    // block.
    QVERIFY(result != block);
    QCOMPARE(rowOrder(*result), order);
    // The row may have moved, so its index is looked up in the result and not in the starting
    // block.
    QCOMPARE(valueText(*result, static_cast<int>(*M::indexOfRow(*result, row)), u"status"_s), value);
  }

  void moveCardWithoutSelectColumn() {
    DatabaseBlock::Fields fields = fixture()->fields();
    fields.columns.removeAt(1);
    const auto block = std::make_shared<const DatabaseBlock>(fields);
    // Every row is in the group without an option; with an option no row matches.
    QCOMPARE(rowOrder(*M::moveCardToGroup(block, u"r3"_s, std::nullopt, 1)), u"r0 r3 r1 r2"_s);
    QCOMPARE(rowOrder(*M::moveCardToGroup(block, u"r0"_s, u"a"_s, 0)), u"r1 r2 r3 r0"_s);
    QCOMPARE(M::moveCardToGroup(block, u"zz"_s, std::nullopt, 0), block);
  }

  void views() {
    auto block = fixture();
    // The last remaining view can't be deleted.
    QCOMPARE(M::deleteView(block, u"v0"_s), block);
    block = M::addView(block, std::make_shared<const DbView>(DbViewType::gallery, u"G"_s, false, u"v1"_s));
    block = M::addView(block, std::make_shared<const DbView>(DbViewType::board, QString(), true, u"v2"_s));
    // A newly added view becomes the active one.
    QCOMPARE(block->activeViewId(), u"v2"_s);
    QCOMPARE(M::selectView(block, u"v2"_s), block);
    // The id is not checked against the views, so an unknown one is stored and activeView() falls
    // back to the first view.
    const auto dangling = M::selectView(block, u"nope"_s);
    QVERIFY(dangling != block);
    QCOMPARE(dangling->activeView()->id, u"v0"_s);

    const auto afterDelete = M::deleteView(block, u"v2"_s);
    QCOMPARE(afterDelete->views().size(), 2);
    // Deleting the active view makes the first remaining one active.
    QCOMPARE(afterDelete->activeViewId(), u"v0"_s);

    const auto duplicated = M::duplicateView(block, u"v1"_s);
    const DbViewPtr copy = duplicated->views().last();
    QCOMPARE(duplicated->activeViewId(), copy->id);
    QCOMPARE(copy->type, DbViewType::gallery);
    QCOMPARE(copy->name, u"G"_s);
    // The copy takes over type and name but not the preview setting: v1 has it off, the copy has
    // it on.
    QVERIFY(copy->showCardPreview);
    QVERIFY(copy->id != u"v1");
    QCOMPARE(M::duplicateView(block, u"nope"_s), block);

    const auto renamed =
        M::changeViewType(M::renameView(block, u"v1"_s, u"Cards"_s), u"v1"_s, DbViewType::timeline);
    QCOMPARE(renamed->views()[1]->name, u"Cards"_s);
    QCOMPARE(renamed->views()[1]->type, DbViewType::timeline);
    // Renaming and changing the type leave the other settings alone, so the preview that was off
    // stays off.
    QVERIFY(!renamed->views()[1]->showCardPreview);
    QCOMPARE(renamed->views()[0], block->views()[0]);
    QVERIFY(M::setViewCardPreview(block, u"v1"_s, true)->views()[1]->showCardPreview);
  }

  void dates() {
    const auto block = fixture();
    const DateTime nine = DateTime::local(2026, 3, 1, 9, 0);
    const DateTime eleven = DateTime::local(2026, 3, 1, 11, 0);
    // With the end before the start, only the start is stored, as DbDateValue::format does it.
    QCOMPARE(valueText(*M::setRowRange(block, 0, eleven, nine), 0, u"when"_s),
             u"\"2026-03-01T11:00:00.000\""_s);
    const auto ranged = M::setRowRange(block, 0, nine, eleven);
    // Moving a range keeps its length: 09:00 to 11:00 is two hours, so a start of 14:30 the next
    // day ends at 16:30.
    const auto moved = M::setRowDate(ranged, 0, DateTime::local(2026, 3, 2, 14, 30));
    QCOMPARE(valueText(*moved, 0, u"when"_s), u"\"2026-03-02T14:30:00.000/2026-03-02T16:30:00.000\""_s);
    // A single date has no length to keep and is simply replaced.
    const auto single = M::setRowDate(M::setRowRange(block, 1, nine), 1, eleven);
    QCOMPARE(valueText(*single, 1, u"when"_s), u"\"2026-03-01T11:00:00.000\""_s);

    DatabaseBlock::Fields undated = block->fields();
    // Index 2 is the only date column; without it there is nowhere to store a date, and both edits
    // return the same block.
    undated.columns.removeAt(2);
    const auto plain = std::make_shared<const DatabaseBlock>(undated);
    QCOMPARE(M::setRowRange(plain, 0, nine, eleven), plain);
    QCOMPARE(M::setRowDate(plain, 0, nine), plain);
  }

  void rowsAndTemplates() {
    const auto block = fixture();
    const auto titled = M::setRowTitle(block, 2, u"renamed"_s);
    QCOMPARE(titled->rows()[2]->cachedTitle, u"renamed"_s);
    QCOMPARE(titled->rows()[1], block->rows()[1]);
    QCOMPARE(titled->columns(), block->columns());

    const auto column = std::make_shared<const DbColumn>(
        u"Status"_s, DbPropertyType::select, 180.0,
        QList<DbOption>{DbOption(u"A"_s, 0, u"a"_s), DbOption(u"New"_s, 5, u"n"_s)}, false, false,
        u"status"_s);
    // The column and the cell change in one edit, so no block exists in which the cell names
    // option "n" before the column has it.
    const auto optioned = M::setOptionCell(block, 1, 1, column, str("n"));
    QCOMPARE(optioned->columns()[1], column);
    QCOMPARE(valueText(*optioned, 1, u"status"_s), u"\"n\""_s);

    QCOMPARE(M::indexOfColumn(*block, u"when"_s), 2);
    QCOMPARE(M::indexOfRow(*block, u"zz"_s), std::nullopt);
    // Positions outside the lists leave the block as it is rather than reading past the end.
    QCOMPARE(M::setRowTitle(block, 9, u"x"_s), block);
    QCOMPARE(M::setCellValue(block, 0, 9, str("x")), block);
    QCOMPARE(M::resizeColumn(block, -1, 5), block);

    DatabaseBlock::Fields f = block->fields();
    f.templates = {std::make_shared<const DatabaseTemplate>(u"One"_s, u"p1"_s, Json::object(), u"t1"_s),
                   std::make_shared<const DatabaseTemplate>(u"Two"_s, std::nullopt, Json::object(), u"t2"_s)};
    // A default id that matches no template gives no default at all; the first template is not
    // used in its place.
    f.defaultTemplateId = u"missing"_s;
    const auto templated = std::make_shared<const DatabaseBlock>(f);
    QVERIFY(!M::defaultTemplate(*templated));
    // The template to replace is found by its id, t1, and the other one stays the same object.
    const auto updated = M::updateTemplate(
        templated, std::make_shared<const DatabaseTemplate>(u"Uno"_s, u"p1"_s, Json::object(), u"t1"_s));
    QCOMPARE(M::templateById(*updated, u"t1"_s)->name, u"Uno"_s);
    QCOMPARE(updated->templates()[1], templated->templates()[1]);
  }

  void documentReaderPassesTheDatabaseThrough() {
    const QString page =
        u"{\"version\":1,\"blocks\":[{\"type\":\"database\",\"id\":\"d\",\"title\":\"\",\"views\":[{\"id\":\"v\",\"type\":\"table\"}],\"activeView\":\"v\",\"columns\":[{\"id\":\"c\",\"name\":\"\",\"type\":\"text\",\"width\":240.0}],\"rows\":[]}]}"_s;
    // The page is already in the form the writer produces, with defaults left out and the width as
    // 240.0, so reading and saving must give back the same text.
    QCOMPARE(BlockSerializer::serialize(*BlockSerializer::deserialize(page)), page);
  }
};

QTEST_GUILESS_MAIN(TestDatabaseBlock)
#include "tst_database_block.moc"
