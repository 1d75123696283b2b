/*
 * Exercises the logic behind the settings screen without a window, from plain mapping functions to
 * the coroutine sequences for sign-in, reset, import and export. A settings write goes from
 * SettingsHelper through a writer to the real repository, and the bloc picks it up by watching, so
 * tests that look at the outcome poll with the QTRY macros. The sequences take their steps as
 * callables, which lets a test make a step fail, cancel or count its calls.
 */
#include "core/database/activities_dao.h"
#include "core/database/database_test_support.h"
#include "core/database/settings_dao.h"
#include "core/services/backup/backup_service.h"
#include "core/settings/settings_repository_impl.h"
#include "features/settings/presentation/settings_actions.h"
#include "features/settings/presentation/settings_helper.h"
#include "features/settings/presentation/settings_rules.h"
#include "features/settings/settings_bloc.h"
#include "shared/proofreading/spell_languages.h"
#include "support/wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <stdexcept>

// Lets these types travel through QVariant, which the data columns and QFETCH rely on. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(quelta::SignInState)
Q_DECLARE_METATYPE(quelta::DataFeedback)
Q_DECLARE_METATYPE(quelta::TimeFormat)
Q_DECLARE_METATYPE(quelta::KnowledgeView)

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

struct FakeDialogs final : BackupFileDialogs {
  // Unset means that the user cancelled; set but empty means a chosen file with no bytes.
  // importOutcomes tests both.
  std::optional<QByteArray> openBytes;
  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QString) override { co_return std::nullopt; }
  QCoro::Task<std::optional<ChosenFile>> openFile(QString, QString) override {
    if (!openBytes)
      co_return std::nullopt;
    co_return ChosenFile{*openBytes};
  }
};

// The real holder over the real repository of a temporary database.
struct SettingsFixture {
  // The declaration order matters: the database is made first and destroyed last, and the helper
  // comes after the bloc it refers to.
  TempDatabase t;
  std::shared_ptr<SettingsRepositoryImpl> repository =
      std::make_shared<SettingsRepositoryImpl>(t.db->settingsDao(), std::make_shared<SystemClock>());
  SettingsBloc bloc{std::make_shared<GetSettings>(repository), std::make_shared<UpdateSettings>(repository),
                    std::make_shared<WatchSettings>(repository)};
  int writes = 0;
  // Counts as the helper hands a change over, so the number shows whether the helper let it
  // through, whatever the database does afterwards. The lambda captures this, so the fixture has
  // to stay where it was built.
  SettingsHelper helper{bloc, [this](Settings::Changes changes) {
                          ++writes;
                          SettingsHelper::changeSettingsWriter(repository)(std::move(changes));
                        }};

  void load() {
    // The bloc holds no settings until it is told to watch; the macro then runs the event loop
    // until the first record arrives.
    bloc.add(WatchSettingsStarted{});
    QTRY_VERIFY(std::holds_alternative<SettingsLoaded>(bloc.state()));
  }
  // Reads the database afresh, whereas shown() gives the bloc's view, which can lag behind a
  // write.
  Settings stored() { return *test::wait(repository->getSettings()); }
  // Call load() first, because std::get throws while the bloc is in another state.
  const Settings& shown() const { return std::get<SettingsLoaded>(bloc.state()).settings; }
};

QCoro::Task<void> done() {
  co_return;
}

}  // namespace

class TestSettingsRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void destinationsAndMenu() {
    // The flag selects the language of the texts: false gives English and true gives Russian.
    const QList<SettingsDestinationGroup> menu = settingsMenu(false);
    QCOMPARE(menu.size(), 3);
    // The account stands in a group of its own without a header.
    QCOMPARE(menu[0], (SettingsDestinationGroup{{SettingsDestination::account}, std::nullopt}));
    QCOMPARE(menu[1].entries, (QList{SettingsDestination::appearance, SettingsDestination::language,
                                     SettingsDestination::views}));
    QCOMPARE(menu[1].header, u"Preferences"_s);
    QCOMPARE(settingsMenu(true)[2].header, u"Дополнительно"_s);
    QCOMPARE(SettingsDestinationX::title(SettingsDestination::language, false), u"Language & text"_s);
    QCOMPARE(SettingsDestinationX::description(SettingsDestination::data, true),
             u"Резервные копии, сброс и инструменты разработчика"_s);
  }

  void languageLabelFlagAndSelection_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("russian");
    QTest::newRow("ru") << u"ru"_s << u"Русский"_s << u"🇷🇺"_s << false << true;
    // Label and selection go by the language part, with either separator, so "ru_RU" still counts
    // as Russian. The flag needs the exact code and otherwise falls back to the globe.
    QTest::newRow("ru_RU") << u"ru_RU"_s << u"Русский"_s << u"🌐"_s << false << true;
    QTest::newRow("en") << u"en"_s << u"English"_s << u"🇬🇧"_s << true << false;
    QTest::newRow("en-GB") << u"en-GB"_s << u"English"_s << u"🌐"_s << true << false;
    // A language without a name of its own is labelled with its code.
    QTest::newRow("de") << u"de"_s << u"de"_s << u"🌐"_s << false << false;
  }
  void languageLabelFlagAndSelection() {
    QFETCH(QString, stored);
    QFETCH(QString, label);
    QFETCH(QString, flag);
    QFETCH(bool, english);
    QFETCH(bool, russian);
    QCOMPARE(LanguagePickerRules::labelFor(stored), label);
    QCOMPARE(LanguagePickerRules::flagFor(stored), flag);
    QCOMPARE(LanguagePickerRules::isSelected(stored, u"en"_s), english);
    QCOMPARE(LanguagePickerRules::isSelected(stored, u"ru"_s), russian);
  }

  void segmentMappings_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<TimeFormat>("format");
    QTest::addColumn<KnowledgeView>("view");
    QTest::newRow("0") << 0 << TimeFormat::system << KnowledgeView::graph;
    QTest::newRow("1") << 1 << TimeFormat::h24 << KnowledgeView::list;
    QTest::newRow("2") << 2 << TimeFormat::h12 << KnowledgeView::graph;
    // An index outside the segments falls back to h24 and graph, so the fallback time format is
    // not the one at index 0.
    QTest::newRow("7") << 7 << TimeFormat::h24 << KnowledgeView::graph;
    QTest::newRow("-1") << -1 << TimeFormat::h24 << KnowledgeView::graph;
  }
  void segmentMappings() {
    QFETCH(int, index);
    QFETCH(TimeFormat, format);
    QFETCH(KnowledgeView, view);
    QCOMPARE(timeFormatForIndex(index), format);
    QCOMPARE(knowledgeViewForIndex(index), view);
    // The way back is checked just for real segments: 7 and -1 both give h24, whose index is 1.
    if (index >= 0 && index <= 2)
      QCOMPARE(timeFormatIndex(format), index);
  }

  void uiScaleLabels_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("label");
    QTest::newRow("0.7") << 0.7 << u"70%"_s;
    // Built from steps as a slider would do it; the sum may miss 0.85 by a rounding error, so the
    // label has to round and not cut off.
    QTest::newRow("slider 0.85") << 0.7 + 3 * 0.05 << u"85%"_s;
    QTest::newRow("1.0") << 1.0 << u"100%"_s;
    QTest::newRow("1.2") << 1.2 << u"120%"_s;
    // 0.875 is exact in binary, so this is a true tie at 87.5, which goes up to 88.
    QTest::newRow("half up") << 0.875 << u"88%"_s;
  }
  void uiScaleLabels() {
    QFETCH(double, scale);
    QFETCH(QString, label);
    QCOMPARE(uiScaleLabel(scale), label);
  }

  void placementAndAppearanceRows() {
    // The match is exact and case-sensitive; "right" and "Left" both fall back to bottom.
    QCOMPARE(placementOf(u"left"_s), DesktopNavPlacement::left);
    QCOMPARE(placementOf(u"right"_s), DesktopNavPlacement::bottom);
    QCOMPARE(placementOf(u"Left"_s), DesktopNavPlacement::bottom);
    // In these three cases the first flag is off for the light theme, the second is on for dark
    // with the black variant, and the third is the opposite of the last argument.
    QCOMPARE(appearanceRows(u"light"_s, DarkVariant::black, false), (AppearanceRows{false, false, true}));
    QCOMPARE(appearanceRows(u"dark"_s, DarkVariant::black, false), (AppearanceRows{true, true, true}));
    QCOMPARE(appearanceRows(u"system"_s, DarkVariant::gray, true), (AppearanceRows{true, false, false}));
  }

  void accountTexts() {
    // A missing name and an empty one both give the question mark; otherwise the first letter is
    // raised to upper case, Cyrillic included.
    QCOMPARE(avatarInitial(std::nullopt), u"?"_s);
    QCOMPARE(avatarInitial(u""_s), u"?"_s);
    QCOMPARE(avatarInitial(u"анна"_s), u"А"_s);
    // Without a name, the title is the word for a user in the chosen language.
    QCOMPARE(userTitle(std::nullopt, false), u"User"_s);
    QCOMPARE(userTitle(u""_s, true), u"Пользователь"_s);
    QVERIFY(hasAccount(true, false));
    QVERIFY(!hasAccount(true, true));  // a guest counts as without an account
    QVERIFY(!hasAccount(false, false));
  }

  void modeOrderDrops_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order");
    const QStringList start{u"timeline"_s, u"list"_s, u"days"_s, u"calendar"_s};
    // "to" names a gap in the list as it stood before the move. From 0 to 2 drops the row between
    // "list" and "days", so it ends up at index 1; 4 is the gap after the last row.
    QTest::newRow("first below the second")
        << 0 << 2 << QStringList{u"list"_s, u"timeline"_s, u"days"_s, u"calendar"_s};
    QTest::newRow("first to the end")
        << 0 << 4 << QStringList{u"list"_s, u"days"_s, u"calendar"_s, u"timeline"_s};
    QTest::newRow("last to the top") << 3 << 0
                                     << QStringList{u"calendar"_s, u"timeline"_s, u"list"_s, u"days"_s};
    QTest::newRow("onto itself") << 1 << 1 << start;
    // The gaps right above and right below a row both leave it in place: removing row 1 turns gap
    // 2 into position 1 again.
    QTest::newRow("just below itself") << 1 << 2 << start;
    // There are four rows, so 5 names none of them and the order comes back unchanged.
    QTest::newRow("out of range") << 5 << 0 << start;
  }
  void modeOrderDrops() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    QCOMPARE(moveModeRow({u"timeline"_s, u"list"_s, u"days"_s, u"calendar"_s}, from, to), order);
    // An unknown mode takes the label of the timeline.
    QCOMPARE(modeLabel(u"unknown"_s, false), u"Timeline"_s);
  }

  // The holder's state decides whether a row writes; each write stores only its own field.
  void helperWritesOneFieldOnlyWhenLoaded() {
    SettingsFixture f;
    QVERIFY(!f.helper.setUiScale(0.8));  // nothing loaded yet: dropped
    QCOMPARE(f.writes, 0);
    f.load();
    // An empty choice is stored as "none", because an empty stored list has another meaning:
    // derive the languages from the interface language.
    QVERIFY(f.helper.setSpellCheckLanguages({}));
    QTRY_COMPARE(f.stored().spellCheckLanguages, QStringList{u"none"_s});
    // The repeated "days" is kept once, "bogus" is dropped, and the missing modes follow in their
    // usual order.
    QVERIFY(f.helper.setActivityModeOrder({u"days"_s, u"days"_s, u"bogus"_s}));
    QTRY_COMPARE(f.stored().activityModeOrder,
                 (QStringList{u"days"_s, u"timeline"_s, u"list"_s, u"calendar"_s}));
    // The bloc receives the cleaned order through its watch, so the screen ends up showing what
    // was stored.
    QTRY_COMPARE(f.shown().activityModeOrder, f.stored().activityModeOrder);
  }

  // A theme field stored between two row writes, before the holder shows it, survives both.
  void themeChangeBetweenRowWritesSurvives() {
    SettingsFixture f;
    f.load();
    QVERIFY(f.helper.setUiScale(0.9));
    // Goes straight to the repository, so the bloc may still hold the old theme when the next row
    // writes. If that write carried the bloc's whole record, "dark" would be overwritten.
    QVERIFY(test::wait(f.repository->changeSettings({.themeMode = u"dark"_s})));
    QVERIFY(f.helper.setTimeFormat(TimeFormat::h12));
    // Waits for the last write, so that the fields below can be compared in a single snapshot.
    QTRY_COMPARE(f.stored().timeFormat, TimeFormat::h12);
    const Settings stored = f.stored();
    QCOMPARE(stored.themeMode, u"dark"_s);
    QCOMPARE(stored.uiScale, 0.9);
    QTRY_COMPARE(f.shown().themeMode, u"dark"_s);
  }

  void spellToggles_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("toggled");
    QTest::addColumn<QStringList>("resolvedBefore");
    QTest::addColumn<QStringList>("written");
    // An empty stored list resolves to English plus the interface language, here "en" and "ru";
    // ticking "es" adds it at the end.
    QTest::newRow("derived, tick es") << u"ru"_s << QStringList{} << u"es"_s << QStringList{u"en"_s, u"ru"_s}
                                      << QStringList{u"en"_s, u"ru"_s, u"es"_s};
    // Removing "de" leaves nothing, and that has to be written as "none"; an empty list would
    // bring the derived languages back.
    QTest::newRow("untick the last") << u"en"_s << QStringList{u"de"_s} << u"de"_s << QStringList{u"de"_s}
                                     << QStringList{u"none"_s};
    QTest::newRow("from none, tick one")
        << u"en"_s << QStringList{u"none"_s} << u"fr"_s << QStringList{} << QStringList{u"fr"_s};
    // "xx" is ignored, which leaves nothing usable, so the list is derived from the interface
    // language as "en". Unticking that gives "none".
    QTest::newRow("unsupported only")
        << u"en"_s << QStringList{u"xx"_s} << u"en"_s << QStringList{u"en"_s} << QStringList{u"none"_s};
  }
  void spellToggles() {
    QFETCH(QString, language);
    QFETCH(QStringList, stored);
    QFETCH(QString, toggled);
    QFETCH(QStringList, resolvedBefore);
    QFETCH(QStringList, written);
    SettingsFixture f;
    // Stored before load(), so that the first record the bloc shows already holds this row's
    // values.
    QVERIFY(test::wait(f.repository->changeSettings({.language = language, .spellCheckLanguages = stored})));
    f.load();
    const QStringList resolved = resolveSpellLanguages(language, f.shown().spellCheckLanguages);
    QCOMPARE(resolved, resolvedBefore);
    // The toggle works on the resolved list. In the first row the stored list is empty, and
    // toggling that would give "es" alone and lose "en" and "ru".
    QVERIFY(f.helper.setSpellCheckLanguages(toggleSpellLanguage(resolved, toggled)));
    QTRY_COMPARE(f.stored().spellCheckLanguages, written);
  }

  void signInDecision_data() {
    QTest::addColumn<bool>("authenticated");
    QTest::addColumn<bool>("guest");
    QTest::addColumn<int>("profile");     // 0 none (failed), 1 name and e-mail, 2 empty object, 3 throws
    QTest::addColumn<int>("closeAfter");  // answers given before the host closes; -1 never
    QTest::addColumn<bool>("applied");
    QTest::addColumn<SignInState>("expected");
    const SignInState old{false, false, u"Old"_s, u"old@x"_s};
    QTest::newRow("signed out") << false << false << 0 << -1 << true
                                << SignInState{false, false, u"Old"_s, u"old@x"_s};
    // The profile would answer with Ann, but a guest's state keeps the old name and e-mail.
    QTest::newRow("guest") << true << true << 1 << -1 << true
                           << SignInState{true, true, u"Old"_s, u"old@x"_s};
    QTest::newRow("account with profile")
        << true << false << 1 << -1 << true << SignInState{true, false, u"Ann"_s, u"ann@x"_s};
    // A profile that arrives without fields clears the name and e-mail, whereas a missing or
    // failed one, as in the next two rows, keeps the old ones.
    QTest::newRow("empty profile") << true << false << 2 << -1 << true
                                   << SignInState{true, false, std::nullopt, std::nullopt};
    QTest::newRow("profile failure") << true << false << 0 << -1 << true
                                     << SignInState{true, false, u"Old"_s, u"old@x"_s};
    QTest::newRow("profile throws") << true << false << 3 << -1 << true
                                    << SignInState{true, false, u"Old"_s, u"old@x"_s};
    // With 2, the host closes once both sign-in answers are in; with 3, after the profile as well.
    // Either way there is no result to apply.
    QTest::newRow("closed before the profile") << true << false << 1 << 2 << false << old;
    QTest::newRow("closed after the profile") << true << false << 1 << 3 << false << old;
  }
  void signInDecision() {
    QFETCH(bool, authenticated);
    QFETCH(bool, guest);
    QFETCH(int, profile);
    QFETCH(int, closeAfter);
    QFETCH(bool, applied);
    QFETCH(SignInState, expected);
    // Counts the queries answered so far; the check passed to loadSignInState compares it with
    // closeAfter to decide when the host is gone.
    int answers = 0;
    AuthQueries queries;
    queries.isAuthenticated = [&]() -> QCoro::Task<bool> {
      ++answers;
      co_return authenticated;
    };
    queries.isGuestMode = [&]() -> QCoro::Task<bool> {
      ++answers;
      co_return guest;
    };
    queries.getProfile = [&]() -> QCoro::Task<std::optional<nlohmann::json>> {
      ++answers;
      // Inside a coroutine the exception is kept in the task and comes out where the task is
      // awaited, not at the call.
      if (profile == 3)
        throw std::runtime_error("offline");
      if (profile == 1)
        co_return nlohmann::json{{"name", "Ann"}, {"email", "ann@x"}};
      if (profile == 2)
        co_return nlohmann::json::object();
      co_return std::nullopt;
    };
    const SignInState old{false, false, u"Old"_s, u"old@x"_s};
    const std::optional<SignInState> result =
        test::wait(loadSignInState(queries, old, [&] { return closeAfter < 0 || answers < closeAfter; }));
    QCOMPARE(result.has_value(), applied);
    if (applied)
      QCOMPARE(*result, expected);
  }

  // Each step failing in turn stops the ones after it; the account switch runs even with the screen gone.
  void resetSequence_data() {
    QTest::addColumn<int>("failing");  // index of the throwing step; -1 none
    QTest::addColumn<QString>("ran");
    QTest::newRow("all succeed") << -1 << u"012345"_s;
    // A step logs its number before it throws, so the failing one is part of the expected text:
    // step 2 failing gives "012".
    for (int step = 0; step < 6; ++step)
      QTest::newRow(qPrintable(u"step %1 fails"_s.arg(step))) << step << QString(u"012345"_s.left(step + 1));
  }
  void resetSequence() {
    QFETCH(int, failing);
    QFETCH(QString, ran);
    QString log;
    // The steps append to the same log, so its text shows both which ones ran and in what order.
    auto step = [&](int index) {
      return [&log, failing, index]() -> QCoro::Task<void> {
        log += QString::number(index);
        if (index == failing)
          throw std::runtime_error("disk full");
        co_return;
      };
    };
    const ResetSteps steps{step(0), step(1), step(2), step(3), step(4), step(5)};
    const std::optional<QString> error = test::wait(performReset(steps, false));
    QCOMPARE(log, ran);
    // The message is a prefix followed by the exception's own text; a full run gives no message at
    // all.
    QCOMPARE(error, failing < 0 ? std::nullopt : std::optional<QString>(u"Reset error: disk full"_s));
  }

  // Import against a real backup file and database: success forgets the sync cursors; a cancel or a
  // backup of a newer version reads as cancelled and leaves them.
  void importOutcomes_data() {
    QTest::addColumn<int>("file");  // 0 cancelled, 1 good backup, 2 version 3, 3 empty file
    QTest::addColumn<DataFeedback>("feedback");
    QTest::addColumn<bool>("forgot");
    const DataFeedback cancelled{DataFeedback::Kind::info, u"Import cancelled"_s};
    QTest::newRow("cancelled") << 0 << cancelled << false;
    QTest::newRow("restored") << 1
                              << DataFeedback{DataFeedback::Kind::success,
                                              u"Data successfully restored! Please restart the app."_s}
                              << true;
    QTest::newRow("version 3") << 2 << cancelled << false;
    QTest::newRow("empty file") << 3 << cancelled << false;
  }
  void importOutcomes() {
    QFETCH(int, file);
    QFETCH(DataFeedback, feedback);
    QFETCH(bool, forgot);
    TempDatabase t;
    FakeDialogs dialogs;
    ManualClock clock{DateTime::utc(2025, 3, 7, 17, 5)};
    BackupService service(*t.db, dialogs, clock);
    // The backup comes from the service itself, so the good case restores a file in the format
    // that the service writes.
    const QByteArray backup = test::wait(service.buildBackupJson()).value().bytes;
    if (file == 1)
      dialogs.openBytes = backup;
    if (file == 2) {
      // Changes nothing but the version, so a refusal can't stem from damaged content.
      QJsonObject root = QJsonDocument::fromJson(backup).object();
      root[u"version"_s] = 3;
      dialogs.openBytes = QJsonDocument(root).toJson();
    }
    // Sets the optional to empty bytes, a chosen file without content; in case 0 it stays unset.
    if (file == 3)
      dialogs.openBytes = QByteArray();
    bool forgotten = false;
    // The second callable runs just when importData gets that far, so the flag tells whether the
    // sync cursors were dropped.
    ImportSteps steps{[&]() { return service.importBackup(); },
                      [&]() -> QCoro::Task<void> {
                        forgotten = true;
                        co_return;
                      }};
    QCOMPARE(test::wait(importData(steps, false)), feedback);
    QCOMPARE(forgotten, forgot);
  }

  void exportOutcomes() {
    // Wraps a fixed outcome in a callable, because exportData wants something to call and not a
    // finished result.
    auto result = [](BackupResult value) {
      return [value]() -> QCoro::Task<BackupResult> { co_return value; };
    };
    // A cancelled export gives no feedback, whereas a cancelled import reports that it was
    // cancelled.
    QCOMPARE(test::wait(exportData(result({false, std::nullopt}), false)), std::nullopt);
    QCOMPARE(test::wait(exportData(result({true, u"/tmp/b.json"_s}), false)),
             (DataFeedback{DataFeedback::Kind::success, u"Data saved: /tmp/b.json"_s}));
    auto throwing = []() -> QCoro::Task<BackupResult> {
      // The await makes this lambda a coroutine. Without it, the lambda would be a plain function
      // that throws at the call and not through its task.
      co_await done();
      throw std::runtime_error("no space");
    };
    QCOMPARE(test::wait(exportData(throwing, true)),
             (DataFeedback{DataFeedback::Kind::error, u"Ошибка: no space"_s}));
  }
};

QTEST_GUILESS_MAIN(TestSettingsRules)
#include "tst_settings_rules.moc"
