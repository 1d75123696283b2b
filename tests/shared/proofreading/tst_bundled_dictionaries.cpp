/*
 * Runs the shipped dictionaries, not made-up ones, against known words, planted misspellings and
 * longer prose in each of seven languages. The word and prose tests build their own
 * SpellDictionary on the bundled folder, enable one language, wait for ensureLoaded() and hand
 * unknownWords() a text together with the runs computed from that same text. The wait matters
 * because a dictionary that has not loaded flags nothing. The last two tests work on state shared
 * by the whole process: the single dictionary instance and the license registry.
 */
#include "shared/proofreading/license_registry.h"
#include "shared/proofreading/spell_dictionary.h"

#include <QFile>
#include <QTest>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;
using namespace quelta;

class TestBundledDictionaries : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void knowsCommonWords_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("known");
    QTest::addColumn<QString>("unknown");
    QTest::newRow("ru") << u"ru"_s << QStringList{u"дом"_s, u"ещё"_s, u"планировщик"_s, u"задачами"_s}
                        << u"длмщкх"_s;
    QTest::newRow("en") << u"en"_s << QStringList{u"house"_s, u"planning"_s, u"tasks"_s, u"don't"_s}
                        << u"hpuse"_s;
    QTest::newRow("es") << u"es"_s << QStringList{u"casa"_s, u"tareas"_s, u"mañana"_s} << u"kqsa"_s;
    QTest::newRow("de") << u"de"_s << QStringList{u"Haus"_s,          u"Aufgaben"_s,
                                                  u"Straße"_s,        u"Bundesregierung"_s,
                                                  u"Krankenhäuser"_s, u"Kindergarten"_s,
                                                  u"Straßenbahnen"_s}
                        << u"hqus"_s;
    QTest::newRow("fr") << u"fr"_s << QStringList{u"maison"_s, u"tâches"_s, u"l'homme"_s, u"qu'il"_s}
                        << u"mqison"_s;
    QTest::newRow("it") << u"it"_s << QStringList{u"casa"_s, u"città"_s, u"dell'anno"_s, u"l'amico"_s}
                        << u"kqsa"_s;
    QTest::newRow("pt") << u"pt"_s << QStringList{u"casa"_s, u"tarefas"_s, u"dá-lo"_s, u"coração"_s}
                        << u"kqsa"_s;
  }
  void knowsCommonWords() {
    QFETCH(QString, code);
    QFETCH(QStringList, known);
    QFETCH(QString, unknown);
    SpellDictionary dictionary(SpellDictionary::bundledAssetRoot());
    dictionary.setEnabledLanguages({code});
    QCoro::waitFor(dictionary.ensureLoaded());
    // An unloaded language flags nothing, so without this check the loop over known words would
    // pass even if the file were missing or unreadable.
    QCOMPARE(dictionary.loadedLanguages(), QStringList{code});

    // One word at a time: a short text is judged by the one loaded language of its script.
    for (const QString& word : known) {
      QVERIFY2(dictionary.unknownWords(word, proseRunsOf(word)).isEmpty(), qPrintable(word));
    }
    // A Bloom filter can answer yes for a word it was never given, so the nonsense word must be
    // one that the shipped filter rejects. A rebuilt dictionary may need a different one.
    QCOMPARE(dictionary.unknownWords(unknown, proseRunsOf(unknown)).size(), 1);
  }

  // A few hundred words of ordinary news prose per language. Each paragraph gets one misspelling, so a
  // paragraph the checker did not judge at all (too few known words) cannot pass for a clean one.
  void passesOrdinaryProse_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("misspelling");
    QTest::addColumn<int>("allowed");
    QTest::newRow("ru") << u"ru"_s << u"длмщкх"_s << 2;
    QTest::newRow("en") << u"en"_s << u"hpuse"_s << 2;
    QTest::newRow("es") << u"es"_s << u"kqsa"_s << 2;
    // German compounds are known only as far as the word list holds them (with the forms of their last
    // part); the rest, seven of this text's compounds, are still flagged.
    QTest::newRow("de") << u"de"_s << u"hqus"_s << 8;
    QTest::newRow("fr") << u"fr"_s << u"mqison"_s << 2;
    QTest::newRow("it") << u"it"_s << u"kqsa"_s << 2;
    QTest::newRow("pt") << u"pt"_s << u"kqsa"_s << 2;
  }
  void passesOrdinaryProse() {
    QFETCH(QString, code);
    QFETCH(QString, misspelling);
    QFETCH(int, allowed);
    QFile file(QString::fromUtf8(QUELTA_PROSE_DIR) + u'/' + code + u".txt"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is read as raw bytes, so paragraphs must be separated by bare line feeds. With CRLF
    // endings the whole file would be one paragraph and get a single planted misspelling.
    const QStringList paragraphs = QString::fromUtf8(file.readAll()).split(u"\n\n"_s, Qt::SkipEmptyParts);
    SpellDictionary dictionary(SpellDictionary::bundledAssetRoot());
    dictionary.setEnabledLanguages({code});
    QCoro::waitFor(dictionary.ensureLoaded());

    QStringList flagged;
    qsizetype words = 0;
    for (const QString& paragraph : paragraphs) {
      words += paragraph.split(u' ', Qt::SkipEmptyParts).size();
      // Trimming first and appending last puts the misspelling at a known offset. For "Das Haus."
      // and "hqus" the text has 14 characters and the planted word starts at 14 - 4 = 10; a range
      // starting elsewhere counts towards the allowed total.
      const QString text = paragraph.trimmed() + u' ' + misspelling;
      bool misspellingFlagged = false;
      for (const TextRange& range : dictionary.unknownWords(text, proseRunsOf(text))) {
        const QString word = text.mid(range.start, range.end - range.start);
        if (range.start == text.size() - misspelling.size())
          misspellingFlagged = true;
        else
          flagged.append(word);
      }
      QVERIFY2(misspellingFlagged, qPrintable(paragraph.left(60)));
    }
    // An empty or shortened prose file would otherwise pass with nothing judged.
    QVERIFY(words >= 200);
    QVERIFY2(flagged.size() <= allowed, qPrintable(flagged.join(u", "_s)));
  }

  void instanceReadsTheBundle() {
    SpellDictionary& dictionary = SpellDictionary::instance();
    QCOMPARE(&dictionary, &SpellDictionary::instance());
    // These are the defaults, so no earlier test in this process may change the languages of the
    // shared instance.
    QCOMPARE(dictionary.enabledLanguages(), (QStringList{u"ru"_s, u"en"_s}));
    QCoro::waitFor(dictionary.ensureLoaded());
    QCOMPARE(dictionary.loadedLanguages(), (QStringList{u"ru"_s, u"en"_s}));
    QVERIFY(dictionary.customWords().contains(u"quelta"_s));
    // Each script is judged by its own language here, and "Quelta" passes through the custom
    // words, which leaves one misspelling.
    const QString text = u"Quelta: план на завтра, plan for tomorow."_s;
    const QList<TextRange> unknown = dictionary.unknownWords(text, proseRunsOf(text));
    QCOMPARE(unknown.size(), 1);
    QCOMPARE(text.mid(unknown[0].start, unknown[0].end - unknown[0].start), u"tomorow"_s);
  }

  void registersLicensesOnce() {
    registerDictionaryLicenses();
    registerDictionaryLicenses();
    const QList<LicenseEntry> entries = LicenseRegistry::collect();
    // The second registration must not add a second entry, and nothing else in this process may
    // register one.
    QCOMPARE(entries.size(), 1);
    QFile file(SpellDictionary::bundledAssetRoot() + u"LICENSES.txt"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(entries[0].text, QString::fromUtf8(file.readAll()));
    for (const QString& name : {u"ru.bloom (modified)"_s, u"de.bloom (modified)"_s, u"it.bloom (modified)"_s,
                                u"Alexander I. Lebedev"_s}) {
      QVERIFY2(entries[0].text.contains(name), qPrintable(name));
    }
  }
};

QTEST_GUILESS_MAIN(TestBundledDictionaries)
#include "tst_bundled_dictionaries.moc"
