// One edit through the shared activities state holder: from UpdateActivityEvent until the next
// ActivitiesLoaded that shows it, with 5,000 activities and 20,000 exceptions in the workspace. The floor,
// measured in the same run, is raw sqlite3 reading every column of the workspace's activities, which the
// watch must do after the write anyway. The counter "ratio" is our time over the floor's.
#include "core/database/active_workspace.h"
#include "core/database/activities_dao.h"
#include "core/database/activities_table.h"
#include "core/database/app_database.h"
#include "core/time/local_zone.h"
#include "features/activities/data/activities_repository_impl.h"
#include "features/activities/state/activities_bloc.h"
#include "support/activity_rows.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <QCoroTask>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

constexpr int kActivities = 5'000;
constexpr int kExceptions = 20'000;

ActivityModel makeActivity(int i) {
  return bench::activityRow(u"a"_s + QString::number(i), i);
}
ActivityExceptionModel makeException(int i) {
  return bench::exceptionRow(i, kActivities);
}

template <typename T>
T await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}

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
    if (!await(workspace->setActive(u"w"_s)))
      qFatal("workspace failed");
    QList<ActivityModel> activities;
    for (int i = 0; i < kActivities; ++i)
      activities.append(makeActivity(i));
    QList<ActivityExceptionModel> exceptions;
    for (int i = 0; i < kExceptions; ++i)
      exceptions.append(makeException(i));
    if (!await(db->activitiesDao().putAllActivities(activities)) ||
        !await(db->activitiesDao().putAllExceptions(exceptions)))
      qFatal("fixture write failed");
    repository = std::make_shared<ActivitiesRepositoryImpl>(*db, *workspace);
    bloc = std::make_unique<ActivitiesBloc>(ActivitiesBloc::UseCases{
        std::make_shared<AddActivity>(repository), std::make_shared<DeleteActivity>(repository),
        std::make_shared<DeleteActivityException>(repository),
        std::make_shared<ReorderActivities>(repository), std::make_shared<SaveActivityException>(repository),
        std::make_shared<UpdateActivity>(repository), std::make_shared<WatchActivities>(repository),
        std::make_shared<WatchActivityExceptions>(repository)});
    bloc->add(WatchActivitiesEvent{});
    while (!std::holds_alternative<ActivitiesLoaded>(bloc->state()))
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    sqlite3_open_v2(db->path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~Fixture() { sqlite3_close_v2(raw); }
};

void rawSelect(sqlite3* db) {
  const QByteArray sql = (ActivitiesTable::selectStatement() + u" WHERE \"workspace_id\" = ?"_s).toUtf8();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, "w", 1, SQLITE_STATIC);
  qint64 sink = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
        sink += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) != nullptr);
      else
        sink += sqlite3_column_int64(stmt, c);
    }
  }
  sqlite3_finalize(stmt);
  benchmark::DoNotOptimize(sink);
}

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
  using Clock = std::chrono::steady_clock;
  Fixture f;
  Activity edited = makeActivity(7).toEntity();
  double ours = 0;
  double floor = 0;
  int round = 0;
  for (auto _ : state) {
    edited.title = u"Edited "_s + QString::number(++round);
    const auto t0 = Clock::now();
    f.bloc->add(UpdateActivityEvent{edited, std::nullopt});
    while (!shows(f.bloc->state(), edited.title))
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto t1 = Clock::now();
    rawSelect(f.raw);
    const auto t2 = Clock::now();
    const double o = std::chrono::duration<double>(t1 - t0).count();
    ours += o;
    floor += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(o);
  }
  f.bloc->close();
  QCoreApplication::processEvents();
  state.counters["ms"] = ours * 1e3 / double(state.iterations());
  state.counters["floor_ms"] = floor * 1e3 / double(state.iterations());
  state.counters["ratio"] = floor > 0 ? ours / floor : 0;
}

BENCHMARK(BM_UpdateToLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  pinLocalTimeZone();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
