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
constexpr int kExceptions = 20'000;
constexpr int kBatch = 10'000;

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;
  sqlite3* raw = nullptr;  // a second connection to the same file, for the floor

  Fixture() {
    db = std::make_unique<AppDatabase>(u"bench"_s, dir.path());
    db->setCurrentWorkspaceId(u"w"_s);
    if (!await(db->activitiesDao().putAllActivities(activityRows(kActivities))) ||
        !await(db->activitiesDao().putAllExceptions(exceptionRows(kExceptions, kActivities))))
      qFatal("fixture write failed");
    sqlite3_open_v2(db->path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~Fixture() { sqlite3_close_v2(raw); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_PutToWatchEmission(benchmark::State& state) {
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
  FloorTally tally(state);
  int round = 0;
  for (auto _ : state) {
    const int before = emissions;
    const auto t0 = SteadyClock::now();
    auto put = f.db->activitiesDao().putActivity(activityRow(u"a7"_s, ++round));
    while (emissions == before)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto t1 = SteadyClock::now();
    if (!await(std::move(put)) || lastSize != kActivities)
      state.SkipWithError("put failed");
    const auto t2 = SteadyClock::now();
    rawSelectActivities(f.raw);
    const auto t3 = SteadyClock::now();
    tally.add(secondsBetween(t0, t1), secondsBetween(t2, t3));
  }
  QCoro::waitFor(sub.cancel());
  tally.report();
}

void rawInsertLoop(sqlite3* db, const QString& table, const std::vector<ColumnValues>& rows) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  rawInsert<Activities>(db, u"INSERT INTO"_s, table, rows);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_BatchPut(benchmark::State& state) {
  Fixture& f = fixture();
  const QString table = createRawCopy<Activities>(f.raw);
  FloorTally tally(state);
  int round = 0;
  for (auto _ : state) {
    ++round;
    QList<ActivityModel> models;
    std::vector<ColumnValues> rawRows;
    for (int i = 0; i < kBatch; ++i) {
      models.append(activityRow(u"b"_s + QString::number(round) + u'-' + QString::number(i), i));
      rawRows.push_back(
          ActivitiesDao::toActivityCompanion(models.last()).withWorkspaceId(u"w"_s).columnValues());
    }
    const auto t0 = SteadyClock::now();
    if (!await(f.db->activitiesDao().putAllActivities(models)))
      state.SkipWithError("batch failed");
    const auto t1 = SteadyClock::now();
    rawInsertLoop(f.raw, table, rawRows);
    const auto t2 = SteadyClock::now();
    tally.add(secondsBetween(t0, t1), secondsBetween(t1, t2));
  }
  tally.report();
}

}  // namespace

BENCHMARK(BM_PutToWatchEmission)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BatchPut)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  pinLocalTimeZone();  // as the app does: local-time construction then keeps the zone it read
  QCoreApplication app(argc, argv);
  return runBenchmarks(argc, argv);
}
