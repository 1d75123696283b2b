// Backup export and import of 10,000 activities and 2,000 pages, beside raw sqlite3 doing the same work
// on the same file in the same run. The counter "ratio" is our time over the raw floor's.
//  - export: the backup text built from the database; floor: every column of both tables read as text,
//    plus a plain JSON dump of the same records (the file's own tree, parsed beforehand).
//  - import: the text parsed, checked and restored in one transaction; floor: both tables cleared and the
//    same rows written again through prepared statements, in one transaction.
#include "core/database/activities_dao.h"
#include "core/database/app_database.h"
#include "core/database/knowledge_dao.h"
#include "core/services/backup/backup_service.h"
#include "core/time/local_zone.h"
#include "support/activity_rows.h"
#include "support/await.h"
#include "support/bench_run.h"
#include "support/raw_sqlite.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <memory>

using namespace quelta;
using namespace quelta::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kActivities = 10'000;
constexpr int kPages = 2'000;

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
  nlohmann::ordered_json records;  // the file's tree, for the plain dump of the floor

  Fixture() {
    db = std::make_unique<AppDatabase>(u"bench"_s, dir.path());
    QList<KnowledgeItemModel> pages;
    for (int i = 0; i < kPages; ++i)
      pages << pageRow(i);
    if (!await(db->activitiesDao().putAllActivities(activityRows(kActivities))) ||
        !await(db->knowledgeDao().putAll(pages)))
      qFatal("fixture write failed");
    service = std::make_unique<BackupService>(*db, dialogs, clock);
    file = await(service->buildBackupJson()).value().bytes;
    records = nlohmann::ordered_json::parse(file.constData(), file.constData() + file.size());
    sqlite3_open_v2(db->path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~Fixture() { sqlite3_close_v2(raw); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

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

void BM_Export(benchmark::State& state) {
  Fixture& f = fixture();
  FloorTally tally(state);
  for (auto _ : state) {
    const auto t0 = SteadyClock::now();
    auto built = await(f.service->buildBackupJson());
    const auto t1 = SteadyClock::now();
    benchmark::DoNotOptimize(rawReadText(f.raw, "activities") + rawReadText(f.raw, "knowledge_items"));
    benchmark::DoNotOptimize(f.records.dump(2));
    const auto t2 = SteadyClock::now();
    if (!built)
      state.SkipWithError("export failed");
    tally.add(secondsBetween(t0, t1), secondsBetween(t1, t2));
  }
  tally.report();
}

void BM_Import(benchmark::State& state) {
  Fixture& f = fixture();
  FloorTally tally(state);
  for (auto _ : state) {
    const auto t0 = SteadyClock::now();
    BackupContent content = BackupService::decode(QJsonDocument::fromJson(f.file).object());
    auto restored = await(f.service->restore(std::move(content)));
    const auto t1 = SteadyClock::now();
    const RawRows activities(f.raw, "activities");
    const RawRows pages(f.raw, "knowledge_items");
    sqlite3_exec(f.raw, "BEGIN", nullptr, nullptr, nullptr);
    activities.rewrite(f.raw, "activities");
    pages.rewrite(f.raw, "knowledge_items");
    sqlite3_exec(f.raw, "COMMIT", nullptr, nullptr, nullptr);
    const auto t2 = SteadyClock::now();
    if (!restored)
      state.SkipWithError("import failed");
    tally.add(secondsBetween(t0, t1), secondsBetween(t1, t2));
  }
  tally.report();
}

}  // namespace

BENCHMARK(BM_Export)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Import)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  pinLocalTimeZone();
  QCoreApplication app(argc, argv);
  return runBenchmarks(argc, argv);
}
