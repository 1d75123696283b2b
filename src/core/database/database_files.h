#pragma once

#include "core/error/failure.h"

#include <QString>

#include <optional>

namespace quelta {

// The names and moves of the database files. Every database lies in one directory; its write-ahead log
// keeps the companions "-wal" and "-shm" beside it, and every operation here handles the three as a group.
namespace DatabaseFiles {

inline constexpr char16_t kGuestName[] = u"quelta_guest";
inline constexpr char16_t kLegacyFile[] = u"quelta.sqlite";

// Each UTF-16 unit: "_" becomes "__"; 0-9, A-Z, a-z and "-" stay; any other becomes "_" and four
// lower-case hex digits. Reversible, and the result cannot name another directory.
QString encodeAccountId(const QString& id);
// "quelta_guest" for none or ""; else "quelta_" + the encoded id ("quelta_guest_" for the id "guest").
QString databaseNameForAccount(const std::optional<QString>& userId);
QString filePath(const QString& directory, const QString& name);

QString guestStorePath(const QString& directory);
bool guestStorePendingMerge(const QString& directory, const QString& name);
// Deletes the guest file and its companions that exist.
Result<void> deleteGuestStore(const QString& directory);
// Moves the guest file group to the first free name of "quelta_guest.unmerged", "quelta_guest.unmerged-2",
// ... (no account's name holds a "."), where no start merges it again; gives the new main file's path.
Result<QString> setGuestStoreAside(const QString& directory);

// Moves the group of `source` to `target` (main file paths): nothing when the source is missing or the
// target exists. The source's log is checkpointed into its main file first, so a move cut short can
// never leave committed rows behind in a log that no longer lies beside its database.
Result<void> moveGroup(const QString& source, const QString& target);

Result<void> migrateLegacyDatabaseInDir(const QString& directory, const QString& name);
Result<void> adoptGuestDatabaseInDir(const QString& directory, const QString& name);
// The legacy file of the documents directory into the database directory, under the same name.
Result<void> runDatabaseLocationMigration(const QString& documentsDirectory,
                                          const QString& databaseDirectory);

// The same with the platform's directories.
Result<void> migrateLegacyDatabaseIntoAccount(const QString& name);
Result<void> adoptGuestDatabaseIntoAccount(const QString& name);
Result<void> runDatabaseLocationMigration();

}  // namespace DatabaseFiles
}  // namespace quelta
