/*
 * Tests language selection, word judging and the loading life cycle of SpellDictionary on small
 * dictionaries written to a temporary folder. Assets turns word lists into filter files,
 * loadedDictionary() loads them and waits, and flagged() returns the rejected words, so the table
 * tests only state lists, a text and the expected words. The life-cycle tests drive the dictionary
 * directly, because they look at the states before, during and after an asynchronous load. The
 * folder must outlive the dictionary that reads it, so each test declares Assets first.
 */
#include "shared/proofreading/bloom_filter_writer.h"
#include "shared/proofreading/spell_dictionary.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace quelta;

namespace {

using Dictionaries = QMap<QString, QStringList>;

// A folder of dictionary files made from the given word lists; the filters are far larger than the
// lists, so no word outside a list is reported as known.
class Assets {
 public:
  Assets() { Q_ASSERT(dir_.isValid()); }

  // Ends with a slash because file names are appended to it directly.
  QString root() const { return dir_.path() + u"/"_s; }

  // Seven probes per word set at most 112 of the 65536 bits for the sixteen English words, which
  // is why a chance hit on all seven probes is negligible.
  void write(const QString& code, const QStringList& words) {
    BloomFilterWriter writer(1 << 16, 7);
    for (const QString& word : words) {
      writer.add(word);
    }
    writeFile(code + u".bloom"_s, writer.toBytes());
  }

