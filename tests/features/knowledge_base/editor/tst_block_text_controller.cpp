/*
 * Checks the controller that keeps a block's text behind one leading sentinel character, together
 * with the diff, find, mark style and link helpers. Raw offsets count the sentinel and logical
 * ones do not, so logical 3 is raw 4. Raw values enter through setValue, while setLogical,
 * setCaret and editFromField take logical offsets, as marks do. Most checks are table-driven, and
 * marks and runs are compared as strings made by describe, so a failing row prints readable text.
 */
#include "features/knowledge_base/editor/block_text_editing_controller.h"
#include "features/knowledge_base/editor/find_highlight.h"
#include "features/knowledge_base/editor/launch_href.h"
#include "features/knowledge_base/editor/text_diff.h"
#include "features/knowledge_base/editor/text_mark_style.h"

#include <QFont>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// The sentinel is a zero-width space. It is kept as a string here so that rows can prepend it to a
// raw value, or to a text that has such a character of its own.
const QString S = QString(BlockTextEditingController::kSentinel);

TextMark mark(qint64 start, qint64 end, TextMarkType type = TextMarkType::bold,
              std::optional<QString> href = std::nullopt) {
  return {start, end, type, std::move(href)};
}

// Marks as "bold 0-2, link 3-4 a" so a failing row shows what it got.
QString describe(const TextMarks& marks) {
  QStringList parts;
  for (const TextMark& m : marks) {
    parts.append(textMarkTypeName(m.type) + u' ' + QString::number(m.start) + u'-' + QString::number(m.end) +
                 (m.href ? u' ' + *m.href : QString()));
  }
  return parts.join(u", "_s);
}

// Runs as "1-2 match0* | 2-3 bold match0*": the number is the match's ordinal, a star marks the
// active match, and a negative ordinal prints nothing. A present but empty href would still print
// its arrow, so rows can tell it from no href.
QString describe(const QList<StyledRun>& runs) {
  QStringList parts;
  for (const StyledRun& run : runs) {
    QStringList kinds;
    for (TextMarkType kind : run.kinds) {
      kinds.append(textMarkTypeName(kind));
    }
    parts.append(QString::number(run.start) + u'-' + QString::number(run.end) +
                 (kinds.isEmpty() ? QString() : u' ' + kinds.join(u'+')) +
                 (run.matchOrdinal >= 0 ? u" match"_s + QString::number(run.matchOrdinal) : QString()) +
                 (run.activeMatch ? u"*"_s : QString()) + (run.href ? u" -> "_s + *run.href : QString()));
  }
  return parts.join(u" | "_s);
}

}  // namespace

class TestBlockTextController : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
  // both names must change together.
  void valueRules_data();
  void valueRules();
  void backspaceAtStartRestoresTheSentinelOnce_data();
  void backspaceAtStartRestoresTheSentinelOnce();
  void fieldEditsAreLogicalOffsets();
  void setLogicalSetCaretAndSetMarks();
  void applyExternalEditPutsTheCaretAtTheEndOfTheChange_data();
  void applyExternalEditPutsTheCaretAtTheEndOfTheChange();
  void applyExternalTextOnAPlainController();
  void hrefAt_data();
  void hrefAt();
  void styledRuns_data();
  void styledRuns();
  void formatRunsCarryLinksAndFindHighlights();
  void markStyles_data();
  void markStyles();
  void launchHrefOpensOnlyWebAndMail_data();
  void launchHrefOpensOnlyWebAndMail();
  void diffBoundsNeverOverlap_data();
  void diffBoundsNeverOverlap();
  void findMatchRanges_data();
  void findMatchRanges();
};

