#pragma once

#include "core/database/app_database.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quelta {

// Where the database files lie and where older versions kept theirs.
struct DatabaseLocations {
  QString databaseDirectory;
  QString documentsDirectory;

  // The platform's application support and documents directories (the first created when missing).
  static DatabaseLocations standard();
};

// The database steps of the start: the legacy file moved into place, the account's file (the guest's
// without an account) adopted or opened and brought to the current schema, a pending guest merge done.
// Each step that fails is logged and the start goes on; the database is opened in any case, so a broken
// file shows up as failing queries instead of a start that never ends.
QCoro::Task<std::unique_ptr<AppDatabase>> openStartDatabase(DatabaseLocations locations,
                                                            std::optional<QString> userId = std::nullopt);

// The completion fold as the guarded start step "occurrence completion fold": a failure is logged.
QCoro::Task<void> runCompletionFoldStep(AppDatabase& database);

}  // namespace quelta
