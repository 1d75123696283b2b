// One edit through the shared activities state holder: from UpdateActivityEvent until the next
// ActivitiesLoaded that shows it, with 5,000 activities and 20,000 exceptions in the workspace. The floor,
// measured in the same run, is raw sqlite3 reading every column of the workspace's activities, which the
// watch must do after the write anyway. The counter "ratio" is our time over the floor's.
#include "core/database/active_workspace.h"
#include "core/database/activities_dao.h"
#include "core/database/app_database.h"
#include "core/time/local_zone.h"
#include "features/activities/data/activities_repository_impl.h"
#include "features/activities/state/activities_bloc.h"
#include "support/activity_rows.h"
#include "support/await.h"
#include "support/bench_run.h"
#include "support/raw_sqlite.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

using namespace quelta;
using namespace quelta::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kActivities = 5'000;
// Averages four exceptions for each activity; exceptionRows also takes kActivities, so the two
// sizes go together.
constexpr int kExceptions = 20'000;

// Members are destroyed in reverse order: the bloc goes first, then the repository, the workspace
// and the database it refers to, and the temporary directory last. Keep dir declared first and
// bloc after what it uses.
struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;
  std::unique_ptr<ActiveWorkspace> workspace;
  std::shared_ptr<ActivitiesRepositoryImpl> repository;
  std::unique_ptr<ActivitiesBloc> bloc;
  sqlite3* raw = nullptr;  // a second connection to the same file, for the floor

  Fixture() {
    db = std::make_unique<AppDatabase>(u"bench"_s, dir.path());
    workspace = std::make_unique<ActiveWorkspace>(*db);
    // A failed setup step aborts the process, so no figures come from a half-filled workspace.
    if (!await(workspace->setActive(u"w"_s)))
      qFatal("workspace failed");
    if (!await(db->activitiesDao().putAllActivities(activityRows(kActivities))) ||
        !await(db->activitiesDao().putAllExceptions(exceptionRows(kExceptions, kActivities))))
      qFatal("fixture write failed");
    repository = std::make_shared<ActivitiesRepositoryImpl>(*db, *workspace);
    bloc = std::make_unique<ActivitiesBloc>(ActivitiesBloc::UseCases{
        std::make_shared<AddActivity>(repository), std::make_shared<DeleteActivity>(repository),
        std::make_shared<DeleteActivityException>(repository),
        std::make_shared<ReorderActivities>(repository), std::make_shared<SaveActivityException>(repository),
        std::make_shared<UpdateActivity>(repository), std::make_shared<WatchActivities>(repository),
        std::make_shared<WatchActivityExceptions>(repository)});
    bloc->add(WatchActivitiesEvent{});
    // Pumps events until the first load has arrived, which keeps the initial read of all the rows
    // out of the timed loop.
    while (!std::holds_alternative<ActivitiesLoaded>(bloc->state()))
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Opened without SQLITE_OPEN_CREATE, so it can only attach to the file the database has
    // already made.
    sqlite3_open_v2(db->path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  }
  // Runs before the members are destroyed, so this connection is closed before the directory is
  // removed. Closing a null handle does nothing.
  ~Fixture() { sqlite3_close_v2(raw); }
};

// False also while the state is not loaded or holds no a7, so the caller simply keeps waiting.
bool shows(const ActivitiesState& state, const QString& title) {
  const auto* loaded = std::get_if<ActivitiesLoaded>(&state);
  if (!loaded)
    return false;
  for (const Activity& a : loaded->activities)
    if (a.id == u"a7"_s)
      return a.title == title;
  return false;
}

void BM_UpdateToLoaded(benchmark::State& state) {
  Fixture f;
  // The id must be the one shows() looks for, or the wait below would never end.
  Activity edited = activityRow(u"a7"_s, 7).toEntity();
  FloorTally tally(state);
  int round = 0;
  for (auto _ : state) {
    // A new title each round ("Edited 1", "Edited 2" and so on) keeps the state left by the
    // previous round from ending the wait at once.
    edited.title = u"Edited "_s + QString::number(++round);
    const auto t0 = SteadyClock::now();
    f.bloc->add(UpdateActivityEvent{edited, std::nullopt});
    while (!shows(f.bloc->state(), edited.title))
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Ends our time and starts the floor's, so the raw read covers the table just after the same
    // edit.
    const auto t1 = SteadyClock::now();
    rawSelectActivities(f.raw);
    const auto t2 = SteadyClock::now();
    tally.add(secondsBetween(t0, t1), secondsBetween(t1, t2));
  }
  // Closes the bloc and lets queued events run while the fixture's objects still exist.
  f.bloc->close();
  QCoreApplication::processEvents();
  tally.report();
}

BENCHMARK(BM_UpdateToLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  // Must exist before the benchmarks run, since the fixture and the timed loop both wait by
  // pumping its events.
  QCoreApplication app(argc, argv);
  pinLocalTimeZone();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