// Each row starts from a controller over `text` and `marks` and feeds one raw value, as the field,
// the keyboard or the clipboard would.
void TestBlockTextController::valueRules_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<TextMarks>("marks");
  QTest::addColumn<QString>("rawText");
  QTest::addColumn<int>("rawCaret");
  QTest::addColumn<QString>("expectedText");
  QTest::addColumn<int>("expectedRawCaret");
  QTest::addColumn<QString>("expectedMarks");

  const TextMarks boldAb{mark(0, 2)};
  // The insertion is at logical 2, which is the mark's exclusive end, so the mark stays 0-2. Raw
  // caret 4 is behind the X: sentinel, a, b, X.
  QTest::newRow("typing at a mark's end stays outside")
      << u"abc"_s << boldAb << S + u"abXc"_s << 4 << u"abXc"_s << 4 << u"bold 0-2"_s;
  // The insertion is at logical 0, the mark's start. The start stays and the end moves from 2 to
  // 3, the opposite of what happens at a mark's end.
  QTest::newRow("typing at a mark's start joins it")
      << u"abc"_s << boldAb << S + u"Xabc"_s << 2 << u"Xabc"_s << 2 << u"bold 0-3"_s;
  QTest::newRow("typing inside a mark grows it")
      << u"abc"_s << boldAb << S + u"aXbc"_s << 3 << u"aXbc"_s << 3 << u"bold 0-3"_s;
  // Deleting 3-5 leaves the bold mark empty, so it is dropped. The italic mark lies before the
  // change and keeps its offsets.
  QTest::newRow("deleting a whole marked word removes its mark")
      << u"ab cd"_s << TextMarks{mark(3, 5), mark(0, 1, TextMarkType::italic)} << S + u"ab "_s << 4
      << u"ab "_s << 4 << u"italic 0-1"_s;
  QTest::newRow("deleting half a marked word shortens it")
      << u"ab cd"_s << TextMarks{mark(3, 5)} << S + u"ab c"_s << 5 << u"ab c"_s << 5 << u"bold 3-4"_s;
  // The deletion covers 2-4. The mark's start, 3, falls inside it and moves to 2, and its end
  // moves from 6 to 4, so "ef" stays bold.
  QTest::newRow("deleting across a mark's start cuts it there")
      << u"abcdef"_s << TextMarks{mark(3, 6)} << S + u"abef"_s << 3 << u"abef"_s << 3 << u"bold 2-4"_s;
  // The diff sees "cde" at 2-5 replaced by "X". The mark 1-4 ends inside that range, so it keeps
  // just the "b" before it and the new letter is not bold.
  QTest::newRow("a replacement starting inside a mark cuts it at the start")
      << u"abcdef"_s << TextMarks{mark(1, 4)} << S + u"abXf"_s << 4 << u"abXf"_s << 4 << u"bold 1-2"_s;
  // The replaced range is 0-11. The bold mark spans all of it and takes the new text as 0-1; the
  // italic mark lies strictly inside and goes away with its text.
  QTest::newRow("select-all replace keeps the mark over the whole text only")
      << u"hello world"_s << TextMarks{mark(0, 11), mark(2, 5, TextMarkType::italic)} << S + u"x"_s << 2
      << u"x"_s << 2 << u"bold 0-1"_s;
  // The raw value has no sentinel and its caret is 1. Putting the sentinel back shifts the caret
  // to 2, and this must not count as a backspace at the start.
  QTest::newRow("a replacement that took the sentinel too puts it back")
      << u"hello"_s << TextMarks{mark(0, 5)} << u"x"_s << 1 << u"x"_s << 2 << u"bold 0-1"_s;
  // The old raw text begins with two zero-width spaces, the sentinel and the text's own. One
  // remains and the caret is behind it, so the text's own character was deleted: logical 0-1 goes
  // and the mark shrinks from 0-2 to 0-1.
  QTest::newRow("the text's own leading zero-width space deletes like any character")
      << S + u"abc"_s << TextMarks{mark(0, 2)} << S + u"abc"_s << 1 << u"abc"_s << 1 << u"bold 0-1"_s;
  // Adding the inserted length to this end would overflow, so it must stay at the maximum.
  QTest::newRow("typing inside a mark that ends at the largest offset")
      << u"abc"_s << TextMarks{mark(1, std::numeric_limits<qint64>::max())} << S + u"abXc"_s << 4 << u"abXc"_s
      << 4 << u"bold 1-9223372036854775807"_s;
  QTest::newRow("a caret before the sentinel moves after it")
      << u"abc"_s << TextMarks{} << S + u"abc"_s << 0 << u"abc"_s << 1 << QString();
  // Two of the three line breaks go, which leaves seven characters and puts the raw caret at 8,
  // the end.
  QTest::newRow("pasted lines lose their blank lines")
      << QString() << TextMarks{} << S + u"one\n\n\ntwo"_s << 11 << u"one\ntwo"_s << 8 << QString();
  // Dropping the carriage return shortens the text by one, so the caret moves from 9 to 8.
  QTest::newRow("pasted CRLF lines become LF lines")
      << QString() << TextMarks{} << S + u"one\r\ntwo"_s << 9 << u"one\ntwo"_s << 8 << QString();
  // A line holding just a space counts as blank. Its two characters, the space and a line break,
  // are removed before the caret, so the caret goes from 7 to 5 and still stands behind the "y".
  QTest::newRow("lines pasted into text keep the caret after the paste")
      << u"ab"_s << TextMarks{} << S + u"ax\n \nyb"_s << 7 << u"ax\nyb"_s << 5 << QString();
  // A line break typed inside a mark is an insertion like any other, so 0-2 grows to 0-3.
  QTest::newRow("a single Enter is left alone")
      << u"ab"_s << TextMarks{mark(0, 2)} << S + u"a\nb"_s << 3 << u"a\nb"_s << 3 << u"bold 0-3"_s;
  // The text now ends in a blank line, yet the change itself is one line break and not a pasted
  // block, so nothing is removed.
  QTest::newRow("an Enter at the end of a blank line is left alone")
      << u"a\n"_s << TextMarks{} << S + u"a\n\n"_s << 4 << u"a\n\n"_s << 4 << QString();
}

