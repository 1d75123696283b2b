/*
 * Drives a block editor session through user-level steps and compares the page, the live block,
 * the caret, the history and the callbacks with what is expected. Small named pages go into an
 * EditorRig, scripts of short text steps are played by Driver, and the outcome is compared as JSON
 * text built by the helpers below. Driver runs frames and the invariant checks after each step,
 * and the random tests speak the same step language, so a failing line can be copied into a
 * script. Tests that call the session directly run the frames themselves. The paste tests use a
 * fake clipboard and a fake store that holds its answer back until told, which lets a test act
 * while a paste is under way.
 */
#include "editor_session_harness.h"

#include "features/knowledge_base/editor/editor_shortcuts.h"
#include "features/knowledge_base/models/block_factory.h"
#include "features/knowledge_base/models/block_mutations.h"
#include "features/knowledge_base/models/block_path.h"
#include "features/knowledge_base/models/divider_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/table_block.h"

#include "core/attachments/image_ingest.h"

#include <QBuffer>
#include <QCoroTask>
#include <QCoroTimer>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

using namespace quelta;
using namespace quelta::test;
using namespace Qt::StringLiterals;

namespace {

// --- Small pages. Block ids are short names so that pages read like outlines.

BlockPtr para(const QString& id, const QString& text, TextBlockType type = TextBlockType::paragraph,
              TextMarks marks = {}) {
  // The check flag is fixed to false here, so a ticked item has to be built by hand, as the "a
  // check flag" row does.
  return std::make_shared<const TextBlock>(text, type, false, std::move(marks), id);
}

BlockPtr toggleOf(const QString& id, const QString& title, BlockList children, bool expanded = true) {
  return std::make_shared<const ToggleBlock>(std::move(children), expanded, title, id);
}

// Column ids are the container's id followed by the index, so "K" with two lists gives K0 and K1.
// Cols() writes the same ids into the expected JSON, so the two must change together.
BlockPtr columnsOf(const QString& id, QList<BlockList> lists) {
  ColumnList columns;
  for (qsizetype i = 0; i < lists.size(); ++i) {
    columns.append(std::make_shared<const LayoutColumn>(lists[i], 1.0, id + QString::number(i)));
  }
  return std::make_shared<const ColumnContainerBlock>(std::move(columns), id);
}

// Every block id of a list, nested ones too, depth first.
QStringList idsOf(const BlockList& blocks) {
  // Only blocks are listed. A column has an id as well, but childListsOf yields the lists inside
  // the columns, so K0 and K1 do not appear.
  QStringList ids;
  for (const BlockPtr& block : blocks) {
    ids.append(block->id);
    for (const BlockList& list : childListsOf(block)) {
      ids += idsOf(list);
    }
  }
  return ids;
}

// Builds a fixture by name, so that a data row or an "adopt" step can refer to a page in plain
// text. The ids are repeated in the expected JSON, so renaming one here breaks the rows that use
// the page.
EditorDocument page(const QString& name) {
  if (name == u"abc") {
    return EditorDocument({para(u"A"_s, u"alpha"_s), para(u"B"_s, u"beta"_s), para(u"C"_s, u"gamma"_s)});
  }
  // The mark covers 0 to 4, the word "bold" in "bold text", so that a split at 2 cuts through it.
  if (name == u"marked") {
    return EditorDocument({para(u"A"_s, u"alpha"_s), para(u"B"_s, u"bold text"_s, TextBlockType::paragraph,
                                                          {{0, 4, TextMarkType::bold, std::nullopt}})});
  }
  if (name == u"heading") {
    return EditorDocument({para(u"H"_s, u"HelloWorld"_s, TextBlockType::heading1), para(u"P"_s, u"tail"_s)});
  }
  if (name == u"empty-heading") {
    return EditorDocument({para(u"H"_s, QString(), TextBlockType::heading1), para(u"P"_s, u"tail"_s)});
  }
  if (name == u"first-heading") {
    return EditorDocument({para(u"H"_s, u"Head"_s, TextBlockType::heading2), para(u"P"_s, u"tail"_s)});
  }
  if (name == u"divided") {
    return EditorDocument(
        {para(u"A"_s, u"alpha"_s), std::make_shared<const DividerBlock>(u"D"_s), para(u"B"_s, u"beta"_s)});
  }
  if (name == u"toggle") {
    return EditorDocument(
        {toggleOf(u"T"_s, u"Tt"_s, {para(u"X"_s, u"x1"_s), para(u"Y"_s, u"y1"_s)}), para(u"P"_s, u"end"_s)});
  }
  if (name == u"columns") {
    return EditorDocument(
        {columnsOf(u"K"_s, {{para(u"L"_s, u"left"_s)}, {para(u"R"_s, u"right"_s), para(u"S"_s, u"more"_s)}}),
         para(u"P"_s, u"end"_s)});
  }
  // Ends in a block without text, which makes the session add a paragraph after it on loading.
  if (name == u"image-last") {
    return EditorDocument(
        {para(u"A"_s, u"alpha"_s), std::make_shared<const ImageBlock>(u"aa"_s, QString(), 1.0, u"I"_s)});
  }
  // Shares the id B with "abc", so a live B survives the adoption, and ends in a divider, so the
  // adopted page needs a new paragraph at its end.
  if (name == u"foreign") {
    return EditorDocument({para(u"B"_s, u"remote beta"_s), para(u"F"_s, u"new"_s),
                           std::make_shared<const DividerBlock>(u"G"_s)});
  }
  if (name == u"single") {
    return EditorDocument({para(u"A"_s, u""_s)});
  }
  // A mistyped name aborts the whole run at once instead of testing some other page.
  qFatal("no page %s", qPrintable(name));
}

// --- The expected pages, as the page's JSON text.
QString js(const QString& text) {
  // Backslashes have to be doubled before quotes are escaped: the other way round, the backslash
  // put before a quote would itself be doubled. Control characters are left as they are, so
  // expected texts must not contain line breaks.
  QString out = text;
  out.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
  return u"\""_s + out + u"\""_s;
}
// The page is compared as text, so the order of the keys matters. `rest` is put in unchanged after
// the block type and must bring its own leading comma, for example ,"marks":[...].
QString P(QAnyStringView id, QAnyStringView text, const QString& type = u"paragraph"_s,
          const QString& rest = {}) {
  return u"{\"type\":\"text\",\"id\":"_s + js(id.toString()) + u",\"text\":"_s + js(text.toString()) +
         u",\"blockType\":"_s + js(type) + rest + u"}"_s;
}
QString Div(QAnyStringView id) {
  return u"{\"type\":\"divider\",\"id\":"_s + js(id.toString()) + u"}"_s;
}
// A fresh table is two by two with empty cells. The widths are spelled 160.0 because the
// comparison is one of text, not of numbers.
QString Tbl(QAnyStringView id) {
  return u"{\"type\":\"table\",\"id\":"_s + js(id.toString()) +
         u",\"cells\":[[\"\",\"\"],[\"\",\"\"]],\"columnWidths\":[160.0,160.0],\"hasHeaderRow\":false,"
         u"\"hasHeaderColumn\":false}"_s;
}
// The children are finished JSON objects, made by P, Tbl and the like; they are only joined here,
// not escaped again.
QString Tog(QAnyStringView id, QAnyStringView title, bool expanded, const QStringList& children) {
  return u"{\"type\":\"toggle\",\"id\":"_s + js(id.toString()) + u",\"title\":"_s + js(title.toString()) +
         u",\"expanded\":"_s + (expanded ? u"true"_s : u"false"_s) + u",\"children\":["_s +
         children.join(u',') + u"]}"_s;
}
// Fits columns built by columnsOf, whose ids follow from the container's. Columns made by a drop
// get ids of their own, so that row spells its JSON out.
QString Cols(QAnyStringView anyId, const QList<QStringList>& columns) {
  const QString id = anyId.toString();
  QStringList parts;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    parts.append(u"{\"id\":"_s + js(id + QString::number(i)) + u",\"widthRatio\":1.0,\"blocks\":["_s +
                 columns[i].join(u',') + u"]}"_s);
  }
  return u"{\"type\":\"column_container\",\"id\":"_s + js(id) + u",\"columns\":["_s + parts.join(u',') +
         u"]}"_s;
}
QString Img(QAnyStringView id, QAnyStringView attachment) {
  return u"{\"type\":\"image\",\"id\":"_s + js(id.toString()) + u",\"attachmentId\":"_s +
         js(attachment.toString()) + u",\"width\":1.0}"_s;
}
QString blocksOf(const QStringList& blocks) {
  return u"["_s + blocks.join(u',') + u"]"_s;
}

// An unknown name gives nullopt. The steps dereference the result straight away, so a script has
// to use one of these six names.
std::optional<InsertBlockType> insertKind(const QString& name) {
  static const QHash<QString, InsertBlockType> kinds{
      {u"table"_s, InsertBlockType::table},   {u"divider"_s, InsertBlockType::divider},
      {u"toggle"_s, InsertBlockType::toggle}, {u"code"_s, InsertBlockType::code},
      {u"image"_s, InsertBlockType::image},   {u"subpage"_s, InsertBlockType::subPage}};
  return kinds.contains(name) ? std::optional(kinds.value(name)) : std::nullopt;
}

// Steps are split at spaces and scripts at semicolons and then trimmed, so a typed space or line
// break would be lost if written plainly. "type \s" survives the splitting as one word and becomes
// a single space here.
QString unescaped(QString text) {
  return text.replace(u"\\r"_s, u"\r"_s).replace(u"\\n"_s, u"\n"_s).replace(u"\\s"_s, u" "_s);
}

// Runs one user-level step on the rig, then a frame, then the invariant checks. Steps:
//   live ID CARET | caret N | type TEXT | enter | bs | insert KIND | slash KIND | togglebs ID |
//   toggleenter ID | titlebs | titletype TEXT | showtitle | delete ID | move FROM TO |
//   drop DRAGGED TARGET before|after | adopt PAGE | tick | undo | redo
// (TEXT: \n, \r and \s stand for a line feed, a carriage return and a space.)
struct Driver {
  // The rig is borrowed and must outlive the driver.
  EditorRig& rig;
  // Kept from one step to the next, because what the invariant check may accept depends on how the
  // page came to its present state.
  InvariantOptions options;

