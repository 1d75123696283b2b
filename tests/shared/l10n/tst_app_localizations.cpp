/*
 * Checks the English and Russian texts from the plural rule up to the choice of language. The
 * first tests fix which category a number falls into, the row-count tests show those categories
 * picking the word form, and the rest cover how a locale or a settings value leads to one of the
 * two languages. The tests share no state and can run in any order.
 */
#include "shared/l10n/app_locales.h"
#include "shared/l10n/app_localizations.h"
#include "shared/l10n/plural_rules.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace quelta;

class TestAppLocalizations : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void russianPluralCategories_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("category");
    const auto one = static_cast<int>(PluralCategory::one);
    const auto few = static_cast<int>(PluralCategory::few);
    const auto many = static_cast<int>(PluralCategory::many);
    QTest::newRow("0") << qint64(0) << many;
    QTest::newRow("1") << qint64(1) << one;
    QTest::newRow("3") << qint64(3) << few;
    QTest::newRow("5") << qint64(5) << many;
    // The last two digits win over the last one: 11 ends in 1 but is many, and 111 likewise, while
    // 21 is one. In the same way 12 and 14 are many although 22 is few.
    QTest::newRow("11") << qint64(11) << many;
    QTest::newRow("12") << qint64(12) << many;
    QTest::newRow("14") << qint64(14) << many;
    QTest::newRow("21") << qint64(21) << one;
    QTest::newRow("22") << qint64(22) << few;
    QTest::newRow("111") << qint64(111) << many;
    // The sign is ignored: -21 is treated like 21.
    QTest::newRow("-21") << qint64(-21) << one;
    // The smallest value has no positive counterpart in qint64, so simply negating it would
    // overflow. It ends in 08, which gives many.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << many;
  }

  void russianPluralCategories() {
    QFETCH(qint64, count);
    QFETCH(int, category);
    QCOMPARE(static_cast<int>(PluralRules::russian(count)), category);
  }

  void fractionsAreOther() {
    QCOMPARE(PluralRules::russian(1.5), PluralCategory::other);
    QCOMPARE(PluralRules::english(1.5), PluralCategory::other);
    // A double with no fractional part follows the whole-number rule, so 21.0 is one just like 21,
    // while 1.5 goes to other.
    QCOMPARE(PluralRules::russian(21.0), PluralCategory::one);
    QCOMPARE(PluralRules::english(1.0), PluralCategory::one);
    QCOMPARE(PluralRules::english(qint64(0)), PluralCategory::other);
  }

  void canvasDatabaseRows_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::newRow("1") << qint64(1) << u"Database (1 row)"_s << u"База данных (1 строка)"_s;
    QTest::newRow("3") << qint64(3) << u"Database (3 rows)"_s << u"База данных (3 строки)"_s;
    QTest::newRow("5") << qint64(5) << u"Database (5 rows)"_s << u"База данных (5 строк)"_s;
    QTest::newRow("11") << qint64(11) << u"Database (11 rows)"_s << u"База данных (11 строк)"_s;
    // The languages part ways here: Russian returns to the singular form for 21, while English
    // uses it for 1 alone.
    QTest::newRow("21") << qint64(21) << u"Database (21 rows)"_s << u"База данных (21 строка)"_s;
    QTest::newRow("0") << qint64(0) << u"Database (0 rows)"_s << u"База данных (0 строк)"_s;
  }

  void canvasDatabaseRows() {
    QFETCH(qint64, count);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    QCOMPARE(appLocalizationsEn().canvasDatabaseRows(count), english);
    QCOMPARE(appLocalizationsRu().canvasDatabaseRows(count), russian);
  }

  void lookupByLanguage() {
    // The language decides and the territory is dropped, so en_GB finds the plain "en" texts.
    QCOMPARE((*lookupAppLocalizations(QLocale(u"en_GB"_s)))->localeName(), u"en"_s);
    QCOMPARE((*lookupAppLocalizations(QLocale(u"ru_RU"_s)))->localeName(), u"ru"_s);
    const auto german = lookupAppLocalizations(QLocale(u"de"_s));
    QVERIFY(!german);
    QVERIFY(german.error().startsWith(u"AppLocalizations.delegate failed to load unsupported locale "_s));
    QVERIFY(german.error().contains(u"de"_s));
    QVERIFY(AppLocalizations::isSupported(QLocale(u"ru_UA"_s)));
    QVERIFY(!AppLocalizations::isSupported(QLocale(u"de_DE"_s)));
    const QList<QLocale> supported = AppLocalizations::supportedLocales();
    // QCOMPARE leaves the test on a mismatch, so the two index accesses below stay within the
    // list.
    QCOMPARE(supported.size(), 2);
    QCOMPARE(supported[0].language(), QLocale::English);
    QCOMPARE(supported[1].language(), QLocale::Russian);
  }

  void languageChoice_data() {
    QTest::addColumn<QString>("settingsLanguage");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ru-RU") << u"ru-RU"_s << QStringList{u"de-DE"_s} << u"ru_RU"_s;
    QTest::newRow("ru") << u"ru"_s << QStringList{} << u"ru_RU"_s;
    // A supported language in the settings beats the system list, and the result carries the app's
    // own territory: en-GB becomes en_US even on a Russian system.
    QTest::newRow("en-GB") << u"en-GB"_s << QStringList{u"ru-RU"_s} << u"en_US"_s;
    // The system list is searched in order: German is skipped as unsupported, and Russian, the
    // next entry, is taken.
    QTest::newRow("system, Russian second")
        << u"system"_s << QStringList{u"de-DE"_s, u"ru-RU"_s} << u"ru_RU"_s;
    // Neither the setting nor any system language is supported, so English is the fallback.
    QTest::newRow("German system") << u"de"_s << QStringList{u"de-DE"_s, u"fr-FR"_s} << u"en_US"_s;
  }

  void languageChoice() {
    QFETCH(QString, settingsLanguage);
    QFETCH(QStringList, system);
    QFETCH(QString, expected);
    QCOMPARE(AppLocales::resolve(AppLocales::fromLanguageCode(settingsLanguage), system).name(), expected);
  }

  void inlineChoice() {
    // Takes the English text first and the Russian second; swapping them would show the wrong
    // language without any compile error.
    QCOMPARE(localized(appLocalizationsRu(), u"Done"_s, u"Готово"_s), u"Готово"_s);
    QCOMPARE(localized(appLocalizationsEn(), u"Done"_s, u"Готово"_s), u"Done"_s);
  }
};

QTEST_GUILESS_MAIN(TestAppLocalizations)
#include "tst_app_localizations.moc"