void TestBlockTextController::valueRules() {
  QFETCH(QString, text);
  QFETCH(TextMarks, marks);
  QFETCH(QString, rawText);
  QFETCH(int, rawCaret);
  QFETCH(QString, expectedText);
  QFETCH(int, expectedRawCaret);
  QFETCH(QString, expectedMarks);

  BlockTextEditingController controller(text, marks);
  int backspaces = 0;
  controller.onBackspaceAtStart = [&] { ++backspaces; };
  controller.setValue(TextEditingValue::collapsedAt(rawText, rawCaret));

  // Whatever the raw input looked like, the stored value starts with the sentinel and the logical
  // text is the rest.
  QCOMPARE(controller.value().text, S + expectedText);
  QCOMPARE(controller.logicalText(), expectedText);
  QCOMPARE(controller.value().selectionBase, expectedRawCaret);
  QCOMPARE(controller.value().selectionExtent, expectedRawCaret);
  QCOMPARE(describe(controller.marks()), expectedMarks);
  // None of these rows is a backspace at the start, not even the one whose raw value lost the
  // sentinel to a replacement.
  QCOMPARE(backspaces, 0);
}

void TestBlockTextController::backspaceAtStartRestoresTheSentinelOnce_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("throughTheField");
  QTest::newRow("raw value, text") << u"abc"_s << false;
  QTest::newRow("raw value, empty block") << QString() << false;
  QTest::newRow("field key, text") << u"abc"_s << true;
  QTest::newRow("field key, empty block") << QString() << true;
  // Text pasted from web pages often starts with a zero-width space of its own: it stays, the block joins.
  QTest::newRow("raw value, text led by a zero-width space") << S + u"abc"_s << false;
  QTest::newRow("field key, text led by a zero-width space") << S + u"abc"_s << true;
}