  void step(const QString& line) {
    // Empty parts are dropped, so several spaces in a row inside typed text come out as one when
    // the words are joined again.
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    // value(0) gives an empty string for a blank line, which then ends as an unknown step instead
    // of reading past the list.
    const QString op = words.value(0);
    BlockEditorSession& s = rig.s();
    if (op == u"live") {
      s.activateBlock(words[1], words[2].toInt());
    } else if (op == u"caret") {
      // Needs a live controller, so a script has to make a block live before it moves the caret or
      // types.
      rig.live()->setCaret(words[1].toInt());
    } else if (op == u"type") {
      typeInto(*rig.live(), unescaped(words.mid(1).join(u' ')));
    } else if (op == u"enter") {
      typeInto(*rig.live(), u"\n"_s);
    } else if (op == u"bs") {
      backspaceAtStartOf(*rig.live());
    } else if (op == u"insert") {
      // Despite its name the call inserts at the remembered caret: "live H 5; insert table" puts
      // the table between "Hello" and "World".
      s.insertBlockAtEnd(*insertKind(words[1]));
    } else if (op == u"slash") {
      // The controller and the id are taken before anything is typed, so that the rest of the step
      // works on the block the user started in.
      BlockTextEditingController* live = rig.live();
      const QString id = *s.liveBlockId();
      typeInto(*live, u"/"_s);
      // Empties the whole block, not just the slash. "live L 4; slash toggle" therefore leaves L
      // empty, although "left" stood there before.
      live->setLogical(QString());
      // A block found in the top-level list takes the ordinary insertion; -1 means that it sits in
      // a toggle or a column, where its container has to take the new block.
      if (s.indexOfBlock(id) != -1) {
        s.insertBlockAtEnd(*insertKind(words[1]));
      } else {
        s.insertContainerChild(id, *insertKind(words[1]));
      }
    } else if (op == u"togglebs") {
      backspaceAtStartOf(*s.toggleTitleControllerFor(words[1]));
    } else if (op == u"toggleenter") {
      BlockTextEditingController* title = s.toggleTitleControllerFor(words[1]);
      // Enter is meant for the end of the title, wherever its caret was left: for "Tt" that is 2.
      title->setCaret(int(title->logicalText().size()));
      typeInto(*title, u"\n"_s);
    } else if (op == u"titlebs") {
      backspaceAtStartOf(s.titleController());
    } else if (op == u"titletype") {
      typeInto(s.titleController(), unescaped(words.mid(1).join(u' ')));
    } else if (op == u"showtitle") {
      s.showPageTitleFromSlash();
    } else if (op == u"delete") {
      s.removeBlock(words[1]);
      // After a deletion the page must end in a text block again, so the exemption granted by a
      // move or a drop is withdrawn.
      options.lastMayBeAnyKind = false;
    } else if (op == u"move") {
      // The new document is computed outside the session and handed over whole. Both indices count
      // in the page before the move, so "move 0 3" takes the first of three blocks to the end.
      s.applyStructuralDocument(BlockMutations::moveBlock(s.document(), words[1].toInt(), words[2].toInt()));
      // A move can leave a divider, a table or the like at the end of the page, and the check has
      // to accept that until a later step restores the rule.
      options.lastMayBeAnyKind = true;
    } else if (op == u"drop") {
      // Both words are top-level indices, dragged block first; the last word picks the side of the
      // target on which the dragged block gets its column.
      s.applyStructuralDocument(BlockTree::createColumns(s.document(), BlockPath(words[1].toInt()),
                                                         BlockPath(words[2].toInt()), words[3] == u"before"));
      options.lastMayBeAnyKind = true;
    } else if (op == u"adopt") {
      // Only the serialized text is passed on, so the page arrives as content from elsewhere and
      // not as a hand-out of this editor.
      s.receiveContent(PageContent::ofDocument(page(words[1]), 0).text());
      options.adopted = true;
      options.lastMayBeAnyKind = false;
    } else if (op == u"tick") {
      // Fires the history timer by hand, so a script decides where the pause in the typing lies
      // and no test has to wait for it.
      rig.timer->fire();
    } else if (op == u"undo") {
      s.undo();
    } else if (op == u"redo") {
      s.redo();
    } else {
      // QFAIL only leaves this function, before any frame is run. Callers have to ask
      // QTest::currentTestFailed() to learn of it.
      QFAIL(qPrintable(u"unknown step "_s + line));
    }
    // An adopted page is not on the undo stack until the next step puts it there.
    if (options.adopted && s.history().topIs(s.document())) {
      // Once the history's top is the current page, the usual rule holds again and the exemption
      // ends.
      options.adopted = false;
    }
    // The second frame covers work that the first one leaves for the next, so the check sees a
    // settled page.
    s.runFrame();
    s.runFrame();
    const QStringList faults = invariantFaults(s, options);
    // The message names the step, which is what identifies the failure in a long script. Like
    // QFAIL, a failed check returns from step() alone.
    QVERIFY2(faults.isEmpty(), qPrintable(line + u": "_s + faults.join(u"; "_s)));
  }

  // Stops at the first failed step, since later ones would run on a page that is already wrong and
  // bury the first message.
  void run(const QString& script) {
    for (const QString& line : script.split(u';', Qt::SkipEmptyParts)) {
      step(line.trimmed());
      if (QTest::currentTestFailed()) {
        return;
      }
    }
  }
};

// Hands out whatever the test has put into its two fields. `files` left at nullopt stands for a
// clipboard without a file list, which differs from an empty list.
class FakeClipboard final : public EditorClipboard {
 public:
  QImage image() const override { return picture; }
  std::optional<QStringList> copiedFilePaths() const override { return files; }

  QImage picture;
  std::optional<QStringList> files;
};

// Two by two pixels in a fixed colour, so that encoding it again gives the same bytes to compare
// with.
QImage redSquare() {
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  return image;
}

// Expected bytes are made here with Qt's own PNG writer, so they can be compared byte for byte
// with what reached the store.
QByteArray pngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Mime data as the platform's clipboard hands an image over: its bytes in the type it is offered in, and
// an image decoded from them when one is asked for (counted: that decoding is what takes the time).
class OfferedImageMime final : public QMimeData {
 public:
  OfferedImageMime(QString type, QByteArray bytes) : type_(std::move(type)), bytes_(std::move(bytes)) {}
  QStringList formats() const override { return {type_, u"application/x-qt-image"_s}; }
  // Answered from the list of formats, so asking for a format does not count as a decoding.
  bool hasFormat(const QString& type) const override { return formats().contains(type); }
  // Mutable because retrieveData is const, yet has to count.
  mutable int decodes = 0;

 protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    // The encoded bytes are handed over as they are, without a decoding.
    if (type == type_) {
      return bytes_;
    }
    if (type == u"application/x-qt-image"_s) {
      ++decodes;
      return QImage::fromData(bytes_);
    }
    // An invalid variant tells QMimeData that there is nothing of this type.
    return {};
  }

 private:
  QString type_;
  QByteArray bytes_;
};

// A store that answers when told to.
class FakeStore final : public AttachmentWriter {
 public:
  // Suspends after noting the bytes, so a test can see that the store was asked and act before the
  // answer comes. The outcome is chosen on resumption, from `failure` as it stands then.
  QCoro::Task<QString> put(QByteArray bytes) override {
    received.append(bytes);
    QTimer gate;
    gate.setSingleShot(true);
    // An hour is longer than a test runs, so in practice only answer() lets the coroutine go on.
    gate.start(std::chrono::hours(1));
    // The timer lives in the coroutine's frame, so the pointer is valid only while put is
    // suspended. It is cleared right after the wait, before the frame can go.
    waiting = &gate;
    co_await gate;
    waiting = nullptr;
    if (failure) {
      throw ImageIngestException::of(*failure);
    }
    // Numbered by how many puts have been received, so the first image of a test becomes "hash-1".
    co_return u"hash-"_s + QString::number(received.size());
  }
  // Lets the waiting put go on.
  void answer() {
    // Does nothing when no put is waiting, so tests may call it even where the paste ended before
    // the store was asked.
    if (waiting != nullptr) {
      // Restarting with zero makes the timer fire from the event loop. The paste therefore goes on
      // during a later wait, not inside this call.
      waiting->start(0);
    }
  }

  // Gets an entry for refused images too, since the bytes are noted before the failure is thrown.
  QList<QByteArray> received;
  std::optional<ImageIngestFailure> failure;
  QTimer* waiting = nullptr;
};

}  // namespace

// Qt Test runs each test once for every row of the _data slot of the same name. The class has no
// members, so tests share nothing and each sets up its own session.
class TestBlockEditorSession : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void editSequences_data();
  void editSequences();
  void randomSequencesKeepThePageSound_data();
  void randomSequencesKeepThePageSound();
  void history_data();
  void history();
  void undoAllGivesTheOpeningTextBack();
  void firstChangeWalkFocusesWhatTheStepChanged_data();
  void firstChangeWalkFocusesWhatTheStepChanged();
  void loadAndIncomingContent();
  void repeatedIdsAreRenewedWhenAPageIsReadOrAdopted_data();
  void repeatedIdsAreRenewedWhenAPageIsReadOrAdopted();
  void registryKeepsControllersPerBlock();
  void toggleTitleFollowsItsBlockAcrossFrames();
  void nearestRowOnAFakeGeometry_data();
  void nearestRowOnAFakeGeometry();
  void arrowNavigationSkipsOtherBlocks();
  void titleRules();
  void insertionEdgeCases();
  void callbacksOfBlocksThatWentDoNothing();
  void toggleCollapseRescuesTheFocus();
  void shortcutDecision_data();
  void shortcutDecision();
  void handleHeights_data();
  void handleHeights();
  void clipboardPaste_data();
  void clipboardPaste();
  void pasteOfAGoneEditorTouchesNothing();
  void pasteOfMimeData_data();
  void pasteOfMimeData();
};

