/*
 * Tests the rules that lead from a text to its drawn underlines: finding marks, merging them,
 * deciding by length when a text is checked, placing the dots, hiding the mark at the caret and
 * splitting a range over laid-out lines. Most tests take their cases from a matching _data table.
 * The dictionary is loaded once up front and shared by the tests that look words up.
 */
#include "shared/text_input/proofread_marks.h"
#include "shared/text_input/underline_geometry.h"

#include "support/wait.h"

#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Marks as "start-end/drawStart-drawEnd" so a failing row shows what it got.
QString describe(const QList<ProofreadMark>& marks) {
  QStringList parts;
  for (const ProofreadMark& m : marks) {
    parts.append(u"%1-%2/%3-%4"_s.arg(m.start).arg(m.end).arg(m.drawStart).arg(m.drawEnd));
  }
  return parts.join(u' ');
}

// A text of exactly `length` characters with one misspelt word at its start.
QString misspeltTextOf(int length) {
  // Works for lengths from 7 up. For 800, the 7 letters plus 158 times " plan" give 797
  // characters, another five would pass the limit, and three n's fill the rest.
  QString text = u"tomorow"_s;
  while (text.size() + 5 <= length) {
    text += u" plan"_s;
  }
  text += QString(length - text.size(), u'n');
  return text;
}

}  // namespace

class TestTextInputRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void mergedMarks_data();
  void mergedMarks();
  void collectedMarks_data();
  void collectedMarks();
  void checkedByLength_data();
  void checkedByLength();
  void dots_data();
  void dots();
  void caretHidesItsMark_data();
  void caretHidesItsMark();
  void underlinesFollowTheLaidOutLines();
};

void TestTextInputRules::initTestCase() {
  // Blocks until the word lists are in, since the tests below expect misspelt words to be found on
  // the first check.
  test::wait(SpellDictionary::instance().ensureLoaded());
}

void TestTextInputRules::mergedMarks_data() {
  QTest::addColumn<QList<ProofreadMark>>("marks");
  QTest::addColumn<QString>("expected");
  // A point issue has start equal to end, so it has no width of its own; the drawn range 4-5 gives
  // the dots a place.
  QTest::newRow("one mark stays") << QList<ProofreadMark>{{5, 5, 4, 5}} << u"5-5/4-5"_s;
  // The input is out of order on purpose. Sorted, the second mark starts at 6, before the first
  // ends at 7, so they join to 2-9.
  QTest::newRow("overlapping marks join, sorted by drawn start")
      << QList<ProofreadMark>{{6, 9, 6, 9}, {2, 7, 2, 7}} << u"2-9/2-9"_s;
  // A shared border at 3 is no overlap, so the two marks keep their own ranges.
  QTest::newRow("touching marks stay apart")
      << QList<ProofreadMark>{{0, 3, 0, 3}, {3, 5, 3, 5}} << u"0-3/0-3 3-5/3-5"_s;
  QTest::newRow("a point issue inside a word joins it")
      << QList<ProofreadMark>{{0, 5, 0, 5}, {3, 3, 2, 3}} << u"0-5/0-5"_s;
}

void TestTextInputRules::mergedMarks() {
  QFETCH(QList<ProofreadMark>, marks);
  QFETCH(QString, expected);
  QCOMPARE(describe(mergeProofreadMarks(marks)), expected);
}

void TestTextInputRules::collectedMarks_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("expected");
  QTest::newRow("clean text") << u"plan for tomorrow"_s << QString();
  // "plan for " takes positions 0 to 8, so the word runs from 9 up to, but not including, 16.
  QTest::newRow("unknown word") << u"plan for tomorow"_s << u"9-16/9-16"_s;
  // A missing space is a point after the comma: the comma carries the dots.
  QTest::newRow("missing space underlines the mark before it") << u"plan,for"_s << u"5-5/4-5"_s;
  QTest::newRow("lowercase after a sentence end") << u"Plan. today"_s << u"6-7/6-7"_s;
  // The lowercase issue at 6-7 lies inside the unknown word at 6-13, so merging leaves the wider
  // one.
  QTest::newRow("misspelt word over a punctuation issue is one mark") << u"Plan. tomorow"_s << u"6-13/6-13"_s;
  // The zero-width space still counts as a character: it moves the 9-16 of the plain text to 10-17
  // but gets no mark itself.
  QTest::newRow("leading zero-width space is skipped")
      << QString(QChar(0x200B)) + u"plan for tomorow"_s << u"10-17/10-17"_s;
}

void TestTextInputRules::collectedMarks() {
  QFETCH(QString, text);
  QFETCH(QString, expected);
  QCOMPARE(describe(collectProofreadMarks(text, SpellDictionary::instance())), expected);
}

void TestTextInputRules::checkedByLength_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<bool>("atOnce");
  QTest::addColumn<bool>("afterPause");
  // The rows sit on both sides of the two borders: up to 800 is checked inside the call, up to
  // 10000 after a pause, and longer texts not at all.
  QTest::newRow("800 at once") << 800 << true << true;
  QTest::newRow("801 after the pause") << 801 << false << true;
  QTest::newRow("10000 after the pause") << 10'000 << false << true;
  QTest::newRow("10001 never") << 10'001 << false << false;
}