void TestBlockTextController::backspaceAtStartRestoresTheSentinelOnce() {
  QFETCH(QString, text);
  QFETCH(bool, throughTheField);
  // In the empty-block rows this mark reaches past the text. It must come through unchanged, since
  // restoring the sentinel edits no logical text.
  BlockTextEditingController controller(text, {mark(0, 1)});
  controller.setCaret(0);
  int backspaces = 0;
  controller.onBackspaceAtStart = [&] { ++backspaces; };

  if (throughTheField) {
    QVERIFY(controller.backspaceAtStart());
  } else {
    // This is the raw value left once the sentinel is deleted: the bare text with the caret at 0.
    // For a text led by its own zero-width space it looks like a complete value, and the caret
    // tells the cases apart: at 0 the sentinel was deleted, at 1, as in valueRules, the text's own
    // character was.
    controller.setValue(TextEditingValue::collapsedAt(text, 0));
  }
  QCOMPARE(controller.value(), TextEditingValue::collapsedAt(S + text, 1));
  QCOMPARE(controller.logicalCaret(), 0);
  QCOMPARE(describe(controller.marks()), u"bold 0-1"_s);
  // Exactly one call: restoring the sentinel must not count as a second backspace.
  QCOMPARE(backspaces, 1);

  // Without a listener the sentinel still comes back.
  controller.onBackspaceAtStart = nullptr;
  QVERIFY(controller.backspaceAtStart());
  QCOMPARE(controller.value().text, S + text);
}

void TestBlockTextController::fieldEditsAreLogicalOffsets() {
  BlockTextEditingController controller(u"abc"_s, {mark(0, 3)});
  // A new controller puts its caret at the end, and fieldValue hides the sentinel, so the field
  // sees 3 where the raw caret is 4.
  QCOMPARE(controller.fieldValue(), TextEditingValue::collapsedAt(u"abc"_s, 3));

  // The field selected everything and typed one letter.
  controller.editFromField({u"x"_s, 1, 1, -1, -1});
  QCOMPARE(controller.value(), TextEditingValue::collapsedAt(S + u"x"_s, 2));
  QCOMPARE(controller.fieldValue(), TextEditingValue::collapsedAt(u"x"_s, 1));
  // The whole text was replaced, so the mark that spanned it now spans the one new letter.
  QCOMPARE(describe(controller.marks()), u"bold 0-1"_s);

  // A range selection keeps its direction.
  controller.editFromField({u"x"_s, 1, 0, -1, -1});
  // Base and extent are each shifted by one for the sentinel, 1 to 2 and 0 to 1. They are not
  // sorted, so the selection still runs backwards.
  QCOMPARE(controller.value().selectionBase, 2);
  QCOMPARE(controller.value().selectionExtent, 1);
  QCOMPARE(controller.fieldValue().selectionExtent, 0);
}

void TestBlockTextController::setLogicalSetCaretAndSetMarks() {
  // The marks are out of order and one is empty on purpose, to contrast with setLogical and
  // setMarks, which sort by start and drop empty marks.
  BlockTextEditingController controller(u"hello"_s, {mark(3, 5), mark(0, 0, TextMarkType::italic)});
  // The constructor keeps the marks as given.
  QCOMPARE(controller.marks().size(), 2);
  QCOMPARE(controller.logicalCaret(), 5);
  QSignalSpy changed(&controller, &TextEditingController::changed);

  // Without marks the old ones stay, even past the text; the field then draws the plain text.
  controller.setLogical(QString());
  QCOMPARE(controller.value(), TextEditingValue::collapsedAt(S, 1));
  QCOMPARE(controller.marks().size(), 2);
  QVERIFY(controller.styledRuns().isEmpty());
  QCOMPARE(changed.size(), 1);

  // The caret 99 is clamped to the text's length, 6. Of the marks, the empty 2-2 is dropped and
  // 1-3 moves ahead of 4-5.
  controller.setLogical(u"abcdef"_s, 99, TextMarks{mark(4, 5), mark(2, 2), mark(1, 3, TextMarkType::italic)});
  QCOMPARE(controller.logicalCaret(), 6);
  QCOMPARE(describe(controller.marks()), u"italic 1-3, bold 4-5"_s);
  // A negative caret is clamped to logical 0, which is raw 1, just behind the sentinel.
  controller.setLogical(u"abcdef"_s, -4);
  QCOMPARE(controller.value().selectionBase, 1);

  // New marks over the same text and caret still tell the listeners, so the field redraws.
  changed.clear();
  controller.setLogical(u"abcdef"_s, 0, TextMarks{mark(0, 1)});
  QCOMPARE(changed.size(), 1);
  // Text, caret and marks are the same as in the call before, so no second signal is sent.
  controller.setLogical(u"abcdef"_s, 0, TextMarks{mark(0, 1)});
  QCOMPARE(changed.size(), 1);

  controller.setCaret(3);
  QCOMPARE(controller.value(), TextEditingValue::collapsedAt(S + u"abcdef"_s, 4));
  controller.setCaret(-10);
  QCOMPARE(controller.value().selectionBase, 1);
  // Clamped to logical 6, which is raw 7.
  controller.setCaret(100);
  QCOMPARE(controller.value().selectionBase, 7);

  changed.clear();
  controller.setMarks({mark(2, 4), mark(0, 1, TextMarkType::italic), mark(3, 3)});
  QCOMPARE(describe(controller.marks()), u"italic 0-1, bold 2-4"_s);
  // Unlike setLogical, setMarks signals even when the marks are equal, hence the count of two. The
  // QML tests' probe uses this to make the field redraw after a change of the find highlight.
  controller.setMarks(controller.marks());
  QCOMPARE(changed.size(), 2);
}

