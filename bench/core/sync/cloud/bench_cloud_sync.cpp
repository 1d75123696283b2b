// The cloud sync engine against the local cloud service, beside raw sqlite3 writing the same rows in the
// same run. The counter "ratio" is our time over the raw floor's.
//  - cycle: one "/sync/all" cycle that pushes 5,000 queued activities and pulls 5,000 another device
//    pushed (the answer also carries the pushed rows back with their versions); floor: the 10,000 rows
//    the cycle leaves in the activities table read raw and written again through a prepared statement in
//    one transaction, plus a plain JSON dump of the 5,000 pushed rows and a parse of the text of all
//    10,000 (the answer).
//  - queue: 10,000 local activity writes announced and stored as queue entries (the quiet period set to
//    nothing, so only the work counts); floor: the same 10,000 rows written raw.
#include "core/database/sync_queue_dao.h"
#include "core/sync/cloud/cloud_sync_device.h"
#include "core/sync/cloud/sync_queue_manager.h"
#include "core/sync/shared/data_transformer.h"
#include "core/time/local_zone.h"
#include "support/activity_rows.h"
#include "support/bench_run.h"
#include "support/raw_sqlite.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <memory>

using namespace quelta;
using namespace quelta::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 5'000;

QList<ActivityModel> activities(const QString& prefix, int count) {
  QList<ActivityModel> rows = activityRows(count, prefix);
  for (ActivityModel& row : rows)
    row.version = std::nullopt;  // never synced
  return rows;
}

test::CloudTestServer& server() {
  static test::CloudTestServer s{{QStringLiteral("--warm-heap")}};
  return s;
}

// Writes the rows into an empty copy of the table in one transaction: the floor.
double rawWrite(sqlite3* db, const char* table, const RawRows& rows) {
  const auto t0 = SteadyClock::now();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  rows.rewrite(db, table);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return secondsBetween(t0, SteadyClock::now());
}

// A plain dump of the pushed rows' JSON and a parse of the answer's text, the cycle's payloads.
double plainJson(AppDatabase& db) {
  const auto all = test::wait(db.activitiesDao().getAllActivities());
  const DataTransformer transformer;
  nlohmann::json pushed = nlohmann::json::array();
  nlohmann::json answer = nlohmann::json::array();
  for (const ActivityModel& row : *all) {
    if (row.id.startsWith(u'a'))
      pushed.push_back(nlohmann::json(transformer.activityToJson(row)));
    answer.push_back(nlohmann::json(transformer.activityToJson(row)));
  }
  const std::string answerText = answer.dump();
  const auto t0 = SteadyClock::now();
  benchmark::DoNotOptimize(pushed.dump());
  benchmark::DoNotOptimize(nlohmann::json::parse(answerText));
  return secondsBetween(t0, SteadyClock::now());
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

void BM_Cycle(benchmark::State& state) {
  FloorTally tally(state);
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

    const auto t0 = SteadyClock::now();
    const SyncOutcome outcome = a.syncNow();
    const double o = secondsBetween(t0, SteadyClock::now());
    if (outcome != SyncOutcome::synced || a.rows().size() != 2 * kRows || !a.pending().isEmpty())
      state.SkipWithError("the cycle did not converge");

    sqlite3* raw = nullptr;
    sqlite3_open_v2(a.db->path().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const auto r0 = SteadyClock::now();
    const RawRows rows(raw, "activities");
    const double read = secondsBetween(r0, SteadyClock::now());
    sqlite3_close_v2(raw);
    FloorFile file;
    tally.add(o, read + rawWrite(file.raw, "activities", rows) + plainJson(*a.db));
  }
  tally.report();
}

void BM_Queue(benchmark::State& state) {
  FloorTally tally(state);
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

    const auto t0 = SteadyClock::now();
    if (!test::wait(db.activitiesDao().putAllActivities(rows)))
      state.SkipWithError("write failed");
    while (!stored)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double o = secondsBetween(t0, SteadyClock::now());
    if (test::wait(db.syncQueueDao().getAll())->size() != 2 * kRows)
      state.SkipWithError("not every write was queued");

    sqlite3* raw = nullptr;
    sqlite3_open_v2(db.path().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const RawRows written(raw, "activities");
    sqlite3_close_v2(raw);
    FloorFile file;
    tally.add(o, rawWrite(file.raw, "activities", written));
  }
  tally.report();
}

}  // namespace

BENCHMARK(BM_Cycle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Queue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  pinLocalTimeZone();
  QCoreApplication app(argc, argv);
  return runBenchmarks(argc, argv);
}