// Ids such as "#1" stand for ids made by the editor while the script ran; they are numbered in the
// order in which they first occur in the page. The last two columns are the live block and its
// caret after the script.
void TestBlockEditorSession::editSequences_data() {
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<QString>("script");
  QTest::addColumn<QString>("blocks");
  QTest::addColumn<QString>("live");
  QTest::addColumn<int>("caret");

  // "beta" is cut at 2 and XY goes in between, so the caret ends at 2 + 2 = 4.
  QTest::newRow("typing in the middle")
      << u"abc"_s << u"live B 2; type XY"_s << blocksOf({P("A", "alpha"), P("B", "beXYta"), P("C", "gamma")})
      << u"B"_s << 4;
  // The id stays with the part after the caret. The text above moves into a new block, and the
  // live block is still A, now empty with its caret at 0.
  QTest::newRow("Enter at the end keeps the id below")
      << u"abc"_s << u"live A 5; enter"_s
      << blocksOf({P("#1", "alpha"), P("A", ""), P("B", "beta"), P("C", "gamma")}) << u"A"_s << 0;
  // The bold range 0 to 4 is cut at 2. The upper block keeps 0 to 2, and the rest, 2 to 4, is
  // shifted back by 2 and becomes 0 to 2 in "ld text".
  QTest::newRow("Enter in the middle of marked text")
      << u"marked"_s << u"live B 2; enter"_s
      << blocksOf(
             {P("A", "alpha"),
              P("#1", "bo", u"paragraph"_s, u",\"marks\":[{\"start\":0,\"end\":2,\"type\":\"bold\"}]"_s),
              P("B", "ld text", u"paragraph"_s, u",\"marks\":[{\"start\":0,\"end\":2,\"type\":\"bold\"}]"_s)})
      << u"B"_s << 0;
  QTest::newRow("paste of CRLF and lone CR lines")
      << u"abc"_s << u"live B 2; type 1\\r\\n2\\r3"_s
      << blocksOf({P("A", "alpha"), P("#1", "be1"), P("#2", "2"), P("B", "3ta"), P("C", "gamma")}) << u"B"_s
      << 1;
  // The lower block's id survives the join. The caret stays at the seam, which is the length of
  // "alpha", 5.
  QTest::newRow("Backspace joins with the block above")
      << u"abc"_s << u"live B 0; bs"_s << blocksOf({P("B", "alphabeta"), P("C", "gamma")}) << u"B"_s << 5;
  // There is no text above to join with, so the divider goes and the caret does not move.
  QTest::newRow("Backspace after a divider removes it")
      << u"divided"_s << u"live B 0; bs"_s << blocksOf({P("A", "alpha"), P("B", "beta")}) << u"B"_s << 0;
  // Enter leaves an empty C below "gamma". The dashes turn it into a divider with a new paragraph
  // after it, so neither has the id C any more.
  QTest::newRow("three dashes become a divider")
      << u"abc"_s << u"live C 5; enter; type ---"_s
      << blocksOf({P("A", "alpha"), P("B", "beta"), P("#1", "gamma"), Div("#2"), P("#3", "")}) << u"#3"_s
      << 0;
  QTest::newRow("three dashes stay text in a heading")
      << u"empty-heading"_s << u"live H 0; type ---"_s
      << blocksOf({P("H", "---", u"heading1"_s), P("P", "tail")}) << u"H"_s << 3;
  // The split at 5 gives "Hello" and "World". Both halves come out as plain paragraphs with new
  // ids; the heading's type and id are gone.
  QTest::newRow("insert at the remembered caret splits a heading")
      << u"heading"_s << u"live H 5; insert table"_s
      << blocksOf({P("#1", "Hello"), Tbl("#2"), P("#3", "World"), P("P", "tail")}) << u"#3"_s << 0;
  // The empty paragraph is replaced, not kept above the table, and a new one follows so that there
  // is a place to type.
  QTest::newRow("slash table in the last empty paragraph")
      << u"single"_s << u"live A 0; slash table"_s << blocksOf({Tbl("#1"), P("#2", "")}) << u"#2"_s << 0;
  // Enter moves "x1" into a new block and leaves X empty; the table takes the place of X inside
  // the toggle. The caret then goes to the last top-level text block, "end", at 3.
  QTest::newRow("slash table in a toggle child replaces it")
      << u"toggle"_s << u"live X 2; enter; slash table"_s
      << blocksOf({Tog("T", "Tt", true, {P("#1", "x1"), Tbl("#2"), P("Y", "y1")}), P("P", "end")}) << u"P"_s
      << 3;
  // Nothing is inserted, yet L ends empty, because the slash step clears the text before it asks
  // for the toggle.
  QTest::newRow("slash toggle inside a column is refused")
      << u"columns"_s << u"live L 4; slash toggle"_s
      << blocksOf({Cols("K", {{P("L", "")}, {P("R", "right"), P("S", "more")}}), P("P", "end")}) << u"L"_s
      << 0;
  // The new child is put first and made live at once, so the z typed next lands in it.
  QTest::newRow("Enter in a toggle title opens it with a first child")
      << u"toggle"_s << u"toggleenter T; type z"_s
      << blocksOf({Tog("T", "Tt", true, {P("#1", "z"), P("X", "x1"), P("Y", "y1")}), P("P", "end")})
      << u"#1"_s << 1;
  // The title becomes a paragraph with a new id, and the children move up to the page's top level
  // behind it.
  QTest::newRow("Backspace at a toggle title lifts its children")
      << u"toggle"_s << u"togglebs T"_s
      << blocksOf({P("#1", "Tt"), P("X", "x1"), P("Y", "y1"), P("P", "end")}) << u"#1"_s << 0;
  // The block's text goes into the page title and the block leaves the page. Undo brings the block
  // back, but the caret is in the last text block then, at the end of "gamma".
  QTest::newRow("first block into the title, then undo")
      << u"abc"_s << u"live A 0; bs; undo"_s << blocksOf({P("A", "alpha"), P("B", "beta"), P("C", "gamma")})
      << u"C"_s << 5;
  // The first Backspace only removes the heading type; the second one joins the text with the
  // title.
  QTest::newRow("a first heading becomes a paragraph, then goes into the title")
      << u"first-heading"_s << u"live H 0; bs; bs"_s << blocksOf({P("P", "tail")}) << u"P"_s << 4;
  // Without L its column is empty, so the container goes and the other column's blocks move up to
  // the page. The caret was in the last block from the start and stays there.
  QTest::newRow("delete by id inside a column dissolves it")
      << u"columns"_s << u"delete L"_s << blocksOf({P("R", "right"), P("S", "more"), P("P", "end")}) << u"P"_s
      << 3;
  // A page never ends up without blocks here: a paragraph with a new id replaces the one that was
  // deleted.
  QTest::newRow("deleting the last block leaves an empty paragraph")
      << u"single"_s << u"delete A"_s << blocksOf({P("#1", "")}) << u"#1"_s << 0;
  // The live block is still C after the move, although A is the last block by then. Focus follows
  // the id, not the position.
  QTest::newRow("a move, then undo and redo")
      << u"abc"_s << u"move 0 3; undo; redo"_s << blocksOf({P("B", "beta"), P("C", "gamma"), P("A", "alpha")})
      << u"C"_s << 5;
  // Block 2 is dropped on the left of block 0, so C gets the first column and A the second. The
  // container and both columns have new ids.
  QTest::newRow("an edge drop makes columns")
      << u"abc"_s << u"drop 2 0 before"_s
      << blocksOf(
             {u"{\"type\":\"column_container\",\"id\":\"#1\",\"columns\":[{\"id\":\"#2\",\"widthRatio\":1.0,"
              u"\"blocks\":["_s +
                  P("C", "gamma") + u"]},{\"id\":\"#3\",\"widthRatio\":1.0,\"blocks\":["_s + P("A", "alpha") +
                  u"]}]}"_s,
              P("B", "beta")})
      << u"C"_s << 5;
  // "remote " is seven characters put in front of the live text, and the caret lands behind that
  // changed stretch, at 7. The closing divider brings a new paragraph after it.
  QTest::newRow("an adopted page keeps the live block, undo goes back")
      << u"abc"_s << u"live B 4; adopt foreign"_s
      << blocksOf({P("B", "remote beta"), P("F", "new"), Div("G"), P("#1", "")}) << u"B"_s << 7;
  // An adoption is no step in the history, so undo returns to the page on top of the stack and not
  // to the one below. The stretch in front of "beta" is gone again, which puts the caret at 0.
  QTest::newRow("undo after adoption returns to the history's top")
      << u"abc"_s << u"live B 4; adopt foreign; undo"_s
      << blocksOf({P("A", "alpha"), P("B", "beta"), P("C", "gamma")}) << u"B"_s << 0;
  // The tick makes the typing a step and Enter makes another, so it takes two undos to get back to
  // "alpha".
  QTest::newRow("typing, timer, Enter, two undos")
      << u"abc"_s << u"live A 5; type !; tick; enter; undo; undo"_s
      << blocksOf({P("A", "alpha"), P("B", "beta"), P("C", "gamma")}) << u"A"_s << 5;
  // Enter pushes the pending typing before its own change. One undo therefore takes back only
  // Enter and leaves "alpha!" with the caret at 6.
  QTest::newRow("typing within 800 ms then Enter: the typing is a step of its own")
      << u"abc"_s << u"live A 5; type !; enter; undo"_s
      << blocksOf({P("A", "alpha!"), P("B", "beta"), P("C", "gamma")}) << u"A"_s << 6;
  // The typing after the undo opens a new course of history. Redo must not bring "alpha1" back
  // over it.
  QTest::newRow("typing after an undo, then redo within 800 ms keeps the typing")
      << u"abc"_s << u"live A 5; type 1; tick; undo; type 2; redo"_s
      << blocksOf({P("A", "alpha2"), P("B", "beta"), P("C", "gamma")}) << u"A"_s << 6;
}

// Runs one script and compares page, live block and caret.
void TestBlockEditorSession::editSequences() {
  QFETCH(QString, fixture);
  QFETCH(QString, script);
  QFETCH(QString, blocks);
  QFETCH(QString, live);
  QFETCH(int, caret);

  EditorRig rig(page(fixture));
  Driver driver{rig, {}};
  // Checked before the script as well, so that a fault of the fixture is not blamed on the first
  // step.
  QVERIFY(invariantFaults(rig.s()).isEmpty());
  driver.run(script);
  // A failure inside the driver does not end this function by itself, and comparing after it would
  // only add noise.
  if (QTest::currentTestFailed()) {
    return;
  }
  QCOMPARE(blocksJson(rig.s().document()), blocks);
  // The live id is compared through the same renaming as the page.
  const QString liveId = *rig.s().liveBlockId();
  // The live id is appended behind the page, so an id made by the editor gets the same number in
  // both places. The last field after the bar is the renamed id, even if a text of the page
  // contains a bar.
  const QString renamed =
      withStableIds(BlockSerializer::serialize(rig.s().document()) + u"|"_s + liveId).section(u'|', -1);
  QCOMPARE(renamed, live);
  QVERIFY(rig.live() != nullptr);
  QCOMPARE(rig.live()->logicalCaret(), caret);
}

namespace {

// One random user-level step that fits the page as it is now.
QString randomStep(QRandomGenerator& random, BlockEditorSession& s) {
  // The choices all come from `random` and the page's state, so a seed repeats its sequence.
  // Adding or reordering a draw changes the sequences of the seeds from that point on.
  const BlockList& blocks = s.document().blocks();
  QStringList textIds;
  QStringList toggleIds;
  QStringList anyIds;
  // ownedTexts also lists toggle titles under their toggle's id. Those are dropped here, because
  // the "live" step needs a text block.
  for (const OwnedText& owned : ownedTexts(blocks)) {
    const std::optional<BlockPath> path = BlockTree::pathOf(s.document(), owned.id);
    const BlockPtr block = BlockTree::blockAt(s.document(), *path);
    if (block->kind() == BlockKind::text) {
      textIds.append(owned.id);
    }
  }
  // Just the top level: deletions and toggle steps are drawn from these ids, while the text ids
  // above include nested blocks.
  for (const BlockPtr& block : blocks) {
    anyIds.append(block->id);
    if (block->kind() == BlockKind::toggle) {
      toggleIds.append(block->id);
    }
  }
  // The list must not be empty. The toggle and text lists are checked before use; the list of all
  // ids relies on the page keeping at least one block.
  const auto pick = [&](const QStringList& list) { return list[random.bounded(int(list.size()))]; };
  static const QStringList kinds{u"table"_s, u"divider"_s, u"toggle"_s, u"code"_s, u"image"_s, u"subpage"_s};
  // Chosen for their effects: dashes can become a divider, and the strings with breaks split a
  // block at LF, CRLF and lone CR. The space is escaped because a plain one would be lost in the
  // step line.
  static const QStringList typed{u"a"_s, u"xyz"_s, u"---"_s, u"1\\n2"_s, u"p\\r\\nq\\rr"_s, u"\\s"_s};
  // One roll decides, tested against rising limits. A branch whose condition does not hold lets
  // the roll fall through to the next fitting one: a 20 without a live text block passes typing,
  // Enter, Backspace and slash, and becomes an insert.
  const int roll = random.bounded(100);
  // The live id is checked against the page, so typing is not drawn for a block that cannot take
  // it.
  const bool liveIsText = s.liveBlockId() && textIds.contains(*s.liveBlockId());
  if (roll < 14 && !textIds.isEmpty()) {
    const QString id = pick(textIds);
    // Carets from 0 to 7 are drawn without looking at the text's length, so positions beyond the
    // end are tried too.
    return u"live "_s + id + u' ' + QString::number(random.bounded(8));
  }
  if (roll < 34 && liveIsText) {
    return u"type "_s + pick(typed);
  }
  if (roll < 40 && liveIsText) {
    return u"enter"_s;
  }
  if (roll < 46 && liveIsText) {
    return u"bs"_s;
  }
  if (roll < 52 && liveIsText) {
    return u"slash "_s + pick(kinds);
  }
  if (roll < 56) {
    return u"insert "_s + pick(kinds);
  }
  if (roll < 59 && !toggleIds.isEmpty()) {
    return (random.bounded(2) == 0 ? u"toggleenter "_s : u"togglebs "_s) + pick(toggleIds);
  }
  if (roll < 61) {
    // Picks the title step that can have an effect: Backspace while the title is shown, showing it
    // while it is hidden.
    return s.document().showTitle() ? u"titlebs"_s : u"showtitle"_s;
  }
  if (roll < 66) {
    return u"delete "_s + pick(anyIds);
  }
  if (roll < 69) {
    // The source is an existing index, while the target may also equal the number of blocks, which
    // means behind the last one.
    return u"move "_s + QString::number(random.bounded(int(blocks.size()))) + u' ' +
           QString::number(random.bounded(int(blocks.size()) + 1));
  }
  if (roll < 71 && blocks.size() >= 2) {
    const int a = random.bounded(int(blocks.size()));
    const int b = random.bounded(int(blocks.size()));
    // Toggles are never dropped into columns, nor columns into columns.
    if (a != b && blocks[a]->kind() != BlockKind::toggle && blocks[b]->kind() != BlockKind::toggle &&
        blocks[a]->kind() != BlockKind::columnContainer) {
      // When the two blocks do not suit a drop, the roll of 69 or 70 falls through and becomes an
      // adoption.
      return u"drop "_s + QString::number(a) + u' ' + QString::number(b) +
             (random.bounded(2) ? u" before"_s : u" after"_s);
    }
  }
  if (roll < 73) {
    // No condition guards this branch, nor the ones after it, so a step is returned for each roll.
    return u"adopt foreign"_s;
  }
  if (roll < 82) {
    return u"tick"_s;
  }
  if (roll < 93) {
    return u"undo"_s;
  }
  return u"redo"_s;
}

}  // namespace

void TestBlockEditorSession::randomSequencesKeepThePageSound_data() {
  QTest::addColumn<quint32>("seed");
  QTest::addColumn<QString>("fixture");
  for (quint32 seed : {1U, 2U, 3U, 5U, 8U, 13U}) {
    // The fixture follows from the seed: 3 gives "abc", 1 and 13 give "toggle", and 2, 5 and 8
    // give "columns".
    QTest::addRow("seed %u", seed) << seed << QStringList{u"abc"_s, u"toggle"_s, u"columns"_s}[seed % 3];
  }
}

// There is no expected page for a random run. What is tested is the invariant check that
// driver.step makes after each of the 500 steps.
void TestBlockEditorSession::randomSequencesKeepThePageSound() {
  QFETCH(quint32, seed);
  QFETCH(QString, fixture);
  QRandomGenerator random(seed);
  EditorRig rig(page(fixture));
  Driver driver{rig, {}};
  for (int i = 0; i < 500; ++i) {
    // The line is drawn from the page as the previous step left it, so it cannot be prepared in
    // advance.
    const QString line = randomStep(random, rig.s());
    driver.step(line);
    if (QTest::currentTestFailed()) {
      // Seed, index and line are enough to repeat the run up to the step that failed.
      qWarning("seed %u, step %d: %s", seed, i, qPrintable(line));
      return;
    }
  }
}

