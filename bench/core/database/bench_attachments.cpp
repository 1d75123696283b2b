// The attachment reads that the upload path repeats before every push, beside raw sqlite3 doing the same
// work on the same file in the same run. The counter "ratio" is our time over the raw floor's.
//  - unconfirmed_among: 2,000 hashes asked of a workspace holding 5,000 attachments of 16 KiB; floor: the
//    same chunked SELECT of confirmed hashes, bound the same way.
//  - read_tier: one display tier of 16 KiB; floor: a raw SELECT of that one blob.
#include "core/database/app_database.h"
#include "core/database/attachments_dao.h"
#include "core/time/local_zone.h"
#include "support/await.h"
#include "support/bench_run.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

using namespace quelta;
using namespace quelta::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kAttachments = 5'000;
constexpr int kAsked = 2'000;
constexpr int kChunk = 500;

// Pads the number with zeros on the left to 64 characters, so 42 becomes 62 zeros and "42".
// Different numbers give different hashes, and the seeded rows can be found again from their
// index.
QString hashOf(int i) {
  return QString::number(i).rightJustified(64, u'0');
}

// The destructor body closes the raw connection first; the members then go in reverse order, so
// the database is destroyed before the temporary directory that holds its file.
struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;
  sqlite3* raw = nullptr;
  QSet<QString> asked;

  Fixture() {
    db = std::make_unique<AppDatabase>(u"bench"_s, dir.path());
    const QByteArray bytes(16 * 1024, 'x');
    auto fill = db->run([bytes](DbContext& context) {
      context.transaction([&](DbContext& c) {
        for (int i = 0; i < kAttachments; ++i) {
          auto row = AttachmentsCompanion::insert(u"w"_s, hashOf(i), u"image/png"_s, bytes.size(), 10, 10,
                                                  DateTime::utc(2024, 1, 1), bytes, bytes, bytes);
          // Even-numbered rows are marked confirmed; odd ones keep the state the companion gives
          // them.
          if (i % 2 == 0)
            row.set(&AttachmentRow::uploadState, AttachmentUploadState::confirmed);
          AttachmentsTable::insert(c.connection(), row.columnValues(), std::nullopt);
        }
      });
    });
    if (!await(std::move(fill)))
      qFatal("fixture write failed");
    // Asks for every third number, 0 to 5997. Those up to 4998 have a row (1,667 hashes, of which
    // the 834 even ones are confirmed); the other 333 are not in the table at all.
    for (int i = 0; i < kAsked; ++i)
      asked.insert(hashOf(i * 3));
    sqlite3_open_v2(db->path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~Fixture() { sqlite3_close_v2(raw); }
};

// Built on the first call and shared by both benchmarks. They call it ahead of their loops, so the
// seeding is never part of a measured time.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// Starts from the full set and strikes out each hash the query returns, so a hash without a row
// stays in and counts as unconfirmed.
qsizetype rawUnconfirmed(sqlite3* db, const QSet<QString>& hashes) {
  const QStringList all(hashes.begin(), hashes.end());
  QSet<QString> unconfirmed = hashes;
  // The 2,000 hashes take four statements of 500, each with 501 parameters because the workspace
  // comes first.
  for (qsizetype start = 0; start < all.size(); start += kChunk) {
    const QStringList chunk = all.mid(start, kChunk);
    QStringList marks;
    for (qsizetype i = 0; i < chunk.size(); ++i)
      marks << u"?"_s;
    const QByteArray sql = (u"SELECT hash FROM attachments WHERE workspace_id = ? AND hash IN ("_s +
                            marks.join(u", "_s) + u") AND upload_state = 'confirmed'"_s)
                               .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, "w", 1, SQLITE_STATIC);
    // SQLITE_STATIC makes sqlite keep the pointer instead of copying the text, so these arrays
    // must live until the last step of the statement.
    std::vector<QByteArray> keep;
    keep.reserve(size_t(chunk.size()));
    for (qsizetype i = 0; i < chunk.size(); ++i) {
      keep.push_back(chunk[i].toUtf8());
      sqlite3_bind_text(stmt, int(i) + 2, keep.back().constData(), int(keep.back().size()), SQLITE_STATIC);
    }
    while (sqlite3_step(stmt) == SQLITE_ROW)
      unconfirmed.remove(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
  }
  return unconfirmed.size();
}

// Copies the blob into a QByteArray, as the column's memory is only valid until the statement is
// stepped or finalized. The size returned is 16,384 for a seeded row and 0 when no row matches.
qint64 rawReadTier(sqlite3* db, const QByteArray& hash) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT display_bytes FROM attachments WHERE workspace_id = ? AND hash = ?", -1,
                     &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, "w", 1, SQLITE_STATIC);
  sqlite3_bind_text(stmt, 2, hash.constData(), int(hash.size()), SQLITE_STATIC);
  qint64 size = 0;
  if (sqlite3_step(stmt) == SQLITE_ROW)
    size = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0))
               .size();
  sqlite3_finalize(stmt);
  return size;
}

void BM_UnconfirmedAmong(benchmark::State& state) {
  Fixture& f = fixture();
  FloorTally tally(state);
  for (auto _ : state) {
    const auto t0 = SteadyClock::now();
    auto result = await(f.db->attachmentsDao().unconfirmedAmong(u"w"_s, f.asked));
    const auto t1 = SteadyClock::now();
    benchmark::DoNotOptimize(rawUnconfirmed(f.raw, f.asked));
    const auto t2 = SteadyClock::now();
    if (!result)
      state.SkipWithError("query failed");
    tally.add(secondsBetween(t0, t1), secondsBetween(t1, t2));
  }
  tally.report();
}

void BM_ReadTier(benchmark::State& state) {
  Fixture& f = fixture();
  FloorTally tally(state);
  int i = 0;
  for (auto _ : state) {
    // The hash is built before the clock starts. The modulo keeps the index within the seeded
    // rows; 500 iterations read rows 0 to 499.
    const QString hash = hashOf(i++ % kAttachments);
    const auto t0 = SteadyClock::now();
    auto result = await(f.db->attachmentsDao().readTier(u"w"_s, hash, AttachmentTier::display));
    const auto t1 = SteadyClock::now();
    benchmark::DoNotOptimize(rawReadTier(f.raw, hash.toUtf8()));
    const auto t2 = SteadyClock::now();
    // The first test catches a failed call, the second a call that succeeded but brought back no
    // tier. Both come after t2, outside the measured spans.
    if (!result || !*result)
      state.SkipWithError("read failed");
    tally.add(secondsBetween(t0, t1), secondsBetween(t1, t2));
  }
  tally.report();
}

}  // namespace

BENCHMARK(BM_UnconfirmedAmong)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ReadTier)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

int main(int argc, char** argv) {
  pinLocalTimeZone();
  QCoreApplication app(argc, argv);
  return runBenchmarks(argc, argv);
}
