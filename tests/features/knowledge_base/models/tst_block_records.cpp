/*
 * Checks, through Qt Test, the block records of the knowledge base and the helpers that work on
 * them: tables, copies and clones, text marks, plain text, block creation and content previews.
 * Small builders in the unnamed namespace make marks, tables and JSON, while ready-made blocks
 * such as paragraphs, toggles and columns come from the shared fixtures. The slots share no state
 * and can run in any order. Where a slot has a partner with the suffix _data, Qt Test calls that
 * one first to fill a table, then runs the slot once per row, and QFETCH reads the columns by
 * name.
 */
#include "document_fixtures.h"

#include "features/knowledge_base/models/block_factory.h"
#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/code_block.h"
#include "features/knowledge_base/models/database_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/knowledge_content_utils.h"
#include "features/knowledge_base/models/page_ref_block.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_mark_ops.h"
#include "shared/l10n/app_localizations.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace quelta;
using namespace quelta::fixtures;

// Registers the mark list as a meta-type, because the columns of normalize_data and toggle_data
// hold it by type.
Q_DECLARE_METATYPE(quelta::TextMarks)

namespace {

// The end is exclusive: bold(0, 2) and bold(2, 4) touch without overlapping, and several rows
// below depend on that.
TextMark bold(qint64 start, qint64 end) {
  return {start, end, TextMarkType::bold, std::nullopt};
}
TextMark italic(qint64 start, qint64 end) {
  return {start, end, TextMarkType::italic, std::nullopt};
}
// Unlike the two builders above, a link carries an href, which takes part in equality and in
// joining.
TextMark link(qint64 start, qint64 end, const QString& href) {
  return {start, end, TextMarkType::link, href};
}

// The width list stays empty, so the checks on these tables rest on the cells alone.
std::shared_ptr<const TableBlock> table(QList<QStringList> cells) {
  return std::make_shared<const TableBlock>(std::move(cells), QList<double>{});
}

// The texts are pasted into the JSON without escaping, so they must not contain quotes,
// backslashes or control characters.
QString paragraphsJson(const QStringList& texts) {
  QStringList blocks;
  for (const QString& text : texts) {
    blocks.append(u"{\"type\":\"text\",\"text\":\""_s + text + u"\"}"_s);
  }
  return u"{\"version\":1,\"blocks\":["_s + blocks.join(u',') + u"]}"_s;
}

}  // namespace

class TestBlockRecords : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void tableQueries() {
    const auto empty = TableBlock::empty();
    // A new table starts with two rows of two empty cells and a width of 160 for both columns.
    QCOMPARE(empty->cells, (QList<QStringList>{{u""_s, u""_s}, {u""_s, u""_s}}));
    QCOMPARE(empty->columnWidths, (QList<double>{160.0, 160.0}));
    QCOMPARE(empty->columnCount(), 2);
    QCOMPARE(table({})->columnCount(), 0);