// Undoes a random run completely and redoes it, comparing the serialized page, ids included, at
// both ends.
void TestBlockEditorSession::undoAllGivesTheOpeningTextBack() {
  for (quint32 seed : {21U, 34U, 55U}) {
    QRandomGenerator random(seed);
    EditorRig rig(page(u"toggle"_s));
    Driver driver{rig, {}};
    const QString opening = BlockSerializer::serialize(rig.s().document());
    int taken = 0;
    // Forty steps fit into the fifty pages that the history keeps, so the opening page is not
    // pushed out and undo can still reach it.
    while (taken < 40) {
      const QString line = randomStep(random, rig.s());
      // No adoption (it is not a step) and no history moves of its own.
      if (line.startsWith(u"adopt") || line == u"undo" || line == u"redo") {
        // A skipped line is not counted, but it has used up random numbers, so the next draw
        // differs and the loop goes on.
        continue;
      }
      driver.step(line);
      QVERIFY(!QTest::currentTestFailed());
      ++taken;
    }
    // Puts typing that is still waiting for the timer on the stack, so the page taken as final is
    // one that redo can come back to.
    driver.step(u"tick"_s);
    const QString final = BlockSerializer::serialize(rig.s().document());
    // Sixty is more than there can be steps to take back. The surplus calls find nothing and have
    // to leave the page alone.
    for (int i = 0; i < 60; ++i) {
      rig.s().undo();
      rig.s().runFrame();
    }
    QCOMPARE(BlockSerializer::serialize(rig.s().document()), opening);
    for (int i = 0; i < 60; ++i) {
      rig.s().redo();
      rig.s().runFrame();
    }
    QCOMPARE(BlockSerializer::serialize(rig.s().document()), final);
    QVERIFY(invariantFaults(rig.s()).isEmpty());
  }
}

// The undo stack holds the current page as well, so a fresh page has size 1 and each step adds
// one. An undo moves one entry over to the redo stack.
void TestBlockEditorSession::history_data() {
  QTest::addColumn<QString>("script");
  QTest::addColumn<QString>("texts");
  QTest::addColumn<int>("undoSize");
  QTest::addColumn<int>("redoSize");

  QTest::newRow("fresh page: undo changes nothing") << u"undo"_s << u"alpha|beta|gamma"_s << 1 << 0;
  // The letters up to the pause are one step, so a single undo removes all three.
  QTest::newRow("three letters, a pause, undo")
      << u"live A 5; type xyz; tick; undo"_s << u"alpha|beta|gamma"_s << 1 << 1;
  QTest::newRow("... and redo brings them back")
      << u"live A 5; type xyz; tick; undo; redo"_s << u"alphaxyz|beta|gamma"_s << 2 << 0;
  // The undo first makes a step of the pending typing and then takes it back. When the timer fires
  // afterwards nothing is left to push, so the sizes stay at 1 and 1.
  QTest::newRow("undo within 800 ms, nothing pushed later")
      << u"live A 5; type xyz; undo; tick"_s << u"alpha|beta|gamma"_s << 1 << 1;
  // Typing and Enter are two steps on top of the opening page, 3 in all; two undos leave 1 and
  // move 2.
  QTest::newRow("typing then Enter: two undos to before the typing")
      << u"live A 5; type x; enter; undo; undo"_s << u"alpha|beta|gamma"_s << 1 << 2;
  // Three Enters make 4 entries. Three undos leave 1 and 3, two redos bring it to 3 and 1, and the
  // page shows two empty paragraphs after "alpha".
  QTest::newRow("three undos, two redos: the third stays")
      << u"live A 5; enter; enter; enter; undo; undo; undo; redo; redo"_s << u"alpha|||beta|gamma"_s << 3
      << 1;
  QString sixty = u"live A 5"_s;
  for (int i = 0; i < 60; ++i) {
    sixty += u"; enter"_s;
  }
  QString fortyNine = sixty;
  for (int i = 0; i < 49; ++i) {
    fortyNine += u"; undo"_s;
  }
  // Sixty Enters would give 61 entries with the opening page; the oldest are dropped until 50
  // remain. The null text says that the page itself is not compared.
  QTest::newRow("60 edits keep 50 steps") << sixty << QString() << 50 << 0;
  // From 50 entries, 49 undos leave 1 and put 49 on the redo stack. The extra undo has nothing to
  // go back to and changes neither.
  QTest::newRow("49 undos reach the oldest kept step, the 50th does nothing")
      << fortyNine + u"; undo"_s << QString() << 1 << 49;
  // After the undo the sizes are 1 and 1. Applying the very same document adds no entry but still
  // empties the redo stack.
  QTest::newRow("an edit that is the same snapshot still clears redo")
      << u"live A 5; enter; undo; same"_s << u"alpha|beta|gamma"_s << 1 << 0;
  // Redo first pushes the pending "alpha2", and that push empties the redo stack, so there is
  // nothing left to redo.
  QTest::newRow("redo while typing after an undo is pending keeps the typing")
      << u"live A 5; type 1; tick; undo; type 2; redo"_s << u"alpha2|beta|gamma"_s << 2 << 0;
  QTest::newRow("redo after the typing was pushed finds nothing either")
      << u"live A 5; type 1; tick; undo; type 2; tick; redo"_s << u"alpha2|beta|gamma"_s << 2 << 0;
}

void TestBlockEditorSession::history() {
  QFETCH(QString, script);
  QFETCH(QString, texts);
  QFETCH(int, undoSize);
  QFETCH(int, redoSize);

  EditorRig rig(page(u"abc"_s));
  Driver driver{rig, {}};
  for (const QString& line : script.split(u';', Qt::SkipEmptyParts)) {
    if (line.trimmed() == u"same") {
      // Handled here because Driver has no such step: the session's own document is given back to
      // it unchanged.
      rig.s().applyStructuralDocument(rig.s().document());
      continue;
    }
    driver.step(line.trimmed());
    QVERIFY(!QTest::currentTestFailed());
  }
  // Tests for null, not for empty: a default QString marks a row that does not state its texts.
  if (!texts.isNull()) {
    QStringList got;
    for (const BlockPtr& block : rig.s().document().blocks()) {
      // A block of another kind shows up as a question mark, so it cannot pass for an empty
      // paragraph.
      got.append(blockAs<TextBlock>(block) ? blockAs<TextBlock>(block)->text : u"?"_s);
    }
    QCOMPARE(got.join(u'|'), texts);
  }
  QCOMPARE(rig.s().history().undoStack().size(), undoSize);
  QCOMPARE(rig.s().history().redoStack().size(), redoSize);
  if (script.contains(u"type"_s)) {
    // Typing must have started the timer with the session's own delay. Rows without typing are
    // left out, as nothing need have been timed there.
    QCOMPARE(rig.timer->lastDelay, BlockEditorSession::kHistoryDelay);
  }
}

// Each row gives the page as opened and as edited, which differ in one place, and the focus that
// the undo has to set: "live ID", "cell ID ROW COLUMN", "toggle ID" or "none".
void TestBlockEditorSession::firstChangeWalkFocusesWhatTheStepChanged_data() {
  QTest::addColumn<EditorDocument>("opened");
  QTest::addColumn<EditorDocument>("edited");
  QTest::addColumn<QString>("focus");

  // The caller sets just the last cell, so two such tables differ at row 1, column 1, and the
  // three cells before it have to be passed over.
  const auto table = [](const QString& cell) {
    return std::make_shared<const TableBlock>(QList<QStringList>{{u"a"_s, u"b"_s}, {u"c"_s, cell}},
                                              QList<double>{160, 160}, false, false, u"TB"_s);
  };
  // A text block at the end takes the initial caret, so the expected focus is a different place
  // from where the session starts.
  const BlockPtr tail = para(u"P"_s, u"end"_s);
  QTest::newRow("a text block") << EditorDocument({para(u"A"_s, u"one"_s), tail})
                                << EditorDocument({para(u"A"_s, u"one!"_s), tail}) << u"live A"_s;
  // The text is equal on both sides, so the walk has to compare the flag too.
  QTest::newRow("a check flag") << EditorDocument({para(u"A"_s, u"one"_s, TextBlockType::checkbox), tail})
                                << EditorDocument(
                                       {std::make_shared<const TextBlock>(u"one"_s, TextBlockType::checkbox,
                                                                          true, TextMarks{}, u"A"_s),
                                        tail})
                                << u"live A"_s;
  QTest::newRow("the first changed table cell")
      << EditorDocument({table(u"d"_s), tail}) << EditorDocument({table(u"D"_s), tail}) << u"cell TB 1 1"_s;
  QTest::newRow("a toggle title") << EditorDocument({toggleOf(u"T"_s, u"old"_s, {}), tail})
                                  << EditorDocument({toggleOf(u"T"_s, u"new"_s, {}), tail}) << u"toggle T"_s;
  // The equal title must not end the search at the toggle; the difference lies in its child.
  QTest::newRow("a child of a toggle with an equal title")
      << EditorDocument({toggleOf(u"T"_s, u"t"_s, {para(u"X"_s, u"x"_s)}), tail})
      << EditorDocument({toggleOf(u"T"_s, u"t"_s, {para(u"X"_s, u"x2"_s)}), tail}) << u"live X"_s;
  QTest::newRow("a block in the second column")
      << EditorDocument({columnsOf(u"K"_s, {{para(u"L"_s, u"l"_s)}, {para(u"R"_s, u"r"_s)}}), tail})
      << EditorDocument({columnsOf(u"K"_s, {{para(u"L"_s, u"l"_s)}, {para(u"R"_s, u"r2"_s)}}), tail})
      << u"live R"_s;
  // Position by position the ids differ, N against A and then A against P, so no pair is compared
  // further, although A's text has changed as well.
  QTest::newRow("shifted ids are skipped")
      << EditorDocument({para(u"A"_s, u"one"_s), tail})
      << EditorDocument({para(u"N"_s, u"new"_s), para(u"A"_s, u"one!"_s), tail}) << u"none"_s;
}

void TestBlockEditorSession::firstChangeWalkFocusesWhatTheStepChanged() {
  QFETCH(EditorDocument, opened);
  QFETCH(EditorDocument, edited);
  QFETCH(QString, focus);

  EditorRig rig(opened);
  QString focusedCell;
  rig.s().onFocusTableCell = [&](const QString& id, qsizetype row, qsizetype column) {
    focusedCell = u"cell "_s + id + u' ' + QString::number(row) + u' ' + QString::number(column);
    // Stands in for a table view: it notes which cell was asked for and reports success.
    return true;
  };
  rig.s().runFrame();
  rig.s().applyStructuralDocument(edited);
  rig.s().runFrame();
  // Takes the focus away, so that whatever has it after the undo got it from the undo.
  rig.s().focusManager().focus(nullptr);
  const std::optional<QString> liveBefore = rig.s().liveBlockId();
  // Undo walks from the edited page back to the opened one.
  rig.s().undo();
  rig.s().runFrame();
  const EditorFocusNode* primary = rig.s().focusManager().primary();
  if (focus == u"none") {
    QCOMPARE(primary, nullptr);
    // The live block must stay what it was as well; an unchanged focus alone would not show a
    // silent switch.
    QCOMPARE(rig.s().liveBlockId(), liveBefore);
  } else if (focus.startsWith(u"live")) {
    QCOMPARE(primary, &rig.s().liveFocusNode());
    // Text blocks share one focus node, the live one, so the id has to be compared too to know
    // which block was meant.
    QCOMPARE(*rig.s().liveBlockId(), focus.section(u' ', 1));
  } else if (focus.startsWith(u"cell")) {
    QCOMPARE(focusedCell, focus);
  } else {
    // A toggle's title has a node of its own in the registry, filed under the toggle's id.
    QCOMPARE(primary, &rig.s().blocks().focusNode(focus.section(u' ', 1)));
  }
}

