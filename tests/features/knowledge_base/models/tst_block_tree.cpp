/*
 * Checks, through Qt Test, the path-based edits of BlockTree and, on top of them, the editing
 * commands of BlockMutations. Most cases build a small document, apply one operation and compare
 * the result's outline, a compact string in which a paragraph shows its text, a toggle its id with
 * the children in brackets, a container C(..|..) and a divider a dash. An edit returns a new
 * document and leaves its source as it was, so several cases also compare pointers to see what the
 * two share. The mutations return an edit that also says where focus and caret go. The slots are
 * independent of one another.
 */
#include "document_fixtures.h"

#include "features/knowledge_base/models/block_mutations.h"
#include "features/knowledge_base/models/block_tree.h"
#include "features/knowledge_base/models/image_block.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace quelta;
using namespace quelta::fixtures;

namespace {

// The root is an index into the top-level list, and each step goes one level down as {slot,
// index}. The slot is the column number in a container and 0 in a toggle, so path(2, {{1, 0}}) is
// the first block in the second column of the third block.
BlockPath path(int root, QList<BlockStep> steps = {}) {
  return BlockPath(root, std::move(steps));
}

// [A, B, C, D, E]
EditorDocument letters(int count) {
  // The block ids equal the texts, which later cases rely on when they expect a focus id such as
  // "B".
  QStringList texts;
  for (int i = 0; i < count; ++i) {
    texts.append(QString(QChar(u'A' + i)));
  }
  return docOf(texts);
}

// The reference points into a block owned by the document, so the document must outlive it. A
// missing or different block ends the run, since there is no reference to return.
const TextBlock& textAt(const EditorDocument& document, const BlockPath& at) {
  const auto* text = blockAs<TextBlock>(BlockTree::blockAt(document, at));
  if (text == nullptr) {
    qFatal("no text block there");
  }
  return *text;
}

// In contrast to para(), the id is given apart from the text, and the checked flag and marks can
// be set, so a test can tell which block's properties survive an edit.
std::shared_ptr<const TextBlock> textBlock(const QString& id, const QString& text, TextBlockType type,
                                           bool checked = false, TextMarks marks = {}) {
  return std::make_shared<const TextBlock>(text, type, checked, std::move(marks), id);
}

}  // namespace

