#pragma once

#include "core/async/lifetime.h"
#include "core/database/activity_exception_model.h"
#include "core/database/activity_model.h"
#include "core/database/activity_template_model.h"
#include "core/database/knowledge_item_model.h"
#include "core/database/tag_model.h"
#include "core/error/failure.h"
#include "core/logging/logger.h"
#include "core/time/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace quelta {

class AppDatabase;

struct BackupResult {
  bool success = false;
  std::optional<QString> filePath;

  bool operator==(const BackupResult&) const = default;
};

// Where the user picks the file to write or to read. Cancelling gives none.
class BackupFileDialogs {
 public:
  virtual ~BackupFileDialogs() = default;
  virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString proposedName,
                                                       QString extension) = 0;
  struct ChosenFile {
    QByteArray bytes;
  };
  // The chosen file's bytes.
  virtual QCoro::Task<std::optional<ChosenFile>> openFile(QString title, QString extension) = 0;
};

// The records of one backup file, decoded and checked as a whole before anything is written.
struct BackupContent {
  QList<ActivityModel> activities;
  QList<ActivityExceptionModel> exceptions;
  QList<ActivityTemplateModel> templates;
  QList<TagModel> tags;
  QList<KnowledgeItemModel> knowledgeItems;
};

// The whole content of the account database as one JSON file, and back. A restore replaces the user's
// records in one transaction and puts them all into the personal workspace: a personal backup restored
// while a shared workspace is active must not reach that workspace's members. Attachments are not in the
// file, so a restore leaves them (rows and files) as they are.
class BackupService {
 public:
  static constexpr int kFormatVersion = 2;

  BackupService(AppDatabase& database, BackupFileDialogs& dialogs, const Clock& clock);

  QCoro::Task<BackupResult> exportBackup();
  QCoro::Task<BackupResult> importBackup();
  // Deletes every user record of every workspace, attachments included.
  QCoro::Task<Result<void>> clearAllData();

  // The file's text: two-space indent, keys in the format's order.
  struct FileBytes {
    QByteArray bytes;
  };
  QCoro::Task<Result<FileBytes>> buildBackupJson();
  // Throws std::runtime_error for a file that breaks the format; nothing is written then.
  static BackupContent decode(const QJsonObject& root);
  QCoro::Task<Result<void>> restore(BackupContent content);

  // "quelta_backup_yyyy-MM-dd_HH-mm.json" for the local time of `now`.
  static QString proposedFileName(const DateTime& now);

 private:
  AppDatabase& database_;
  BackupFileDialogs& dialogs_;
  const Clock& clock_;
  Logger log_{QStringLiteral("BackupService")};
  // Ends with this object; an export or import still waiting on a dialog or the database then stops.
  Lifetime lifetime_;
};

}  // namespace quelta