// Follows one session through loading, its own content coming back, changes from elsewhere and
// titles from elsewhere. The parts build on each other, so their order matters.
void TestBlockEditorSession::loadAndIncomingContent() {
  // A page ending in an image gets a place to type; the last text block is live.
  EditorRig rig(page(u"image-last"_s));
  BlockEditorSession& s = rig.s();
  // Two blocks from the fixture and the paragraph added after the image.
  QCOMPARE(s.document().blocks().size(), 3);
  QCOMPARE(s.document().blocks().last()->kind(), BlockKind::text);
  QCOMPARE(*s.liveBlockId(), s.document().blocks().last()->id);
  // The added paragraph belongs to the opening page and is not a step that could be undone.
  QCOMPARE(s.history().undoStack().size(), 1);
  QVERIFY(s.history().topIs(s.document()));

  // The editor's own hand-outs, also one that comes back late, change nothing.
  s.activateBlock(u"A"_s, 5);
  s.runFrame();
  typeInto(*rig.live(), u"1"_s);
  const EditorDocument first = *rig.handedOut;
  // Each hand-out carries a revision, by which the session can tell its own content when it
  // returns.
  const quint64 firstRevision = rig.lastRevision;
  typeInto(*rig.live(), u"2"_s);
  const EditorDocument second = *rig.handedOut;
  s.receiveContent(PageContent::ofDocument(second, rig.lastRevision));
  // The older hand-out arrives after the newer one. Taking it as a change would throw away the
  // "2".
  s.receiveContent(PageContent::ofDocument(first, firstRevision));
  s.runFrame();
  QVERIFY(s.document().isSameAs(second));
  QCOMPARE(rig.live()->logicalText(), u"alpha12"_s);
  QCOMPARE(rig.live()->logicalCaret(), 7);

  // A remote change reaches the live field even while it has focus (its node is not a registry node).
  QVERIFY(s.liveFocusNode().hasFocus());
  // The registry does not count A as focused, so a rule that spares focused registry entries would
  // not apply to it.
  QVERIFY(!s.blocks().isFocused(u"A"_s));
  const int handOuts = rig.handOuts;
  const EditorDocument remote({para(u"A"_s, u"alpha remote"_s), para(u"Z"_s, u"z"_s)});
  const PageContent remoteContent(BlockSerializer::serialize(remote));
  s.receiveContent(remoteContent);
  // The same content a second time must change nothing more.
  s.receiveContent(remoteContent);
  s.runFrame();
  QCOMPARE(rig.live()->logicalText(), u"alpha remote"_s);
  // Adopted content is not handed out again; otherwise two clients could keep sending each other
  // the same page.
  QCOMPARE(rig.handOuts, handOuts);
  QCOMPARE(s.history().undoStack().size(), 1);
  // The image's entry is gone with it; the live block stays.
  QCOMPARE(*s.liveBlockId(), u"A"_s);

  // A live block removed elsewhere gives way to the last top-level text block.
  s.receiveContent(BlockSerializer::serialize(EditorDocument({para(u"Q"_s, u"q"_s), para(u"R"_s, u"r"_s)})));
  s.runFrame();
  QCOMPARE(*s.liveBlockId(), u"R"_s);
  // The controller of a removed block is gone once the frame has run.
  QVERIFY(!s.blocks().contains(u"A"_s));

  // A toggle title being typed keeps its text when a remote change comes.
  EditorRig toggled(page(u"toggle"_s));
  BlockTextEditingController* title = toggled.s().toggleTitleControllerFor(u"T"_s);
  toggled.s().blocks().focusNode(u"T"_s).requestFocus();
  // The title's caret stands behind "Tt", so the typing makes "Ttyped".
  typeInto(*title, u"yped"_s);
  toggled.s().receiveContent(BlockSerializer::serialize(
      EditorDocument({toggleOf(u"T"_s, u"Remote"_s, {}), para(u"P"_s, u"end"_s)})));
  toggled.s().runFrame();
  QCOMPARE(title->logicalText(), u"Ttyped"_s);

  // A title from elsewhere waits while the title field has focus, and is not reported back.
  s.titleFocusNode().requestFocus();
  s.receiveTitle(u"Remote title"_s);
  // Still the old title, since replacing the text under the caret would disturb the typing.
  QCOMPARE(s.titleController().logicalText(), u"Title"_s);
  s.focusManager().focus(nullptr);
  s.receiveTitle(u"Other title"_s);
  QCOMPARE(s.titleController().logicalText(), u"Other title"_s);
  // None of the titles set from outside was reported as the user's own edit.
  QVERIFY(rig.titles.isEmpty());
}

// A page whose blocks repeat an id (another client, an older version, a backup) is edited under unique ids,
// whether it is opened or arrives while open; its stored text is written again only by the next edit.
void TestBlockEditorSession::repeatedIdsAreRenewedWhenAPageIsReadOrAdopted_data() {
  QTest::addColumn<bool>("adopted");
  QTest::newRow("opened") << false;
  QTest::newRow("adopted") << true;
}

void TestBlockEditorSession::repeatedIdsAreRenewedWhenAPageIsReadOrAdopted() {
  QFETCH(bool, adopted);
  // The id A occurs three times, once inside a toggle, so a search through the top level alone
  // would miss one.
  const QString stored =
      BlockSerializer::serialize(EditorDocument({para(u"A"_s, u"one"_s), para(u"A"_s, u"two"_s),
                                                 toggleOf(u"T"_s, u"t"_s, {para(u"A"_s, u"three"_s)})}));
  // Either the stored text is opened directly, or a page with unique ids is opened first and the
  // stored one arrives afterwards.
  EditorRig rig(adopted ? PageContent(BlockSerializer::serialize(page(u"abc"_s))) : PageContent(stored),
                u"Title"_s, u"page-1"_s);
  if (adopted) {
    rig.s().receiveContent(PageContent(stored));
    rig.s().runFrame();
  }
  // Renewing the ids is not an edit, so nothing is handed out for it.
  QCOMPARE(rig.handOuts, 0);
  const QStringList ids = idsOf(rig.s().document().blocks());
  // "one", "two", the toggle, "three" inside it and the paragraph that is added because the page
  // ends in a toggle.
  QCOMPARE(ids.size(), 5);  // the trailing paragraph included
  QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
  // The first block with a repeated id keeps it; the later ones are renewed.
  QCOMPARE(ids.first(), u"A"_s);

  // ids[1] is the renewed id of "two", with the caret at its end.
  rig.s().activateBlock(ids[1], 3);
  rig.s().runFrame();
  QVERIFY(rig.live() != nullptr);
  typeInto(*rig.live(), u"!"_s);
  QCOMPARE(rig.handOuts, 1);
  // The handed-out page carries the ids the session has used since reading it, so they are not
  // renewed a second time.
  QCOMPARE(idsOf(rig.handedOut->blocks()), ids);
  QCOMPARE(blockAs<TextBlock>(rig.handedOut->blocks()[1])->text, u"two!"_s);
  // With the repeated id still in place, an edit addressed by id could have reached this first
  // block instead.
  QCOMPARE(blockAs<TextBlock>(rig.handedOut->blocks()[0])->text, u"one"_s);
}

// Tests the registry of controllers and focus nodes on its own, without a session.
void TestBlockEditorSession::registryKeepsControllersPerBlock() {
  // Declared before the registry, which is given a reference to it and must be destroyed first.
  EditorFocusManager focus;
  QStringList gained;
  EditorBlockControllers blocks(focus, [&](const QString& id) { gained.append(id); });
  QStringList texts;
  QStringList newlines;
  const auto onText = [&](const QString& text, const TextMarks&) { texts.append(text); };
  const auto onNewline = [&](const QString& text) { newlines.append(text); };
  const TextMarks bold{{0, 2, TextMarkType::bold, std::nullopt}};

  BlockTextEditingController* a = blocks.obtain(u"A"_s, u"first"_s, {}, onNewline, onText, bold);
  // Asking again for a known id returns the same controller, and the text offered the second time
  // is ignored, so a repaint cannot undo typing.
  QCOMPARE(blocks.obtain(u"A"_s, u"second"_s, {}, onNewline, onText), a);
  QCOMPARE(a->logicalText(), u"first"_s);
  QCOMPARE(a->marks(), bold);

  // Line breaks go to the newline handler only; the last caret is the base less the sentinel.
  typeInto(*a, u"\r\nx"_s);
  a->setLogical(u"one\rtwo"_s);
  // Typed CRLF arrives as a single line feed, while a CR set through setLogical is passed on as it
  // is. A newline handler has to cope with both.
  QCOMPARE(newlines, (QStringList{u"first\nx"_s, u"one\rtwo"_s}));
  QVERIFY(texts.isEmpty());
  a->setLogical(u"ok"_s, 0);
  // Only the text without a break reaches the text handler; the two before it must not be reported
  // twice.
  QCOMPARE(texts, QStringList{u"ok"_s});
  QCOMPARE(blocks.lastCaret(u"A"_s), 0);
  a->setCaret(1);
  QCOMPARE(blocks.lastCaret(u"A"_s), 1);

  // Owned texts: text blocks, a toggle's title then its children, columns in order.
  const BlockList list{para(u"A"_s, u"ok"_s), toggleOf(u"T"_s, u"tt"_s, {para(u"X"_s, u"x"_s)}),
                       columnsOf(u"K"_s, {{para(u"L"_s, u"l"_s)}, {para(u"R"_s, u"r"_s)}})};
  QStringList order;
  for (const OwnedText& owned : ownedTexts(list)) {
    order.append(owned.id);
  }
  QCOMPARE(order, (QStringList{u"A"_s, u"T"_s, u"X"_s, u"L"_s, u"R"_s}));

  // Reconcile: with skipFocused a block whose own node has focus keeps its text.
  BlockTextEditingController* t = blocks.obtain(u"T"_s, u"typing"_s, {}, onNewline, onText);
  blocks.focusNode(u"T"_s).requestFocus();
  // The callback given to the registry names the block whose own node gained the focus.
  QCOMPARE(gained, QStringList{u"T"_s});
  QVERIFY(blocks.isFocused(u"T"_s));
  texts.clear();
  blocks.reconcile(list, true);
  QCOMPARE(t->logicalText(), u"typing"_s);
  // Without skipFocused the document wins, even over the title that has the focus.
  blocks.reconcile(list, false);
  QCOMPARE(t->logicalText(), u"tt"_s);
  // Text from the document is no edit.
  QVERIFY(texts.isEmpty());

  // A removed block keeps its controller until disposeStale.
  BlockTextEditingController* gone = blocks.obtain(u"G"_s, u"g"_s, {}, onNewline, onText);
  QVERIFY(gone != nullptr);
  QVERIFY(blocks.contains(u"G"_s));
  // Controllers whose block is not in the list are dropped. T is in the list and stays.
  blocks.disposeStale(list);
  QVERIFY(!blocks.contains(u"G"_s));
  QVERIFY(blocks.contains(u"T"_s));
  blocks.disposeBlock(u"T"_s);
  // Disposing also releases the focus, so the manager is not left with a node that no longer
  // exists.
  QVERIFY(!blocks.isFocused(u"T"_s));
  QCOMPARE(focus.primary(), nullptr);
}

// Frames leave a toggle title's controller as it is, yet a block that changes kind under the same id gets
// the handlers of its new kind: typing never lands in a block of another kind or is lost.
void TestBlockEditorSession::toggleTitleFollowsItsBlockAcrossFrames() {
  EditorRig rig(EditorDocument({toggleOf(u"T"_s, u"Tt"_s, {}), para(u"P"_s, u"end"_s)}));
  BlockEditorSession& s = rig.s();
  // Present before any frame has run, as the title belongs to a block of the opening page.
  BlockTextEditingController* title = s.blocks().controller(u"T"_s);
  QVERIFY(title != nullptr);
  s.runFrame();
  s.runFrame();
  // The same pointer after two frames: a new controller would lose the caret and the selection.
  QCOMPARE(s.blocks().controller(u"T"_s), title);
  title->setLogical(u"Title one"_s);
  QCOMPARE(blockAs<ToggleBlock>(s.document().blocks()[0])->title, u"Title one"_s);

  // The toggle becomes a paragraph of the same id and is typed in.
  s.replaceBlock(u"T"_s, para(u"T"_s, u"plain"_s));
  // Made live, since a paragraph is edited through the live field; only then is there a text
  // controller to ask for.
  s.activateBlock(u"T"_s, 0);
  s.runFrame();
  BlockTextEditingController* text = s.textControllerFor(u"T"_s);
  QVERIFY(text != nullptr);
  text->setLogical(u"plain typed"_s);
  // The typing must reach the paragraph. With the toggle's handlers still attached it would look
  // for a title and be lost.
  QCOMPARE(blockAs<TextBlock>(s.document().blocks()[0])->text, u"plain typed"_s);

  // And back into a toggle: after the next frame its title edits the toggle again.
  s.activateBlock(u"P"_s, 0);
  s.replaceBlock(u"T"_s, toggleOf(u"T"_s, u"again"_s, {}));
  s.runFrame();
  BlockTextEditingController* again = s.blocks().controller(u"T"_s);
  QVERIFY(again != nullptr);
  again->setLogical(u"again typed"_s);
  const auto* toggle = blockAs<ToggleBlock>(s.document().blocks()[0]);
  // Checked before use, because a block of the wrong kind gives a null pointer here.
  QVERIFY(toggle != nullptr);
  QCOMPARE(toggle->title, u"again typed"_s);

  // A title whose controller went is made again by the next frame.
  s.blocks().disposeBlock(u"T"_s);
  s.runFrame();
  QVERIFY(s.blocks().controller(u"T"_s) != nullptr);
  s.blocks().controller(u"T"_s)->setLogical(u"third"_s);
  QCOMPARE(blockAs<ToggleBlock>(s.document().blocks()[0])->title, u"third"_s);
}