void TestBlockTextController::applyExternalEditPutsTheCaretAtTheEndOfTheChange_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<int>("caret");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("expectedCaret");
  // The common prefix is "hello " (6) and the common suffix "world" (5), so "big " was inserted at
  // 6-10 and the caret goes to 10, wherever it stood before.
  QTest::newRow("insertion, caret before it") << u"hello world"_s << 0 << u"hello big world"_s << 10;
  QTest::newRow("insertion, caret after it") << u"hello world"_s << 11 << u"hello big world"_s << 10;
  // With no change there is no end of a change to go to, so the caret stays.
  QTest::newRow("same text keeps the caret") << u"hello"_s << 2 << u"hello"_s << 2;
  // A deletion ends where it starts: the common prefix is "hello", so the caret is 5.
  QTest::newRow("deletion") << u"hello world"_s << 11 << u"hello"_s << 5;
}

void TestBlockTextController::applyExternalEditPutsTheCaretAtTheEndOfTheChange() {
  QFETCH(QString, before);
  QFETCH(int, caret);
  QFETCH(QString, after);
  QFETCH(int, expectedCaret);
  BlockTextEditingController controller(before);
  controller.setCaret(caret);
  // The empty mark 1-1 is dropped here too, so one mark is expected.
  controller.applyExternalEdit(after, {mark(0, 2), mark(1, 1)});
  QCOMPARE(controller.logicalText(), after);
  QCOMPARE(controller.logicalCaret(), expectedCaret);
  QCOMPARE(describe(controller.marks()), u"bold 0-2"_s);
}

void TestBlockTextController::applyExternalTextOnAPlainController() {
  TextEditingController controller(u"hello world"_s);
  controller.setValue({u"hello world"_s, 0, 5, 0, 5});
  QSignalSpy changed(&controller, &TextEditingController::changed);
  // The same text must leave the value alone and send no signal; otherwise the selection 0-5 would
  // be lost.
  ExternalTextEdit::applyExternalText(controller, u"hello world"_s);
  QCOMPARE(changed.size(), 0);
  ExternalTextEdit::applyExternalText(controller, u"hello big world"_s);
  // The plain controller has no sentinel, so 10 is the offset in its own text. The earlier
  // selection collapses to that caret.
  QCOMPARE(controller.value(), TextEditingValue::collapsedAt(u"hello big world"_s, 10));
}

