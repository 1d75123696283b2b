/*
 * Checks the rules an editor page follows when blocks are selected by marquee or touch, copied,
 * deleted, dropped elsewhere or into columns, and searched for text. Many checks hand a small
 * document to a stateless function and compare the outcome, often as an outline string. The
 * gesture and find tests instead drive one object through a series of calls in which each step
 * builds on the last. Where a change has to hold in a live session, an EditorRig applies it and
 * runs a frame, and the test then looks at the page and its invariants.
 */
#include "features/knowledge_base/editor/editor_session_harness.h"
#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/code_block.h"
#include "features/knowledge_base/models/document_fixtures.h"
#include "features/knowledge_base/presentation/editor_find.h"
#include "features/knowledge_base/presentation/editor_selection.h"

#include <QTest>

using namespace quelta;
using namespace quelta::fixtures;
using namespace Qt::StringLiterals;

// QTest keeps table cells in QVariant, so types used as columns have to be known to the meta-type
// system.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<BlockPath>)

namespace {

// Rows 20 high with 4-pixel gaps: [0, 20], [24, 44], [48, 68], [72, 92].
RowBoxes rowsOf(int count, QSet<int> notLaidOut = {}) {
  RowBoxes rows;
  for (int i = 0; i < count; ++i) {
    // A row that is not laid out keeps its place as nullopt, so the rows after it still have their
    // own indices and positions.
    rows.append(notLaidOut.contains(i) ? std::nullopt : std::optional<QRectF>(QRectF(0, i * 24, 500, 20)));
  }
  return rows;
}

QSet<int> setOf(const QList<int>& list) {
  return {list.begin(), list.end()};
}

// The false is the toggle's open flag: its children are in the document but hidden on the page.
BlockPtr closedToggle(const QString& id, const QString& title, BlockList children) {
  return std::make_shared<const ToggleBlock>(std::move(children), false, title, id);
}

using Ranges = QList<std::pair<int, int>>;

}  // namespace

class TestEditorSelectionRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // --- Selection geometry.
  void selectionRect_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QList<int>>("selected");
    QTest::newRow("overlapping two rows") << QRectF(300, 10, 5, 20) << QList<int>{0, 1};
    // The corners are given bottom first, so the rectangle has a height of -20. It has to be read
    // as 30 to 50, which reaches rows 1 and 2.
    QTest::newRow("drawn upwards") << QRectF(QPointF(0, 50), QPointF(900, 30)) << QList<int>{1, 2};
    // Touching an edge is not enough. This one spans 20 to 23 and only meets the bottom of row 0;
    // the next spans 40 to 48, overlaps row 1 and only meets the top of row 2.
    QTest::newRow("top on a row's bottom") << QRectF(0, 20, 10, 3) << QList<int>{};
    QTest::newRow("bottom on a row's top") << QRectF(0, 40, 10, 8) << QList<int>{1};
    QTest::newRow("inside a gap") << QRectF(0, 44.5, 10, 3) << QList<int>{};
    // Only the vertical extent counts: 60 to 100 reaches rows 2 and 3, though x is far beyond
    // their width of 500.
    QTest::newRow("far to the right still counts") << QRectF(2000, 60, 10, 40) << QList<int>{2, 3};
    QTest::newRow("row not laid out is skipped") << QRectF(0, 0, 10, 92) << QList<int>{0, 2, 3};
  }
  void selectionRect() {
    QFETCH(QRectF, rect);
    QFETCH(QList<int>, selected);
    // The layout is picked by the name of the data row, so renaming that row means changing the
    // text here as well.
    const RowBoxes rows =
        rowsOf(4, QByteArrayView(QTest::currentDataTag()) == "row not laid out is skipped" ? QSet<int>{1}
                                                                                           : QSet<int>{});
    QCOMPARE(EditorSelection::applySelectionRect(rows, rect), setOf(selected));
  }

  void indexAtY_data() {
    QTest::addColumn<double>("y");
    QTest::addColumn<std::optional<int>>("index");
    QTest::newRow("inside") << 30.0 << std::optional<int>(1);
    QTest::newRow("top edge") << 24.0 << std::optional<int>(1);
    // Both edges belong to the row, so 20 still gives row 0 and 24 already gives row 1.
    QTest::newRow("bottom edge, first hit") << 20.0 << std::optional<int>(0);
    QTest::newRow("above the first") << -40.0 << std::optional<int>(0);
    // Only a point above the first row gives the first. Any other miss gives the last, so 22,
    // between rows 0 and 1, has the same answer as 500.
    QTest::newRow("a gap gives the last") << 22.0 << std::optional<int>(3);
    QTest::newRow("below everything") << 500.0 << std::optional<int>(3);
  }
  void indexAtY() {
    QFETCH(double, y);
    QFETCH(std::optional<int>, index);
    QCOMPARE(EditorSelection::blockIndexAtLocalY(rowsOf(4), y), index);
    // With no row laid out there is nothing to fall back on, so there is no index whatever y is.
    QCOMPARE(EditorSelection::blockIndexAtLocalY(rowsOf(2, {0, 1}), y), std::nullopt);
  }

  void autoScroll_data() {
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("velocity");
    // The zone is 60 high at each end and the speed grows evenly to 24 at the edge: 570 is 30 into
    // the zone that starts at 540, so 30 / 60 * 24 = 12. Beyond the edge it stays at 24, and at
    // the top the sign is negative.
    QTest::newRow("30 px above the bottom") << 570.0 << 600.0 << 12.0;
    QTest::newRow("at the bottom edge") << 600.0 << 600.0 << 24.0;
    QTest::newRow("beyond the bottom") << 900.0 << 600.0 << 24.0;
    QTest::newRow("zone boundary") << 540.0 << 600.0 << 0.0;
    QTest::newRow("middle") << 300.0 << 600.0 << 0.0;
    QTest::newRow("30 px below the top") << 30.0 << 600.0 << -12.0;
    QTest::newRow("above the top") << -50.0 << 600.0 << -24.0;
    // At a height of 100 the two zones overlap. y 50 is 10 into the lower one, which starts at 40,
    // giving 10 / 60 * 24 = 4; the upper zone would have given -4.
    QTest::newRow("short view: the lower zone first") << 50.0 << 100.0 << 4.0;
  }
  void autoScroll() {
    QFETCH(double, y);
    QFETCH(double, height);
    QFETCH(double, velocity);
    QCOMPARE(EditorSelection::autoScrollVelocity(y, height), velocity);
  }

  void marqueeThresholdAndBand() {
    MarqueeGesture margin;
    margin.press({10, 10}, std::nullopt);
    // Three pixels from the press are still a click, while four are enough to start the marquee.
    // Pressed in the margin, there is no text band to leave first.
    QVERIFY(!margin.move({13, 10}));
    QVERIFY(!margin.isSelecting());
    QVERIFY(margin.move({10, 14}));
    margin.setCurrent({10, 14});
    // The rectangle runs from the press point to the last point given to setCurrent(). It may have
    // no width, as rows are chosen by height alone.
    QCOMPARE(margin.rect(), QRectF(10, 10, 0, 4));

    // Pressed on text: sideways drags inside the row select text, however far.
    MarqueeGesture text;
    // The pair is the top and bottom of the pressed row. y 20 is its edge and still inside,
    // however far x has gone, while y 24 is outside and starts the marquee.
    text.press({100, 10}, std::pair{0.0, 20.0});
    QVERIFY(!text.move({400, 20}));
    QVERIFY(text.move({100, 24}));
    // Back inside the band the marquee stays.
    QVERIFY(text.move({100, 10}));
    text.reset();
    QVERIFY(!text.isPressed());
    // Without a press there is no start point, so even a long move does nothing.
    QVERIFY(!text.move({0, 400}));
  }

  // --- Compact ranges.
  void handlePromotion_data() {
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("promotes");
    QTest::newRow("8 down adjusts the text") << QPointF(100, 108) << false;
    QTest::newRow("10 down is not yet past") << QPointF(100, 110) << false;
    QTest::newRow("11 down") << QPointF(100, 111) << true;
    QTest::newRow("11 up") << QPointF(100, 89) << true;
    // More than 10 vertically is not enough on its own: the vertical part must also be larger than
    // the sideways part. 20 against 25 fails, and so does 30 against 30.
    QTest::newRow("20 down and 25 sideways") << QPointF(125, 120) << false;
    QTest::newRow("equal both ways") << QPointF(130, 130) << false;
    QTest::newRow("far sideways") << QPointF(300, 100) << false;
  }
  void handlePromotion() {
    QFETCH(QPointF, to);
    QFETCH(bool, promotes);
    QCOMPARE(EditorSelection::handleDragPromotes({100, 100}, to), promotes);

    // The same through a gesture on a top-level block: promoted, it anchors at the handle's block.
    TouchRangeGesture gesture;
    gesture.handleStart(u"b"_s, {100, 100});
    // The 1 is the index of the handle's own block and the 3 is the row under the finger, so a
    // promoted drag gives the range 1 to 3.
    const TouchRangeGesture::HandleStep step = gesture.handleMove(u"b"_s, 1, to, 3);
    QCOMPARE(step.promoted, promotes);
    QCOMPARE(gesture.isRanging(), promotes);
    QCOMPARE(step.range.value_or(QSet<int>()), promotes ? setOf({1, 2, 3}) : QSet<int>());
  }

  void handleRangeFollowsTheFinger() {
    TouchRangeGesture gesture;
    gesture.handleStart(u"c"_s, {50, 50});
    // Another block's handle, a block inside a toggle or column: never a range.
    QVERIFY(!gesture.handleMove(u"x"_s, 2, {50, 90}, 3).range);
    // No index means that the block is not at the top level, so the drag stays a text drag
    // although it went 40 down.
    QVERIFY(!gesture.handleMove(u"c"_s, std::nullopt, {50, 90}, 3).range);
    QVERIFY(!gesture.isRanging());
    // Promoted over its own row, the range is that block; then it follows, also above the anchor.
    auto step = gesture.handleMove(u"c"_s, 2, {50, 62}, std::nullopt);
    QVERIFY(step.promoted);
    // The finger went 12 down, enough to promote, but there is no row under it, so the range is
    // the anchor alone.
    QCOMPARE(*step.range, QSet<int>{2});
    step = gesture.handleMove(u"c"_s, 2, {50, 120}, 4);
    // promoted is true only for the move that starts the range, so a caller can do its one-time
    // work there; later moves only bring a new range.
    QVERIFY(!step.promoted);
    QCOMPARE(*step.range, setOf({2, 3, 4}));
    step = gesture.handleMove(u"c"_s, 2, {50, 0}, 0);
    QCOMPARE(*step.range, setOf({0, 1, 2}));
    gesture.end();
    QVERIFY(!gesture.isRanging());
    // end() also forgets where the handle was pressed, so the same move gives nothing until the
    // next handleStart().
    QVERIFY(!gesture.handleMove(u"c"_s, 2, {50, 120}, 4).range);
  }

  void holdRange() {
    TouchRangeGesture gesture;
    QVERIFY(!gesture.follow(3));
    // A hold starts the range at once, with no distance to cover. Before it, follow() has no
    // anchor and gives nothing.
    QCOMPARE(gesture.holdStart(2), QSet<int>{2});
    QCOMPARE(*gesture.follow(4), setOf({2, 3, 4}));
    // The range is worked out again from the anchor on each move, so going from row 4 to row 0
    // drops 3 and 4 instead of adding to them.
    QCOMPARE(*gesture.follow(0), setOf({0, 1, 2}));
    // No row laid out under the finger: the anchor alone.
    QCOMPARE(*gesture.follow(std::nullopt), QSet<int>{2});
    gesture.end();
    QVERIFY(!gesture.follow(4));
  }

  // A non-collapsed selection starting in a field with its own focus (a toggle title) ends the block
  // selection once; the live text field does not.
  void textSelectionTracking_data() {
    // An empty string in the two tracked columns means that no block is tracked. The selection
    // change itself comes from block t in each row.
    QTest::addColumn<QString>("tracked");
    QTest::addColumn<bool>("ownFocus");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("extent");
    QTest::addColumn<bool>("blocksSelected");
    QTest::addColumn<QString>("trackedAfter");
    QTest::addColumn<bool>("ends");
    QTest::newRow("word selected in a title") << "" << true << 1 << 4 << true << "t" << true;
    QTest::newRow("selected backwards") << "" << true << 4 << 1 << true << "t" << true;
    // t is already tracked, so its selection has ended the block selection before. Ending it again
    // as the selection grows would undo a block selection made since.
    QTest::newRow("same selection grows") << "t" << true << 1 << 6 << true << "t" << false;
    QTest::newRow("from another title") << "u" << true << 1 << 4 << true << "t" << true;
    // There is nothing to end, but t is tracked all the same, so the selection is no longer new
    // when it changes next.
    QTest::newRow("no blocks selected") << "" << true << 1 << 4 << false << "t" << false;
    QTest::newRow("collapsed caret") << "" << true << 3 << 3 << true << "" << false;
    QTest::newRow("collapsing forgets it") << "t" << true << 3 << 3 << true << "" << false;
    QTest::newRow("invalid selection") << "" << true << -1 << 3 << true << "" << false;
    QTest::newRow("field without own focus") << "" << false << 1 << 4 << true << "" << false;
    // Only the tracked block itself can clear the mark, so a caret in t leaves u tracked.
    QTest::newRow("other block keeps its mark") << "u" << false << 0 << 0 << true << "u" << false;
  }
  void textSelectionTracking() {
    QFETCH(QString, tracked);
    QFETCH(bool, ownFocus);
    QFETCH(int, base);
    QFETCH(int, extent);
    QFETCH(bool, blocksSelected);
    QFETCH(QString, trackedAfter);
    QFETCH(bool, ends);
    const auto track =
        EditorSelection::trackTextSelection(tracked.isEmpty() ? std::nullopt : std::optional(tracked), u"t"_s,
                                            ownFocus, base, extent, blocksSelected);
    QCOMPARE(track.tracked.value_or(QString()), trackedAfter);
    QCOMPARE(track.endsBlockSelection, ends);
  }

  // --- Copy and delete.
  void copyAndDelete() {
    const EditorDocument doc = docOf({u"A"_s, u""_s, u"C"_s, u"D"_s});
    // A set has no order, so the text follows the page: A comes before D though 3 is written
    // first.
    QCOMPARE(EditorSelection::copyText(doc, {3, 0}), u"A\nD"_s);
    QCOMPARE(EditorSelection::copyText(doc, {1}), QString());
    // 7 and -1 name no block on this page of four and are passed over.
    QCOMPARE(EditorSelection::copyText(doc, {2, 7, -1}), u"C"_s);

    QCOMPARE(outline(*EditorSelection::deleteSelected(doc, {0, 2})), u", D"_s);
    // An empty selection gives no document, which tells the caller that there is nothing to apply.
    QVERIFY(!EditorSelection::deleteSelected(doc, {}));
    // Deleting all the blocks leaves one empty one, so a page is never without a block to type in.
    const EditorDocument none = *EditorSelection::deleteSelected(doc, {0, 1, 2, 3});
    QCOMPARE(none.blocks().size(), 1);
    QCOMPARE(outline(none), QString());
  }

  // Indices survive an undo to a shorter page; delete then removes only what is still there.
  void deleteAfterUndoToShorterPage() {
    test::EditorRig rig(docOf({u"A"_s, u"B"_s}));
    rig.s().insertEmptyBlockBelow(1);
    rig.s().insertEmptyBlockBelow(2);
    QCOMPARE(rig.s().document().blocks().size(), 4);
    rig.s().setSelectedIndices({1, 3});
    rig.s().undo();
    rig.s().runFrame();
    QCOMPARE(rig.s().document().blocks().size(), 3);
    rig.s().undo();
    rig.s().runFrame();
    QCOMPARE(rig.s().document().blocks().size(), 2);
    // The selection was made on four blocks and the page is back to two. Index 3 names nothing
    // now, so only index 1, block B, goes and A is left.
    const auto next = EditorSelection::deleteSelected(rig.s().document(), rig.s().selectedIndices());
    QVERIFY(next);
    rig.s().applyStructuralDocument(*next);
    rig.s().runFrame();
    QCOMPARE(outline(rig.s().document()), u"A"_s);
    QVERIFY2(test::invariantFaults(rig.s()).isEmpty(),
             qPrintable(test::invariantFaults(rig.s()).join(u"; ")));
  }

  // --- Drop slots.
  void dropTargets_data() {
    QTest::addColumn<int>("dragged");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("valid");
    // Slot n lies above block n, and slot 8 lies below the last block. For the selection 3 to 5
    // the slots 4, 5 and 6 are refused while 3, its own start, is allowed. A lone block 4 is
    // refused at both 4 and 5, where it would not move.
    QTest::newRow("4 of selection 3-5") << 4 << QList<int>{3, 4, 5} << QList<int>{0, 1, 2, 3, 7, 8};
    QTest::newRow("lone 4") << 4 << QList<int>{} << QList<int>{0, 1, 2, 3, 6, 7, 8};
    // The dragged block is not part of the selection, so the selection plays no part: only 1 and
    // 2, the slots around block 1, are refused.
    QTest::newRow("unselected 1 with 3-5 selected")
        << 1 << QList<int>{3, 4, 5} << QList<int>{0, 3, 4, 5, 6, 7, 8};
    // 12 is dropped from the selection, but block 4 still moves as a selection and not as a lone
    // block. Slot 4 is therefore allowed and only 5 is refused.
    QTest::newRow("selection past the end ignored")
        << 4 << QList<int>{4, 12} << QList<int>{0, 1, 2, 3, 4, 6, 7, 8};
  }
  void dropTargets() {
    QFETCH(int, dragged);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, valid);
    QList<int> got;
    for (int slot = 0; slot <= 8; ++slot) {
      if (EditorDrop::isValidDropTarget(BlockPath(dragged), setOf(selected), 8, slot)) {
        got.append(slot);
      }
    }
    QCOMPARE(got, valid);
    QVERIFY(!EditorDrop::isValidDropTarget(std::nullopt, {}, 8, 0));
    // The child of block 1 may go to slot 2, right below its toggle, because leaving the toggle is
    // a real move.
    QVERIFY(EditorDrop::isValidDropTarget(BlockPath(1, {BlockStep{0, 0}}), {}, 8, 2));
  }

  void hoverSlots_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("lowerHalf");
    QTest::addColumn<std::optional<int>>("slot");
    QTest::newRow("own row, lower") << 2 << true << std::optional<int>();
    QTest::newRow("own row, upper") << 2 << false << std::optional<int>();
    // The lower half of row 1 means slot 2, which is refused for block 2, so the other side of the
    // row, slot 1, is used. On row 2 itself both sides, 2 and 3, are refused and no slot is left.
    QTest::newRow("row above, lower half falls back up") << 1 << true << std::optional<int>(1);
    QTest::newRow("row above, upper") << 1 << false << std::optional<int>(1);
    QTest::newRow("row below, upper half falls back down") << 3 << false << std::optional<int>(4);
    QTest::newRow("last row, lower") << 5 << true << std::optional<int>(6);
  }
  void hoverSlots() {
    QFETCH(int, row);
    QFETCH(bool, lowerHalf);
    QFETCH(std::optional<int>, slot);
    QCOMPARE(EditorDrop::hoverSlotForRow(BlockPath(2), {}, 6, row, lowerHalf), slot);
  }

  void validDrops_data() {
    QTest::addColumn<BlockPath>("from");
    QTest::addColumn<BlockPath>("to");
    QTest::addColumn<bool>("valid");
    // Page: A, T[B, C], C(X|Y, Z), D
    const BlockPath toggleChild0(1, {BlockStep{0, 0}});
    // A BlockStep gives the list inside the container and then the place in that list. Under block
    // 2, {1, 0} is Y in the second column; the toggle's children are in list 0.
    QTest::newRow("paragraph into toggle") << BlockPath(0) << toggleChild0 << true;
    QTest::newRow("toggle into itself") << BlockPath(1) << BlockPath(1, {BlockStep{0, 1}}) << false;
    // A column does not take a toggle, even one from outside the container.
    QTest::newRow("toggle into column") << BlockPath(1) << BlockPath(2, {BlockStep{0, 0}}) << false;
    QTest::newRow("toggle among top level") << BlockPath(1) << BlockPath(4) << true;
    QTest::newRow("container into own column") << BlockPath(2) << BlockPath(2, {BlockStep{1, 1}}) << false;
    QTest::newRow("child out to top") << BlockPath(1, {BlockStep{0, 1}}) << BlockPath(0) << true;
    QTest::newRow("child same-list no-op")
        << BlockPath(1, {BlockStep{0, 0}}) << BlockPath(1, {BlockStep{0, 1}}) << false;
    QTest::newRow("child to other column")
        << BlockPath(2, {BlockStep{1, 0}}) << BlockPath(2, {BlockStep{0, 0}}) << true;
  }
  void validDrops() {
    QFETCH(BlockPath, from);
    QFETCH(BlockPath, to);
    QFETCH(bool, valid);
    const EditorDocument doc({para(u"A"_s), toggle(u"T"_s, {para(u"B"_s), para(u"C"_s)}),
                              columns(u"K"_s, {{para(u"X"_s)}, {para(u"Y"_s), para(u"Z"_s)}}), para(u"D"_s)});
    QCOMPARE(EditorDrop::isValidDrop(doc, from, to), valid);
    // Without a dragged block no target is valid, whatever the row says.
    QVERIFY(!EditorDrop::isValidDrop(doc, std::nullopt, to));
    // A refused drop through the full drop leaves the page alone.
    if (!valid) {
      QVERIFY(!EditorDrop::moveBlock(doc, from, to, {}).document);
    }
  }

  // Each drop applied to a real session: the page, the invariants, one undo step back.
  void drops_data() {
    // The words are the kind of drop, the index of the dragged block and the target. For move the
    // target is a slot, or t for the first place inside the toggle; for left and right it is the
    // block whose edge is used.
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("after");  // empty: nothing moves
    QTest::addColumn<bool>("selectionKept");
    // Slots are counted on the page before the move. B leaves index 1 and still lands above the
    // block that was at 6, the empty paragraph.
    QTest::newRow("below the last") << u"move 1 6"_s << QList<int>{} << u"A, C, D, E, T[P], B, "_s << false;
    // Block 3 is dragged, but it belongs to the selection, so all three blocks move and stand
    // together in page order.
    QTest::newRow("selection 2, 3, 5 to the top")
        << u"move 3 0"_s << QList<int>{2, 3, 5} << u"C, D, T[P], A, B, E, "_s << false;
    QTest::newRow("selection into own span") << u"move 3 4"_s << QList<int>{2, 3, 4} << QString() << false;
    // The order does not change, yet this counts as a drop: there is a document and the selection
    // is cleared. Slot 4 in the row above lies inside the span and gives no document.
    QTest::newRow("selection at its own start")
        << u"move 3 2"_s << QList<int>{2, 3, 4} << u"A, B, C, D, E, T[P], "_s << false;
    QTest::newRow("into a toggle") << u"move 0 t"_s << QList<int>{} << u"B, C, D, E, T[A, P], "_s << false;
    // The selection holds the toggle itself, which can't go inside itself, so the whole drop is
    // refused and the selection stays.
    QTest::newRow("selection with a toggle into a toggle")
        << u"move 4 t"_s << QList<int>{4, 5} << QString() << true;
    QTest::newRow("selection into a toggle")
        << u"move 0 t"_s << QList<int>{0, 2} << u"B, D, E, T[A, C, P], "_s << false;
    QTest::newRow("left edge, dragged below")
        << u"left 3 1"_s << QList<int>{} << u"A, C(D|B), C, E, T[P], "_s << false;
    // The container stands where the upper of the two stood.
    QTest::newRow("right edge, dragged above")
        << u"right 0 2"_s << QList<int>{} << u"C(C|A), B, D, E, T[P], "_s << false;
    QTest::newRow("edge of the same block") << u"left 2 2"_s << QList<int>{} << QString() << false;
    // A toggle can't stand in a column, so its edge takes no block.
    QTest::newRow("edge of a toggle") << u"left 0 5"_s << QList<int>{} << QString() << false;
  }
  void drops() {
    QFETCH(QString, drop);
    QFETCH(QList<int>, selected);
    QFETCH(QString, after);
    QFETCH(bool, selectionKept);
    // The session ends the page with an empty paragraph (index 6).
    const EditorDocument page({para(u"A"_s), para(u"B"_s), para(u"C"_s), para(u"D"_s), para(u"E"_s),
                               toggle(u"T"_s, {para(u"P"_s)})});
    test::EditorRig rig(page);
    const QString before = outline(rig.s().document());
    const QStringList words = drop.split(u' ');
    const int from = words[1].toInt();
    EditorDrop::DropOutcome outcome;
    if (words[0] == u"move"_s) {
      const BlockPath to = words[2] == u"t"_s ? BlockPath(5, {BlockStep{0, 0}}) : BlockPath(words[2].toInt());
      outcome = EditorDrop::moveBlock(rig.s().document(), BlockPath(from), to, setOf(selected));
    } else {
      outcome = EditorDrop::createColumnAt(rig.s().document(), BlockPath(from), BlockPath(words[2].toInt()),
                                           words[0] == u"left"_s);
    }
    // With nothing selected there is nothing to clear, so the flag has to be false whatever the
    // drop did.
    QCOMPARE(!outcome.clearsSelection, selectionKept || selected.isEmpty());
    if (after.isEmpty()) {
      QVERIFY(!outcome.document);
      return;
    }
    QVERIFY(outcome.document);
    const qsizetype steps = rig.s().history().undoStack().size();
    rig.s().applyStructuralDocument(*outcome.document);
    rig.s().runFrame();
    QCOMPARE(outline(rig.s().document()), after);
    const QStringList faults = test::invariantFaults(rig.s(), {.lastMayBeAnyKind = true});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; ")));
    // This holds for the drop that keeps the order as well, so the undo below always takes back
    // this drop and not something earlier.
    QVERIFY(rig.s().history().undoStack().size() > steps);
    rig.s().undo();
    rig.s().runFrame();
    QCOMPARE(outline(rig.s().document()), before);
  }

  void columnDrops() {
    // The only block of one column leaves it: the container gives way to the other column's blocks.
    const EditorDocument page(
        {para(u"A"_s), columns(u"K"_s, {{para(u"X"_s)}, {para(u"Y"_s)}}), para(u"B"_s)});
    const auto out = EditorDrop::moveBlock(page, BlockPath(1, {BlockStep{0, 0}}), BlockPath(0), {});
    QCOMPARE(outline(*out.document), u"X, A, Y, B"_s);
    // A block on the edge of a container becomes its first or last column.
    const auto first = EditorDrop::createColumnAt(page, BlockPath(0), BlockPath(1), true);
    QCOMPARE(outline(*first.document), u"C(A|X|Y), B"_s);
    const auto last = EditorDrop::createColumnAt(page, BlockPath(2), BlockPath(1), false);
    QCOMPARE(outline(*last.document), u"A, C(X|Y|B)"_s);
    // The container can go nowhere inside itself, alone or with a selection; the selection stays.
    QVERIFY(!EditorDrop::moveBlock(page, BlockPath(1), BlockPath(1, {BlockStep{1, 1}}), {}).document);
    const auto carried = EditorDrop::moveBlock(page, BlockPath(0), BlockPath(1, {BlockStep{1, 0}}), {0, 1});
    QVERIFY(!carried.document);
    QVERIFY(!carried.clearsSelection);
    // Into a column: the page gets a trailing paragraph; top-level moves do not add one.
    const EditorDocument imageLast({divider(u"I"_s), para(u"A"_s)});
    QCOMPARE(outline(*EditorDrop::moveBlock(imageLast, BlockPath(1), BlockPath(0), {}).document), u"A, -"_s);
    // A divider prints as a dash in the outline. Block 1 goes to place 1 of the first column,
    // behind X, and the empty text after the last comma is the added paragraph.
    const EditorDocument withColumns({columns(u"K"_s, {{para(u"X"_s)}, {para(u"Y"_s)}}), divider(u"I"_s)});
    QCOMPARE(
        outline(
            *EditorDrop::moveBlock(withColumns, BlockPath(1), BlockPath(0, {BlockStep{0, 1}}), {}).document),
        u"C(X, -|Y), "_s);
  }

  // Edges are offered only when a block at the top level is held over another block and neither is
  // a toggle. They are absent over the block itself, with nothing dragged, for a block from inside
  // a toggle, and when the block under the pointer is selected.
  void columnEdges() {
    const EditorDocument page({para(u"A"_s), toggle(u"T"_s, {}), para(u"B"_s)});
    QVERIFY(EditorDrop::showsColumnEdges(page, BlockPath(0), {}, 2));
    QVERIFY(!EditorDrop::showsColumnEdges(page, BlockPath(0), {}, 0));
    QVERIFY(!EditorDrop::showsColumnEdges(page, BlockPath(0), {}, 1));
    QVERIFY(!EditorDrop::showsColumnEdges(page, BlockPath(1), {}, 2));
    QVERIFY(!EditorDrop::showsColumnEdges(page, BlockPath(0), {2}, 2));
    QVERIFY(!EditorDrop::showsColumnEdges(page, BlockPath(1, {BlockStep{0, 0}}), {}, 2));
    QVERIFY(!EditorDrop::showsColumnEdges(page, std::nullopt, {}, 2));
  }

  // --- Find.
  void matching_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Ranges>("ranges");
    // A range is a start and an end, with the end not included, so the matches 0 to 2 and 2 to 4
    // touch but do not overlap.
    QTest::newRow("case ignored") << u"ABab"_s << u"ab"_s << Ranges{{0, 2}, {2, 4}};
    // The search goes on behind the match just found, so the second a is not used twice.
    QTest::newRow("no overlap") << u"aaa"_s << u"aa"_s << Ranges{{0, 2}};
    QTest::newRow("longer lower case: exact") << u"İx ix IX"_s << u"ix"_s << Ranges{{3, 5}};
    QTest::newRow("empty query") << u"abc"_s << QString() << Ranges{};
  }
  void matching() {
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(Ranges, ranges);
    QCOMPARE(findMatchRanges(text, query), ranges);
  }

  void findSteppingAndCounter() {
    EditorFindController find;
    int notified = 0;
    find.onChanged = [&] { ++notified; };
    find.open();
    QCOMPARE(find.counterText(), QString());
    find.setSources({{u"a"_s, u"x x x x x x"_s}, {u"b"_s, u"x x x x x x"_s}});
    find.setQuery(u"x"_s);
    QCOMPARE(find.matchCount(), 12);
    QCOMPARE(find.counterText(), u"1/12"_s);
    // Stepping back from the first match wraps round to the last, which is number 5, counted from
    // 0, in block b.
    find.previous();
    QCOMPARE(find.counterText(), u"12/12"_s);
    QCOMPARE(find.currentMatch(), (EditorFindMatch{u"b"_s, 5}));
    find.next();
    QCOMPARE(find.counterText(), u"1/12"_s);
    // The number is the place of the current match within that block, and -1 tells a block that it
    // has matches but not the current one.
    QCOMPARE(find.highlightFor(u"a"_s), (FindHighlight{u"x"_s, 0}));
    QCOMPARE(find.highlightFor(u"b"_s), (FindHighlight{u"x"_s, -1}));

    const int revision = find.revealRevision();
    const int before = notified;
    find.setSources(find.sources());  // a rebuild with no text changed
    // The same texts again must cause neither a callback nor a new reveal, or each rebuild would
    // ask for another one.
    QCOMPARE(notified, before);
    QCOMPARE(find.revealRevision(), revision);

    find.setQuery(u"zz"_s);
    QCOMPARE(find.counterText(), u"0/0"_s);
    find.next();
    // With no matches there is no current one, and stepping leaves the index at -1.
    QCOMPARE(find.currentIndex(), -1);

    find.close();
    QVERIFY(!find.highlightFor(u"a"_s));
    QVERIFY(find.sources().isEmpty());
    find.open();
    // Closing drops the sources and the highlights but keeps the query, so the search can go on
    // when it is opened again.
    QCOMPARE(find.query(), u"zz"_s);
  }

  void findKeepsCurrentAcrossEdits() {
    EditorFindController find;
    find.open();
    find.setSources({{u"a"_s, u"ab ab"_s}, {u"b"_s, u"ab ab"_s}});
    find.setQuery(u"ab"_s);
    // The current match goes from the first in a to the second in a, and then to the first in b,
    // which is index 2 overall.
    find.next();
    find.next();  // b #0
    const int revision = find.revealRevision();
    // An edit that keeps b's first match keeps it current and asks for no reveal.
    find.setSources({{u"a"_s, u"ab"_s}, {u"b"_s, u"ab ab ab"_s}});
    QCOMPARE(find.currentMatch(), (EditorFindMatch{u"b"_s, 0}));
    // a has lost one match, so the same match in b is now at index 1 instead of 2. It is held by
    // block and number, not by its overall index.
    QCOMPARE(find.currentIndex(), 1);
    QCOMPARE(find.revealRevision(), revision);
    // One that takes it away makes the first match current.
    find.setSources({{u"a"_s, u"ab"_s}, {u"b"_s, u"none"_s}});
    QCOMPARE(find.currentMatch(), (EditorFindMatch{u"a"_s, 0}));
  }

  void findSourcesAndReveal() {
    const EditorDocument page(
        {para(u"A"_s), std::make_shared<const CalloutBlock>(CalloutVariant::info, u"callout"_s, u"CO"_s),
         std::make_shared<const CodeBlock>(u"code"_s, QString(), u"CD"_s),
         closedToggle(u"T"_s, u"title"_s, {para(u"B"_s), closedToggle(u"U"_s, u"inner"_s, {para(u"C"_s)})}),
         columns(u"K"_s, {{para(u"X"_s)}, {para(u"Y"_s)}})});
    QStringList ids;
    for (const EditorFindSource& source : EditorFind::findSources(page, u"Page"_s)) {
      ids.append(source.id + u'=' + source.text);
    }
    // The page title comes first under an id of its own. A toggle's title comes before its
    // children, which are listed although they are hidden, and columns follow from left to right.
    // The callout and the code block give no source.
    QCOMPARE(ids, (QStringList{u"__page_title__=Page"_s, u"A=A"_s, u"T=title"_s, u"B=B"_s, u"U=inner"_s,
                               u"C=C"_s, u"X=X"_s, u"Y=Y"_s}));
    QCOMPARE(EditorFind::findSources(page, std::nullopt).first().id, u"A"_s);
    // Only the outermost collapsed toggle opens.
    QCOMPARE(EditorFind::toggleHiding(page, u"C"_s), std::optional<QString>(u"T"_s));
    QCOMPARE(EditorFind::toggleHiding(page, u"B"_s), std::optional<QString>(u"T"_s));
    // A toggle's own title is visible while it is closed, so T has nothing hiding it. X stands in
    // a column, which hides nothing, and an unknown id gives no toggle either.
    QCOMPARE(EditorFind::toggleHiding(page, u"T"_s), std::nullopt);
    QCOMPARE(EditorFind::toggleHiding(page, u"X"_s), std::nullopt);
    QCOMPARE(EditorFind::toggleHiding(page, u"missing"_s), std::nullopt);
  }
};

QTEST_GUILESS_MAIN(TestEditorSelectionRules)
#include "tst_editor_selection_rules.moc"