  // Replaces a file of the same name. The file is closed when the function returns, so a load
  // started afterwards sees all the bytes. A failed QVERIFY leaves only this helper; the calling
  // test is marked as failed but runs on.
  void writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(root() + name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

 private:
  QTemporaryDir dir_;
};

// Files are written and languages enabled before the load starts, and the wait makes the result
// ready for judging. The keys arrive in alphabetical order, which is not the order the dictionary
// reports.
std::unique_ptr<SpellDictionary> loadedDictionary(Assets& assets, const Dictionaries& dictionaries,
                                                  const QStringList& custom = {}) {
  for (auto it = dictionaries.begin(); it != dictionaries.end(); ++it) {
    assets.write(it.key(), it.value());
  }
  assets.writeFile(u"custom.txt"_s, custom.join(u'\n').toUtf8());
  auto dictionary = std::make_unique<SpellDictionary>(assets.root());
  dictionary->setEnabledLanguages(dictionaries.keys());
  QCoro::waitFor(dictionary->ensureLoaded());
  return dictionary;
}

// The flagged words themselves, in text order.
QStringList flagged(const SpellDictionary& dictionary, const QString& text) {
  QStringList words;
  for (const TextRange& range : dictionary.unknownWords(text, proseRunsOf(text))) {
    words.append(text.mid(range.start, range.end - range.start));
  }
  return words;
}

// "don", "we" and "ray" serve the contraction row. The short parts left over there, such as "t",
// "re" and "x", are not listed, and the joined words must pass all the same.
const QStringList englishWords = {u"the"_s, u"house"_s, u"saw"_s,  u"and"_s, u"mother"_s, u"in"_s,
                                  u"law"_s, u"don"_s,   u"we"_s,   u"ray"_s, u"see"_s,    u"cat"_s,
                                  u"dog"_s, u"sun"_s,   u"tree"_s, u"mail"_s};
// Written with е throughout: texts with ё are normalised before the lookup, so "ещё" finds "еще".
const QStringList russianWords = {u"дом"_s, u"еще"_s, u"елка"_s, u"мир"_s, u"кот"_s};

}  // namespace

// The alias is needed here, since the comma in the map's template arguments would split the macro
// argument in two.
Q_DECLARE_METATYPE(Dictionaries)

class TestSpellDictionary : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // An explicit "none" switches checking off only when it stands alone. An empty list, or one
  // without a supported code, falls back to English plus the interface language: "pt_BR" is cut to
  // "pt" and gives en, pt, while "zh" leaves just en.
  void resolvesLanguages_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("switched off") << u"ru"_s << QStringList{u"none"_s} << QStringList{};
    QTest::newRow("none among others") << u"en"_s << QStringList{u"none"_s, u"de"_s} << QStringList{u"de"_s};
    QTest::newRow("empty, English") << u"en"_s << QStringList{} << QStringList{u"en"_s};
    QTest::newRow("empty, Russian") << u"ru"_s << QStringList{} << QStringList{u"en"_s, u"ru"_s};
    QTest::newRow("only unsupported")
        << u"ru"_s << QStringList{u"xx"_s, u"zz"_s} << QStringList{u"en"_s, u"ru"_s};
    QTest::newRow("stored order, no repeats")
        << u"ru"_s << QStringList{u"fr"_s, u"de"_s, u"fr"_s, u"xx"_s} << QStringList{u"fr"_s, u"de"_s};
    QTest::newRow("locale with region") << u"pt_BR"_s << QStringList{} << QStringList{u"en"_s, u"pt"_s};
    QTest::newRow("tag with region") << u"es-MX"_s << QStringList{} << QStringList{u"en"_s, u"es"_s};
    QTest::newRow("English locale") << u"en_US"_s << QStringList{} << QStringList{u"en"_s};
    QTest::newRow("unsupported language") << u"zh"_s << QStringList{} << QStringList{u"en"_s};
  }
  void resolvesLanguages() {
    QFETCH(QString, language);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    QCOMPARE(resolveSpellLanguages(language, stored), expected);
  }

  void namesLanguages() {
    // The order matters, because enabled and loaded languages are reported in it whatever order
    // they were set in.
    QCOMPARE(supportedSpellLanguages(),
             (QStringList{u"ru"_s, u"en"_s, u"es"_s, u"de"_s, u"fr"_s, u"it"_s, u"pt"_s}));
    QCOMPARE(spellLanguageEndonym(u"ru"_s), u"Русский"_s);
    QCOMPARE(spellLanguageEndonym(u"pt"_s), u"Português"_s);
    QCOMPARE(spellLanguageEndonym(u"xx"_s), u"xx"_s);
  }

  // Russian and English are both loaded and each text has fewer than eight words of a script, so
  // Latin words are judged by English, the fallback for short texts.
  void judgesWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("unknown");
    QTest::newRow("misspelt") << u"I saw a hous"_s << QStringList{u"hous"_s};
    QTest::newRow("capitalised word is known") << u"House"_s << QStringList{};
    QTest::newRow("capitals") << u"NASA and BBC saw Xq"_s << QStringList{u"Xq"_s};
    QTest::newRow("digits") << u"abc123 x9z 1st"_s << QStringList{};
    QTest::newRow("inner capital") << u"iPhone McDonald"_s << QStringList{};
    // Lower-casing İ yields two characters, so positions in the lower-cased word no longer match
    // those in the original. The inner capital must still be noticed.
    QTest::newRow("inner capital lower-cased to two characters") << u"hİs"_s << QStringList{};
    QTest::newRow("mixed scripts") << u"hоuse"_s << QStringList{};  // Cyrillic о
    QTest::newRow("joined parts") << u"mother-in-law mother‑in‑lav"_s << QStringList{u"mother‑in‑lav"_s};
    QTest::newRow("contractions") << u"don't don’t we're x-ray a-b"_s << QStringList{};
    // One unknown part flags the joined word as a whole, not just "kat".
    QTest::newRow("unknown part") << u"don't-kat"_s << QStringList{u"don't-kat"_s};
    // An accented word is let through while the text is short; the long English text in the
    // language table has "café" flagged.
    QTest::newRow("accents in a short English text") << u"the café"_s << QStringList{};
    QTest::newRow("inside a domain") << u"see hous.com and hous."_s << QStringList{u"hous"_s};
    QTest::newRow("inside an address") << u"mail kat@hous.org"_s << QStringList{};
    QTest::newRow("Cyrillic") << u"Дом домм"_s << QStringList{u"домм"_s};
    QTest::newRow("ё is е") << u"ещё Ёлка"_s << QStringList{};
    QTest::newRow("Cyrillic outside the main block") << u"домԁ"_s << QStringList{};
    QTest::newRow("both scripts") << u"кит the кот hous"_s << QStringList{u"кит"_s, u"hous"_s};
    QTest::newRow("custom word in any case") << u"QUELTA Quelta quelta Ежик"_s << QStringList{};
    // "house" is a dictionary word, but "quelta" is only a custom word and is not looked up for a
    // part of a joined word.
    QTest::newRow("custom words only as a whole") << u"quelta-house"_s << QStringList{u"quelta-house"_s};
    QTest::newRow("custom line after a comment") << u"spaced hashed"_s << QStringList{u"hashed"_s};
    QTest::newRow("empty") << QString() << QStringList{};
  }
  void judgesWords() {
    QFETCH(QString, text);
    QFETCH(QStringList, unknown);
    Assets assets;
    // The custom lines cover a comment, capitals, ё with a trailing carriage return, blank lines
    // and padding. "ЁЖИК\r" has to match "Ежик", and "#hashed" is a comment, so "hashed" stays
    // unknown.
    const auto dictionary = loadedDictionary(
        assets, {{u"en"_s, englishWords}, {u"ru"_s, russianWords}},
        {u"# a comment"_s, u"Quelta"_s, u"ЁЖИК\r"_s, u""_s, u"   "_s, u"  spaced  "_s, u"#hashed"_s});
    QCOMPARE(flagged(*dictionary, text), unknown);
  }

  // From eight words of a script on, the language that knows the most of them judges the text,
  // provided it knows more than half. Below eight, English judges Latin words if loaded, or else
  // the only Latin language there is.
  void choosesLanguage_data() {
    QTest::addColumn<Dictionaries>("dictionaries");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("unknown");
    const QString eight = u"haus baum kind hund cat dog sun tree"_s;
    // German knows haus, baum, kind, hund and sun, five of eight, and wins. English words it lacks
    // are then flagged, even though the English dictionary knows them.
    QTest::newRow("best of eight: German 5, English 4")
        << Dictionaries{{u"en"_s, {u"cat"_s, u"dog"_s, u"sun"_s, u"tree"_s}},
                        {u"de"_s, {u"haus"_s, u"baum"_s, u"kind"_s, u"hund"_s, u"sun"_s}}}
        << eight << QStringList{u"cat"_s, u"dog"_s, u"tree"_s};
    // Four of eight is not more than half, so no language is trusted to judge and nothing is
    // flagged.
    QTest::newRow("best knows only half")
        << Dictionaries{{u"en"_s, {u"cat"_s, u"dog"_s, u"sun"_s, u"tree"_s}},
                        {u"de"_s, {u"haus"_s, u"baum"_s, u"kind"_s, u"hund"_s}}}
        << eight << QStringList{};
    // Both know six of the eight. English comes first in the supported order, so the words only
    // Spanish knows are flagged.
    QTest::newRow("tie goes to the earlier language")
        << Dictionaries{{u"en"_s, {u"haus"_s, u"baum"_s, u"kind"_s, u"hund"_s, u"cat"_s, u"dog"_s}},
                        {u"es"_s, {u"kind"_s, u"hund"_s, u"cat"_s, u"dog"_s, u"sun"_s, u"tree"_s}}}
        << eight << QStringList{u"sun"_s, u"tree"_s};
    QTest::newRow("accents flagged in a long English text")
        << Dictionaries{{u"en"_s, {u"haus"_s, u"baum"_s, u"kind"_s, u"hund"_s, u"cat"_s, u"dog"_s, u"sun"_s}}}
        << u"haus baum kind hund cat dog sun café"_s << QStringList{u"café"_s};
    // One word short of the count, so English judges although it knows only "cat" and German knows
    // five.
    QTest::newRow("seven words use the fallback")
        << Dictionaries{{u"en"_s, {u"cat"_s}},
                        {u"de"_s, {u"haus"_s, u"baum"_s, u"kind"_s, u"hund"_s, u"sun"_s}}}
        << u"haus baum kind hund cat dog sun"_s
        << QStringList{u"haus"_s, u"baum"_s, u"kind"_s, u"hund"_s, u"dog"_s, u"sun"_s};
    QTest::newRow("short text with only Spanish")
        << Dictionaries{{u"ru"_s, {u"дом"_s}}, {u"es"_s, {u"casa"_s}}} << u"casa kasa дом"_s
        << QStringList{u"kasa"_s};
    // Two Latin languages and no English leave no clear judge for a short text, so even unknown
    // words pass.
    QTest::newRow("short text, Spanish and German without English")
        << Dictionaries{{u"es"_s, {u"casa"_s}}, {u"de"_s, {u"haus"_s}}} << u"kasa hauz"_s << QStringList{};
    QTest::newRow("no dictionary of the script")
        << Dictionaries{{u"en"_s, {u"cat"_s}}} << u"домм cat"_s << QStringList{};
    QTest::newRow("scripts choose apart")
        << Dictionaries{{u"ru"_s, {u"дом"_s}},
                        {u"en"_s, {u"cat"_s, u"dog"_s, u"sun"_s, u"tree"_s}},
                        {u"de"_s, {u"haus"_s, u"baum"_s, u"kind"_s, u"hund"_s, u"sun"_s}}}
        << u"дом домм "_s + eight << QStringList{u"домм"_s, u"cat"_s, u"dog"_s, u"tree"_s};
  }
  void choosesLanguage() {
    QFETCH(Dictionaries, dictionaries);
    QFETCH(QString, text);
    QFETCH(QStringList, unknown);
    Assets assets;
    const auto dictionary = loadedDictionary(assets, dictionaries);
    // The expected list is built from the supported order because the map's keys are alphabetical:
    // de, en, ru there, but ru, en, de here.
    QCOMPARE(dictionary->loadedLanguages(), [&] {
      QStringList codes;
      for (const QString& code : supportedSpellLanguages()) {
        if (dictionaries.contains(code)) {
          codes.append(code);
        }
      }
      return codes;
    }());
    QCOMPARE(flagged(*dictionary, text), unknown);
  }

  void loadsOnceAndCountsRevisions() {
    Assets assets;
    assets.write(u"ru"_s, russianWords);
    assets.write(u"en"_s, englishWords);
    assets.write(u"de"_s, {u"haus"_s});
    assets.writeFile(u"custom.txt"_s, "Quelta\n");
    SpellDictionary dictionary(assets.root());
    // Attached before the first call, so the count covers every notice since construction.
    QSignalSpy changes(&dictionary, &SpellDictionary::changed);

    // Before the first load nothing is read and nothing is judged.
    dictionary.setEnabledLanguages({u"en"_s, u"ru"_s, u"en"_s, u"xx"_s});
    QCOMPARE(dictionary.enabledLanguages(), (QStringList{u"ru"_s, u"en"_s}));
    QVERIFY(!dictionary.loadRequested());
    QVERIFY(!dictionary.isLoaded());
    QVERIFY(dictionary.unknownWords(u"hous"_s, proseRunsOf(u"hous"_s)).isEmpty());
    QCOMPARE(changes.count(), 0);

    QCoro::waitFor(dictionary.ensureLoaded());
    QVERIFY(dictionary.loadRequested());
    QVERIFY(!dictionary.loading());
    QCOMPARE(dictionary.loadedLanguages(), (QStringList{u"ru"_s, u"en"_s}));
    QCOMPARE(dictionary.customWords(), QSet<QString>{u"quelta"_s});
    QCOMPARE(dictionary.revision(), 1);
    QCOMPARE(changes.count(), 1);  // one notice for the batch

    // Loaded already: nothing happens.
    QCoro::waitFor(dictionary.ensureLoaded());
    dictionary.setEnabledLanguages({u"en"_s, u"ru"_s});
    QCOMPARE(dictionary.revision(), 1);
    QCOMPARE(changes.count(), 1);

    // Dropping is immediate; adding loads at once after the first load.
    dictionary.setEnabledLanguages({u"de"_s, u"en"_s});
    // Checked without returning to the event loop: "ru" must already be gone while "de" is still
    // to come. The retrying comparison below then lets the load finish.
    QCOMPARE(dictionary.loadedLanguages(), QStringList{u"en"_s});
    QCOMPARE(dictionary.revision(), 2);
    QTRY_COMPARE(dictionary.loadedLanguages(), (QStringList{u"en"_s, u"de"_s}));
    QCOMPARE(dictionary.revision(), 3);
    QCOMPARE(changes.count(), 3);

    // A language whose file is missing or broken stays unloaded, quietly.
    assets.writeFile(u"fr.bloom"_s, "KWB1 broken");
    // The French file has the right magic but only 11 bytes, fewer than the 16 of a header; the
    // Italian one does not exist.
    dictionary.setEnabledLanguages({u"de"_s, u"en"_s, u"fr"_s, u"it"_s});
    // A failed load sends no change notice to wait for, so the test gives it a fixed time and then
    // checks that nothing moved.
    QTest::qWait(50);
    QCOMPARE(dictionary.loadedLanguages(), (QStringList{u"en"_s, u"de"_s}));
    QCOMPARE(dictionary.revision(), 3);

    // Nothing enabled: everything dropped, and no judging.
    dictionary.setEnabledLanguages({});
    QVERIFY(!dictionary.isLoaded());
    QCOMPARE(dictionary.revision(), 4);
    QVERIFY(dictionary.unknownWords(u"hous"_s, proseRunsOf(u"hous"_s)).isEmpty());
  }

  void dropsWhatWasDisabledDuringALoad() {
    Assets assets;
    assets.write(u"ru"_s, russianWords);
    assets.write(u"en"_s, englishWords);
    SpellDictionary dictionary(assets.root());
    // Nothing was enabled explicitly, so this loads the default ru and en. The call runs up to its
    // first suspension, which is why loading() is already true on the next line.
    QCoro::Task<void> load = dictionary.ensureLoaded();
    QVERIFY(dictionary.loading());
    // Russian is disabled while its load is under way. Its result must be dropped on arrival, not
    // stored because it was wanted at the start.
    dictionary.setEnabledLanguages({u"en"_s});
    QCoro::waitFor(load);
    QTRY_VERIFY(!dictionary.loading());
    QCOMPARE(dictionary.loadedLanguages(), QStringList{u"en"_s});
  }

  // A load that finds no dictionary leaves the revision at 0 and does not count as done, so a
  // later ensureLoaded() reads the folder again. After a successful load the same call does
  // nothing.
  void retriesWhileNothingLoaded() {
    Assets assets;
    SpellDictionary dictionary(assets.root());
    QCoro::waitFor(dictionary.ensureLoaded());
    QVERIFY(!dictionary.isLoaded());
    QVERIFY(dictionary.customWords().isEmpty());
    QCOMPARE(dictionary.revision(), 0);

    assets.write(u"en"_s, englishWords);
    QCoro::waitFor(dictionary.ensureLoaded());
    QCOMPARE(dictionary.loadedLanguages(), QStringList{u"en"_s});
    QCOMPARE(dictionary.revision(), 1);
  }

  void survivesDestructionDuringALoad() {
    Assets assets;
    assets.write(u"ru"_s, russianWords);
    assets.write(u"en"_s, englishWords);
    auto dictionary = std::make_unique<SpellDictionary>(assets.root());
    QCoro::Task<void> load = dictionary->ensureLoaded();
    // Destroys the dictionary while its coroutine is suspended. The task lives on, and waiting for
    // it resumes the code that must no longer touch the object. There is nothing to compare: the
    // test passes if the wait returns without a crash.
    dictionary.reset();
    QCoro::waitFor(load);
  }
};

// Runs with a QCoreApplication and no window system; its event loop is what the waits for
// asynchronous loads depend on.
QTEST_GUILESS_MAIN(TestSpellDictionary)
#include "tst_spell_dictionary.moc"
