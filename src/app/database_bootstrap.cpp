#include "app/database_bootstrap.h"

#include "core/database/database_files.h"
#include "core/database/override_completion_fold.h"
#include "core/logging/logger.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

const Logger& bootstrapLogger() {
  static const Logger logger(u"Bootstrap"_s);
  return logger;
}

const Logger& dependenciesLogger() {
  static const Logger logger(u"Dependencies"_s);
  return logger;
}

QCoro::Task<Result<void>> openOnce(AppDatabase& database) {
  auto probe = database.run([](DbContext& context) { context.connection().execute(u"SELECT 1"_s); });
  co_return co_await probe;
}

// Opens the guest file once (which upgrades it) and merges it into the account. The guest file is deleted
// only when every one of its rows is in the account now; otherwise it is set aside, kept for the rows the
// account refused, and is not merged again.
QCoro::Task<Result<void>> mergePendingGuest(AppDatabase& account, QString directory) {
  {
    AppDatabase guest(QString::fromUtf16(DatabaseFiles::kGuestName), directory);
    auto opened = co_await openOnce(guest);
    auto closing = guest.close();
    co_await closing;
    if (!opened)
      co_return opened;
  }
  auto merging = account.mergeGuestData(DatabaseFiles::guestStorePath(directory));
  auto merged = co_await merging;
  if (!merged)
    co_return fail(merged.error());
  if (merged->complete())
    co_return DatabaseFiles::deleteGuestStore(directory);
  auto kept = DatabaseFiles::setGuestStoreAside(directory);
  if (!kept)
    co_return fail(kept.error());
  bootstrapLogger().warning(u"Some guest rows could not be merged; the guest file is kept as "_s + *kept,
                            merged->refusedByTable.join(u", "_s));
  co_return Result<void>{};
}

}  // namespace

DatabaseLocations DatabaseLocations::standard() {
  return {resolveDatabaseDirectory(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
}

QCoro::Task<std::unique_ptr<AppDatabase>> openStartDatabase(DatabaseLocations locations,
                                                            std::optional<QString> userId) {
  const QString directory = locations.databaseDirectory;
  if (!locations.documentsDirectory.isEmpty()) {
    if (auto moved = DatabaseFiles::runDatabaseLocationMigration(locations.documentsDirectory, directory);
        !moved)
      bootstrapLogger().warning(u"Failed to initialize database location"_s, moved.error().message);
  }
  const QString name = DatabaseFiles::databaseNameForAccount(userId);
  auto legacy = DatabaseFiles::migrateLegacyDatabaseInDir(directory, name);
  auto adopted = legacy ? DatabaseFiles::adoptGuestDatabaseInDir(directory, name) : legacy;
  if (!adopted)
    dependenciesLogger().warning(u"Failed to migrate the account database before opening; continuing"_s,
                                 adopted.error().message);

  auto database = std::make_unique<AppDatabase>(name, directory);
  if (DatabaseFiles::guestStorePendingMerge(directory, name)) {
    auto merged = co_await mergePendingGuest(*database, directory);
    if (!merged)
      dependenciesLogger().warning(u"Failed to merge pending guest data; continuing"_s,
                                   merged.error().message);
  }
  // The file is created, or brought to the current schema, now rather than at the first screen's query.
  if (auto opened = co_await openOnce(*database); !opened)
    dependenciesLogger().warning(u"Failed to open the database"_s, opened.error().message);
  co_return database;
}

QCoro::Task<void> runCompletionFoldStep(AppDatabase& database) {
  OverrideCompletionFold fold(database);
  auto done = co_await fold.run();
  if (!done)
    bootstrapLogger().warning(u"Failed to initialize occurrence completion fold"_s, done.error().message);
}

}  // namespace quelta
