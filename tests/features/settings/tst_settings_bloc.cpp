/*
 * Feeds events to SettingsBloc and checks the states it emits, the writes it causes and the
 * notification runs it starts. Fixture builds the bloc from three use cases over one repository
 * and turns each emitted state into a short text. Its send() adds an event and flushes pending
 * work, so a test can look at the outcome on the next line. Four cases use a repository in memory
 * whose watch repeats each successful write; the last one uses a temporary database and a manual
 * clock.
 */
#include "core/database/database_test_support.h"
#include "core/database/settings_dao.h"
#include "core/settings/settings_repository_impl.h"
#include "features/settings/settings_bloc.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// Answers from memory; a failure registered for the next write is returned once.
class FakeSettingsRepository final : public SettingsRepository {
 public:
  Settings stored = Settings::defaults(DateTime::local(2024, 1, 1));
  // Stays in force until a test clears it, unlike the write failure, which is used up.
  std::optional<Failure> readFailure;
  std::optional<Failure> nextWriteFailure;
  StreamController<Settings> changes{true};
  // Counts attempts, failed ones included.
  int writes = 0;

  QCoro::Task<Result<Settings>> getSettings() override {
    if (readFailure)
      co_return fail(*readFailure);
    co_return stored;
  }
  QCoro::Task<Result<Settings>> updateSettings(Settings settings) override {
    ++writes;
    // Takes the failure and clears it in one step. A failed write returns here, so `stored` stays
    // as it was and the watch stays silent.
    if (auto failure = std::exchange(nextWriteFailure, std::nullopt))
      co_return fail(*failure);
    // The stamp moves one second with each attempt: the second write gives 00:00:02. Successive
    // records therefore differ even when the fields passed in are the same.
    stored = settings.copyWith({.updatedAt = DateTime::local(2024, 1, 1).add(std::chrono::seconds(writes))});
    changes.add(stored);  // the watch follows every write, as the database's does
    co_return stored;
  }
  QCoro::Task<Result<Settings>> changeSettings(Settings::Changes change) override {
    // Goes through updateSettings(), so the counter, the registered failure and the watch work for
    // partial changes too.
    auto writing = updateSettings(stored.copyWith(change));
    co_return co_await writing;
  }
  Stream<Settings> watchSettings() override { return changes.stream(); }
};

class CountingNotifications final : public NotificationService {
 public:
  int runs = 0;
  QCoro::Task<void> reconcile(bool) override {
    ++runs;
    co_return;
  }
};

// Gives "loaded:en/h24" for a plain record and "loaded:en/h24 !boom" when the loaded state carries
// the message "boom". A failure without any record reads "error:..." instead, so the tests can
// tell the two apart.
QString describe(const SettingsState& state) {
  if (std::holds_alternative<SettingsInitial>(state))
    return u"initial"_s;
  if (const auto* error = std::get_if<SettingsError>(&state))
    return u"error:"_s + error->message;
  const auto& loaded = std::get<SettingsLoaded>(state);
  return u"loaded:"_s + loaded.settings.language + u'/' + timeFormatToText(loaded.settings.timeFormat) +
         (loaded.errorMessage ? u" !"_s + *loaded.errorMessage : QString());
}

struct Fixture {
  std::shared_ptr<SettingsRepository> repository;
  std::shared_ptr<CountingNotifications> notifications = std::make_shared<CountingNotifications>();
  std::unique_ptr<SettingsBloc> bloc;
  QStringList states;
  StreamSubscription subscription;

  explicit Fixture(std::shared_ptr<SettingsRepository> repo) : repository(std::move(repo)) {
    // All three use cases share the repository, which is how the watch comes to see the bloc's own
    // writes.
    bloc = std::make_unique<SettingsBloc>(
        std::make_shared<GetSettings>(repository), std::make_shared<UpdateSettings>(repository),
        std::make_shared<WatchSettings>(repository), [n = notifications] { return n; });
    // Only emitted states are collected, so the expected lists hold no "initial". The listener
    // captures `this`, so the Fixture has to stay where it was built.
    subscription = bloc->stream().listen([this](const SettingsState& s) { states << describe(s); });
  }
  // The subscription ends first, so nothing is added to `states` during closing. The final flush
  // runs what is still queued while the members exist.
  ~Fixture() {
    QCoro::waitFor(subscription.cancel());
    bloc->close();
    flush();
  }
  void send(SettingsEvent event) {
    bloc->add(std::move(event));
    flush();
  }
  // Works only in a loaded state; std::get throws for any other.
  Settings loaded() const { return std::get<SettingsLoaded>(bloc->state()).settings; }
};

}  // namespace

