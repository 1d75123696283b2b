// Backup export and import of 10,000 activities and 2,000 pages, beside raw sqlite3 doing the same work
// on the same file in the same run. The counter "ratio" is our time over the raw floor's.
//  - export: the backup text built from the database; floor: every column of both tables read as text.
//  - import: the text parsed, checked and restored in one transaction; floor: both tables cleared and the
//    same rows written again through prepared statements, in one transaction.
#include "core/database/activities_dao.h"
#include "core/database/app_database.h"
#include "core/database/knowledge_dao.h"
#include "core/services/backup/backup_service.h"
#include "core/time/local_zone.h"
#include "support/activity_rows.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <QCoroTask>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

constexpr int kActivities = 10'000;
constexpr int kPages = 2'000;

template <typename T>
T await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}

struct NoDialogs final : BackupFileDialogs {
  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QString) override { co_return std::nullopt; }
  QCoro::Task<std::optional<ChosenFile>> openFile(QString, QString) override { co_return std::nullopt; }
};

KnowledgeItemModel pageRow(int i) {
  KnowledgeItemModel m;
  m.id = u"k"_s + QString::number(i);
  m.title = u"Page "_s + QString::number(i);
  m.content =
      QString(u"[{\"insert\":\"A paragraph of page text that goes on for a while.\\n\"}]"_s).repeated(8);
  m.tagIds = {u"tag-a"_s};
  m.createdAt = DateTime::local(2024, 1, 1);
  m.updatedAt = DateTime::local(2024, 2, 1);
  m.colorValue = 0xFF336699;
  m.version = 1;
  return m;
}

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;
  NoDialogs dialogs;
  SystemClock clock;
  std::unique_ptr<BackupService> service;
  sqlite3* raw = nullptr;
  QByteArray file;

  Fixture() {
    db = std::make_unique<AppDatabase>(u"bench"_s, dir.path());
    QList<ActivityModel> activities;
    for (int i = 0; i < kActivities; ++i)
      activities << bench::activityRow(u"a"_s + QString::number(i), i);
    QList<KnowledgeItemModel> pages;
    for (int i = 0; i < kPages; ++i)
      pages << pageRow(i);
    if (!await(db->activitiesDao().putAllActivities(activities)) || !await(db->knowledgeDao().putAll(pages)))
      qFatal("fixture write failed");
    service = std::make_unique<BackupService>(*db, dialogs, clock);
    file = await(service->buildBackupJson()).value().bytes;
    sqlite3_open_v2(db->path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~Fixture() { sqlite3_close_v2(raw); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

using Rows = std::vector<std::vector<sqlite3_value*>>;

qint64 rawReadText(sqlite3* db, const char* table) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, (QByteArray("SELECT * FROM ") + table).constData(), -1, &stmt, nullptr);
  qint64 bytes = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      sqlite3_column_text(stmt, c);
      bytes += sqlite3_column_bytes(stmt, c);
    }
  }
  sqlite3_finalize(stmt);
  return bytes;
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

void rawRewrite(sqlite3* db, const char* table, const Rows& rows) {
  sqlite3_exec(db, (QByteArray("DELETE FROM ") + table).constData(), nullptr, nullptr, nullptr);
  if (rows.empty())
    return;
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
}

void freeRows(Rows& rows) {
  for (auto& row : rows)
    for (sqlite3_value* v : row)
      sqlite3_value_free(v);
}

void report(benchmark::State& state, double ours, double floor) {
  state.counters["ms"] = ours * 1e3 / double(state.iterations());
  state.counters["floor_ms"] = floor * 1e3 / double(state.iterations());
  state.counters["ratio"] = floor > 0 ? ours / floor : 0;
}

void BM_Export(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Fixture& f = fixture();
  double ours = 0;
  double floor = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto built = await(f.service->buildBackupJson());
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(rawReadText(f.raw, "activities") + rawReadText(f.raw, "knowledge_items"));
    const auto t2 = Clock::now();
    if (!built)
      state.SkipWithError("export failed");
    const double o = std::chrono::duration<double>(t1 - t0).count();
    ours += o;
    floor += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(o);
  }
  report(state, ours, floor);
}

void BM_Import(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Fixture& f = fixture();
  double ours = 0;
  double floor = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    BackupContent content = BackupService::decode(QJsonDocument::fromJson(f.file).object());
    auto restored = await(f.service->restore(std::move(content)));
    const auto t1 = Clock::now();
    Rows activities = rawRows(f.raw, "activities");
    Rows pages = rawRows(f.raw, "knowledge_items");
    sqlite3_exec(f.raw, "BEGIN", nullptr, nullptr, nullptr);
    rawRewrite(f.raw, "activities", activities);
    rawRewrite(f.raw, "knowledge_items", pages);
    sqlite3_exec(f.raw, "COMMIT", nullptr, nullptr, nullptr);
    const auto t2 = Clock::now();
    freeRows(activities);
    freeRows(pages);
    if (!restored)
      state.SkipWithError("import failed");
    const double o = std::chrono::duration<double>(t1 - t0).count();
    ours += o;
    floor += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(o);
  }
  report(state, ours, floor);
}

}  // namespace

BENCHMARK(BM_Export)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Import)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
