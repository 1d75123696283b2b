// Applying a large sync answer: 10,000 incoming rows of all four kinds, half of them newer versions of
// rows already stored, the other half new. Floor: the same rows inserted by raw sqlite3 into copies of
// the four tables in one transaction, in the same run. The counter "ratio" is our time over the floor's.
#include "core/database/activities_dao.h"
#include "core/database/app_database.h"
#include "core/database/knowledge_dao.h"
#include "core/database/tags_dao.h"
#include "core/sync/shared/server_data_applier.h"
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

constexpr int kActivities = 4'000;
constexpr int kExceptions = 3'000;
constexpr int kPages = 2'000;
constexpr int kTags = 1'000;

TagModel tagRow(int i) {
  TagModel t;
  t.id = u"t"_s + QString::number(i);
  t.name = u"Tag "_s + QString::number(i);
  t.color = 0xFF2196F3;
  t.sortOrder = i;
  t.createdAt = DateTime::utc(2024, 1, 1);
  t.updatedAt = DateTime::utc(2024, 2, 1);
  t.version = 1;
  return t;
}

KnowledgeItemModel pageRow(int i) {
  KnowledgeItemModel k;
  k.id = u"k"_s + QString::number(i);
  k.title = u"Page "_s + QString::number(i);
  k.content = u"{\"blocks\":[{\"type\":\"paragraph\",\"text\":\"A paragraph of a page\"}]}"_s;
  k.tagIds = {u"t1"_s};
  k.createdAt = DateTime::utc(2024, 1, 1);
  k.updatedAt = DateTime::utc(2024, 2, 1);
  k.version = 1;
  return k;
}

// Every row of the answer; rows with an even index are stored beforehand in an older version.
struct Rows {
  QList<TagModel> tags;
  QList<ActivityModel> activities;
  QList<KnowledgeItemModel> pages;
  QList<ActivityExceptionModel> exceptions;

  Rows() : activities(activityRows(kActivities)), exceptions(exceptionRows(kExceptions, kActivities)) {
    for (int i = 0; i < kTags; ++i)
      tags.append(tagRow(i));
    for (int i = 0; i < kPages; ++i)
      pages.append(pageRow(i));
    for (ActivityExceptionModel& e : exceptions)
      e.version = 1;
  }

  template <typename Model>
  static QList<Model> olderHalf(const QList<Model>& rows) {
    QList<Model> out;
    for (qsizetype i = 0; i < rows.size(); i += 2) {
      Model older = rows[i];
      older.version = 0;
      out.append(older);
    }
    return out;
  }

  template <typename Model, typename Write>
  static WireValue wire(const QList<Model>& rows, Write write) {
    WireValue list = WireValue::array();
    for (const Model& row : rows) {
      Model newer = row;
      newer.version = 2;
      list.push_back(WireValue::parse(write(newer).dump()));
    }
    return list;
  }

  WireValue answer(const DataTransformer& t) const {
    WireValue data = WireValue::object();
    data["tags"] = wire(tags, [&t](const TagModel& m) { return t.tagToJson(m); });
    data["activities"] = wire(activities, [&t](const ActivityModel& m) { return t.activityToJson(m); });
    data["knowledge"] = wire(pages, [&t](const KnowledgeItemModel& m) { return t.knowledgeToJson(m); });
    data["activity_exceptions"] =
        wire(exceptions, [&t](const ActivityExceptionModel& m) { return t.activityExceptionToJson(m); });
    return data;
  }
};

const Rows& rows() {
  static const Rows instance;
  return instance;
}

// A fresh file holding the older half of the rows.
struct Store {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;
  sqlite3* raw = nullptr;

  Store() {
    db = std::make_unique<AppDatabase>(u"bench"_s, dir.path());
    db->setCurrentWorkspaceId(u"w"_s);
    const Rows& r = rows();
    if (!await(db->tagsDao().putAll(Rows::olderHalf(r.tags))) ||
        !await(db->activitiesDao().putAllActivities(Rows::olderHalf(r.activities))) ||
        !await(db->knowledgeDao().putAll(Rows::olderHalf(r.pages))) ||
        !await(db->activitiesDao().putAllExceptions(Rows::olderHalf(r.exceptions))))
      qFatal("fixture write failed");
    sqlite3_open_v2(db->path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~Store() { sqlite3_close_v2(raw); }
};

// Inserts the rows into a fresh raw copy of the table.
template <typename Decl>
void insertIntoRawCopy(sqlite3* db, const std::vector<ColumnValues>& rows) {
  rawInsert<Decl>(db, u"INSERT OR REPLACE INTO"_s, createRawCopy<Decl>(db), rows);
}

template <typename Model, typename ToCompanion>
std::vector<ColumnValues> columnValues(const QList<Model>& models, ToCompanion toCompanion) {
  std::vector<ColumnValues> out;
  for (const Model& m : models)
    out.push_back(toCompanion(m).withWorkspaceId(u"w"_s).columnValues());
  return out;
}

void BM_ApplyServerData(benchmark::State& state) {
  const Rows& r = rows();
  const auto transformer = std::make_shared<const DataTransformer>();
  const WireValue answer = r.answer(*transformer);
  const auto tagValues = columnValues(r.tags, &TagsDao::toCompanion);
  const auto activityValues = columnValues(r.activities, &ActivitiesDao::toActivityCompanion);
  const auto pageValues = columnValues(r.pages, &KnowledgeDao::toCompanion);
  const auto exceptionValues = columnValues(r.exceptions, &ActivitiesDao::toExceptionCompanion);
  FloorTally tally(state);
  for (auto _ : state) {
    Store store;
    const auto clock = std::make_shared<SystemClock>();
    ServerDataApplier applier(*store.db, transformer, std::make_shared<ServerWriteRegistry>(clock), clock);
    WireValue incoming = answer;  // the answer as the cycle hands it over: parsed and moved in
    const auto t0 = SteadyClock::now();
    if (!await(applier.applyServerData(std::move(incoming))))
      state.SkipWithError("apply failed");
    const auto t1 = SteadyClock::now();
    sqlite3_exec(store.raw, "BEGIN", nullptr, nullptr, nullptr);
    insertIntoRawCopy<Tags>(store.raw, tagValues);
    insertIntoRawCopy<Activities>(store.raw, activityValues);
    insertIntoRawCopy<KnowledgeItems>(store.raw, pageValues);
    insertIntoRawCopy<ActivityExceptions>(store.raw, exceptionValues);
    sqlite3_exec(store.raw, "COMMIT", nullptr, nullptr, nullptr);
    const auto t2 = SteadyClock::now();
    tally.add(secondsBetween(t0, t1), secondsBetween(t1, t2));
  }
  tally.report();
}

}  // namespace

BENCHMARK(BM_ApplyServerData)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  pinLocalTimeZone();  // as the app does: local-time construction then keeps the zone it read
  QCoreApplication app(argc, argv);
  return runBenchmarks(argc, argv);
}
