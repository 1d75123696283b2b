/*
 * Checks that SettingsThemeSource changes one theme field at a time in the shared settings row,
 * leaves the other fields alone even when writes overlap, and passes failures on. Each test builds
 * its own temporary database, repository and source, and reads back through the source or straight
 * from the table.
 */
#include "core/database/database_test_support.h"
#include "core/database/settings_dao.h"
#include "core/settings/settings_repository_impl.h"
#include "features/settings/settings_theme_source.h"
#include "support/wait.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

class TestSettingsThemeSource : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void readsAndWritesOnlyTheThemeFields() {
    TempDatabase t;
    auto clock = std::make_shared<ManualClock>(DateTime::local(2024, 6, 1, 9));
    auto repository = std::make_shared<SettingsRepositoryImpl>(t.db->settingsDao(), clock);
    SettingsThemeSource source(repository);

    // Nothing has been stored yet, so these are the defaults.
    QCOMPARE(*test::wait(source.readTheme()),
             (ThemeSettings{u"system"_s, DarkVariant::black, KnowledgeEditorBackground::gray}));
    // A change made through another writer survives the theme's writes.
    QVERIFY(test::wait(
        repository->updateSettings(test::wait(repository->getSettings())->copyWith({.language = u"ru"_s}))));
    // The argument's type picks the field: theme mode, dark variant and editor background each
    // have their own enum.
    QVERIFY(test::wait(source.writeField(AppThemeMode::dark)));
    QVERIFY(test::wait(source.writeField(DarkVariant::gray)));
    QVERIFY(test::wait(source.writeField(KnowledgeEditorBackground::matchTheme)));
    QCOMPARE(*test::wait(source.readTheme()),
             (ThemeSettings{u"dark"_s, DarkVariant::gray, KnowledgeEditorBackground::matchTheme}));
    // The outer result is unwrapped first, then the optional row inside it.
    const SettingsModel row = **await(t.db->settingsDao().get());
    QCOMPARE(row.language, u"ru"_s);
    QCOMPARE(row.themeMode, u"dark"_s);
    // The gray variant is stored under the text "dark", so the column must not be compared with
    // the enum's name.
    QCOMPARE(row.darkVariant, u"dark"_s);
  }

  // Two setters called at once: neither write may carry back a copy read before the other one.
  void overlappingWritesKeepEachOthersField() {
    TempDatabase t;
    auto clock = std::make_shared<ManualClock>(DateTime::local(2024, 6, 1, 9));
    auto repository = std::make_shared<SettingsRepositoryImpl>(t.db->settingsDao(), clock);
    SettingsThemeSource source(repository);
    // Loads the settings once beforehand, so the writes below compete only with each other.
    QVERIFY(test::wait(source.readTheme()));
    // The tasks start when called, so all three writes are under way before the first is awaited.
    // If each saved a full copy read earlier, the last one would undo the others.
    QCoro::Task<Result<void>> mode = source.writeField(AppThemeMode::dark);
    QCoro::Task<Result<void>> variant = source.writeField(DarkVariant::gray);
    QCoro::Task<Result<void>> background = source.writeField(KnowledgeEditorBackground::matchTheme);
    QVERIFY(test::wait(std::move(mode)));
    QVERIFY(test::wait(std::move(variant)));
    QVERIFY(test::wait(std::move(background)));
    QCOMPARE(*test::wait(source.readTheme()),
             (ThemeSettings{u"dark"_s, DarkVariant::gray, KnowledgeEditorBackground::matchTheme}));
  }

  void failuresPassThrough() {
    TempDatabase t;
    auto repository = std::make_shared<SettingsRepositoryImpl>(t.db->settingsDao());
    SettingsThemeSource source(repository);
    // Without the table both reading and writing fail, and the repository's Cache kind must arrive
    // unchanged.
    QVERIFY(t.exec(u"DROP TABLE settings"_s));
    QCOMPARE(test::wait(source.readTheme()).error().kind, FailureKind::Cache);
    QCOMPARE(test::wait(source.writeField(AppThemeMode::light)).error().kind, FailureKind::Cache);
  }
};

QTEST_GUILESS_MAIN(TestSettingsThemeSource)
#include "tst_settings_theme_source.moc"