    const auto a = table({{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}});
    // The rows differ only at row 1, column 1 ("d" against "X"), and the indexes count from zero.
    QCOMPARE(a->firstChangedCell(*table({{u"a"_s, u"b"_s}, {u"c"_s, u"X"_s}})), (TableCell{1, 1}));
    // No cell is reported when the shapes differ, here by one extra row that is itself empty.
    QCOMPARE(a->firstChangedCell(*table({{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}, {}})), std::nullopt);
    QCOMPARE(a->firstChangedCell(*a), std::nullopt);
    // A shape difference wins over a text difference: "d" and "X" still differ at (1, 1), but the
    // first row is one cell shorter, so the answer is nullopt.
    QCOMPARE(a->firstChangedCell(*table({{u"a"_s}, {u"c"_s, u"X"_s}})), std::nullopt);
  }

  void ragged_tables_read_missing_cells_as_empty() {
    const auto ragged = table({{u"a"_s, u"b"_s, u"c"_s}, {u"d"_s}, {}});
    // The rows hold three, one and zero cells. Reading a cell that a short row lacks, or one
    // outside the table on either side, gives an empty string instead of failing.
    QCOMPARE(ragged->cellText(0, 2), u"c"_s);
    QCOMPARE(ragged->cellText(1, 2), QString());
    QCOMPARE(ragged->cellText(2, 0), QString());
    QCOMPARE(ragged->cellText(-1, 0), QString());
    QCOMPARE(ragged->cellText(9, 9), QString());
    // Short rows are not padded with tabs: "d" stands alone, and the empty third row adds nothing
    // after its line break.
    QCOMPARE(plainTextForBlock(ragged), u"a\tb\tc\nd\n"_s);
  }

  void copyOperations() {
    const auto ref = std::make_shared<const PageRefBlock>(u"p"_s, u"Old"_s, u"book"_s, u"r"_s);
    // Leaving out the icon keeps the cached one, so a rename does not lose "book"; a second
    // argument replaces it.
    const auto renamed = ref->copyWith(u"New"_s);
    QCOMPARE(renamed->cachedTitle, u"New"_s);
    QCOMPARE(renamed->cachedIconName, std::optional<QString>(u"book"_s));
    QCOMPARE(renamed->id, u"r"_s);
    QCOMPARE(ref->copyWith(u"New"_s, u"star"_s)->cachedIconName, std::optional<QString>(u"star"_s));

    const auto image = std::make_shared<const ImageBlock>(QString(), u"aGk="_s, 0.5, u"i"_s);
    // An image counts as legacy inline when it has data but no hash. The two checks at the end of
    // this group cover the other combinations: hash with data, and neither.
    QVERIFY(image->isLegacyInline());
    const auto migrated = image->migratedTo(u"hash"_s);
    QCOMPARE(migrated->id, u"i"_s);
    QCOMPARE(migrated->width, 0.5);
    // Migration sets the hash and drops the inline data, while the id and width carry over, so
    // references to the block by id still match.
    QVERIFY(migrated->data.isEmpty() && !migrated->isLegacyInline());
    QVERIFY(!ImageBlock(u"h"_s, u"aGk="_s).isLegacyInline());
    QVERIFY(!ImageBlock(QString(), QString()).isLegacyInline());

    QVERIFY(!ToggleBlock::empty()->expanded);
    QVERIFY(ToggleBlock::empty()->children.isEmpty());
  }

  void cloneGivesFreshIdsAllTheWayDown() {
    // The tree has eight ids to renew: the toggle, the container, its two columns and four
    // paragraphs.
    const BlockPtr source = fixtures::toggle(
        u"T"_s, {columns(u"C"_s, {{para(u"a"_s), para(u"b"_s)}, {para(u"c"_s), para(u"d"_s)}})});
    const BlockPtr clone = source->cloneWithFreshIds();
    // A toggle's outline begins with its id, so the two ids are cut off first: the new one by its
    // own length, the old "T" by one character. The rest must match, which shows that structure
    // and texts survived the cloning.
    QCOMPARE(outlineOf(clone).mid(clone->id.size()), outlineOf(source).mid(1));
    const auto* container = blockAs<ColumnContainerBlock>(blockAs<ToggleBlock>(clone)->children.first());
    const auto* original = blockAs<ColumnContainerBlock>(blockAs<ToggleBlock>(source)->children.first());
    // Collecting the ids in a set makes a repeated one visible, since it would leave fewer than
    // eight entries.
    QSet<QString> ids{clone->id, container->id};
    for (int i = 0; i < 2; ++i) {
      ids.insert(container->columns[i]->id);
      QCOMPARE(container->columns[i]->widthRatio, original->columns[i]->widthRatio);
      for (const BlockPtr& block : container->columns[i]->blocks) {
        ids.insert(block->id);
      }
    }
    QCOMPARE(ids.size(), 8);
    // C0 and C1 are the column ids the fixture derives from the container id. None of the old ids
    // may appear in the clone, or two blocks in one document could answer to the same id.
    for (const QString& old : {u"T"_s, u"C"_s, u"C0"_s, u"C1"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s}) {
      QVERIFY(!ids.contains(old));
    }
  }

  void markEquality() {
    QVERIFY(link(0, 5, u"A"_s) != link(0, 5, u"B"_s));
    // A link without an href differs from one that has an href, even over the same range.
    QVERIFY(link(0, 5, u"A"_s) != (TextMark{0, 5, TextMarkType::link, std::nullopt}));
    QCOMPARE(bold(2, 4), bold(2, 4));
    // Equal marks must hash equally, or hashed containers would fail to find them.
    QCOMPARE(qHash(bold(2, 4)), qHash(bold(2, 4)));
  }

  void normalize_data() {
    QTest::addColumn<TextMarks>("marks");
    QTest::addColumn<TextMarks>("expected");
    QTest::newRow("touching joined") << TextMarks{bold(0, 2), bold(2, 4)} << TextMarks{bold(0, 4)};
    // Touching marks are joined only if their hrefs agree as well; otherwise the link to A would
    // swallow the link to B.
    QTest::newRow("other hrefs kept") << TextMarks{link(0, 2, u"A"_s), link(2, 4, u"B"_s)}
                                      << TextMarks{link(0, 2, u"A"_s), link(2, 4, u"B"_s)};
    QTest::newRow("empty dropped") << TextMarks{italic(5, 5)} << TextMarks{};
    // The result is ordered by start, so the order of the input does not matter.
    QTest::newRow("by start") << TextMarks{italic(3, 6), bold(0, 4)} << TextMarks{bold(0, 4), italic(3, 6)};
    QTest::newRow("same start by type")
        << TextMarks{italic(0, 4), bold(0, 2)} << TextMarks{bold(0, 2), italic(0, 4)};
    // The joined end is the largest end seen so far: 2..3 lies inside 0..10 and must not shorten
    // it, and 9..12 then stretches it to 12.
    QTest::newRow("contained") << TextMarks{bold(0, 10), bold(2, 3), bold(9, 12)} << TextMarks{bold(0, 12)};
  }

  void normalize() {
    QFETCH(TextMarks, marks);
    QFETCH(TextMarks, expected);
    QCOMPARE(TextMarkOps::normalize(marks), expected);
  }

  void toggle_data() {
    QTest::addColumn<TextMarks>("marks");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // The mark type travels as an int and is cast back in toggle().
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("href");
    QTest::addColumn<TextMarks>("expected");
    const int b = static_cast<int>(TextMarkType::bold);
    const int l = static_cast<int>(TextMarkType::link);
    QTest::newRow("add") << TextMarks{} << 2 << 5 << b << QString() << TextMarks{bold(2, 5)};
    QTest::newRow("remove") << TextMarks{bold(2, 5)} << 2 << 5 << b << QString() << TextMarks{};
    // The range 2..5 is fully bold, so toggling clears it and leaves the parts on either side,
    // 0..2 and 5..10.
    QTest::newRow("cut a hole") << TextMarks{bold(0, 10)} << 2 << 5 << b << QString()
                                << TextMarks{bold(0, 2), bold(5, 10)};
    // Only 2..5 of the range 2..8 is bold, so toggling adds instead of removing, and the new mark
    // joins the old one into 0..8.
    QTest::newRow("extend partly marked")
        << TextMarks{bold(0, 5)} << 2 << 8 << b << QString() << TextMarks{bold(0, 8)};
    // The link to A takes 0..4, and the overlapped link to B keeps what lies outside that range,
    // 4..6. Two links never share a character in the result.
    QTest::newRow("link replaces overlapped link") << TextMarks{link(2, 6, u"B"_s)} << 0 << 4 << l << u"A"_s
                                                   << TextMarks{link(0, 4, u"A"_s), link(4, 6, u"B"_s)};
    QTest::newRow("other types stay")
        << TextMarks{italic(0, 9), bold(1, 3)} << 1 << 3 << b << QString() << TextMarks{italic(0, 9)};
  }

  void toggle() {
    QFETCH(TextMarks, marks);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, type);
    QFETCH(QString, href);
    QFETCH(TextMarks, expected);
    // A null string in the table stands for "no href"; an empty but non-null string would be
    // passed on as an href.
    const auto h = href.isNull() ? std::nullopt : std::optional<QString>(href);
    QCOMPARE(TextMarkOps::toggle(marks, start, end, static_cast<TextMarkType>(type), h), expected);
  }

  void markRangeQueries() {
    const TextMarks split{bold(0, 3), bold(3, 6)};
    // Coverage may be pieced together from touching marks, so the list need not be normalized
    // first. A gap of one character, as between 0..3 and 4..6 below, breaks it.
    QVERIFY(TextMarkOps::isRangeMarked(split, 0, 6, TextMarkType::bold));
    QVERIFY(!TextMarkOps::isRangeMarked({bold(0, 3), bold(4, 6)}, 0, 6, TextMarkType::bold));
    // An empty range does not count as marked, even where marks meet.
    QVERIFY(!TextMarkOps::isRangeMarked(split, 3, 3, TextMarkType::bold));
    QVERIFY(!TextMarkOps::isRangeMarked(split, 0, 6, TextMarkType::italic));
    // Toggling an empty range returns the marks as they came; the two touching marks are not even
    // joined.
    QCOMPARE(TextMarkOps::toggle(split, 4, 4, TextMarkType::bold), split);
    // The slice is clipped to 3..6 and then counted from the start of the slice, which gives 0..3.
    // Marks outside the range disappear.
    QCOMPARE(TextMarkOps::slice({bold(0, 10)}, 3, 6), TextMarks{bold(0, 3)});
    QCOMPARE(TextMarkOps::slice({bold(0, 2)}, 3, 6), TextMarks{});
    QCOMPARE(TextMarkOps::shift({italic(1, 2)}, 5), TextMarks{italic(6, 7)});
  }

  void plainText_data() {
    QTest::addColumn<BlockPtr>("block");
    QTest::addColumn<bool>("keepRules");
    QTest::addColumn<QString>("text");
    const auto text = [](TextBlockType type, bool checked = false) {
      return BlockPtr(std::make_shared<const TextBlock>(u"ab"_s, type, checked));
    };
    QTest::newRow("unchecked") << text(TextBlockType::checkbox) << true << u"☐ ab"_s;
    QTest::newRow("checked") << text(TextBlockType::checkbox, true) << true << u"☑ ab"_s;
    // A numbered item gets a dash, as no number is written for a single block.
    QTest::newRow("numbered") << text(TextBlockType::numberedList) << true << u"- ab"_s;
    QTest::newRow("bullet") << text(TextBlockType::bulletList) << true << u"• ab"_s;
    QTest::newRow("quote") << text(TextBlockType::quote) << true << u"> ab"_s;
    QTest::newRow("heading") << text(TextBlockType::heading2) << true << u"ab"_s;
    QTest::newRow("table") << BlockPtr(table({{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}})) << true
                           << u"a\tb\nc\td"_s;
    // The divider comes before the paragraph so that the next two rows show the keepRules flag:
    // with it the divider becomes a line of dashes, without it the divider leaves no blank line
    // behind.
    const BlockPtr t =
        std::make_shared<const ToggleBlock>(BlockList{divider(u"d"_s), para(u"x"_s)}, true, u"T"_s);
    QTest::newRow("toggle with rules") << t << true << u"T\n———\nx"_s;
    QTest::newRow("toggle without rules") << t << false << u"T\nx"_s;
    QTest::newRow("empty toggle") << BlockPtr(ToggleBlock::empty()) << true << QString();
    // Images have no text here, and neither they nor the empty column may leave a stray line
    // break.
    const BlockPtr images = columns(u"c"_s, {{std::make_shared<const ImageBlock>(u"h"_s, QString())}, {}});
    QTest::newRow("columns of images") << images << true << QString();
    QTest::newRow("columns") << columns(u"c"_s, {{para(u"a"_s), divider(u"d"_s)}, {para(u"b"_s)}}) << false
                             << u"a\nb"_s;
    DatabaseBlock::Fields fields;
    // The middle row has no title and is skipped, so "one" and "three" end up on neighbouring
    // lines.
    fields.rows = {std::make_shared<const DbRow>(u"one"_s), std::make_shared<const DbRow>(),
                   std::make_shared<const DbRow>(u"three"_s)};
    QTest::newRow("database") << BlockPtr(std::make_shared<const DatabaseBlock>(fields)) << true
                              << u"one\nthree"_s;
    QTest::newRow("page ref") << BlockPtr(std::make_shared<const PageRefBlock>(u"p"_s, u"Child"_s)) << true
                              << u"Child"_s;
  }

  void plainText() {
    QFETCH(BlockPtr, block);
    QFETCH(bool, keepRules);
    QFETCH(QString, text);
    QCOMPARE(plainTextForBlock(block, keepRules), text);
  }

  void firstLine() {
    // The divider and the blank paragraph are passed over, and the callout text is trimmed at both
    // ends.
    QCOMPARE(firstLineOfText({divider(u"d"_s), para(u" \t "_s),
                              std::make_shared<const CalloutBlock>(CalloutVariant::info, u"  word \n"_s)}),
             std::optional<QString>(u"word"_s));
    QCOMPARE(firstLineOfText({std::make_shared<const ImageBlock>(u"h"_s, QString()), TableBlock::empty()}),
             std::nullopt);
    // The search does not go down into a toggle's children, whereas the next check shows that it
    // does go through columns.
    QCOMPARE(firstLineOfText({fixtures::toggle(u""_s, {para(u"child"_s)})}), std::nullopt);
    // Only the ends are trimmed: the code block keeps its inner line break, so the result can span
    // more than one line.
    QCOMPARE(firstLineOfText(
                 {columns(u"c"_s, {{para(u" "_s)}, {std::make_shared<const CodeBlock>(u" a\nb "_s)}})}),
             std::optional<QString>(u"a\nb"_s));
  }

  void createBlockInBothLanguages() {
    const auto boardRu =
        blockPtrAs<DatabaseBlock>(createBlock(InsertBlockType::databaseBoard, appLocalizationsRu()));
    QVERIFY(boardRu);
    // A board starts with a title column and a status column whose three options are localized
    // along with the names.
    QCOMPARE(boardRu->columns().size(), 2);
    QCOMPARE(boardRu->columns()[0]->name, u"Название"_s);
    QCOMPARE(boardRu->columns()[1]->name, u"Статус"_s);
    QStringList labels;
    for (const DbOption& option : boardRu->columns()[1]->options) {
      labels.append(option.label);
    }
    QCOMPARE(labels, (QStringList{u"К выполнению"_s, u"В процессе"_s, u"Готово"_s}));
    QCOMPARE(boardRu->activeView()->type, DbViewType::board);

    const auto timeline =
        blockPtrAs<DatabaseBlock>(createBlock(InsertBlockType::databaseTimeline, appLocalizationsEn()));
    QCOMPARE(timeline->columns()[1]->name, u"Date"_s);
    // The timeline's date column is created with both a time and an end.
    QVERIFY(timeline->columns()[1]->includeTime && timeline->columns()[1]->includeEnd);
    // A gallery needs no second column, so it has the title column alone.
    QCOMPARE(blockPtrAs<DatabaseBlock>(createBlock(InsertBlockType::databaseGallery, appLocalizationsEn()))
                 ->columns()
                 .size(),
             1);

    const auto callout =
        blockPtrAs<CalloutBlock>(createBlock(InsertBlockType::calloutError, appLocalizationsEn()));
    QCOMPARE(callout->variant, CalloutVariant::error);
    const auto image = blockPtrAs<ImageBlock>(createBlock(InsertBlockType::image, appLocalizationsEn()));
    QCOMPARE(image->width, 1.0);
    // Two calls with the same arguments must yield different ids.
    QVERIFY(createBlock(InsertBlockType::toggle, appLocalizationsEn())->id !=
            createBlock(InsertBlockType::toggle, appLocalizationsEn())->id);
  }

  void preview_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("preview");
    QTest::newRow("paragraph and heading")
        << u"{\"blocks\":[{\"type\":\"text\",\"text\":\"one\"},{\"type\":\"text\",\"text\":\"two\",\"blockType\":\"heading1\"}]}"_s
        << u"one\ntwo"_s;
    // Paragraphs with nothing but spaces count as empty, so the preview is empty rather than a
    // line break.
    QTest::newRow("empty paragraphs") << paragraphsJson({QString(), u"  "_s}) << QString();
    QTest::newRow("empty blocks") << u"{\"blocks\":[]}"_s << QString();
    // Valid JSON without a "blocks" key is treated as plain text: it is trimmed and shown as it
    // stands.
    QTest::newRow("object without blocks") << u" {\"title\":\"x\"}"_s << u"{\"title\":\"x\"}"_s;
    // A text that is a number and an entry that is not an object are passed over without spoiling
    // the rest, and the divider adds no text.
    QTest::newRow("broken block skipped")
        << u"{\"blocks\":[{\"type\":\"text\",\"text\":1},7,{\"type\":\"divider\"},{\"type\":\"text\",\"text\":\" ok \"}]}"_s
        << u"ok"_s;
    // Content that is not a block document goes through Markdown stripping: markers and link
    // targets vanish, and line breaks become single spaces.
    QTest::newRow("markdown")
        << u"# Title words\n\n- item with **bold** text\n> quoted [link](http://x) `code` *it*"_s
        << u"Title words item with bold text quoted link code it"_s;
    QTest::newRow("numbered list") << u"1. first\n2. second"_s << u"first second"_s;
    // An opening brace alone does not make it JSON; after parsing fails, the text is stripped like
    // Markdown.
    QTest::newRow("not json") << u"{oops **b**"_s << u"{oops b"_s;
  }

  void preview() {
    QFETCH(QString, content);
    QFETCH(QString, preview);
    QCOMPARE(KnowledgeContentUtils::getContentPreview(content), preview);
  }

  void previewStopsGatheringAndCutsAtGraphemes() {
    const QString fifty(50, u'x');
    QStringList ten;
    for (int i = 0; i < 10; ++i) {
      ten.append(fifty);
    }
    const QString preview = KnowledgeContentUtils::getContentPreview(paragraphsJson(ten));
    QCOMPARE(preview.size(), 240);
    // Four lines give 4 × 50 + 3 = 203 characters, still under the limit of 240, so a fifth is
    // needed. Five give 254, which is then cut to 240.
    QCOMPARE(preview, (QStringList{fifty, fifty, fifty, fifty, fifty}.join(u'\n').left(240)));

    // A thumbs-up with a skin tone is one character of four code units.
    const QString emoji = u"👍🏽"_s;
    // The text has 239 + 4 + 4 = 247 code units, so a plain cut at 240 would split the first
    // emoji. The preview keeps that emoji whole and drops the second, ending at 243 code units.
    const QString cut =
        KnowledgeContentUtils::getContentPreview(paragraphsJson({QString(239, u'a') + emoji + emoji}));
    QCOMPARE(cut, QString(239, u'a') + emoji);
    // Plain text is only stripped, never cut.
    QCOMPARE(KnowledgeContentUtils::getContentPreview(QString(300, u'a')).size(), 300);
  }
};

// Builds a main function without a GUI application. The .moc include after it is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBlockRecords)
#include "tst_block_records.moc"