void TestBlockTextController::hrefAt_data() {
  QTest::addColumn<int>("offset");
  QTest::addColumn<QString>("expected");
  // "see docs here": an empty link over "see", a link over "docs", a second link over "do".
  QTest::newRow("link without target") << 1 << QString();
  // Two links cover offset 4, and the one that comes first in the list wins.
  QTest::newRow("first link in list order") << 4 << u"https://a.example"_s;
  QTest::newRow("last character") << 7 << u"https://a.example"_s;
  QTest::newRow("end is exclusive") << 8 << QString();
  // Offset 10 lies in the bold mark 9-13, which is no link.
  QTest::newRow("outside") << 10 << QString();
}

void TestBlockTextController::hrefAt() {
  QFETCH(int, offset);
  QFETCH(QString, expected);
  BlockTextEditingController controller(u"see docs here"_s);
  controller.setMarks(
      {mark(0, 3, TextMarkType::link, u""_s), mark(4, 8, TextMarkType::link, u"https://a.example"_s),
       mark(4, 6, TextMarkType::link, u"https://b.example"_s), mark(9, 13, TextMarkType::bold)});
  QCOMPARE(controller.hrefAt(offset).value_or(QString()), expected);
}

void TestBlockTextController::styledRuns_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<TextMarks>("marks");
  QTest::addColumn<QString>("query");
  QTest::addColumn<int>("activeOrdinal");
  QTest::addColumn<QString>("expected");
  // With nothing to style the result is an empty list, not one run over the text.
  QTest::newRow("plain without marks or matches") << u"abc"_s << TextMarks{} << QString() << -1 << QString();
  QTest::newRow("plain when the text is empty")
      << QString() << TextMarks{mark(0, 3)} << u"a"_s << 0 << QString();
  // The match covers 1-3 and the bold mark 2-3, so the text is cut at 1, 2 and 3. The one match
  // becomes two runs that share ordinal 0 and are both active.
  QTest::newRow("find match over a bold letter") << u"xabx"_s << TextMarks{mark(2, 3)} << u"ab"_s << 0
                                                 << u"0-1 | 1-2 match0* | 2-3 bold match0* | 3-4"_s;
  // The upper-case query finds lower-case text, and ordinals count matches from 0, so 1 makes the
  // second one active.
  QTest::newRow("inactive matches") << u"abab"_s << TextMarks{} << u"AB"_s << 1
                                    << u"0-2 match0 | 2-4 match1*"_s;
  QTest::newRow("marks past the text are clamped")
      << u"abc"_s << TextMarks{mark(1, 9, TextMarkType::italic)} << QString() << -1 << u"0-1 | 1-3 italic"_s;
  // Runs are cut wherever a mark starts or ends: 1, 3 and 4. The empty link still gives its runs
  // the link kind, but they carry no href.
  QTest::newRow("overlapping marks and an empty link")
      << u"abcd"_s << TextMarks{mark(0, 3), mark(1, 4, TextMarkType::link, u""_s)} << QString() << -1
      << u"0-1 bold | 1-3 bold+link | 3-4 link"_s;
  QTest::newRow("link target") << u"ab"_s << TextMarks{mark(0, 2, TextMarkType::link, u"https://x.example"_s)}
                               << QString() << -1 << u"0-2 link -> https://x.example"_s;
}

void TestBlockTextController::styledRuns() {
  QFETCH(QString, text);
  QFETCH(TextMarks, marks);
  QFETCH(QString, query);
  QFETCH(int, activeOrdinal);
  QFETCH(QString, expected);
  BlockTextEditingController controller(text, marks);
  // Rows without a query leave the highlight unset.
  if (!query.isEmpty()) {
    controller.findHighlight = FindHighlight{query, activeOrdinal};
  }
  QCOMPARE(describe(controller.styledRuns()), expected);
}