class TestSettingsBloc : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void updatesBeforeLoadingAreDropped() {
    auto repository = std::make_shared<FakeSettingsRepository>();
    Fixture f(repository);
    f.send(UpdateSettingsEvent{repository->stored.copyWith({.language = u"ru"_s})});
    QCOMPARE(repository->writes, 0);
    repository->readFailure = CacheFailure(u"Failed to get settings: locked"_s);
    f.send(WatchSettingsStarted{});
    // After a failed read there is still no record to change, so the update is dropped in the
    // error state as well.
    f.send(UpdateSettingsEvent{repository->stored.copyWith({.language = u"ru"_s})});
    QCOMPARE(repository->writes, 0);
    QCOMPARE(f.states, QStringList{u"error:Failed to get settings: locked"_s});
  }

  void languageChangeReconcilesOnce() {
    auto repository = std::make_shared<FakeSettingsRepository>();
    Fixture f(repository);
    f.send(WatchSettingsStarted{});
    // An update carries the whole record, so each one starts from the loaded copy. That is why h12
    // is still there after the language changes.
    f.send(UpdateSettingsEvent{f.loaded().copyWith({.timeFormat = TimeFormat::h12})});
    // A new time format alone must not run the notifications again; only the language does.
    QCOMPARE(f.notifications->runs, 0);
    f.send(UpdateSettingsEvent{f.loaded().copyWith({.language = u"ru"_s})});
    QCOMPARE(f.notifications->runs, 1);
    // The watch's echo of each write equals the state already shown: one state per write.
    QCOMPARE(f.states, (QStringList{u"loaded:en/h24"_s, u"loaded:en/h12"_s, u"loaded:ru/h12"_s}));
    QCOMPARE(f.bloc->loadedTimeFormat(), std::optional<TimeFormat>(TimeFormat::h12));
  }

  void failedUpdateKeepsTheRecordAndLaterUpdatesWork_data() {
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("storage") << CacheFailure(u"Failed to update settings: disk full"_s)
                             << u"Failed to update settings: disk full"_s;
    // Text from a failure of another kind is not shown: "boom" is replaced by the general message.
    QTest::newRow("other kind") << DatabaseFailure(u"boom"_s) << u"Unexpected error"_s;
  }
  void failedUpdateKeepsTheRecordAndLaterUpdatesWork() {
    QFETCH(Failure, failure);
    QFETCH(QString, message);
    auto repository = std::make_shared<FakeSettingsRepository>();
    Fixture f(repository);
    f.send(WatchSettingsStarted{});
    repository->nextWriteFailure = failure;
    f.send(UpdateSettingsEvent{f.loaded().copyWith({.timeFormat = TimeFormat::h12})});
    QCOMPARE(f.states.last(), u"loaded:en/h24 !"_s + message);
    f.send(UpdateSettingsEvent{f.loaded().copyWith({.timeFormat = TimeFormat::system})});
    // The text has no " !" part, so a successful write also clears the earlier message.
    QCOMPARE(f.states.last(), u"loaded:en/system"_s);
    // The failed attempt and the good one.
    QCOMPARE(repository->writes, 2);
  }

  void watchErrorsKeepTheRecord() {
    auto repository = std::make_shared<FakeSettingsRepository>();
    Fixture f(repository);
    f.send(WatchSettingsStarted{});
    repository->changes.addError(makeStreamError(std::runtime_error("database is locked")));
    flush();
    QCOMPARE(f.states.last(), u"loaded:en/h24 !database is locked"_s);
    // Goes straight to the watch without a write: the subscription must have survived the error,
    // and the new record clears the message.
    repository->changes.add(repository->stored.copyWith({.language = u"ru"_s}));
    flush();
    QCOMPARE(f.states.last(), u"loaded:ru/h24"_s);
  }

  void newDatabaseLoadsAndStoresTheDefaults() {
    TempDatabase t;
    auto clock = std::make_shared<ManualClock>(DateTime::local(2024, 6, 1, 9));
    Fixture f(std::make_shared<SettingsRepositoryImpl>(t.db->settingsDao(), clock));
    f.send(WatchSettingsStarted{});
    // The database does its work apart from the event loop, so the test waits for it before
    // reading the state.
    t.barrier();
    QCOMPARE(f.loaded(), Settings::defaults(clock->now()));
    // Loading has also written the default row, not just shown it.
    QVERIFY((*await(t.db->settingsDao().get())).has_value());
    clock->advance(std::chrono::seconds(30));
    f.send(UpdateSettingsEvent{f.loaded().copyWith({.language = u"ru"_s})});
    t.barrier();
    QCOMPARE(f.loaded().language, u"ru"_s);
    // The clock was moved 30 seconds, so this is 09:00:30 and cannot be mistaken for the time of
    // the defaults.
    QCOMPARE(f.loaded().updatedAt, std::optional<DateTime>(clock->now()));
    // The defaults and the Russian record; the watch's echo of the write adds no third state.
    QCOMPARE(f.states.size(), 2);
  }
};

QTEST_GUILESS_MAIN(TestSettingsBloc)
#include "tst_settings_bloc.moc"