void TestTextInputRules::checkedByLength() {
  QFETCH(int, length);
  QFETCH(bool, atOnce);
  QFETCH(bool, afterPause);
  // A pause of one millisecond keeps the deferred rows short.
  ProofreadChecker checker(SpellDictionary::instance(), std::chrono::milliseconds(1));
  QSignalSpy ready(&checker, &ProofreadChecker::deferredReady);
  const QString text = misspeltTextOf(length);
  QCOMPARE(text.size(), length);

  // The text has a known misspelling, so an empty list here means "not checked yet", not "no
  // mistakes".
  QCOMPARE(checker.marksFor(text).isEmpty(), !atOnce);
  // Asking again while the check waits does not restart it.
  QCOMPARE(checker.marksFor(text).isEmpty(), !atOnce);
  if (!atOnce && afterPause) {
    QVERIFY(ready.wait(2000));
    // Two requests for the same text must end in one signal.
    QCOMPARE(ready.size(), 1);
  }
  const QList<ProofreadMark> marks = checker.marksFor(text);
  QCOMPARE(marks.isEmpty(), !afterPause);
  if (afterPause) {
    // Just the first mark is compared, because the filler at the end of the text may be an unknown
    // word too.
    QCOMPARE(marks.first(), (ProofreadMark{0, 7, 0, 7}));
  }
  // An edit of a long text hides its underlines until the next pause.
  if (length > kProofreadSyncLimit && afterPause) {
    QVERIFY(checker.marksFor(text + u'x').isEmpty());
  }
}

void TestTextInputRules::dots_data() {
  QTest::addColumn<double>("width");
  QTest::addColumn<QList<double>>("xs");
  // From 10 to 12 there is no room for a step, so the single dot goes to the middle, 11.
  QTest::newRow("shorter than a step: one dot in the middle") << 2.0 << QList<double>{11.0};
  // Two steps of 3.4 fit into 10 and cover 6.8; half of the remaining 3.2 is 1.6, so the first dot
  // is at 11.6.
  QTest::newRow("10 pixels: three dots, centred") << 10.0 << QList<double>{11.6, 15.0, 18.4};
  QTest::newRow("exactly one step") << 3.4 << QList<double>{10.0, 13.4};
}

void TestTextInputRules::dots() {
  QFETCH(double, width);
  QFETCH(QList<double>, xs);
  const QList<QPointF> centers = underlineDotCenters({10, 10 + width, 20});
  QCOMPARE(centers.size(), xs.size());
  for (qsizetype i = 0; i < xs.size(); ++i) {
    QVERIFY2(qAbs(centers[i].x() - xs[i]) < 1e-9, qPrintable(QString::number(centers[i].x())));
    // The dots sit 1.5 above the underline's y of 20.
    QCOMPARE(centers[i].y(), 18.5);
  }
}

void TestTextInputRules::caretHidesItsMark_data() {
  QTest::addColumn<int>("caret");
  QTest::addColumn<int>("drawn");
  // Marks: a word over 2-6 and a missing space at 9 drawn over 8-9; the text has 10 characters.
  QTest::newRow("no caret") << -1 << 2;
  QTest::newRow("right before the word") << 2 << 1;
  QTest::newRow("inside the word") << 4 << 1;
  QTest::newRow("right after the word") << 6 << 1;
  QTest::newRow("elsewhere") << 7 << 2;
  QTest::newRow("right after the punctuation") << 9 << 1;
}

void TestTextInputRules::caretHidesItsMark() {
  QFETCH(int, caret);
  QFETCH(int, drawn);
  // The third mark lies past the end of the 10-character text, so it is dropped for each caret and
  // two is the highest count.
  const QList<ProofreadMark> marks{{2, 6, 2, 6}, {9, 9, 8, 9}, {12, 14, 12, 14}};
  const auto ranges = drawnUnderlineRanges(marks, 10, caret >= 0 ? std::optional(caret) : std::nullopt);
  QCOMPARE(ranges.size(), drawn);
}

void TestTextInputRules::underlinesFollowTheLaidOutLines() {
  QTextDocument document;
  // Without a margin a line starts at x 0, which the x1 checks below rely on.
  document.setDocumentMargin(0);
  document.setPlainText(u"alpha beta gamma\nsecond"_s);
  // Narrow enough that "gamma" wraps onto a line of its own.
  document.setTextWidth(QFontMetricsF(document.defaultFont()).horizontalAdvance(u"alpha beta gam"_s));

  const QList<Underline> one = documentUnderlines(document, 0, 5);
  QCOMPARE(one.size(), 1);
  QCOMPARE(one[0].x1, 0.0);
  QVERIFY(one[0].x2 > 10);

  // "beta gamma" wraps: one underline per line, the second one lower.
  const QList<Underline> wrapped = documentUnderlines(document, 6, 16);
  // Range 6-16 covers "beta " on the first line and "gamma" on the second.
  QCOMPARE(wrapped.size(), 2);
  QVERIFY(wrapped[1].y > wrapped[0].y);
  QCOMPARE(wrapped[1].x1, 0.0);

  // Across the line break into the next block.
  const QList<Underline> blocks = documentUnderlines(document, 11, 20);
  // Positions 11-15 are "gamma", 16 is the block break and 17-19 are "sec", so the range touches
  // two blocks.
  QCOMPARE(blocks.size(), 2);
  QVERIFY(blocks[1].y > blocks[0].y);
}

QTEST_MAIN(TestTextInputRules)
#include "tst_text_input_rules.moc"