void TestBlockTextController::formatRunsCarryLinksAndFindHighlights() {
  BlockTextEditingController controller(u"go here"_s,
                                        {mark(3, 7, TextMarkType::link, u"https://x.example"_s)});
  controller.findHighlight = FindHighlight{u"go"_s, 0};
  const QList<FormatRun> runs = controller.formatRuns();
  // The runs are the match 0-2, the plain space 2-3 and the link 3-7. Unstyled gaps get a run too,
  // so the link is at index 2.
  QCOMPARE(runs.size(), 3);
  QCOMPARE(runs[0].highlight, FormatRun::Highlight::activeMatch);
  QCOMPARE(runs[2].href, std::optional(u"https://x.example"_s));
  QVERIFY(runs[2].format.fontUnderline());
  QCOMPARE(controller.linkAt(3), std::optional(u"https://x.example"_s));
  QCOMPARE(controller.linkAt(2), std::nullopt);

  QStringList opened;
  controller.openLink(u"https://x.example"_s);  // no listener: nothing happens
  controller.onOpenLink = [&](const QString& href) { opened.append(href); };
  controller.openLink(u"https://x.example"_s);
  // One entry: the call made before the listener was set is not kept and replayed.
  QCOMPARE(opened, QStringList{u"https://x.example"_s});
}

void TestBlockTextController::markStyles_data() {
  QTest::addColumn<QList<TextMarkType>>("kinds");
  QTest::addColumn<bool>("baseStruck");
  QTest::addColumn<int>("weight");
  QTest::addColumn<bool>("italic");
  QTest::addColumn<bool>("underline");
  QTest::addColumn<bool>("struck");
  QTest::addColumn<bool>("code");
  QTest::addColumn<QColor>("foreground");
  using K = TextMarkType;
  // An invalid colour means that the format sets no foreground; likewise a weight of 0 means that
  // it sets no weight.
  const QColor none;
  const QColor link = QColor::fromRgba(0xFF4F8CFF);
  QTest::newRow("bold") << QList{K::bold} << false << int(QFont::Bold) << false << false << false << false
                        << none;
  QTest::newRow("italic") << QList{K::italic} << false << 0 << true << false << false << false << none;
  QTest::newRow("code") << QList{K::code} << false << 0 << false << false << false << true << none;
  // Both kinds ask for an underline and the format holds one; the link's colour applies as well.
  QTest::newRow("link underlines once")
      << QList{K::link, K::underline} << false << 0 << false << true << false << false << link;
  QTest::newRow("underline and strikethrough")
      << QList{K::underline, K::strikethrough} << false << 0 << false << true << true << false << none;
  // The base is struck through, but a mark that draws a line of its own turns that off.
  QTest::newRow("a mark's line replaces the checked item's")
      << QList{K::underline} << true << 0 << false << true << false << false << none;
  // Bold draws no line, so the base's strikethrough stays.
  QTest::newRow("bold keeps the checked item's line")
      << QList{K::bold} << true << int(QFont::Bold) << false << false << true << false << none;
}

void TestBlockTextController::markStyles() {
  QFETCH(QList<TextMarkType>, kinds);
  QFETCH(bool, baseStruck);
  QFETCH(int, weight);
  QFETCH(bool, italic);
  QFETCH(bool, underline);
  QFETCH(bool, struck);
  QFETCH(bool, code);
  QFETCH(QColor, foreground);
  QTextCharFormat base;
  if (baseStruck) {
    base.setFontStrikeOut(true);
  }
  const QTextCharFormat format = TextMarkStyle::apply(base, kinds);
  QCOMPARE(format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : 0, weight);
  QCOMPARE(format.fontItalic(), italic);
  QCOMPARE(format.fontUnderline(), underline);
  QCOMPARE(format.fontStrikeOut(), struck);
  // The code kind shows in two ways, a monospace family and a faint background, so one flag checks
  // both.
  QCOMPARE(format.fontFamilies().toStringList().contains(u"monospace"_s), code);
  QCOMPARE(format.background().color() == QColor::fromRgba(0x14FFFFFF), code);
  QCOMPARE(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor(),
           foreground);
}

