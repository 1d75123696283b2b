/*
 * Checks three small decisions of the shell without opening a window. The language choice and the
 * splash timeline are driven by tables: a slot ending in _data fills rows, and the slot of the
 * same name runs once per row and fetches its columns by name. The proofreading bridge is instead
 * watched through two callbacks that append to lists, so the test sees how often the bridge speaks
 * as well as what it says.
 */
#include "app/shell/app_locales.h"
#include "app/shell/proofreading_setting_bridge.h"
#include "app/shell/splash_timeline.h"

#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

// The small rules of the application view: the language choice, the proofreading bridge and the splash's
// timeline.
class TestShellRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void languageChoice_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ru-RU") << u"ru-RU"_s << QStringList{u"en-US"_s} << u"ru_RU"_s;
    QTest::newRow("ru") << u"ru"_s << QStringList{} << u"ru_RU"_s;
    // An explicit choice wins over the Russian system list, and the region is not kept: GB still
    // resolves to en_US.
    QTest::newRow("en-GB gives US English") << u"en-GB"_s << QStringList{u"ru-RU"_s} << u"en_US"_s;
    // The system list is searched past its first entry: de-DE has no translation to offer, so
    // ru-RU behind it decides.
    QTest::newRow("system setting, Russian system")
        << u"system"_s << QStringList{u"de-DE"_s, u"ru-RU"_s} << u"ru_RU"_s;
    QTest::newRow("de on a German system gets English") << u"de"_s << QStringList{u"de-DE"_s} << u"en_US"_s;
    QTest::newRow("empty") << QString() << QStringList{} << u"en_US"_s;
  }

  void languageChoice() {
    QFETCH(QString, settings);
    QFETCH(QStringList, system);
    QTEST(AppLocales::resolve(settings, system).name(), "expected");
  }

  void proofreadingFollowsTheSettings() {
    QList<bool> switches;
    QList<QStringList> languages;
    // The lambdas hold references to both lists, so the lists are declared first and outlive the
    // bridge. The constructor already calls both callbacks, which is why one entry is expected in
    // each before any setter runs.
    ProofreadingSettingBridge bridge([&](bool on) { switches.append(on); },
                                     [&](const QStringList& codes) { languages.append(codes); });
    // Before the settings load: on, languages from "en" and no stored list.
    QCOMPARE(switches, QList<bool>{true});
    QCOMPARE(languages.size(), 1);
    QVERIFY(languages.last().contains(u"en"_s));

    bridge.setLanguage(u"ru"_s);  // not loaded yet: nothing changes
    QCOMPARE(languages.size(), 1);
    bridge.setProofreadingEnabled(false);
    bridge.setLoaded(true);
    QCOMPARE(switches, (QList<bool>{true, false}));
    QVERIFY(languages.last().contains(u"ru"_s));
    const qsizetype told = languages.size();

    // The same set in another order is no change for the dictionary.
    const QStringList stored{u"ru"_s, u"en"_s};
    // This first stored list may or may not cause a call, so its count is only required not to
    // shrink. The swapped order that follows must add none.
    bridge.setSpellCheckLanguages(stored);
    const qsizetype afterStored = languages.size();
    bridge.setSpellCheckLanguages({u"en"_s, u"ru"_s});
    QCOMPARE(languages.size(), afterStored);
    QVERIFY(afterStored >= told);
    // Switching proofreading back on is reported on its own; the languages are not sent again.
    bridge.setProofreadingEnabled(true);
    QCOMPARE(switches.last(), true);
    QCOMPARE(languages.size(), afterStored);
  }

  void splashTimeline_data() {
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("logo");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("wiggle");
    QTest::addColumn<double>("overlay");
    QTest::addColumn<bool>("blocks");
    QTest::newRow("start") << 0.0 << 0.0 << 0.0 << 0.0 << 1.0 << true;
    QTest::newRow("logo in") << 0.12 << 1.0 << -1.0 << 0.0 << 1.0 << true;
    QTest::newRow("settled") << 0.43 << 1.0 << 1.0 << 0.0 << 1.0 << true;
    // The progress here is 0.44 + 0.066 = 0.506, when the logo has settled at scale 1 and only the
    // wiggle moves.
    QTest::newRow("wiggle peak") << 0.44 + 0.22 * 0.3 << 1.0 << 1.0 << -1.0 << 1.0 << true;
    QTest::newRow("wiggle done") << 0.7 << 1.0 << 1.0 << 0.0 << 1.0 << true;
    // The limit is inclusive: 0.8 still blocks input and 0.81 no longer does.
    QTest::newRow("0.8: still blocking") << 0.8 << 1.0 << 1.0 << 0.0 << 1.0 << true;
    QTest::newRow("past 0.8: input goes through") << 0.81 << 1.0 << -1.0 << 0.0 << 1.0 << false;
    QTest::newRow("end") << 1.0 << 1.0 << 1.25 << 0.0 << 0.0 << false;
  }

  // -1 marks a value that is only checked to lie in a range.
  void splashTimeline() {
    QFETCH(double, progress);
    QFETCH(double, logo);
    QFETCH(double, scale);
    QFETCH(double, wiggle);
    QFETCH(double, overlay);
    SplashTimeline timeline;
    timeline.setProgress(progress);
    QCOMPARE(timeline.logoOpacity(), logo);
    if (scale >= 0)
      QVERIFY2(qAbs(timeline.scale() - scale) < 1e-9, qPrintable(QString::number(timeline.scale())));
    else
      QVERIFY(timeline.scale() > 0 && timeline.scale() < 1.5);
    if (wiggle >= 0)
      QVERIFY(qAbs(timeline.wiggle() - wiggle) < 1e-9);
    else
      QVERIFY(qAbs(timeline.wiggle()) > 0.01 && qAbs(timeline.wiggle()) <= 0.1 + 1e-9);
    // An absolute tolerance is used because the expected value can be 0, where a relative
    // comparison would accept nothing but an exact zero.
    QVERIFY(qAbs(timeline.overlayOpacity() - overlay) < 1e-9);
    QTEST(timeline.blocksInput(), "blocks");
  }

  void exitScaleDipsBeforeGrowing() {
    SplashTimeline timeline;
    timeline.setProgress(0.84);
    QVERIFY(timeline.exitScale() < 1.0);  // ease in back dips first
    timeline.setProgress(0.99);
    QVERIFY(timeline.exitScale() > 1.2);
  }
};

QTEST_MAIN(TestShellRules)
#include "tst_shell_rules.moc"
