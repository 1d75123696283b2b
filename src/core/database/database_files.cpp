/*
 * Chooses the SQLite file name for each account or for the guest, and moves, sets aside or deletes
 * those files together with their -wal and -shm companions. Names come from databaseNameForAccount
 * and become paths through filePath; the relocations all end in moveGroup, which leaves an
 * existing target alone. The legacy file takes two steps: runDatabaseLocationMigration brings it
 * into the database directory under its old name, and migrateLegacyDatabaseInDir then finds it
 * there and gives it the account's name. Since an occupied target stops a move without an error,
 * whichever of the legacy and guest files is moved first becomes the account's database.
 */
#include "core/database/database_files.h"

#include "core/database/app_database.h"
#include "core/database/sql_connection.h"
#include "core/database/sql_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace quelta::DatabaseFiles {
namespace {

const QString kSuffixes[] = {QString(), u"-wal"_s, u"-shm"_s};

bool exists(const QString& path) {
  return QFileInfo::exists(path);
}

// Rename, or where the file system cannot rename, copy and delete the source.
Result<void> moveFile(const QString& source, const QString& target) {
  QFile file(source);
  if (file.rename(target))
    return {};
  // QFile::copy refuses to overwrite, as rename does, so a target that already exists ends in the
  // error.
  if (!QFile::copy(source, target))
    return fail(DatabaseFailure(u"Could not move "_s + source + u" to "_s + target));
  if (!QFile::remove(source))
    return fail(DatabaseFailure(u"Could not delete "_s + source + u" after copying it"_s));
  return {};
}

// Writes every committed page of the log into the main file.
Result<void> checkpoint(const QString& path) {
  try {
    SqlConnection connection(path);
    bool busy = false;
    // SQLite reports a blocked checkpoint in the first column of the result row, not as an error,
    // so the catch below would miss it.
    connection.query(u"PRAGMA wal_checkpoint(TRUNCATE)"_s, {},
                     [&](const SqlStatement& row) { busy = row.int64(0) != 0; });
    if (busy)
      return fail(DatabaseFailure(u"The log of "_s + path + u" is in use and could not be checkpointed"_s));
  } catch (const SqlError& error) {
    return fail(DatabaseFailure(error.message()));
  }
  return {};
}

}  // namespace

// Different ids give different results, because an underscore in the output always starts an
// escape: a second underscore, or four hex digits of one UTF-16 unit. "a_b.c" becomes
// "a__b_002ec".
QString encodeAccountId(const QString& id) {
  QString out;
  out.reserve(id.size());
  for (const QChar unit : id) {
    const char16_t c = unit.unicode();
    if (c == u'_') {
      out += u"__"_s;
    } else if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
               c == u'-') {
      out += unit;
    } else {
      out += u'_' + QString::number(c, 16).rightJustified(4, u'0');
    }
  }
  return out;
}

QString databaseNameForAccount(const std::optional<QString>& userId) {
  const QString guest = QString::fromUtf16(kGuestName);
  if (!userId || userId->isEmpty())
    return guest;
  const QString name = u"quelta_"_s + encodeAccountId(*userId);
  // An encoded id ends in an even number of underscores, possibly none, so the one added here
  // gives a name no other id can produce.
  return name == guest ? name + u'_' : name;
}

QString filePath(const QString& directory, const QString& name) {
  return QDir(directory).filePath(name + u".sqlite"_s);
}

QString guestStorePath(const QString& directory) {
  return filePath(directory, QString::fromUtf16(kGuestName));
}

bool guestStorePendingMerge(const QString& directory, const QString& name) {
  if (name == QString::fromUtf16(kGuestName))
    return false;
  return exists(guestStorePath(directory));
}

Result<void> deleteGuestStore(const QString& directory) {
  const QString path = guestStorePath(directory);
  for (const QString& suffix : kSuffixes) {
    if (exists(path + suffix) && !QFile::remove(path + suffix))
      return fail(DatabaseFailure(u"Could not delete "_s + path + suffix));
  }
  return {};
}

Result<QString> setGuestStoreAside(const QString& directory) {
  const QString base = QString::fromUtf16(kGuestName) + u".unmerged"_s;
  for (int n = 1;; ++n) {
    // The first free name wins: ".unmerged", then ".unmerged-2", ".unmerged-3" and so on.
    const QString target = filePath(directory, n == 1 ? base : base + u'-' + QString::number(n));
    if (exists(target))
      continue;
    if (auto moved = moveGroup(guestStorePath(directory), target); !moved)
      return fail(moved.error());
    return target;
  }
}

Result<void> moveGroup(const QString& source, const QString& target) {
  if (!exists(source) || exists(target))
    return {};
  // Commits may still exist only in the log, so they are written into the main file first; a
  // failure here returns before any file has been moved.
  if (exists(source + u"-wal"_s)) {
    if (auto done = checkpoint(source); !done)
      return done;
  }
  // Companions without their main file belong to nothing; left in place they would be read as the
  // moved file's log.
  for (const QString& suffix : {u"-wal"_s, u"-shm"_s}) {
    if (exists(target + suffix) && !QFile::remove(target + suffix))
      return fail(DatabaseFailure(u"Could not delete the stray "_s + target + suffix));
  }
  for (const QString& suffix : kSuffixes) {
    // Checked anew for each file, since SQLite normally deletes the log and its index when the
    // last connection closes, as the checkpoint's may have done.
    if (!exists(source + suffix))
      continue;
    if (auto moved = moveFile(source + suffix, target + suffix); !moved)
      return moved;
  }
  return {};
}

Result<void> migrateLegacyDatabaseInDir(const QString& directory, const QString& name) {
  return moveGroup(QDir(directory).filePath(QString::fromUtf16(kLegacyFile)), filePath(directory, name));
}

Result<void> adoptGuestDatabaseInDir(const QString& directory, const QString& name) {
  if (name == QString::fromUtf16(kGuestName))
    return {};
  return moveGroup(guestStorePath(directory), filePath(directory, name));
}

Result<void> runDatabaseLocationMigration(const QString& documentsDirectory,
                                          const QString& databaseDirectory) {
  if (QDir::cleanPath(documentsDirectory) == QDir::cleanPath(databaseDirectory))
    return {};
  const QString file = QString::fromUtf16(kLegacyFile);
  return moveGroup(QDir(documentsDirectory).filePath(file), QDir(databaseDirectory).filePath(file));
}

Result<void> migrateLegacyDatabaseIntoAccount(const QString& name) {
  return migrateLegacyDatabaseInDir(resolveDatabaseDirectory(), name);
}

Result<void> adoptGuestDatabaseIntoAccount(const QString& name) {
  return adoptGuestDatabaseInDir(resolveDatabaseDirectory(), name);
}

Result<void> runDatabaseLocationMigration() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // An empty path would make QDir mean the current directory, so nothing is searched when Qt knows
  // no documents folder.
  if (documents.isEmpty())
    return {};
  return runDatabaseLocationMigration(documents, resolveDatabaseDirectory());
}

}  // namespace quelta::DatabaseFiles