// "#new" stands for the id of a paragraph that the tap creates. The last column tells whether one
// was made.
void TestBlockEditorSession::nearestRowOnAFakeGeometry_data() {
  QTest::addColumn<QPointF>("tap");
  QTest::addColumn<bool>("lastEmpty");
  QTest::addColumn<QString>("live");
  QTest::addColumn<int>("caret");
  QTest::addColumn<int>("blockCount");

  // Rows: A 0..20, divider 20..30 (never measured), B 30..50, C 50..70, each 0..200 wide.
  QTest::newRow("on a row, caret from its layout") << QPointF(20, 40) << false << u"B"_s << 2 << 4;
  // At 25 the tap is 5 below A's bottom edge at 20 and 5 above B's top edge at 30. The upper row
  // wins, and 150 lies in the right half of 200, so the caret goes to the end of "alpha".
  QTest::newRow("equal distance: the upper row") << QPointF(150, 25) << false << u"A"_s << 5 << 4;
  QTest::newRow("no caret from the layout, right half: the end")
      << QPointF(150, 60) << false << u"C"_s << 5 << 4;
  // 40 is left of the middle at 100, so the caret goes to the start.
  QTest::newRow("no caret from the layout, left half: the start")
      << QPointF(40, 60) << false << u"C"_s << 0 << 4;
  // 90 is below C's bottom edge at 70, and C has text, so a fifth block is added for typing.
  QTest::newRow("below the last row with text: a new paragraph")
      << QPointF(40, 90) << false << u"#new"_s << 0 << 5;
  QTest::newRow("below an empty last paragraph: it takes the caret")
      << QPointF(40, 90) << true << u"C"_s << 0 << 4;
}

void TestBlockEditorSession::nearestRowOnAFakeGeometry() {
  QFETCH(QPointF, tap);
  QFETCH(bool, lastEmpty);
  QFETCH(QString, live);
  QFETCH(int, caret);
  QFETCH(int, blockCount);

  EditorRig rig(EditorDocument({para(u"A"_s, u"alpha"_s), std::make_shared<const DividerBlock>(u"D"_s),
                                para(u"B"_s, u"bravo"_s), para(u"C"_s, lastEmpty ? QString() : u"gamma"_s)}));
  FakeRowGeometry geometry;
  // The keys are top-level indices. The divider has a rectangle too, yet no tap may choose it.
  geometry.rects = {{0, QRectF(0, 0, 200, 20)},
                    {1, QRectF(0, 20, 200, 10)},
                    {2, QRectF(0, 30, 200, 20)},
                    {3, QRectF(0, 50, 200, 20)}};
  // Only row 2 can name a caret, so taps on the other rows have to fall back on the half of the
  // row they hit.
  geometry.carets = {{2, 2}};
  rig.s().setRowGeometry(&geometry);
  rig.s().selectNearestBlock(tap);
  rig.s().runFrame();
  rig.s().runFrame();
  QCOMPARE(rig.s().document().blocks().size(), blockCount);
  const QString id = *rig.s().liveBlockId();
  // The new id cannot be known beforehand, so a block at index 4, right behind C, is reported as
  // "#new". An id anywhere else is compared as it is and fails the row.
  QCOMPARE(live == u"#new" ? (rig.s().indexOfBlock(id) == 4 ? u"#new"_s : id) : id, live);
  QCOMPARE(rig.live()->logicalCaret(), caret);
  QVERIFY(rig.s().liveFocusNode().hasFocus());
}

// The page is an image, A, a table and B, with the indices 0 to 3.
void TestBlockEditorSession::arrowNavigationSkipsOtherBlocks() {
  EditorRig rig(EditorDocument({std::make_shared<const ImageBlock>(u"aa"_s, QString(), 1.0, u"I"_s),
                                para(u"A"_s, u"alpha"_s), TableBlock::empty(), para(u"B"_s, u"beta"_s)}));
  BlockEditorSession& s = rig.s();
  s.navigateToNextBlock(1);
  s.runFrame();
  s.runFrame();
  QCOMPARE(*s.liveBlockId(), u"B"_s);
  // Going down enters a block at its start, and going up, below, enters it at its end.
  QCOMPARE(rig.live()->logicalCaret(), 0);
  s.navigateToPreviousBlock(3);
  s.runFrame();
  s.runFrame();
  QCOMPARE(*s.liveBlockId(), u"A"_s);
  QCOMPARE(rig.live()->logicalCaret(), 5);
  QCOMPARE(s.currentIndex(), 1);
  // A selection collapses to where it ended.
  TextEditingValue selected = rig.live()->value();
  // A selection from 2 to 5 whose moving end is at 5; collapsing has to put both ends there.
  selected.selectionBase = 2;
  selected.selectionExtent = 5;
  rig.live()->setValue(selected);
  s.collapseTextSelectionForBlock(u"A"_s);
  // An id that is not in the page is ignored.
  s.collapseTextSelectionForBlock(u"missing"_s);
  QCOMPARE(rig.live()->value().selectionBase, 5);
  QCOMPARE(rig.live()->value().selectionExtent, 5);
  // Up from the first text block and down from the last do nothing.
  s.navigateToPreviousBlock(1);
  s.navigateToNextBlock(3);
  QCOMPARE(*s.liveBlockId(), u"A"_s);
  // The title goes down into the first text block, past the image.
  s.liveFocusNode().requestFocus();
  // -1 is the title's place above the first block. The search starts at 0, passes the image and
  // stops at A.
  s.navigateToNextBlock(-1);
  QCOMPARE(*s.liveBlockId(), u"A"_s);
}

// Each block has a rig of its own, so the cases do not depend on one another.
void TestBlockEditorSession::titleRules() {
  {
    // Enter in the middle of the title: one line, reported without the break, caret into the first block.
    EditorRig rig(EditorDocument({TableBlock::empty(), para(u"A"_s, u"alpha"_s), para(u"B"_s, u"beta"_s)}));
    BlockTextEditingController& title = rig.s().titleController();
    // In the middle of "Title", where a break that stayed would cut the word in two.
    title.setCaret(2);
    typeInto(title, u"\n"_s);
    rig.s().runFrame();
    rig.s().runFrame();
    QCOMPARE(title.logicalText(), u"Title"_s);
    QCOMPARE(rig.titles.last(), u"Title"_s);
    // The table above A is passed over, as it has no text to put the caret in.
    QCOMPARE(*rig.s().liveBlockId(), u"A"_s);
    QCOMPARE(rig.live()->logicalCaret(), 0);
    QVERIFY(rig.s().liveFocusNode().hasFocus());
    // Three pasted lines are joined with nothing between them.
    title.setCaret(5);
    typeInto(title, u" one\r\ntwo\nthree"_s);
    QCOMPARE(title.logicalText(), u"Title onetwothree"_s);
    QCOMPARE(rig.titles.last(), u"Title onetwothree"_s);
    // Title edits are not part of the page's history, so only the opening page is there.
    QCOMPARE(rig.s().history().undoStack().size(), 1);
  }
  {
    // Backspace at the start: nothing while the title has text; an empty title hides as its own step.
    EditorRig rig(page(u"abc"_s), u"Title"_s);
    BlockTextEditingController& title = rig.s().titleController();
    backspaceAtStartOf(title);
    QVERIFY(rig.s().document().showTitle());
    title.setLogical(QString());
    // Clearing the title was itself reported. The list is emptied so that the report checked below
    // comes from the hiding.
    rig.titles.clear();
    backspaceAtStartOf(title);
    QVERIFY(!rig.s().document().showTitle());
    QVERIFY(!rig.handedOut->showTitle());
    // Hiding the title also reports it as empty.
    QVERIFY(rig.titles.contains(QString()));
    rig.s().runFrame();
    rig.s().runFrame();
    QCOMPARE(*rig.s().liveBlockId(), u"A"_s);
    QCOMPARE(rig.live()->logicalCaret(), 0);
    rig.s().undo();
    QVERIFY(rig.s().document().showTitle());
    // "Page title" shows it again with the caret at the end of the (empty) title.
    rig.s().redo();
    rig.s().showPageTitleFromSlash();
    rig.s().runFrame();
    QVERIFY(rig.s().document().showTitle());
    QVERIFY(rig.s().titleFocusNode().hasFocus());
    QCOMPARE(title.logicalCaret(), 0);
  }
  {
    // The first block of five characters into a title of six; the only block leaves an empty paragraph.
    EditorRig rig(EditorDocument({para(u"A"_s, u"12345"_s)}), u"Title:"_s);
    rig.s().activateBlock(u"A"_s, 0);
    rig.s().runFrame();
    rig.s().runFrame();
    backspaceAtStartOf(*rig.live());
    QCOMPARE(rig.s().titleController().logicalText(), u"Title:12345"_s);
    QCOMPARE(rig.titles.last(), u"Title:12345"_s);
    QCOMPARE(rig.s().document().blocks().size(), 1);
    // A different id shows that the block was taken out and replaced, not merely emptied.
    QVERIFY(rig.s().document().blocks().first()->id != u"A"_s);
    rig.s().runFrame();
    QVERIFY(rig.s().titleFocusNode().hasFocus());
    // The caret stays at the seam, behind the six characters of "Title:".
    QCOMPARE(rig.s().titleController().logicalCaret(), 6);
    // Undo brings the block back; the title keeps the joined text.
    rig.s().undo();
    QCOMPARE(rig.s().document().blocks().first()->id, u"A"_s);
    QCOMPARE(rig.s().titleController().logicalText(), u"Title:12345"_s);
  }
  {
    // With the title hidden, Backspace at the start of the first paragraph does nothing.
    EditorRig rig(page(u"abc"_s).copyWith(std::nullopt, std::nullopt, std::nullopt, false));
    rig.s().activateBlock(u"A"_s, 0);
    rig.s().runFrame();
    // Counted after the caret is placed, so the comparison below sees just what Backspace causes.
    const int handOuts = rig.handOuts;
    backspaceAtStartOf(*rig.live());
    QCOMPARE(rig.handOuts, handOuts);
    QCOMPARE(rig.s().document().blocks().size(), 3);
  }
}

