/*
 * Pins down the pure rules of the templates panel: searching by name, picking recurring series,
 * reordering, duplicating and renaming. None of them needs a database or a view, so each test
 * hands values in and compares what comes back. Tests with a data function run once per row of it.
 * There is no main here; the runner function at the end is called from outside.
 */
#include "features/activities/presentation/templates_panel/templates_panel_rules.h"

#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// The id doubles as the title. Giving a root marks the activity as belonging to another series.
Activity activity(const QString& id, ActivityPeriodicity periodicity,
                  std::optional<QString> root = std::nullopt) {
  Activity a;
  a.id = id;
  a.title = id;
  a.periodicity = periodicity;
  a.rootSeriesId = std::move(root);
  return a;
}

QStringList idsOf(const QList<Activity>& activities) {
  QStringList out;
  for (const Activity& a : activities)
    out << a.id;
  return out;
}

}  // namespace

class TestTemplatesPanelRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void filterIgnoresCaseAndKeepsSpaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");
    // An empty query is the "no filter" case and must match whatever the name is.
    QTest::newRow("empty passes all") << u"Morning run"_s << QString() << true;
    QTest::newRow("capitals inside") << u"morning run"_s << u"RUN"_s << true;
    QTest::newRow("lower finds capitals") << u"Weekly REVIEW"_s << u"review"_s << true;
    QTest::newRow("cyrillic case") << u"Утренняя пробежка"_s << u"ПРОБ"_s << true;
    // The query is not trimmed: " run" needs a space before the word, and "Run" has none.
    QTest::newRow("leading space counts") << u"Run"_s << u" run"_s << false;
    QTest::newRow("inner space matches") << u"Morning run"_s << u"g r"_s << true;
    QTest::newRow("trailing space counts") << u"Morning"_s << u"morning "_s << false;
    // Follows from not trimming: a single space is searched for literally and found between the
    // two words.
    QTest::newRow("only spaces") << u"Morning run"_s << u" "_s << true;
    QTest::newRow("no match") << u"Read"_s << u"write"_s << false;
  }
  void filterIgnoresCaseAndKeepsSpaces() {
    QFETCH(QString, name);
    QFETCH(QString, query);
    QFETCH(bool, matches);
    QCOMPARE(TemplatesPanelRules::matches(name, query), matches);
  }

  void seriesAreRecurringRootsOfLoadedActivities() {
    const QList<Activity> all{activity(u"once"_s, ActivityPeriodicity::none),
                              activity(u"daily"_s, ActivityPeriodicity::daily),
                              activity(u"copy"_s, ActivityPeriodicity::weekly, u"daily"_s),
                              activity(u"weekly"_s, ActivityPeriodicity::weekly),
                              activity(u"detached"_s, ActivityPeriodicity::none, u"weekly"_s),
                              activity(u"custom"_s, ActivityPeriodicity::custom)};
    // "copy" repeats weekly but has a root, so it is not a series of its own; "once" and
    // "detached" do not repeat. The three left keep their input order.
    QCOMPARE(idsOf(TemplatesPanelRules::recurringSeries(all, true)),
             (QStringList{u"daily"_s, u"weekly"_s, u"custom"_s}));
    // The flag says whether the activities are loaded; while it is false even valid series are
    // held back.
    QVERIFY(TemplatesPanelRules::recurringSeries(all, false).isEmpty());
  }

  void reorderedIds_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("ids");
    // The target is a gap in the list before the move, counted from 0 above the first row to 3
    // below the last. Taking "a" out leaves b, c; gap 3 then becomes index 2, giving b, c, a.
    QTest::newRow("first below the third") << 0 << 3 << QStringList{u"b"_s, u"c"_s, u"a"_s};
    QTest::newRow("first one down") << 0 << 2 << QStringList{u"b"_s, u"a"_s, u"c"_s};
    QTest::newRow("last to the top") << 2 << 0 << QStringList{u"c"_s, u"a"_s, u"b"_s};
    QTest::newRow("middle up") << 1 << 0 << QStringList{u"b"_s, u"a"_s, u"c"_s};
    QTest::newRow("dropped on itself") << 1 << 1 << QStringList{u"a"_s, u"b"_s, u"c"_s};
    // Gaps 1 and 2 both border "b", so either one leaves the order as it was.
    QTest::newRow("dropped just below itself") << 1 << 2 << QStringList{u"a"_s, u"b"_s, u"c"_s};
    // Valid sources are 0 to 2 and valid gaps 0 to 3; anything outside returns the list unchanged.
    QTest::newRow("source out of range") << 3 << 0 << QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("gap out of range") << 0 << 4 << QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("negative") << -1 << 1 << QStringList{u"a"_s, u"b"_s, u"c"_s};
  }
  void reorderedIds() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, ids);
    QCOMPARE(TemplatesPanelRules::reorderedIds({u"a"_s, u"b"_s, u"c"_s}, from, to), ids);
  }

  void duplicateHasNoIdAndACopyName_data() {
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("name");
    QTest::newRow("english") << false << u"Run (copy)"_s;
    QTest::newRow("russian") << true << u"Run (копия)"_s;
  }
  void duplicateHasNoIdAndACopyName() {
    QFETCH(bool, russian);
    QFETCH(QString, name);
    ActivityTemplate original{u"t1"_s,
                              u"Run"_s,
                              4,
                              activity(u"bp"_s, ActivityPeriodicity::weekly),
                              DateTime::local(2026, 1, 1),
                              DateTime::local(2026, 1, 2)};
    // Starting from a full copy means the position 4, both timestamps and the embedded activity
    // with its own id must survive; only the id and the name differ.
    ActivityTemplate expected = original;
    expected.id.clear();
    expected.name = name;
    QCOMPARE(TemplatesPanelRules::duplicateOf(original, russian), expected);
  }

  void renameTrimsAndRefusesBlank_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");  // empty: nothing sent
    QTest::newRow("plain") << u"Evening run"_s << u"Evening run"_s;
    QTest::newRow("spaces around") << u"  Evening run \t"_s << u"Evening run"_s;
    // The rule does not compare with the old name "Run"; typing it again still yields a template.
    QTest::newRow("unchanged is still sent") << u"Run"_s << u"Run"_s;
    QTest::newRow("only spaces") << u"   "_s << QString();
    QTest::newRow("empty") << QString() << QString();
  }
  void renameTrimsAndRefusesBlank() {
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    const ActivityTemplate original{u"t1"_s,
                                    u"Run"_s,
                                    2,
                                    activity(u"bp"_s, ActivityPeriodicity::none),
                                    DateTime::local(2026, 1, 1),
                                    DateTime::local(2026, 1, 1)};
    const std::optional<ActivityTemplate> renamed = TemplatesPanelRules::renamed(original, typed);
    if (sent.isEmpty()) {
      // A blank name gives no template at all, not one with an empty name.
      QVERIFY(!renamed);
      return;
    }
    QVERIFY(renamed);
    ActivityTemplate expected = original;
    expected.name = sent;
    QCOMPARE(*renamed, expected);
  }
};

// Returns what QTest reports: 0 when all passed, otherwise the number of failures.
int runTemplatesPanelRules(int argc, char** argv) {
  TestTemplatesPanelRules test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_templates_panel_rules.moc"
