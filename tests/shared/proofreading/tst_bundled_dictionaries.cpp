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
    QTest::newRow("de") << u"de"_s << QStringList{u"Haus"_s, u"Aufgaben"_s, u"Straße"_s} << u"hqus"_s;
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
    QCOMPARE(dictionary.loadedLanguages(), QStringList{code});

    // One word at a time: a short text is judged by the one loaded language of its script.
    for (const QString& word : known) {
      QVERIFY2(dictionary.unknownWords(word, proseRunsOf(word)).isEmpty(), qPrintable(word));
    }
    QCOMPARE(dictionary.unknownWords(unknown, proseRunsOf(unknown)).size(), 1);
  }

  void instanceReadsTheBundle() {
    SpellDictionary& dictionary = SpellDictionary::instance();
    QCOMPARE(&dictionary, &SpellDictionary::instance());
    QCOMPARE(dictionary.enabledLanguages(), (QStringList{u"ru"_s, u"en"_s}));
    QCoro::waitFor(dictionary.ensureLoaded());
    QCOMPARE(dictionary.loadedLanguages(), (QStringList{u"ru"_s, u"en"_s}));
    QVERIFY(dictionary.customWords().contains(u"quelta"_s));
    const QString text = u"Quelta: план на завтра, plan for tomorow."_s;
    const QList<TextRange> unknown = dictionary.unknownWords(text, proseRunsOf(text));
    QCOMPARE(unknown.size(), 1);
    QCOMPARE(text.mid(unknown[0].start, unknown[0].end - unknown[0].start), u"tomorow"_s);
  }

  void registersLicensesOnce() {
    registerDictionaryLicenses();
    registerDictionaryLicenses();
    const QList<LicenseEntry> entries = LicenseRegistry::collect();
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
