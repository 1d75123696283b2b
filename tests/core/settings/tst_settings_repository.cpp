/*
 * Runs the settings repository and its use cases on a temporary database with a clock that moves
 * only when told. Reads and writes go through the repository, and the tests then look at the
 * stored row directly to see what was really kept. Because time stands still between calls,
 * expected timestamps can be compared exactly.
 */
#include "core/database/database_test_support.h"
#include "core/database/settings_dao.h"
#include "core/settings/settings_repository_impl.h"
#include "core/settings/settings_use_cases.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// The order of the members matters: the repository is built from the database and the clock above
// it, and is destroyed before them.
struct Fixture {
  TempDatabase t;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(DateTime::local(2024, 6, 1, 9));
  std::shared_ptr<SettingsRepositoryImpl> repository =
      std::make_shared<SettingsRepositoryImpl>(t.db->settingsDao(), clock);

  // The dereference unwraps the query's result; the optional that remains is empty while no row
  // has been stored.
  std::optional<SettingsModel> row() { return *await(t.db->settingsDao().get()); }
};

}  // namespace

class TestSettingsRepository : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void firstReadStoresTheDefaults() {
    Fixture f;
    QVERIFY(!f.row());
    const Result<Settings> first = await(GetSettings(f.repository).call());
    QCOMPARE(*first, Settings::defaults(f.clock->now()));
    QCOMPARE(f.row()->toEntity(), *first);
    f.clock->advance(std::chrono::hours(1));
    // Defaults made anew would carry a createdAt one hour later, so the equal time shows that the
    // stored row was returned.
    QCOMPARE(await(f.repository->getSettings())->createdAt, first->createdAt);
  }

  // The first read and a write sent while it waits: the defaults never replace the written record.
  void aWriteDuringTheFirstReadIsKept() {
    Fixture f;
    QCoro::Task<Result<Settings>> reading = f.repository->getSettings();
    // A QCoro task starts running when it is called, so the read is already under way when this
    // write is sent. The awaits below only collect the results.
    QCoro::Task<Result<Settings>> writing =
        f.repository->updateSettings(Settings::defaults(f.clock->now()).copyWith({.language = u"ru"_s}));
    QVERIFY(await(std::move(reading)));
    QVERIFY(await(std::move(writing)));
    QCOMPARE(f.row()->language, u"ru"_s);
  }

  void updateStampsEvenWithoutChanges() {
    Fixture f;
    const Settings loaded = *await(f.repository->getSettings());
    // The record is passed back unchanged, yet its updatedAt must move from 9:00 to 9:03.
    f.clock->advance(std::chrono::minutes(3));
    const Result<Settings> stored = await(UpdateSettings(f.repository).call(loaded));
    QCOMPARE(stored->updatedAt, std::optional<DateTime>(f.clock->now()));
    QCOMPARE(f.row()->toEntity(), *stored);
    Settings changed = stored->copyWith({.darkVariant = DarkVariant::gray});
    QVERIFY(await(f.repository->updateSettings(changed)));
    QCOMPARE(f.row()->darkVariant, u"dark"_s);
    QCOMPARE(await(f.repository->getSettings())->darkVariant, DarkVariant::gray);
  }

  void watchGivesDefaultsUntilTheRowExists() {
    Fixture f;
    Recorder<Settings> watched;
    watched.listen(WatchSettings(f.repository).call());
    f.t.barrier();
    // Exactly one value is expected, built from the defaults while the table is still empty.
    QCOMPARE(watched.values, QList<Settings>{Settings::defaults(f.clock->now())});
    QVERIFY(!f.row());  // nothing stored by watching
    Settings russian = Settings::defaults(f.clock->now()).copyWith({.language = u"ru"_s});
    QVERIFY(await(f.repository->updateSettings(russian)));
    f.t.barrier();
    QCOMPARE(watched.values.last().language, u"ru"_s);
    QCOMPARE(watched.values.last(), f.row()->toEntity());
  }

  void storageErrorsAreCacheFailures() {
    Fixture f;
    // Without its table both the read and the write fail in the database, and the failure must
    // come back as a result rather than an exception.
    QVERIFY(f.t.exec(u"DROP TABLE settings"_s));
    const Result<Settings> read = await(f.repository->getSettings());
    QCOMPARE(read.error().kind, FailureKind::Cache);
    QVERIFY2(read.error().message.startsWith(u"Failed to get settings: "_s),
             qPrintable(read.error().message));
    // Being longer than the prefix means that the underlying cause was added after it.
    QVERIFY(read.error().message.size() > QStringLiteral("Failed to get settings: ").size());
    const Result<Settings> write = await(f.repository->updateSettings(Settings::defaults(f.clock->now())));
    QCOMPARE(write.error().kind, FailureKind::Cache);
    QVERIFY(write.error().message.startsWith(u"Failed to update settings: "_s));
  }
};

QTEST_GUILESS_MAIN(TestSettingsRepository)
#include "tst_settings_repository.moc"