class TestBlockTree : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void paths() {
    const BlockPath nested = path(2, {{1, 0}, {0, 3}});
    QCOMPARE(nested.toString(), u"BlockPath(2, [BlockStep(1, 0), BlockStep(0, 3)])"_s);
    // The leaf index belongs to the last step, or is the root index when there are no steps;
    // withLeafIndex replaces just that number.
    QCOMPARE(nested.leafIndex(), 3);
    QCOMPARE(nested.withLeafIndex(5), path(2, {{1, 0}, {0, 5}}));
    QCOMPARE(path(4).withLeafIndex(1), path(1));
    QCOMPARE(qHash(nested), qHash(path(2, {{1, 0}, {0, 3}})));
    // Two paths share a parent list when they differ in nothing but the leaf index. A different
    // column, root or depth along the way means another list, as the last four checks show.
    QVERIFY(path(1).sharesParentList(path(7)));
    QVERIFY(nested.sharesParentList(path(2, {{1, 0}, {0, 9}})));
    QVERIFY(!nested.sharesParentList(path(2, {{1, 1}, {0, 3}})));
    QVERIFY(!nested.sharesParentList(path(3, {{1, 0}, {0, 3}})));
    QVERIFY(!path(2, {{1, 0}}).sharesParentList(path(2, {{0, 0}})));
    QVERIFY(!path(2).sharesParentList(path(2, {{0, 0}})));
  }

  void lookups() {
    const EditorDocument document({para(u"A"_s), toggle(u"T"_s, {para(u"B"_s), para(u"C"_s)}),
                                   columns(u"K"_s, {{para(u"P"_s)}, {para(u"X"_s), para(u"Y"_s)}})});
    // The toggle is at root index 1, and C is the second child in its single slot, hence {0, 1}.
    QCOMPARE(BlockTree::pathOf(document, u"C"_s), path(1, {{0, 1}}));
    QCOMPARE(BlockTree::pathOf(document, u"T"_s), path(1));
    QCOMPARE(BlockTree::pathOf(document, u"Y"_s), path(2, {{1, 1}}));
    // Columns have ids of their own but are not blocks, so looking one up finds nothing.
    QCOMPARE(BlockTree::pathOf(document, u"K1"_s), std::nullopt);  // a column id
    QCOMPARE(BlockTree::pathOf(document, u"nope"_s), std::nullopt);
    QCOMPARE(BlockTree::blockAt(document, path(2, {{1, 1}}))->id, u"Y"_s);
    // Lookups answer a bad path with null, whereas the edits further down throw for one. The five
    // paths are a negative root, a root past the end, a second slot in a toggle, a step into a
    // paragraph and a child index past the end.
    QVERIFY(!BlockTree::blockAt(document, path(-1)));
    QVERIFY(!BlockTree::blockAt(document, path(3)));
    QVERIFY(!BlockTree::blockAt(document, path(1, {{1, 0}})));
    QVERIFY(!BlockTree::blockAt(document, path(0, {{0, 0}})));
    QVERIFY(!BlockTree::blockAt(document, path(1, {{0, 2}})));
  }

  void edits() {
    const EditorDocument document(
        {para(u"A"_s), toggle(u"T"_s, {para(u"B"_s)}), columns(u"K"_s, {{para(u"P"_s)}, {para(u"X"_s)}})});
    // Inserting at the index equal to the list's length appends. The toggle has one child, so
    // index 1 is still valid.
    QCOMPARE(outline(BlockTree::insertAt(document, path(1, {{0, 1}}), para(u"N"_s))),
             u"A, T[B, N], C(P|X)"_s);
    QCOMPARE(outline(BlockTree::insertAt(document, path(3), para(u"N"_s))), u"A, T[B], C(P|X), N"_s);
    // Taking out the last child leaves an empty toggle; the toggle itself stays.
    QCOMPARE(outline(BlockTree::removeAt(document, path(1, {{0, 0}}))), u"A, T[], C(P|X)"_s);

    const EditorDocument replaced = BlockTree::replaceAt(document, path(2, {{1, 0}}), para(u"Z"_s));
    QCOMPARE(outline(replaced), u"A, T[B], C(P|Z)"_s);
    const auto* before = blockAs<ColumnContainerBlock>(document.blocks()[2]);
    const auto* after = blockAs<ColumnContainerBlock>(replaced.blocks()[2]);
    // The container and the changed column are rebuilt, but they keep their ids and width ratio,
    // so they still count as the same blocks.
    QCOMPARE(after->id, before->id);
    QCOMPARE(after->columns[1]->id, before->columns[1]->id);
    QCOMPARE(after->columns[1]->widthRatio, before->columns[1]->widthRatio);
    // Parts off the edited path are shared by pointer, not copied: the other column and the first
    // paragraph are the very same objects.
    QCOMPARE(after->columns[0].get(), before->columns[0].get());
    QCOMPARE(replaced.blocks()[0].get(), document.blocks()[0].get());
    QCOMPARE(outline(document), u"A, T[B], C(P|X)"_s);  // the source is untouched
  }

  // A replacement may write over the list of a page nobody holds any more (one of the same length, as the
  // page one keystroke older, or a longer one), never over a page that is still held, and gives the same
  // page as a fresh list would.
  void replaceOverReleasedStorage() {
    const EditorDocument kept(
        {para(u"A"_s), toggle(u"T"_s, {para(u"B"_s)}), columns(u"K"_s, {{para(u"P"_s)}, {para(u"X"_s)}})});
    // The temporary shares its list with "kept", so that storage must not be given away: the
    // result has no capacity and the held page is unchanged.
    QCOMPARE(EditorDocument::releaseStorage(EditorDocument(kept)).capacity(), 0);
    QCOMPARE(outline(kept), u"A, T[B], C(P|X)"_s);

    // One page has the same length as "kept" (three blocks), the other is longer (four). Both are
    // built afresh by the call and held by nobody else, so their lists can be released.
    const QList<std::function<EditorDocument()>> releasedPages = {
        [&] { return BlockTree::replaceAt(kept, path(0), para(u"old"_s)); },
        [&] { return BlockTree::insertAt(kept, path(3), para(u"more"_s)); }};
    for (const auto& page : releasedPages) {
      // The three paths replace a top-level block, a toggle's child and a block in a column.
      for (const BlockPath& at : {path(0), path(1, {{0, 0}}), path(2, {{1, 0}})}) {
        BlockList released = EditorDocument::releaseStorage(page());
        QVERIFY(released.size() >= 3);
        // The address is taken before the list is moved away, so that it can be compared with the
        // result's storage below.
        const void* memory = released.constData();
        const EditorDocument replaced = BlockTree::replaceAt(kept, at, para(u"Z"_s), std::move(released));
        // Leftover content must not show through: neither "old" nor the fourth block "more" may
        // remain in the result.
        QCOMPARE(outline(replaced), outline(BlockTree::replaceAt(kept, at, para(u"Z"_s))));
        // The same address shows that the released memory was reused instead of a new list being
        // allocated.
        QCOMPARE(replaced.blocks().constData(), memory);
        QCOMPARE(outline(kept), u"A, T[B], C(P|X)"_s);
      }
    }
    // Spare room does not loosen the range check: index 3 is past the last of three blocks, so the
    // call throws although the buffer could hold eight.
    BlockList room;
    room.reserve(8);
    QVERIFY_THROWS_EXCEPTION(BlockTreeError, BlockTree::replaceAt(kept, path(3), para(u"Z"_s), room));
  }

  void editsOutOfRangeRaise_data() {
    // The codes are 0 for insert, 1 for replace and anything else for remove, and they must agree
    // with the switch in editsOutOfRangeRaise().
    QTest::addColumn<int>("operation");
    QTest::addColumn<BlockPath>("at");
    // The document has three blocks. Insertion accepts index 3 as "append", so 4 is the first bad
    // index, while replacing already fails at 3 because it needs an existing block.
    QTest::newRow("insert past end") << 0 << path(4);
    QTest::newRow("insert negative") << 0 << path(-1);
    QTest::newRow("replace at end") << 1 << path(3);
    QTest::newRow("remove into paragraph") << 2 << path(0, {{0, 0}});
    QTest::newRow("remove missing column") << 2 << path(2, {{2, 0}});
    // With one child in the toggle, index 1 would append and 2 is out of range.
    QTest::newRow("insert into toggle past end") << 0 << path(1, {{0, 2}});
  }

  void editsOutOfRangeRaise() {
    QFETCH(int, operation);
    QFETCH(BlockPath, at);
    const EditorDocument document(
        {para(u"A"_s), toggle(u"T"_s, {para(u"B"_s)}), columns(u"K"_s, {{para(u"P"_s)}})});
    const auto run = [&] {
      switch (operation) {
        case 0:
          return BlockTree::insertAt(document, at, para(u"N"_s));
        case 1:
          return BlockTree::replaceAt(document, at, para(u"N"_s));
        default:
          return BlockTree::removeAt(document, at);
      }
    };
    QVERIFY_THROWS_EXCEPTION(BlockTreeError, run());
    // An edit that throws must leave the source document as it was.
    QCOMPARE(outline(document), u"A, T[B], C(P)"_s);
  }

  void moves_data() {
    QTest::addColumn<EditorDocument>("document");
    QTest::addColumn<BlockPath>("from");
    QTest::addColumn<BlockPath>("to");
    QTest::addColumn<QString>("expected");
    // The target is an index in the list before the move. B goes from 1 to 4, that is, in front of
    // E; once B is taken out, that place is index 3.
    QTest::newRow("down") << letters(5) << path(1) << path(4) << u"A, C, D, B, E"_s;
    QTest::newRow("up") << letters(5) << path(3) << path(1) << u"A, D, B, C, E"_s;
    QTest::newRow("to end") << letters(3) << path(0) << path(3) << u"B, C, A"_s;
    const EditorDocument withToggle(
        {para(u"A"_s), para(u"B"_s), para(u"C"_s), toggle(u"T"_s, {para(u"X"_s)})});
    // Taking A out shifts the toggle from root index 3 to 2, so the target path has to be
    // corrected in its root, not just in its leaf.
    QTest::newRow("into a later toggle") << withToggle << path(0) << path(3, {{0, 0}}) << u"B, C, T[A, X]"_s;
    const EditorDocument nested({toggle(u"T"_s, {para(u"A"_s), para(u"B"_s), para(u"C"_s)}), para(u"D"_s)});
    // The same correction applies inside a toggle: A moves to index 2, in front of C, and lands at
    // 1 after its own removal.
    QTest::newRow("within a toggle") << nested << path(0, {{0, 0}}) << path(0, {{0, 2}})
                                     << u"T[B, A, C], D"_s;
    // Removing B from inside the toggle does not shift the top-level list, so index 1 is used as
    // given.
    QTest::newRow("out of a toggle") << nested << path(0, {{0, 1}}) << path(1) << u"T[A, C], B, D"_s;
  }

  void moves() {
    QFETCH(EditorDocument, document);
    QFETCH(BlockPath, from);
    QFETCH(BlockPath, to);
    QFETCH(QString, expected);
    QCOMPARE(outline(BlockTree::move(document, from, to)), expected);
  }

  // A source path without a block, or an empty selection, is not an error here: the document is
  // handed back as it is.
  void moveOfNothingIsTheSameDocument() {
    const EditorDocument document = letters(3);
    QVERIFY(BlockTree::move(document, path(7), path(0)).isSameAs(document));
    QVERIFY(BlockTree::moveManyToZone(document, {}, path(0)).isSameAs(document));
    QVERIFY(BlockTree::createColumns(document, path(9), path(0), true).isSameAs(document));
  }

  void moveManyToZone() {
    // The blocks arrive in document order, B before D, although the indexes are given as {3, 1}.
    // Both lie before the target, so index 5, in front of F, becomes 3 after their removal.
    QCOMPARE(outline(BlockTree::moveManyToZone(letters(7), {3, 1}, path(5))), u"A, C, E, B, D, F, G"_s);
    const EditorDocument withToggle({para(u"A"_s), para(u"B"_s), toggle(u"T"_s, {para(u"X"_s)})});
    // Both moved blocks stand before the toggle, so its root index drops from 2 to 0 while the
    // target inside it stays at 1.
    QCOMPARE(outline(BlockTree::moveManyToZone(withToggle, {0, 1}, path(2, {{0, 1}}))), u"T[X, A, B]"_s);
  }

  void createColumns_data() {
    QTest::addColumn<EditorDocument>("document");
    QTest::addColumn<BlockPath>("dragged");
    QTest::addColumn<BlockPath>("target");
    QTest::addColumn<bool>("before");
    QTest::addColumn<QString>("expected");
    // The dragged block C becomes the left column when "before" is true and the right one when it
    // is false; the target A takes the other side.
    QTest::newRow("left edge") << letters(3) << path(2) << path(0) << true << u"C(C|A), B"_s;
    QTest::newRow("right edge") << letters(3) << path(2) << path(0) << false << u"C(A|C), B"_s;
    // The container takes the smaller of the two positions.
    QTest::newRow("dragged first") << letters(3) << path(0) << path(2) << false << u"C(C|A), B"_s;
    const EditorDocument three(
        {para(u"A"_s), columns(u"K"_s, {{para(u"P"_s)}, {para(u"Q"_s)}, {para(u"R"_s)}}), para(u"Z"_s)});
    // Dropping on a container does not nest a new one. It adds a column at the far end or, with
    // "before" set, at the front.
    QTest::newRow("onto a container from below")
        << three << path(2) << path(1) << false << u"A, C(P|Q|R|Z)"_s;
    QTest::newRow("onto a container from above") << three << path(0) << path(1) << true << u"C(A|P|Q|R), Z"_s;
    // Dragged block and target may both be children of a toggle; the new container then takes
    // their place in that toggle's list.
    const EditorDocument inToggle({toggle(u"T"_s, {para(u"A"_s), para(u"B"_s)})});
    QTest::newRow("inside a toggle") << inToggle << path(0, {{0, 1}}) << path(0, {{0, 0}}) << true
                                     << u"T[C(B|A)]"_s;
  }

  void createColumns() {
    QFETCH(EditorDocument, document);
    QFETCH(BlockPath, dragged);
    QFETCH(BlockPath, target);
    QFETCH(bool, before);
    QFETCH(QString, expected);
    QCOMPARE(outline(BlockTree::createColumns(document, dragged, target, before)), expected);
  }

  void droppingOnAContainerKeepsItsId() {
    const EditorDocument document(
        {columns(u"K"_s, {{para(u"P"_s)}, {para(u"Q"_s)}, {para(u"R"_s)}}), para(u"Z"_s)});
    const EditorDocument result = BlockTree::createColumns(document, path(1), path(0), false);
    const auto* container = blockAs<ColumnContainerBlock>(result.blocks()[0]);
    QCOMPARE(container->id, u"K"_s);
    QCOMPARE(container->columns.size(), 4);
    // The added column gets the ratio 1.0, while the existing columns are carried over as the same
    // objects.
    QCOMPARE(container->columns[3]->widthRatio, 1.0);
    QCOMPARE(container->columns[0].get(),
             blockAs<ColumnContainerBlock>(document.blocks()[0])->columns[0].get());
  }

  void normalize_data() {
    QTest::addColumn<EditorDocument>("document");
    QTest::addColumn<QString>("expected");
    // A container left with a single non-empty column is replaced by that column's blocks, and one
    // with no non-empty column disappears.
    QTest::newRow("one column left") << EditorDocument({columns(u"K"_s, {{}, {para(u"P"_s)}})}) << u"P"_s;
    QTest::newRow("no column left") << EditorDocument({para(u"A"_s), columns(u"K"_s, {{}, {}})}) << u"A"_s;
    QTest::newRow("two columns stay")
        << EditorDocument({columns(u"K"_s, {{para(u"P"_s)}, {para(u"Q"_s)}})}) << u"C(P|Q)"_s;
    // Every block of the remaining column is lifted into the toggle's list, in order, not just the
    // first.
    QTest::newRow("inside a toggle") << EditorDocument({toggle(
                                            u"T"_s, {columns(u"K"_s, {{}, {para(u"P"_s), para(u"Q"_s)}})})})
                                     << u"T[P, Q]"_s;
    // Containers have to be resolved from the inside out. L collapses to P and M vanishes, which
    // leaves its column of K empty; K then drops that column and keeps two. Starting from the
    // outside, M's column would still look filled.
    QTest::newRow("nested containers")
        << EditorDocument({columns(
               u"K"_s,
               {{columns(u"L"_s, {{para(u"P"_s)}, {}})}, {columns(u"M"_s, {{}, {}})}, {para(u"Q"_s)}})})
        << u"C(P|Q)"_s;
  }

  void normalize() {
    QFETCH(EditorDocument, document);
    QFETCH(QString, expected);
    QCOMPARE(outline(BlockTree::normalize(document)), expected);
  }

  void normalizeKeepsColumnIdsAndRatios() {
    // The ratios differ from 1.0, so columns rebuilt with that value would be noticed.
    const auto container = std::make_shared<const ColumnContainerBlock>(
        ColumnList{std::make_shared<const LayoutColumn>(BlockList{para(u"P"_s)}, 2.5, u"c1"_s),
                   std::make_shared<const LayoutColumn>(BlockList{para(u"Q"_s)}, 0.5, u"c2"_s)},
        u"K"_s);
    const EditorDocument normalized = BlockTree::normalize(EditorDocument({container}));
    const auto* result = blockAs<ColumnContainerBlock>(normalized.blocks()[0]);
    QCOMPARE(result->id, u"K"_s);
    QCOMPARE(result->columns[0]->id, u"c1"_s);
    QCOMPARE(result->columns[1]->widthRatio, 0.5);
  }

  void anEditSharesEveryUntouchedBlock() {
    // 50 toggles of 20 children, each child a column container of two paragraphs: 3,050 blocks.
    BlockList top;
    // The total is 50 toggles, 50 × 20 = 1,000 containers and 2,000 paragraphs. The columns are
    // not counted, since they are not blocks.
    for (int t = 0; t < 50; ++t) {
      BlockList children;
      for (int c = 0; c < 20; ++c) {
        const QString id = QString::number(t) + u'.' + QString::number(c);
        children.append(columns(id, {{para(id + u"L"_s)}, {para(id + u"R"_s)}}));
      }
      top.append(toggle(QString::number(t), children));
    }
    const EditorDocument before(top);
    // Leads to toggle 31, its child 7 and there the first block of the second column.
    const BlockPath at = path(31, {{0, 7}, {1, 0}});
    const EditorDocument after = BlockTree::replaceAt(before, at, para(u"new"_s));
    QCOMPARE(outlineOf(BlockTree::blockAt(after, at)), u"new"_s);

    // Only the blocks on the way down are new: the toggle, the container and the replaced paragraph.
    for (int t = 0; t < 50; ++t) {
      const auto* oldToggle = blockAs<ToggleBlock>(before.blocks()[t]);
      const auto* newToggle = blockAs<ToggleBlock>(after.blocks()[t]);
      // These compare addresses, not content: a toggle that was copied needlessly would look equal
      // but fail here.
      QCOMPARE(oldToggle == newToggle, t != 31);
      for (int c = 0; c < 20; ++c) {
        const bool onPath = t == 31 && c == 7;
        QCOMPARE(oldToggle->children[c] == newToggle->children[c], !onPath);
        const auto* oldColumns = blockAs<ColumnContainerBlock>(oldToggle->children[c]);
        const auto* newColumns = blockAs<ColumnContainerBlock>(newToggle->children[c]);
        // Holds for the edited container too, because the replaced paragraph is in its other
        // column.
        QCOMPARE(oldColumns->columns[0] == newColumns->columns[0], true);
        QCOMPARE(oldColumns->columns[1]->blocks[0] == newColumns->columns[1]->blocks[0], !onPath);
      }
    }
  }

  // ---- Block mutations ----

  void ensureTrailingTextBlock() {
    // A heading is a text block as well, so nothing has to be added and the same document comes
    // back.
    const EditorDocument endsInHeading({divider(u"d"_s), para(u"H"_s, TextBlockType::heading1)});
    QVERIFY(BlockMutations::ensureTrailingTextBlock(endsInHeading).isSameAs(endsInHeading));
    const EditorDocument endsInDivider({para(u"A"_s), divider(u"d"_s)});
    const EditorDocument fixed = BlockMutations::ensureTrailingTextBlock(endsInDivider);
    // The outline ends in a separator with nothing after it, which is the added empty paragraph.
    QCOMPARE(outline(fixed), u"A, -, "_s);
    QCOMPARE(outline(BlockMutations::ensureTrailingTextBlock(EditorDocument({}))), QString());
    // An empty document and one with a single empty paragraph have the same outline, so the number
    // of blocks has to be checked too.
    QCOMPARE(BlockMutations::ensureTrailingTextBlock(EditorDocument({})).blocks().size(), 1);
  }

  void deleteById() {
    const EditorDocument single({para(u"A"_s)});
    // Deleting the last block does not leave the document empty: one new block with another id
    // takes its place.
    const EditorDocument emptied = BlockMutations::deleteById(single, u"A"_s);
    QCOMPARE(emptied.blocks().size(), 1);
    QVERIFY(emptied.blocks()[0]->id != u"A"_s);
    const EditorDocument nested({toggle(u"T"_s, {para(u"B"_s)}), para(u"C"_s)});
    // The id is looked for in the top-level list only, so B inside the toggle is left alone.
    QCOMPARE(outline(BlockMutations::deleteById(nested, u"B"_s)), u"T[B], C"_s);
    // Index 4 is the end of the list before the move, so A and C go behind D and keep their order.
    QCOMPARE(outline(BlockMutations::moveBlocks(letters(4), {0, 2}, 4)), u"B, D, A, C"_s);
    QCOMPARE(outline(BlockMutations::moveBlock(letters(3), 2, 0)), u"C, A, B"_s);
  }

  void mergeWithPrevious() {
    // The two blocks differ in id, type, checked flag and marks, so the merged block shows which
    // side each property came from. The second one is stored without marks on purpose.
    const EditorDocument document(
        {textBlock(u"ab"_s, u"ab"_s, TextBlockType::checkbox, true, {{0, 1, TextMarkType::italic, {}}}),
         textBlock(u"cd"_s, u"cd"_s, TextBlockType::paragraph)});
    // The marks of the lower block are passed in by the caller; as the stored block has none, the
    // bold in the result can only come from here.
    const TextMarks liveMarks{{0, 2, TextMarkType::bold, {}}};
    const auto edit = BlockMutations::mergeWithPrevious(document, path(1), liveMarks);
    QVERIFY(edit);
    QCOMPARE(edit->document.blocks().size(), 1);
    const TextBlock& merged = textAt(edit->document, path(0));
    // The merged block keeps the id of the lower block, the one being edited, while type and
    // checked flag come from the upper one. The upper id is therefore the one reported as removed.
    QCOMPARE(merged.id, u"cd"_s);
    QCOMPARE(merged.text, u"abcd"_s);
    QCOMPARE(merged.type, TextBlockType::checkbox);
    QVERIFY(merged.checked);
    // The live marks move right by the length of the upper text: bold 0..2 becomes 2..4. The caret
    // lands on the seam at 2 for the same reason.
    const TextMarks joined{{0, 1, TextMarkType::italic, {}}, {2, 4, TextMarkType::bold, {}}};
    QCOMPARE(merged.marks, joined);
    QCOMPARE(edit->caret, 2);
    QCOMPARE(edit->marks, joined);
    QCOMPARE(edit->removedBlockId, u"ab"_s);
    QCOMPARE(edit->focusIndex, 0);
    QCOMPARE(edit->focusPath, path(0));
    QCOMPARE(edit->focusBlockId, u"cd"_s);
  }

  void mergeCases_data() {
    QTest::addColumn<EditorDocument>("document");
    QTest::addColumn<BlockPath>("at");
    QTest::addColumn<QString>("expected");  // "none" when there is nothing to merge
    QTest::addColumn<int>("caret");
    // A divider above is removed rather than merged with, and the caret stays at the start of the
    // text.
    QTest::newRow("after a divider") << EditorDocument({para(u"A"_s), divider(u"d"_s), para(u"B"_s)})
                                     << path(2) << u"A, B"_s << 0;
    // An image above is not deleted like a divider; there is no edit at all.
    QTest::newRow("after an image") << EditorDocument({std::make_shared<const ImageBlock>(u"h"_s, QString()),
                                                       para(u"B"_s)})
                                    << path(1) << u"none"_s << -1;
    // With nothing above it, a first block of another type turns into a paragraph, whereas one
    // that already is a paragraph gives no edit, as in the next row.
    QTest::newRow("first checkbox becomes paragraph")
        << EditorDocument({textBlock(u"c"_s, u"c"_s, TextBlockType::checkbox), para(u"B"_s)}) << path(0)
        << u"c, B"_s << -1;
    QTest::newRow("first paragraph") << letters(2) << path(0) << u"none"_s << -1;
    // The turn into a paragraph does not apply to the first child of a toggle: the quote stays a
    // quote and no edit comes back.
    QTest::newRow("first child of a toggle")
        << EditorDocument({toggle(u"T"_s, {textBlock(u"q"_s, u"q"_s, TextBlockType::quote)})})
        << path(0, {{0, 0}}) << u"none"_s << -1;
    QTest::newRow("inside a toggle") << EditorDocument({toggle(u"T"_s, {para(u"x"_s), para(u"y"_s)})})
                                     << path(0, {{0, 1}}) << u"T[xy]"_s << 1;
    QTest::newRow("not a text block")
        << EditorDocument({para(u"A"_s), divider(u"d"_s)}) << path(1) << u"none"_s << -1;
  }

  void mergeCases() {
    QFETCH(EditorDocument, document);
    QFETCH(BlockPath, at);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    const auto edit = BlockMutations::mergeWithPrevious(document, at, {});
    if (expected == u"none") {
      QVERIFY(!edit);
      return;
    }
    QVERIFY(edit);
    QCOMPARE(outline(edit->document), expected);
    // In rows that do give an edit, -1 stands for an edit without a caret.
    QCOMPARE(edit->caret.value_or(-1), caret);
  }

  void mergeTurnsFirstBlockIntoParagraph() {
    const EditorDocument document({textBlock(u"c"_s, u"c"_s, TextBlockType::checkbox, true)});
    const auto edit = BlockMutations::mergeWithPrevious(document, path(0), {});
    QCOMPARE(textAt(edit->document, path(0)).type, TextBlockType::paragraph);
    QCOMPARE(edit->focusIndex, 0);
    // Only the type changes here, so the edit names the index to focus but neither a block id nor
    // a caret.
    QVERIFY(!edit->focusBlockId && !edit->caret);
  }

  void splitText_data() {
    QTest::addColumn<EditorDocument>("document");
    QTest::addColumn<BlockPath>("at");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");  // -1: none given
    // One line per block: text, type and checked flag; the split block marked with "*".
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("expectedCaret");
    QTest::addColumn<BlockPath>("focus");
    // The block always gets the id "S", so the expected lines can show which piece inherits it.
    const auto one = [](const QString& text, TextBlockType type, bool checked = false) {
      return EditorDocument({textBlock(u"S"_s, text, type, checked)});
    };
    // The new item is a checkbox too but starts unchecked; the checked state stays with the upper
    // text. The id "S" moves down with the caret.
    QTest::newRow("end of a checked checkbox")
        << one(u"milk"_s, TextBlockType::checkbox, true) << path(0) << u"milk"_s << QString() << -1
        << QStringList{u"milk checkbox 1"_s, u"* checkbox 0"_s} << 0 << path(1);
    // Splitting an empty list item ends the list: the block turns into a paragraph in place, and
    // no second block appears.
    QTest::newRow("empty bullet") << one(QString(), TextBlockType::bulletList) << path(0) << QString()
                                  << QString() << -1 << QStringList{u"* paragraph 0"_s} << 0 << path(0);
    // The caret counts over "ab", one line break and "cd", so 3 is the start of "cd" and becomes 0
    // there. The lower part of a heading continues as a paragraph.
    QTest::newRow("middle of a heading")
        << one(u"abcd"_s, TextBlockType::heading1) << path(0) << u"ab"_s << u"cd"_s << 3
        << QStringList{u"ab heading1 0"_s, u"*cd paragraph 0"_s} << 0 << path(1);
    // With nothing before the split, the heading type goes down with the text and the empty block
    // above is a paragraph.
    QTest::newRow("start of a heading")
        << one(u"abcd"_s, TextBlockType::heading1) << path(0) << QString() << u"abcd"_s << 1
        << QStringList{u" paragraph 0"_s, u"*abcd heading1 0"_s} << 0 << path(1);
    // Every line of the second part becomes a block of the same list type. Without a caret, the
    // position is the end of the last line, here 1 after "c".
    QTest::newRow("pasted lines in a bullet")
        << one(u"x"_s, TextBlockType::bulletList) << path(0) << u"x"_s << u"a\nb\nc"_s << -1
        << QStringList{u"x bulletList 0"_s, u"a bulletList 0"_s, u"b bulletList 0"_s, u"*c bulletList 0"_s}
        << 1 << path(3);
    // A caret far past the text is limited to the length of the last line, here 2.
    QTest::newRow("caret clamped into the last line")
        << one(u"x"_s, TextBlockType::paragraph) << path(0) << u"x"_s << u"ab\ncd"_s << 99
        << QStringList{u"x paragraph 0"_s, u"ab paragraph 0"_s, u"*cd paragraph 0"_s} << 2 << path(2);
    QTest::newRow("empty paragraph") << one(QString(), TextBlockType::paragraph) << path(0) << QString()
                                     << QString() << -1 << QStringList{u" paragraph 0"_s, u"* paragraph 0"_s}
                                     << 0 << path(1);
    // The outline check for nested blocks does not read the expected list, so "T" merely fills the
    // column.
    QTest::newRow("inside a toggle") << EditorDocument({toggle(
                                            u"T"_s, {textBlock(u"S"_s, u"ab"_s, TextBlockType::quote)})})
                                     << path(0, {{0, 0}}) << u"a"_s << u"b"_s << -1 << QStringList{u"T"_s}
                                     << 1 << path(0, {{0, 1}});
  }

  void splitText() {
    QFETCH(EditorDocument, document);
    QFETCH(BlockPath, at);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, caret);
    QFETCH(QStringList, expected);
    QFETCH(int, expectedCaret);
    QFETCH(BlockPath, focus);
    const BlockEdit edit = BlockMutations::splitText(document, at, before, after, {},
                                                     caret < 0 ? std::nullopt : std::optional<qint64>(caret));
    if (at.isTopLevel()) {
      QStringList lines;
      for (const BlockPtr& block : edit.document.blocks()) {
        const auto* text = blockAs<TextBlock>(block);
        lines.append((text->id == u"S" ? u"*"_s : QString()) + text->text + u' ' +
                     textBlockTypeName(text->type) + u' ' + QString::number(text->checked));
      }
      QCOMPARE(lines, expected);
      // The focus index refers to the top-level list, so it is set here and absent in the nested
      // branch, where only the focus path leads to the block.
      QCOMPARE(edit.focusIndex, focus.rootIndex);
    } else {
      QCOMPARE(outline(edit.document), u"T[a, b]"_s);
      QCOMPARE(edit.focusIndex, std::nullopt);
      QCOMPARE(textAt(edit.document, path(0, {{0, 0}})).type, TextBlockType::quote);
    }
    QCOMPARE(edit.caret, expectedCaret);
    QCOMPARE(edit.focusPath, focus);
    // The split block's id stays with the piece that gets the focus, whichever position that is.
    QCOMPARE(edit.focusBlockId, u"S"_s);
    QCOMPARE(textAt(edit.document, focus).id, u"S"_s);
  }

  void splitTextCutsMarksPerLine() {
    const EditorDocument document({textBlock(u"S"_s, u"abcdef"_s, TextBlockType::paragraph)});
    // "ab" + "\n" + "cd\nef": bold over b..d crosses two line breaks.
    const BlockEdit edit = BlockMutations::splitText(document, path(0), u"ab"_s, u"cd\nef"_s,
                                                     {{1, 7, TextMarkType::bold, {}}}, 6);
    // In the joined text the three lines start at 0, 3 and 6. The mark 1..7 is clipped to each
    // line and counted from its start: 1..2 in "ab", 0..2 in "cd" and 0..1 in "ef". The line
    // breaks at 2 and 5 belong to no line.
    QCOMPARE(textAt(edit.document, path(0)).marks, (TextMarks{{1, 2, TextMarkType::bold, {}}}));
    QCOMPARE(textAt(edit.document, path(1)).marks, (TextMarks{{0, 2, TextMarkType::bold, {}}}));
    QCOMPARE(textAt(edit.document, path(2)).marks, (TextMarks{{0, 1, TextMarkType::bold, {}}}));
    // The edit repeats the marks of the focused line, and the caret 6 becomes 0 because that line
    // starts at 6.
    QCOMPARE(edit.marks, (TextMarks{{0, 1, TextMarkType::bold, {}}}));
    QCOMPARE(edit.caret, 0);
  }

  void textOperationsRefuseOtherKinds() {
    const EditorDocument document({divider(u"d"_s), para(u"A"_s)});
    // Two errors are kept apart: a block that exists but holds no text, and, in the last check, a
    // path that leads nowhere.
    QVERIFY_THROWS_EXCEPTION(NotATextBlockError, BlockMutations::splitText(document, path(0), {}, {}, {}));
    QVERIFY_THROWS_EXCEPTION(NotATextBlockError, BlockMutations::convertToDivider(document, path(0)));
    QVERIFY_THROWS_EXCEPTION(BlockTreeError, BlockMutations::convertToDivider(document, path(5)));
  }

  void convertToDivider() {
    // B is the last child of its toggle but not the last block of the document, so the case shows
    // that the check for a following block looks at the toggle's own list.
    const EditorDocument lastInToggle({toggle(u"T"_s, {para(u"A"_s), para(u"B"_s)}), para(u"Z"_s)});
    const BlockEdit appended = BlockMutations::convertToDivider(lastInToggle, path(0, {{0, 1}}));
    // An empty paragraph is added behind the divider, inside the toggle, to give the caret a
    // place. Focus does not jump out to Z.
    QCOMPARE(outline(appended.document), u"T[A, -, ], Z"_s);
    QCOMPARE(appended.focusPath, path(0, {{0, 2}}));
    QCOMPARE(appended.focusIndex, std::nullopt);
    QCOMPARE(appended.focusBlockId, BlockTree::blockAt(appended.document, path(0, {{0, 2}}))->id);
    QCOMPARE(appended.removedBlockId, u"B"_s);
    QCOMPARE(appended.caret, 0);

    const BlockEdit followed = BlockMutations::convertToDivider(letters(2), path(0));
    // Here B follows the divider and can take the focus, so no paragraph is added.
    QCOMPARE(outline(followed.document), u"-, B"_s);
    QCOMPARE(followed.focusBlockId, u"B"_s);
    QCOMPARE(followed.focusIndex, 1);
  }

  void insertBlock_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("focus");
    // The index names the block with the caret, not the insertion point. Caret 3 cuts "abcdef" in
    // two, and the divider goes between the pieces, at 3.
    QTest::newRow("caret inside") << 2 << 3 << u"A, B, abc, -, def, D"_s << 3;
    // At caret 0 the divider goes in front of the block without leaving an empty piece behind. A
    // caret at or past the end, or none, puts it after the block.
    QTest::newRow("caret at start") << 2 << 0 << u"A, B, -, abcdef, D"_s << 2;
    QTest::newRow("caret past end") << 2 << 50 << u"A, B, abcdef, -, D"_s << 3;
    QTest::newRow("no caret") << 2 << -1 << u"A, B, abcdef, -, D"_s << 3;
    // An index past the end is accepted and appends. Since a divider then ends the document, an
    // empty paragraph follows it.
    QTest::newRow("past the end") << 9 << -1 << u"A, B, abcdef, D, -, "_s << 4;
    QTest::newRow("caret at the end of the last block") << 3 << 1 << u"A, B, abcdef, D, -, "_s << 4;
  }

  void insertBlock() {
    QFETCH(int, index);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    QFETCH(int, focus);
    const EditorDocument document(
        {para(u"A"_s), para(u"B"_s), textBlock(u"C"_s, u"abcdef"_s, TextBlockType::heading2), para(u"D"_s)});
    const BlockEdit edit = BlockMutations::insertBlock(
        document, index, divider(u"new"_s), caret < 0 ? std::nullopt : std::optional<qint64>(caret));
    QCOMPARE(outline(edit.document), expected);
    QCOMPARE(edit.focusIndex, focus);
    QCOMPARE(edit.document.blocks()[focus]->id, u"new"_s);
    // Singles out the row that really cuts the text. The index has to be checked as well, because
    // the last row also has a small caret, but in "D", where 1 is the end.
    if (caret > 0 && caret < 6 && index == 2) {
      // The pieces are new plain paragraphs; the heading's id and type are not carried over.
      QCOMPARE(textAt(edit.document, path(2)).type, TextBlockType::paragraph);
      QVERIFY(edit.document.blocks()[2]->id != u"C");
    }
  }

  void insertEmptyBelow() {
    const BlockEdit edit = BlockMutations::insertEmptyBelow(letters(2), 0);
    QCOMPARE(outline(edit.document), u"A, , B"_s);
    QCOMPARE(edit.focusIndex, 1);
    QCOMPARE(edit.focusBlockId, edit.document.blocks()[1]->id);
    // Index 2 equals the number of blocks, and there is no block to insert below, so the call
    // throws; insertBlock, in contrast, appends for such an index.
    QVERIFY_THROWS_EXCEPTION(BlockTreeError, BlockMutations::insertEmptyBelow(letters(2), 2));
  }
};

// Builds a main function that needs no display. The .moc include has to follow the class, as the
// generated code refers to its definition.
QTEST_GUILESS_MAIN(TestBlockTree)
#include "tst_block_tree.moc"