void TestBlockEditorSession::insertionEdgeCases() {
  {
    // "/" then Table in an empty paragraph followed by text: the caret goes to the start of that block.
    EditorRig rig(
        EditorDocument({para(u"A"_s, u"alpha"_s), para(u"E"_s, QString()), para(u"B"_s, u"beta"_s)}));
    Driver driver{rig, {}};
    // E is empty and gets replaced. B follows and can take the caret, so no extra paragraph is
    // made.
    driver.run(u"live E 0; slash table"_s);
    QCOMPARE(blocksJson(rig.s().document()), blocksOf({P("A", "alpha"), Tbl("#1"), P("B", "beta")}));
    QCOMPARE(*rig.s().liveBlockId(), u"B"_s);
    QCOMPARE(rig.live()->logicalCaret(), 0);
    QCOMPARE(rig.s().currentIndex(), 2);
  }
  {
    // A toggle inside a toggle is refused with a message; the paragraph stays, emptied of its slash text.
    EditorRig rig(page(u"toggle"_s));
    Driver driver{rig, {}};
    driver.run(u"live X 2; slash toggle"_s);
    // The refusal is told to the user once, and the toggle's children keep their number and order.
    QCOMPARE(rig.errors, QStringList{u"Toggles can't be nested yet"_s});
    QCOMPARE(blocksJson(rig.s().document()),
             blocksOf({Tog("T", "Tt", true, {P("X", ""), P("Y", "y1")}), P("P", "end")}));
    // A toggle inserted at the top level takes the focus of its title.
    driver.run(u"live P 3; insert toggle"_s);
    // The page was T and P, so the inserted toggle is at index 2.
    const BlockPtr made = rig.s().document().blocks()[2];
    QCOMPARE(made->kind(), BlockKind::toggle);
    QVERIFY(rig.s().blocks().focusNode(made->id).hasFocus());
  }
  {
    // A sub-page makes a child page under this page, also on one that was never saved.
    EditorRig rig(page(u"single"_s), QString(), u"1765790000000"_s);
    // The page's only block is an empty paragraph, so the reference takes its place and becomes
    // the first block.
    rig.s().insertBlockAtEnd(InsertBlockType::subPage);
    QCOMPARE(rig.childPages.size(), 1);
    const KnowledgeItem& child = rig.childPages.first();
    QCOMPARE(child.title, u"Untitled"_s);
    QCOMPARE(child.parentId, u"1765790000000"_s);
    QVERIFY(child.content.isEmpty() && !child.sortOrder && !child.isFavorite);
    const auto* ref = blockAs<PageRefBlock>(rig.s().document().blocks().first());
    QVERIFY(ref != nullptr);
    // The reference must point at the very page that was reported, or the link would lead nowhere.
    QCOMPARE(ref->pageId, child.id);
    QCOMPARE(ref->cachedTitle, u"Untitled"_s);
    // Without a page id no child can be made and nothing is inserted.
    EditorRig orphan(page(u"single"_s), QString(), QString());
    orphan.s().insertBlockAtEnd(InsertBlockType::subPage);
    QCOMPARE(orphan.s().document().blocks().size(), 1);
    // Not even a hand-out happens, as the page is left untouched.
    QCOMPARE(orphan.handOuts, 0);
  }
  {
    // Images: clamped index, one after another, one step, the last image current.
    EditorRig rig(page(u"abc"_s));
    // 99 is beyond the three blocks and is cut down to the end. The images take the indices 3 and
    // 4, and a paragraph follows.
    rig.s().insertImageBlocks({u"h1"_s, u"h2"_s}, 99);
    QCOMPARE(blocksJson(rig.s().document()), blocksOf({P("A", "alpha"), P("B", "beta"), P("C", "gamma"),
                                                       Img("#1", "h1"), Img("#2", "h2"), P("#3", "")}));
    QCOMPARE(rig.s().currentIndex(), 4);
    // Both images together are one step, so a single undo removes them.
    QCOMPARE(rig.s().history().undoStack().size(), 2);
    rig.s().insertImageBlocks({}, 0);
    // An empty list must not leave an empty step in the history.
    QCOMPARE(rig.s().history().undoStack().size(), 2);
  }
  {
    // Around an inline database (any block): a paragraph above, and its removal only when empty text.
    EditorRig rig(EditorDocument({para(u"A"_s, u"alpha"_s), TableBlock::empty(), para(u"B"_s, u"b"_s)}));
    // A table stands in for the database, as only the block's id matters here.
    const QString db = rig.s().document().blocks()[1]->id;
    rig.s().removeEmptyBlockAbove(db);
    // The block above holds "alpha" and is kept.
    QCOMPARE(rig.s().document().blocks().size(), 3);
    rig.s().insertEmptyBlockAbove(db);
    QCOMPARE(rig.s().document().blocks().size(), 4);
    // The new paragraph pushed the table from 1 to 2; the removal brings it back to 1.
    QCOMPARE(rig.s().indexOfBlock(db), 2);
    rig.s().removeEmptyBlockAbove(db);
    QCOMPARE(rig.s().indexOfBlock(db), 1);
  }
  {
    // The ribbon's kind change works on the live block, nested too; sibling and first child paragraphs.
    EditorRig rig(EditorDocument({toggleOf(u"T"_s, u"t"_s, {}, false), para(u"P"_s, u"p"_s)}));
    // The toggle is collapsed and empty, so the child has no neighbour to be placed by.
    rig.s().insertToggleFirstChild(0);
    rig.s().runFrame();
    const QString child = *rig.s().liveBlockId();
    // The path reads: top-level block 0, then its child list 0, entry 0. The sibling made below is
    // entry 1 of the same list.
    QCOMPARE(BlockTree::pathOf(rig.s().document(), child), BlockPath(0, {BlockStep{0, 0}}));
    rig.s().changeCurrentBlockType(TextBlockType::quote);
    QCOMPARE(
        blockAs<TextBlock>(BlockTree::blockAt(rig.s().document(), BlockPath(0, {BlockStep{0, 0}})))->type,
        TextBlockType::quote);
    rig.s().insertSiblingBelow(child);
    QCOMPARE(BlockTree::pathOf(rig.s().document(), *rig.s().liveBlockId()), BlockPath(0, {BlockStep{0, 1}}));
    // Block 1 is a paragraph and cannot take a child, so the call does nothing.
    rig.s().insertToggleFirstChild(1);
    QCOMPARE(rig.s().document().blocks().size(), 2);
  }
}

// Edits and answers can arrive for a block that has just been removed. They have to find no block
// and leave the page alone.
void TestBlockEditorSession::callbacksOfBlocksThatWentDoNothing() {
  EditorRig rig(page(u"abc"_s));
  BlockEditorSession& s = rig.s();
  s.activateBlock(u"B"_s, 2);
  s.runFrame();
  // Kept across the removal on purpose. It may be used until the next frame, which disposes of it.
  BlockTextEditingController* b = rig.live();
  s.insertImageBlocks({u"h1"_s}, 2);
  const QString image = s.document().blocks()[2]->id;
  s.removeBlock(u"B"_s);
  // Page and hand-out count are taken after the removal, so any change further down comes from a
  // late call.
  const EditorDocument after = s.document();
  const int handOuts = rig.handOuts;
  // B's controller lives until the frame; its handlers find no block.
  typeInto(*b, u"late"_s);
  typeInto(*b, u"\n"_s);
  backspaceAtStartOf(*b);
  s.setChecked(u"B"_s, true);
  s.setToggleExpanded(u"B"_s, false);
  s.insertSiblingBelow(u"B"_s);
  s.insertContainerChild(u"B"_s, InsertBlockType::table);
  QVERIFY(s.document().isSameAs(after));
  QCOMPARE(rig.handOuts, handOuts);
  s.runFrame();
  QVERIFY(!s.blocks().contains(u"B"_s));
  // An answer for the image that arrives after an undo took it away replaces nothing.
  s.undo();
  // The first undo brings B back and the second takes the image away, so its id is no longer in
  // the page.
  s.undo();
  QCOMPARE(s.indexOfBlock(image), -1);
  const EditorDocument undone = s.document();
  // Same id, new attachment: the shape of an answer that arrives late. Putting it in would revive
  // a block the user had undone.
  s.replaceBlock(image, std::make_shared<const ImageBlock>(u"h2"_s, QString(), 0.5, image));
  QVERIFY(s.document().isSameAs(undone));
}

// Collapsing hides the field with the caret. The focus then has to go to the editor itself, or the
// shortcuts would stop working.
void TestBlockEditorSession::toggleCollapseRescuesTheFocus() {
  EditorRig rig(page(u"toggle"_s));
  BlockEditorSession& s = rig.s();
  s.activateBlock(u"X"_s, 1);
  s.runFrame();
  QVERIFY(s.liveFocusNode().hasFocus());
  s.setToggleExpanded(u"T"_s, false);
  s.runFrame();
  QVERIFY(s.editorFocusNode().hasFocus());
  // The editor's node still takes Ctrl+Z.
  QVERIFY(s.handleShortcut(Qt::Key_Z, Qt::ControlModifier, true));
  // Open again, so the collapse was a step in the history and the shortcut took it back.
  QVERIFY(blockAs<ToggleBlock>(s.document().blocks().first())->expanded);
  // Focus outside the block list stays where it is.
  s.titleFocusNode().requestFocus();
  s.setToggleExpanded(u"T"_s, false);
  s.runFrame();
  QVERIFY(s.titleFocusNode().hasFocus());
}

// `history` and `find` tell whether the place with the focus lets the editor use the history and
// find shortcuts. In the title the first is false, and undo there is left to the text field.
void TestBlockEditorSession::shortcutDecision_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("press");
  QTest::addColumn<bool>("history");
  QTest::addColumn<bool>("find");
  QTest::addColumn<int>("action");
  QTest::addColumn<bool>("handled");

  const int ctrl = Qt::ControlModifier;
  const int meta = Qt::MetaModifier;
  const int shift = Qt::ShiftModifier;
  using A = EditorShortcut;
  QTest::newRow("Ctrl+Z undoes") << int(Qt::Key_Z) << ctrl << true << true << true << int(A::undo) << true;
  QTest::newRow("Meta+Z undoes") << int(Qt::Key_Z) << meta << true << true << true << int(A::undo) << true;
  QTest::newRow("Ctrl+Shift+Z redoes")
      << int(Qt::Key_Z) << (ctrl | shift) << true << true << true << int(A::redo) << true;
  QTest::newRow("Ctrl+Y redoes") << int(Qt::Key_Y) << ctrl << true << true << true << int(A::redo) << true;
  QTest::newRow("Z alone passes") << int(Qt::Key_Z) << 0 << true << true << true << int(A::none) << false;
  // The release of a key must not trigger the action a second time.
  QTest::newRow("a key-up passes") << int(Qt::Key_Z) << ctrl << false << true << true << int(A::none)
                                   << false;
  QTest::newRow("Ctrl+Z in the title passes")
      << int(Qt::Key_Z) << ctrl << true << false << true << int(A::none) << false;
  QTest::newRow("Ctrl+F in the title finds")
      << int(Qt::Key_F) << ctrl << true << false << true << int(A::openFind) << true;
  // Undo accepts Meta in place of Ctrl, but find does not.
  QTest::newRow("Meta+F alone does not find")
      << int(Qt::Key_F) << meta << true << true << true << int(A::none) << false;
  QTest::newRow("Ctrl+F elsewhere passes")
      << int(Qt::Key_F) << ctrl << true << false << false << int(A::none) << false;
  // An action is chosen although the key is reported as not handled, so the text field still gets
  // it and can paste text.
  QTest::newRow("Ctrl+V pastes an image and is not consumed")
      << int(Qt::Key_V) << ctrl << true << true << true << int(A::pasteImage) << false;
  QTest::newRow("Ctrl+V in the title pastes no image")
      << int(Qt::Key_V) << ctrl << true << false << true << int(A::none) << false;
}

void TestBlockEditorSession::shortcutDecision() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, press);
  QFETCH(bool, history);
  QFETCH(bool, find);
  QFETCH(int, action);
  QFETCH(bool, handled);
  const EditorShortcutDecision decision =
      decideEditorShortcut(key, Qt::KeyboardModifiers(modifiers), press, EditorShortcutFocus{history, find});
  QCOMPARE(int(decision.action), action);
  QCOMPARE(decision.handled, handled);
}

void TestBlockEditorSession::handleHeights_data() {
  // The column's type is the shared block pointer. Rows that make a block of a specific class
  // convert it, since Qt Test wants the exact type.
  QTest::addColumn<BlockPtr>("block");
  QTest::addColumn<double>("height");
  QTest::newRow("heading 1") << para(u"a"_s, u""_s, TextBlockType::heading1) << 36.0;
  QTest::newRow("heading 2") << para(u"a"_s, u""_s, TextBlockType::heading2) << 30.0;
  QTest::newRow("heading 3") << para(u"a"_s, u""_s, TextBlockType::heading3) << 25.5;
  QTest::newRow("bullet") << para(u"a"_s, u""_s, TextBlockType::bulletList) << 21.0;
  QTest::newRow("check item") << para(u"a"_s, u""_s, TextBlockType::checkbox) << 21.0;
  QTest::newRow("quote") << para(u"a"_s, u""_s, TextBlockType::quote) << 21.0;
  QTest::newRow("paragraph") << para(u"a"_s, u""_s) << 21.0;
  QTest::newRow("toggle") << toggleOf(u"t"_s, u""_s, {}) << 21.0;
  QTest::newRow("divider") << BlockPtr(std::make_shared<const DividerBlock>(u"d"_s)) << 10.5;
  QTest::newRow("inline database") << createBlock(InsertBlockType::database, appLocalizationsEn()) << 30.8;
  QTest::newRow("table") << BlockPtr(TableBlock::empty()) << 20.0;
}

