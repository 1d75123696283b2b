// The cloud sync engine against the local cloud service, beside raw sqlite3 writing the same rows in the
// same run. The counter "ratio" is our time over the raw floor's.
//  - cycle: one "/sync/all" cycle that pushes 5,000 queued activities and pulls 5,000 another device
//    pushed (the answer also carries the pushed rows back with their versions); floor: the 10,000 rows
//    the cycle leaves in the activities table written again through a prepared statement in one
//    transaction.
//  - queue: 10,000 local activity writes announced and stored as queue entries (the quiet period set to
//    nothing, so only the work counts); floor: the same 10,000 rows written raw.
#include "core/database/sync_queue_dao.h"
#include "core/sync/cloud/cloud_sync_device.h"
#include "core/sync/cloud/sync_queue_manager.h"
#include "core/time/local_zone.h"
#include "support/activity_rows.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 5'000;
using Clock = std::chrono::steady_clock;
using Rows = std::vector<std::vector<sqlite3_value*>>;

QList<ActivityModel> activities(const QString& prefix, int count) {
  QList<ActivityModel> rows;
  for (int i = 0; i < count; ++i) {
    ActivityModel row = bench::activityRow(prefix + QString::number(i), i);
    row.version = std::nullopt;  // never synced
    rows.append(std::move(row));
  }
  return rows;
}

test::CloudTestServer& server() {
  static test::CloudTestServer s;
  return s;
}

Rows rawRows(sqlite3* db, const char* table) {
  Rows rows;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, (QByteArray("SELECT * FROM ") + table).constData(), -1, &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::vector<sqlite3_value*> row;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
      row.push_back(sqlite3_value_dup(sqlite3_column_value(stmt, c)));
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  return rows;
}

// Writes the rows into an empty copy of the table in one transaction: the floor.
double rawWrite(sqlite3* db, const char* table, const Rows& rows) {
  const auto t0 = Clock::now();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_exec(db, (QByteArray("DELETE FROM ") + table).constData(), nullptr, nullptr, nullptr);
  QByteArray sql = QByteArray("INSERT INTO ") + table + " VALUES (?";
  for (size_t i = 1; i < rows.front().size(); ++i)
    sql += ", ?";
  sql += ')';
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c)
      sqlite3_bind_value(stmt, int(c) + 1, row[c]);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void freeRows(Rows& rows) {
  for (auto& row : rows)
    for (sqlite3_value* v : row)
      sqlite3_value_free(v);
}

// An empty database file of the same schema for the floor.
struct FloorFile {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db = std::make_unique<AppDatabase>(u"floor"_s, dir.path());
  sqlite3* raw = nullptr;
  FloorFile() {
    QCoro::waitFor(db->run([](DbContext&) {}));
    sqlite3_open_v2(db->path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~FloorFile() { sqlite3_close_v2(raw); }
};

void report(benchmark::State& state, double ours, double floor) {
  state.counters["ms"] = ours * 1e3 / double(state.iterations());
  state.counters["floor_ms"] = floor * 1e3 / double(state.iterations());
  state.counters["ratio"] = floor > 0 ? ours / floor : 0;
}

void BM_Cycle(benchmark::State& state) {
  double ours = 0;
  double floor = 0;
  for (auto _ : state) {
    server().reset();
    test::Device a(server().origin());
    test::Device b(server().origin());
    a.signIn(true);
    b.signIn(false);
    a.sync->markWorkspaceScopeReady();
    b.sync->markWorkspaceScopeReady();
    if (!test::wait(b.db->activitiesDao().putAllActivities(activities(u"b"_s, kRows))))
      state.SkipWithError("fixture write failed");
    b.settle();
    if (b.syncNow() != SyncOutcome::synced)
      state.SkipWithError("the other device's push failed");
    if (!test::wait(a.db->activitiesDao().putAllActivities(activities(u"a"_s, kRows))))
      state.SkipWithError("fixture write failed");
    a.settle();

    const auto t0 = Clock::now();
    const SyncOutcome outcome = a.syncNow();
    const double o = std::chrono::duration<double>(Clock::now() - t0).count();
    if (outcome != SyncOutcome::synced || a.rows().size() != 2 * kRows || !a.pending().isEmpty())
      state.SkipWithError("the cycle did not converge");

    sqlite3* raw = nullptr;
    sqlite3_open_v2(a.db->path().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Rows rows = rawRows(raw, "activities");
    sqlite3_close_v2(raw);
    FloorFile file;
    floor += rawWrite(file.raw, "activities", rows);
    freeRows(rows);
    ours += o;
    state.SetIterationTime(o);
  }
  report(state, ours, floor);
}

void BM_Queue(benchmark::State& state) {
  double ours = 0;
  double floor = 0;
  for (auto _ : state) {
    QTemporaryDir dir;
    AppDatabase db(u"bench"_s, dir.path());
    db.setCurrentWorkspaceId(u"w1"_s);
    SyncQueueManager queue(db, nullptr,
                           std::make_shared<ServerWriteRegistry>(std::make_shared<SystemClock>()),
                           std::make_shared<SystemClock>(), std::chrono::milliseconds(0));
    bool stored = false;
    queue.setItemAddedHook([&stored] { stored = true; });
    const QList<ActivityModel> rows = activities(u"a"_s, 2 * kRows);

    const auto t0 = Clock::now();
    if (!test::wait(db.activitiesDao().putAllActivities(rows)))
      state.SkipWithError("write failed");
    while (!stored)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double o = std::chrono::duration<double>(Clock::now() - t0).count();
    if (test::wait(db.syncQueueDao().getAll())->size() != 2 * kRows)
      state.SkipWithError("not every write was queued");

    sqlite3* raw = nullptr;
    sqlite3_open_v2(db.path().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Rows written = rawRows(raw, "activities");
    sqlite3_close_v2(raw);
    FloorFile file;
    floor += rawWrite(file.raw, "activities", written);
    freeRows(written);
    ours += o;
    state.SetIterationTime(o);
  }
  report(state, ours, floor);
}

}  // namespace

BENCHMARK(BM_Cycle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Queue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  pinLocalTimeZone();
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