void TestBlockTextController::launchHrefOpensOnlyWebAndMail_data() {
  QTest::addColumn<QString>("href");
  QTest::addColumn<bool>("opened");
  QTest::newRow("https") << u"https://example.com/a?b=c"_s << true;
  // QUrl lower-cases the scheme when it parses, so both spellings are the same scheme.
  QTest::newRow("http, upper-case scheme") << u"HTTP://example.com"_s << true;
  QTest::newRow("mailto") << u"mailto:someone@example.com"_s << true;
  QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
  QTest::newRow("file") << u"file:///etc/passwd"_s << false;
  QTest::newRow("custom scheme") << u"quelta://settings"_s << false;
  QTest::newRow("no scheme") << u"example.com"_s << false;
  // An accepted scheme is not enough: a web address needs a host as well.
  QTest::newRow("web address without host") << u"https://"_s << false;
  QTest::newRow("malformed") << u"http://exa mple.com"_s << false;
  QTest::newRow("empty") << QString() << false;
}

void TestBlockTextController::launchHrefOpensOnlyWebAndMail() {
  QFETCH(QString, href);
  QFETCH(bool, opened);
  QList<QUrl> handed;
  // The opener is passed in, so the test starts no browser and can record what it would have been
  // given.
  const bool result = launchHref(href, [&](const QUrl& url) {
    handed.append(url);
    return false;  // a failure to open is not reported
  });
  // The result says whether the address was accepted and handed over. The opener returns false
  // here, and accepted rows still expect true.
  QCOMPARE(result, opened);
  QCOMPARE(handed.size(), opened ? 1 : 0);
}

void TestBlockTextController::diffBoundsNeverOverlap_data() {
  QTest::addColumn<QString>("oldText");
  QTest::addColumn<QString>("newText");
  QTest::addColumn<int>("prefix");
  QTest::addColumn<int>("suffix");
  // Equal texts are counted wholly as prefix, so the suffix is 0 and not 3.
  QTest::newRow("equal") << u"abc"_s << u"abc"_s << 3 << 0;
  // Both ends match by two letters, but the prefix of 2 already uses up the new text, so the
  // suffix must be 0. Counting 2 again would leave the old text a changed range of 3 - 2 - 2 = -1.
  QTest::newRow("repeated letter deleted") << u"aaa"_s << u"aa"_s << 2 << 0;
  QTest::newRow("insertion") << u"ac"_s << u"abc"_s << 1 << 1;
  // "ab" and "f" are shared, so the change is "cde" at 2-5 against "X" at 2-3.
  QTest::newRow("replacement") << u"abcdef"_s << u"abXf"_s << 2 << 1;
  QTest::newRow("from empty") << QString() << u"ab"_s << 0 << 0;
}

void TestBlockTextController::diffBoundsNeverOverlap() {
  QFETCH(QString, oldText);
  QFETCH(QString, newText);
  QFETCH(int, prefix);
  QFETCH(int, suffix);
  QCOMPARE(diffBounds(oldText, newText), (DiffBounds{prefix, suffix}));
}

void TestBlockTextController::findMatchRanges_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("query");
  QTest::addColumn<QString>("expected");
  // The search goes on from the end of a match, so 1-3 is not reported, and the last "a" alone is
  // too short.
  QTest::newRow("case ignored, no overlap") << u"AaAa a"_s << u"aa"_s << u"0-2 2-4"_s;
  // An empty query gives no matches rather than one at each offset.
  QTest::newRow("empty query") << u"abc"_s << QString() << QString();
  // Lower-casing İ takes two code units, so the search keeps its case to keep the offsets.
  QTest::newRow("length-changing case keeps case") << u"İa A a"_s << u"a"_s << u"1-2 5-6"_s;
}

void TestBlockTextController::findMatchRanges() {
  QFETCH(QString, text);
  QFETCH(QString, query);
  QFETCH(QString, expected);
  QStringList parts;
  // The qualified name is needed: inside this class the test method of the same name hides the
  // function.
  for (const auto& [start, end] : quelta::findMatchRanges(text, query)) {
    parts.append(QString::number(start) + u'-' + QString::number(end));
  }
  QCOMPARE(parts.join(u' '), expected);
}

// No window or clipboard is used, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestBlockTextController)
#include "tst_block_text_controller.moc"
