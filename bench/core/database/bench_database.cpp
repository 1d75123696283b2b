// The database's two hot paths, each beside raw sqlite3 doing the same work on the same data in the same
// run. The counter "ratio" is our time over the raw floor's.
//  - put_to_emission: one activity put until the watched query of its workspace (5,000 activities; 20,000
//    exceptions in the file) has emitted its new rows; floor: a raw SELECT of the same rows.
//  - batch_put: 10,000 activities in one batch; floor: a raw insert loop of the same rows in one transaction.
#include "core/async/stream.h"
#include "core/database/activities_dao.h"
#include "core/database/activities_table.h"
#include "core/database/app_database.h"
#include "core/time/local_zone.h"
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
constexpr int kBatch = 10'000;

ActivityModel makeActivity(const QString& id, int i) {
  return bench::activityRow(id, i);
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
  sqlite3* raw = nullptr;  // a second connection to the same file, for the floor

  Fixture() {
    db = std::make_unique<AppDatabase>(u"bench"_s, dir.path());
    db->setCurrentWorkspaceId(u"w"_s);
    QList<ActivityModel> activities;
    for (int i = 0; i < kActivities; ++i)
      activities.append(makeActivity(u"a"_s + QString::number(i), i));
    QList<ActivityExceptionModel> exceptions;
    for (int i = 0; i < kExceptions; ++i)
      exceptions.append(makeException(i));
    if (!await(db->activitiesDao().putAllActivities(activities)) ||
        !await(db->activitiesDao().putAllExceptions(exceptions)))
      qFatal("fixture write failed");
    sqlite3_open_v2(db->path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~Fixture() { sqlite3_close_v2(raw); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Reads every column of the workspace's activities, as a row reader must.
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

void report(benchmark::State& state, double ours, double floor) {
  state.counters["ms"] = ours * 1e3 / double(state.iterations());
  state.counters["floor_ms"] = floor * 1e3 / double(state.iterations());
  state.counters["ratio"] = floor > 0 ? ours / floor : 0;
}

void BM_PutToWatchEmission(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Fixture& f = fixture();
  int emissions = 0;
  qsizetype lastSize = 0;
  StreamSubscription sub =
      f.db->activitiesDao().watchActivitiesInWorkspace(u"w"_s).listen([&](const QList<ActivityModel>& rows) {
        ++emissions;
        lastSize = rows.size();
      });
  while (emissions == 0)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  double ours = 0;
  double floor = 0;
  int round = 0;
  for (auto _ : state) {
    const int before = emissions;
    const auto t0 = Clock::now();
    auto put = f.db->activitiesDao().putActivity(makeActivity(u"a7"_s, ++round));
    while (emissions == before)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto t1 = Clock::now();
    if (!await(std::move(put)) || lastSize != kActivities)
      state.SkipWithError("put failed");
    const auto t2 = Clock::now();
    rawSelect(f.raw);
    const auto t3 = Clock::now();
    const double o = std::chrono::duration<double>(t1 - t0).count();
    ours += o;
    floor += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(o);
  }
  QCoro::waitFor(sub.cancel());
  report(state, ours, floor);
}

void rawInsertLoop(sqlite3* db, const std::vector<ColumnValues>& rows) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  QStringList names;
  QStringList marks;
  for (const auto& [index, value] : rows.front()) {
    names << quoteIdentifier(ActivitiesTable::info().columns[size_t(index)].sqlName);
    marks << u"?"_s;
  }
  const QByteArray sql = (u"INSERT INTO \"raw_activities\" ("_s + names.join(u", "_s) + u") VALUES ("_s +
                          marks.join(u", "_s) + u")"_s)
                             .toUtf8();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
  for (const ColumnValues& row : rows) {
    int i = 1;
    for (const auto& [index, value] : row) {
      if (const qint64* n = std::get_if<qint64>(&value)) {
        sqlite3_bind_int64(stmt, i, *n);
      } else if (const QString* s = std::get_if<QString>(&value)) {
        const QByteArray utf8 = s->toUtf8();
        sqlite3_bind_text(stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(stmt, i);
      }
      ++i;
    }
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_BatchPut(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Fixture& f = fixture();
  QString create = ActivitiesTable::createTableStatement();
  create.replace(u"\"activities\""_s, u"\"raw_activities\""_s);
  sqlite3_exec(f.raw, create.toUtf8().constData(), nullptr, nullptr, nullptr);
  double ours = 0;
  double floor = 0;
  int round = 0;
  for (auto _ : state) {
    ++round;
    QList<ActivityModel> models;
    std::vector<ColumnValues> rawRows;
    for (int i = 0; i < kBatch; ++i) {
      models.append(makeActivity(u"b"_s + QString::number(round) + u'-' + QString::number(i), i));
      rawRows.push_back(
          ActivitiesDao::toActivityCompanion(models.last()).withWorkspaceId(u"w"_s).columnValues());
    }
    const auto t0 = Clock::now();
    if (!await(f.db->activitiesDao().putAllActivities(models)))
      state.SkipWithError("batch failed");
    const auto t1 = Clock::now();
    rawInsertLoop(f.raw, rawRows);
    const auto t2 = Clock::now();
    const double o = std::chrono::duration<double>(t1 - t0).count();
    ours += o;
    floor += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(o);
  }
  report(state, ours, floor);
}

}  // namespace

BENCHMARK(BM_PutToWatchEmission)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BatchPut)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  pinLocalTimeZone();  // as the app does: local-time construction then keeps the zone it read
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
