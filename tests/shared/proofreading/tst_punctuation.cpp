/*
 * Pins down the punctuation checker and the detection of non-prose ranges with tables of texts and
 * exact offsets. A text goes through proseRunsOf() and, with those runs, into checkPunctuation();
 * describe() then turns the issues or ranges into short strings that are compared as whole lists,
 * so order counts as well as content. A randomised test compares the sentence-end rule with a
 * second, hand-written version of it. The final test shows that runs are tied to the text they
 * were computed from.
 */
#include "shared/proofreading/prose_runs.h"
#include "shared/proofreading/punctuation_checker.h"

#include <QTest>

#include <random>

using namespace Qt::StringLiterals;
using namespace quelta;

namespace {

// The switch has no default, which lets a compiler warn when a new kind is added without a label.
// The labels returned here are the ones the tables spell out.
QString kindName(PunctuationIssueKind kind) {
  switch (kind) {
    case PunctuationIssueKind::spaceBeforePunctuation:
      return u"spaceBefore"_s;
    case PunctuationIssueKind::missingSpaceAfterPunctuation:
      return u"missingSpace"_s;
    case PunctuationIssueKind::doubledPunctuation:
      return u"doubled"_s;
    case PunctuationIssueKind::spaceInsideBrackets:
      return u"insideBrackets"_s;
    case PunctuationIssueKind::repeatedSpace:
      return u"repeatedSpace"_s;
    case PunctuationIssueKind::lowercaseAfterSentenceEnd:
      return u"lowercase"_s;
    case PunctuationIssueKind::hyphenAsDash:
      return u"dash"_s;
  }
  return {};
}

// "start-end kind 'replacement'", one per issue: short to write in a table and readable when it fails.
QStringList describe(const QList<PunctuationIssue>& issues) {
  QStringList lines;
  for (const PunctuationIssue& issue : issues) {
    // Kind and replacement go in through one arg() call, so a percent sign in the first is not
    // taken for a placeholder by the second. An insertion has equal start and end, as in "7-7
    // missingSpace ' '".
    lines.append(
        u"%1-%2 %3 '%4'"_s.arg(issue.start).arg(issue.end).arg(kindName(issue.kind), issue.replacement));
  }
  return lines;
}

QStringList describe(const QList<TextRange>& ranges) {
  QStringList lines;
  for (const TextRange& range : ranges) {
    lines.append(u"%1-%2"_s.arg(range.start).arg(range.end));
  }
  return lines;
}

// The runs must come from the same string that is checked, since runs of another text are not
// applied.
QList<PunctuationIssue> check(const QString& text) {
  return checkPunctuation(text, proseRunsOf(text));
}

}  // namespace