void TestBlockEditorSession::handleHeights() {
  QFETCH(BlockPtr, block);
  QFETCH(double, height);
  // QCOMPARE is fuzzy for doubles, so a height that results from a multiplication need not match
  // to the last bit.
  QCOMPARE(handleHeightFor(block), height);
}

// `stored` is what the store was given, which is filled in for refused images too, and `error` is
// the first message shown.
void TestBlockEditorSession::clipboardPaste_data() {
  QTest::addColumn<QImage>("image");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<int>("failure");  // -1: the store accepts
  QTest::addColumn<QByteArray>("stored");
  QTest::addColumn<QString>("error");

  const QImage image = redSquare();
  const QByteArray png = pngOf(image);
  QTest::newRow("an image, stored as PNG") << image << QStringList() << -1 << png << QString();
  // The first file is passed over, and the extension is recognised in capitals. The stored bytes
  // are the file's own; they are no real JPEG, so they cannot have been decoded on the way.
  QTest::newRow("a text file, then an image in capitals")
      << QImage() << QStringList{u"notes.txt"_s, u"PHOTO.JPG"_s} << -1 << QByteArray("jpeg bytes")
      << QString();
  // The size alone rules the file out, and without a message, unlike an image that the store
  // refuses.
  QTest::newRow("a 30 MB image file is skipped silently")
      << QImage() << QStringList{u"huge.png"_s} << -1 << QByteArray() << QString();
  QTest::newRow("a file without an extension is skipped")
      << QImage() << QStringList{u"README"_s} << -1 << QByteArray() << QString();
  // The picture reaches the store, which refuses it, so there are stored bytes and a message, but
  // no new block.
  QTest::newRow("too many bytes") << image << QStringList() << int(ImageIngestFailure::tooManyBytes) << png
                                  << u"Image is too large (max 25 MB)"_s;
  QTest::newRow("too many pixels") << image << QStringList() << int(ImageIngestFailure::tooManyPixels) << png
                                   << u"Image is too large (max 25 MB)"_s;
  // Refused before it is encoded: the store is never asked.
  QTest::newRow("an image beyond the pixel cap")
      << QImage(10'001, 5'000, QImage::Format_Mono) << QStringList() << -1 << QByteArray()
      << u"Image is too large (max 25 MB)"_s;
  QTest::newRow("unsupported format") << image << QStringList() << int(ImageIngestFailure::unsupportedFormat)
                                      << png << u"That file isn't an image we can display"_s;
  QTest::newRow("undecodable") << image << QStringList() << int(ImageIngestFailure::undecodable) << png
                               << u"That file isn't an image we can display"_s;
  QTest::newRow("nothing on the clipboard") << QImage() << QStringList() << -1 << QByteArray() << QString();
}

void TestBlockEditorSession::clipboardPaste() {
  QFETCH(QImage, image);
  QFETCH(QStringList, files);
  QFETCH(int, failure);
  QFETCH(QByteArray, stored);
  QFETCH(QString, error);

  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // A QVERIFY in the lambda leaves only the lambda. When a size is given, the file is stretched to
  // it, so a large file needs no large buffer.
  const auto write = [&](const QString& name, const QByteArray& bytes, qint64 size = -1) {
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    if (size > 0) {
      QVERIFY(file.resize(size));
    }
  };
  write(u"notes.txt"_s, "plain text");
  write(u"PHOTO.JPG"_s, "jpeg bytes");
  write(u"huge.png"_s, "\x89PNG", 30'000'000);
  write(u"README"_s, "\x89PNG");

  FakeClipboard clipboard;
  clipboard.picture = image;
  // Without names the clipboard keeps nullopt, meaning that it offers no files at all.
  if (!files.isEmpty()) {
    QStringList paths;
    for (const QString& name : files) {
      paths.append(dir.filePath(name));
    }
    clipboard.files = paths;
  }
  FakeStore store;
  if (failure >= 0) {
    store.failure = ImageIngestFailure(failure);
  }

  EditorRig rig(page(u"abc"_s));
  rig.s().activateBlock(u"A"_s, 0);
  rig.s().runFrame();
  // The paste runs until it first has to wait. It uses the clipboard and the store by reference,
  // so both must live until it has finished.
  QCoro::Task<void> paste = rig.s().pasteImageFromClipboard(clipboard, store);
  // The image is encoded on a worker thread; the store is asked once that is done.
  QTRY_VERIFY(store.waiting != nullptr || paste.isReady());
  // The user moves on while the store works: the image follows the block current when it answers.
  rig.s().activateBlock(u"B"_s, 0);
  // The wait ended either with the store suspended or with the paste over; in the second case this
  // does nothing.
  store.answer();
  QCoro::waitFor(paste);

  QCOMPARE(store.received.isEmpty() ? QByteArray() : store.received.first(), stored);
  QCOMPARE(rig.errors.isEmpty() ? QString() : rig.errors.first(), error);
  // A refused image has stored bytes as well, so the message has to be looked at too.
  const bool inserted = !stored.isEmpty() && error.isEmpty();
  QCOMPARE(rig.s().document().blocks().size(), inserted ? 4 : 3);
  if (inserted) {
    // B, at index 1, is current when the answer comes, so the image goes to 2. Had the paste
    // remembered A, it would be at 1.
    const auto* block = blockAs<ImageBlock>(rig.s().document().blocks()[2]);
    QVERIFY(block != nullptr);
    QCOMPARE(block->attachmentId, u"hash-1"_s);
    QCOMPARE(rig.s().currentIndex(), 2);
    // The whole paste is one step on top of the opening page.
    QCOMPARE(rig.s().history().undoStack().size(), 2);
  }
}

// The editor goes while the clipboard's image is encoded, or while the store works on it (accepting or
// refusing): nothing of the editor is touched afterwards.
void TestBlockEditorSession::pasteOfAGoneEditorTouchesNothing() {
  // The three moments at which the session can go: before the store is asked, while it works and
  // will accept, and while it works and will refuse.
  enum class Gone { whileEncoding, whileStored, whileRefused };
  for (const Gone gone : {Gone::whileEncoding, Gone::whileStored, Gone::whileRefused}) {
    FakeClipboard clipboard;
    clipboard.picture = redSquare();
    FakeStore store;
    if (gone == Gone::whileRefused) {
      store.failure = ImageIngestFailure::tooManyBytes;
    }
    // On the heap, so that the editor can be destroyed in the middle of the paste.
    auto rig = std::make_unique<EditorRig>(page(u"abc"_s));
    int handOuts = 0;
    QStringList errors;
    // The callbacks write to locals that outlive the rig, so a call made after its end is counted
    // here and fails the test.
    rig->s().onContentChanged = [&handOuts](const EditorDocument&, quint64) { ++handOuts; };
    rig->s().onShowError = [&errors](const QString& message) { errors.append(message); };
    QCoro::Task<void> paste = rig->s().pasteImageFromClipboard(clipboard, store);
    // Without this wait the event loop has not run since the paste began, so the editor goes
    // before the encoded image is taken up.
    if (gone != Gone::whileEncoding) {
      QTRY_COMPARE(store.received.size(), 1);
    }
    rig.reset();
    store.answer();
    QCoro::waitFor(paste);
    // If the editor went during the encoding, the store must not be asked any more. In the other
    // cases it had the image already.
    QCOMPARE(store.received.size(), gone == Gone::whileEncoding ? 0 : 1);
    QCOMPARE(handOuts, 0);
    QVERIFY(errors.isEmpty());
  }
}

// The clipboard read from mime data: an image offered encoded is judged by the size its header declares
// and is never decoded on this thread; one the store keeps no images of is stored as PNG.
void TestBlockEditorSession::pasteOfMimeData_data() {
  QTest::addColumn<QString>("type");  // empty: only a decoded image, as the app's own copy is
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("stored");
  QTest::addColumn<QString>("error");

  const QString tooLarge = u"Image is too large (max 25 MB)"_s;
  // 10,001 times 5,000 is 50,005,000 pixels, but at one bit each they take only about 6 MB, which
  // a test can afford.
  QImage huge(10'001, 5'000, QImage::Format_Mono);
  // Qt leaves the pixels of a new image uninitialised, so they are set before it is encoded.
  huge.fill(0);
  QTest::newRow("PNG beyond the pixel cap") << u"image/png"_s << pngOf(huge) << QByteArray() << tooLarge;
  // Just a header without any pixel data: the declared size has to be enough for the refusal.
  QTest::newRow("bitmap header beyond the pixel cap")
      << u"image/x-portable-bitmap"_s << QByteArray("P4\n10001 5000\n") << QByteArray() << tooLarge;
  // A header that tells no size leaves nothing to bound the decoding by: refused as too large, unread.
  QTest::newRow("PNG signature, header unreadable")
      << u"image/png"_s << QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'z') << QByteArray()
      << tooLarge;
  QTest::newRow("bytes of no image") << u"image/x-portable-pixmap"_s << QByteArray("P6\n\x13\x37 junk")
                                     << QByteArray() << tooLarge;
  QByteArray icons;
  QBuffer iconBuffer(&icons);
  iconBuffer.open(QIODevice::WriteOnly);
  // Checked, because writing this format depends on an image plugin. Without it the row below
  // would test empty bytes.
  QVERIFY(redSquare().save(&iconBuffer, "ICNS"));
  // Its reader decodes it but cannot tell its size beforehand.
  QTest::newRow("icon set, decodable, size untold") << u"image/x-icns"_s << icons << QByteArray() << tooLarge;
  const QByteArray png = pngOf(redSquare());
  QTest::newRow("PNG stored as it is") << u"image/png"_s << png << png << QString();
  QByteArray ppm;
  QBuffer buffer(&ppm);
  buffer.open(QIODevice::WriteOnly);
  redSquare().save(&buffer, "PPM");
  // The expected bytes are made from the decoded pixmap and not from redSquare(), so that they
  // pass through the same two conversions as the pasted image.
  QTest::newRow("pixmap stored as PNG")
      << u"image/x-portable-pixmap"_s << ppm << pngOf(QImage::fromData(ppm)) << QString();
  QTest::newRow("decoded only") << QString() << QByteArray() << png << QString();
}

void TestBlockEditorSession::pasteOfMimeData() {
  QFETCH(QString, type);
  QFETCH(QByteArray, bytes);
  QFETCH(QByteArray, stored);
  QFETCH(QString, error);

  std::unique_ptr<QMimeData> mime;
  // Points into `mime` and stays null for the plain case, which has no decodings to count.
  OfferedImageMime* offered = nullptr;
  if (type.isEmpty()) {
    mime = std::make_unique<QMimeData>();
    mime->setImageData(redSquare());
  } else {
    mime = std::make_unique<OfferedImageMime>(type, bytes);
    offered = static_cast<OfferedImageMime*>(mime.get());
  }
  // The mime data is fetched through the function, so `mime` has to stay alive until the paste is
  // over.
  const MimeDataClipboard clipboard([&mime] { return mime.get(); });
  FakeStore store;
  EditorRig rig(page(u"abc"_s));
  rig.s().activateBlock(u"A"_s, 0);
  QCoro::Task<void> paste = rig.s().pasteImageFromClipboard(clipboard, store);
  QTRY_VERIFY(store.waiting != nullptr || paste.isReady());
  store.answer();
  QCoro::waitFor(paste);

  if (offered != nullptr) {
    // Holds for the pixmap stored as PNG too: its conversion has to start from the encoded bytes,
    // not from an image asked of the mime data.
    QCOMPARE(offered->decodes, 0);
  }
  QCOMPARE(store.received.isEmpty() ? QByteArray() : store.received.first(), stored);
  QCOMPARE(rig.errors.isEmpty() ? QString() : rig.errors.first(), error);
  // Each row without a message ends in one inserted image.
  QCOMPARE(rig.s().document().blocks().size(), error.isEmpty() ? 4 : 3);
}

// Starts a QCoreApplication without a GUI. The event loop that the timers and coroutines need is
// there, but no window system, which is why geometry and clipboard are faked.
QTEST_GUILESS_MAIN(TestBlockEditorSession)
#include "tst_block_editor_session.moc"