class TestPunctuation : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Ranges are half-open, and the expected issues stand in text order. In "Hello ,world" the space
  // is at 5 and the comma at 6, so the space is removed as 5-6 and the missing one is inserted at
  // 7-7.
  void rules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("issues");

    QTest::newRow("one character") << u","_s << QStringList{};
    QTest::newRow("two characters are checked") << u" ."_s << QStringList{u"0-1 spaceBefore ''"_s};
    QTest::newRow("clean") << u"Hello, world. Next one!"_s << QStringList{};

    // spaceBeforePunctuation and missingSpaceAfterPunctuation
    QTest::newRow("space before comma, none after")
        << u"Hello ,world"_s << QStringList{u"5-6 spaceBefore ''"_s, u"7-7 missingSpace ' '"_s};
    // The whole run of blanks is one issue, so a single empty replacement removes both tabs.
    QTest::newRow("tabs before a colon") << u"Note\t\t: yes"_s << QStringList{u"4-6 spaceBefore ''"_s};
    QTest::newRow("ru: space before comma, none after")
        << u"Привет ,мир"_s << QStringList{u"6-7 spaceBefore ''"_s, u"8-8 missingSpace ' '"_s};
    QTest::newRow("no space after a full stop") << u"Done.Next"_s << QStringList{u"5-5 missingSpace ' '"_s};
    QTest::newRow("digit after a comma") << u"Take 1,2 or 3"_s << QStringList{};

    // doubledPunctuation
    QTest::newRow("two commas") << u"a,, b"_s << QStringList{u"1-3 doubled ','"_s};
    QTest::newRow("three semicolons") << u"a;;; b"_s << QStringList{u"1-4 doubled ';'"_s};
    // Two dots are not reported as doubled, and the lower-case "b" after them is not reported as a
    // sentence start either.
    QTest::newRow("two dots") << u"a.. b"_s << QStringList{};
    QTest::newRow("ru: two commas") << u"да,, нет"_s << QStringList{u"2-4 doubled ','"_s};

    // spaceInsideBrackets
    QTest::newRow("both sides") << u"( word )"_s
                                << QStringList{u"1-2 insideBrackets ''"_s, u"6-7 insideBrackets ''"_s};
    // The space at offset 4, between the closing bracket and the opening guillemet, lies outside
    // both pairs and is not reported.
    QTest::newRow("square and guillemets")
        << u"[\tx] « y »"_s
        << QStringList{u"1-2 insideBrackets ''"_s, u"6-7 insideBrackets ''"_s, u"8-9 insideBrackets ''"_s};
    QTest::newRow("ru: brackets") << u"Это ( слово )"_s
                                  << QStringList{u"5-6 insideBrackets ''"_s, u"11-12 insideBrackets ''"_s};

    // repeatedSpace
    QTest::newRow("two spaces") << u"a  b"_s << QStringList{u"1-3 repeatedSpace ' '"_s};
    // Leading blanks count as indentation: only a run after some other character is reported.
    QTest::newRow("leading spaces") << u"   a b"_s << QStringList{};
    QTest::newRow("ru: four spaces") << u"да    нет"_s << QStringList{u"2-6 repeatedSpace ' '"_s};

    // lowercaseAfterSentenceEnd
    QTest::newRow("after a full stop") << u"Done. next"_s << QStringList{u"6-7 lowercase 'N'"_s};
    QTest::newRow("after a question mark and a tab")
        << u"Done?\tnext"_s << QStringList{u"6-7 lowercase 'N'"_s};
    // The gap ends at 9, where the letter begins. They are separate edits, so both are reported.
    QTest::newRow("after four spaces")
        << u"Done!    next"_s << QStringList{u"5-9 repeatedSpace ' '"_s, u"9-10 lowercase 'N'"_s};
    // Five blanks are past the limit of four for the sentence-end rule, while the repeated-space
    // rule has no such limit and still reports the gap.
    QTest::newRow("not after five spaces") << u"Done.     next"_s << QStringList{u"5-10 repeatedSpace ' '"_s};
    QTest::newRow("numbered item") << u"Chapter 2. next"_s << QStringList{};
    QTest::newRow("numbered item, four spaces")
        << u"Chapter 2.    next"_s << QStringList{u"10-14 repeatedSpace ' '"_s};
    QTest::newRow("number and unit") << u"it costs 5 kg. more"_s << QStringList{};
    QTest::newRow("number and one-letter unit, two spaces")
        << u"it is 5 m.  more"_s << QStringList{u"10-12 repeatedSpace ' '"_s};
    QTest::newRow("number and three-letter unit") << u"at 5 rpm! more"_s << QStringList{};
    // One to three letters after a number pass for a unit, which makes the dot an abbreviation
    // mark. With four letters the dot ends a sentence again.
    QTest::newRow("four letters are not a unit")
        << u"at 5 abcd. more"_s << QStringList{u"11-12 lowercase 'M'"_s};
    QTest::newRow("unit after a tab") << u"at 5\tkg. more"_s << QStringList{};
    QTest::newRow("abbreviation before") << u"see fig. next"_s << QStringList{};
    // The replacement has two characters for a range of one, so code that applies issues must not
    // assume equal lengths; offsets behind this edit move by one.
    QTest::newRow("sharp s grows when upper-cased")
        << u"Вот и всё. ßa"_s << QStringList{u"11-12 lowercase 'SS'"_s};
    QTest::newRow("ru: after a full stop") << u"Готово. дальше"_s << QStringList{u"8-9 lowercase 'Д'"_s};
    QTest::newRow("ru: ё after a full stop") << u"Да. ёлка"_s << QStringList{u"4-5 lowercase 'Ё'"_s};
    QTest::newRow("ru: numbered item") << u"Глава 2. дальше"_s << QStringList{};
    QTest::newRow("ru: number and unit") << u"Стоит 5 кг. больше"_s << QStringList{};
    QTest::newRow("ru: number and ё-unit") << u"Было 5 ёмк. больше"_s << QStringList{};
    QTest::newRow("ru: abbreviations") << u"См. рис. дальше"_s << QStringList{};
    QTest::newRow("ru: т. е.") << u"т. е. это"_s << QStringList{};

    // hyphenAsDash
    QTest::newRow("ru: hyphen between words") << u"Москва - столица"_s << QStringList{u"7-8 dash '—'"_s};
    QTest::newRow("en: hyphen stays") << u"London - capital"_s << QStringList{};
    // Only the gap is reported. Once it is reduced to one space the text equals the "hyphen
    // between words" row, where the dash is reported.
    QTest::newRow("ru: hyphen after two spaces")
        << u"Москва  - столица"_s << QStringList{u"6-8 repeatedSpace ' '"_s};
    // The dash rule needs strictly more Cyrillic than Latin letters: two against two is not
    // enough, while two against one in the next row is.
    QTest::newRow("equal Latin and Cyrillic are not Cyrillic") << u"ab - вг"_s << QStringList{};
    QTest::newRow("more Cyrillic") << u"a - вг"_s << QStringList{u"2-3 dash '—'"_s};

    // Accented letters switch a Latin text's check off, not a Cyrillic one's.
    QTest::newRow("accented Latin") << u"café ,ok  x"_s << QStringList{};
    QTest::newRow("Greek letter") << u"α ,b"_s << QStringList{};
    QTest::newRow("accent in a Cyrillic text")
        << u"Кафе café ,да"_s << QStringList{u"9-10 spaceBefore ''"_s, u"11-11 missingSpace ' '"_s};

    // Widened matches that reach a non-prose range.
    QTest::newRow("domain name") << u"see site.com today"_s << QStringList{};
    QTest::newRow("initials") << u"A.B. Smith"_s << QStringList{};
    QTest::newRow("space before a run of dots") << u"wait ..."_s << QStringList{};
    // The dots form a non-prose range, so they do not act as a sentence end for the lower-case
    // word behind them.
    QTest::newRow("sentence end after dots") << u"Wait... next"_s << QStringList{};
    QTest::newRow("space before an emoticon") << u"so :) ok"_s << QStringList{};
    QTest::newRow("inside an e-mail address") << u"mail a.b@mail.com.Next"_s << QStringList{};
    // The address covers 9-21 and stops before the comma at 21. The insertion point at 22 is
    // therefore outside it and the issue stays.
    QTest::newRow("comma after an address is prose")
        << u"write to a.b@mail.com,please"_s << QStringList{u"22-22 missingSpace ' '"_s};
    QTest::newRow("file name") << u"open notes.Md"_s << QStringList{};
    QTest::newRow("decimal with a point") << u"pi is 3.14 ok"_s << QStringList{};
    QTest::newRow("inside a url") << u"go to https://x.io/a?b=c;d=e ok"_s << QStringList{};

    // An issue already found wins over a later rule's overlapping match, even one only touching it.
    QTest::newRow("doubled comma touches the missing space")
        << u"a ,,b"_s << QStringList{u"1-2 spaceBefore ''"_s, u"4-4 missingSpace ' '"_s};
    QTest::newRow("bracket space wins over repeated space")
        << u"(  word"_s << QStringList{u"1-3 insideBrackets ''"_s};

    // Offsets are UTF-16 code units.
    QTest::newRow("after an emoji") << u"😀 Done. next"_s << QStringList{u"9-10 lowercase 'N'"_s};
    // An unpaired surrogate makes the string invalid UTF-16, which a strict matcher may refuse as
    // a whole. The issues in front of it must still be found.
    QTest::newRow("lone surrogate does not stop the check")
        << (u"Hello ,world "_s + QChar(0xD800))
        << QStringList{u"5-6 spaceBefore ''"_s, u"7-7 missingSpace ' '"_s};
  }
  void rules() {
    QFETCH(QString, text);
    QFETCH(QStringList, issues);
    QCOMPARE(describe(check(text)), issues);
  }

  // Ranges are neither sorted nor disjoint. "ETC. См." gives 0-4 and 5-8 for the abbreviations and
  // only then 2-4, because "C." also looks like an initial. Code that walks the ranges must not
  // count on order or gaps.
  void nonProse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ranges");
    QTest::newRow("url without the final dot")
        << u"see https://example.com/a?b=1."_s << QStringList{u"4-29"_s};
    QTest::newRow("www without the closing bracket") << u"(www.site.org/page)"_s << QStringList{u"1-18"_s};
    QTest::newRow("e-mail") << u"mail a.b+c@x-y.co.uk now"_s << QStringList{u"5-20"_s};
    QTest::newRow("domain, and an initial in it") << u"at Site.RU."_s << QStringList{u"3-10"_s, u"9-11"_s};
    // ".com" is followed by another letter here, so it is not taken for a domain ending.
    QTest::newRow("domain needs a word end") << u"site.comet"_s << QStringList{};
    QTest::newRow("file") << u"open notes.md"_s << QStringList{u"5-13"_s};
    QTest::newRow("time with seconds") << u"at 9:05:30"_s << QStringList{u"3-10"_s};
    QTest::newRow("decimals") << u"pi 3,14 or 2.5"_s << QStringList{u"3-7"_s, u"11-14"_s};
    QTest::newRow("dots and ellipsis") << u"wait... so…"_s << QStringList{u"4-7"_s, u"10-11"_s};
    QTest::newRow("emoticons") << u":-) ;P :о"_s << QStringList{u"0-3"_s, u"4-6"_s, u"7-9"_s};
    QTest::newRow("ru abbreviations")
        << u"т.е. и т. д., в 5 ч. утра"_s << QStringList{u"0-4"_s, u"7-12"_s, u"18-20"_s};
    QTest::newRow("en abbreviations")
        << u"Smith etc. and e.g. at 5 p. m."_s << QStringList{u"6-10"_s, u"15-19"_s, u"25-30"_s};
    QTest::newRow("abbreviation inside a word") << u"piano. tetc."_s << QStringList{};
    QTest::newRow("abbreviations ignore case") << u"ETC. См."_s << QStringList{u"0-4"_s, u"5-8"_s, u"2-4"_s};
    // Each initial is a range of its own, so the two touch at 2 without being merged.
    QTest::newRow("initials") << u"A.B. Пушкин"_s << QStringList{u"0-2"_s, u"2-4"_s};
    QTest::newRow("lower-case letter is no initial") << u"a.b"_s << QStringList{};
    QTest::newRow("no-break space inside т. е.") << u"т.\u00a0е."_s << QStringList{u"0-5"_s};
  }
  void nonProse() {
    QFETCH(QString, text);
    QFETCH(QStringList, ranges);
    QCOMPARE(describe(nonProseRuns(text)), ranges);
  }

  // The sentence-end rule, spelled out by hand: a lower-case letter after one to four spaces or tabs
  // that follow ".", "!" or "?", unless a digit, or a digit, a space or tab and one to three letters,
  // comes right before that mark. Random texts of the characters that matter must agree with it.
  void lowercaseAfterSentenceEndMatchesItsDefinition() {
    // The small alphabet makes marks, blanks, digits and letters of both cases meet often enough
    // in short texts to reach the rule's exceptions.
    const QString alphabet = u"aBяЖё5 \t.!?kx"_s;
    const auto isSpace = [](QChar c) { return c == u' ' || c == u'\t'; };
    const auto isMark = [](QChar c) { return c == u'.' || c == u'!' || c == u'?'; };
    const auto isUnitLetter = [](QChar c) {
      const char16_t u = c.unicode();
      // Ё (0401) and ё (0451) lie outside the contiguous Cyrillic ranges А-Я and а-я, so they have
      // to be named separately.
      return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= 0x0430 && u <= 0x044F) ||
             (u >= 0x0410 && u <= 0x042F) || u == 0x0451 || u == 0x0401;
    };
    // Returns the offsets the rule should report. In "5 kx. a" the letter is at 6 and the mark at
    // 4; with two letters the gap is at 1 and the digit at 0, so "kx" counts as a unit and nothing
    // is added.
    const auto expected = [&](const QString& text) {
      QList<int> starts;
      for (int p = 0; p < text.size(); ++p) {
        if (text.at(p).category() != QChar::Letter_Lowercase) {
          continue;
        }
        int spaces = 0;
        // Counts the full run instead of stopping at four, so that five blanks are rejected below
        // and not mistaken for four.
        while (p - spaces - 1 >= 0 && isSpace(text.at(p - spaces - 1))) {
          ++spaces;
        }
        const int mark = p - spaces - 1;
        if (spaces < 1 || spaces > 4 || mark < 0 || !isMark(text.at(mark))) {
          continue;
        }
        const auto isDigitAt = [&](int i) { return i >= 0 && text.at(i).isDigit(); };
        bool afterUnit = false;
        // Tries each unit length in turn. Near the start of the text the index would turn
        // negative, so allLetters starts as false there and the inner loop is skipped.
        for (int letters = 1; letters <= 3 && !afterUnit; ++letters) {
          bool allLetters = mark - letters >= 0;
          for (int i = mark - letters; allLetters && i < mark; ++i) {
            allLetters = isUnitLetter(text.at(i));
          }
          const int gap = mark - letters - 1;
          afterUnit = allLetters && gap >= 0 && isSpace(text.at(gap)) && isDigitAt(gap - 1);
        }
        if (!isDigitAt(mark - 1) && !afterUnit) {
          starts.append(p);
        }
      }
      return starts;
    };

    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing text
    // comes up again on the next run.
    std::mt19937 random(12345);
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
      QString text;
      // Gives 2 to 15 characters; a single character is below the length that is checked at all.
      const int length = 2 + static_cast<int>(random() % 14);
      for (int i = 0; i < length; ++i) {
        text.append(alphabet.at(static_cast<qsizetype>(random() % alphabet.size())));
      }
      const ProseRuns runs = proseRunsOf(text);
      if (!runs.nonProse.isEmpty()) {
        continue;  // widened matches near protected ranges are covered by the table above
      }
      QList<int> found;
      for (const PunctuationIssue& issue : checkPunctuation(text, runs)) {
        if (issue.kind == PunctuationIssueKind::lowercaseAfterSentenceEnd) {
          found.append(issue.start);
        }
      }
      QVERIFY2(found == expected(text), qPrintable(text));
      ++compared;
    }
    // Rounds with non-prose ranges are skipped, so this makes sure that enough texts were really
    // compared.
    QVERIFY(compared > 5000);
  }

  void proseRunsCarryTheirText() {
    // The run 4-12 of this text would cover offset 7 of the other one below and hide its missing
    // space if it were applied there.
    const ProseRuns runs = proseRunsOf(u"see site.com"_s);
    QCOMPARE(runs.text, u"see site.com"_s);
    QCOMPARE(describe(runs.nonProse), QStringList{u"4-12"_s});
    // Runs of another text are not applied to this one.
    QCOMPARE(describe(checkPunctuation(u"see it,now ok"_s, runs)), QStringList{u"7-7 missingSpace ' '"_s});
  }
};

QTEST_GUILESS_MAIN(TestPunctuation)
#include "tst_punctuation.moc"
