#pragma once

#include "core/async/lifetime.h"
#include "core/attachments/attachment_api.h"
#include "core/logging/logger.h"
#include "core/time/clock.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>

namespace quelta {

class AppDatabase;
class AttachmentStore;

// A database failure of the uploader; the sync cycle that asked fails with it.
class AttachmentUploaderError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes sure the cloud service holds the images a page shows before the page is pushed, and downloads
// the images a page shows that this device lacks (the store's remote fetcher, hash checked). Uploads
// refused by the service, or met with its unavailability, rest for a cool-down before they are tried
// again; other failures are tried again at the next sync.
class AttachmentUploader {
 public:
  static constexpr std::chrono::minutes kCoolDown{30};

  // Sets the store's remote fetcher to fetch(); the store must not outlive the uploader's use of it.
  AttachmentUploader(AppDatabase& database, std::shared_ptr<AttachmentStore> store,
                     std::shared_ptr<AttachmentApi> api,
                     std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());
  ~AttachmentUploader();
  AttachmentUploader(const AttachmentUploader&) = delete;
  AttachmentUploader& operator=(const AttachmentUploader&) = delete;

  // The hashes among `hashes` that are confirmed on the service afterwards.
  QCoro::Task<QSet<QString>> ensureUploaded(QString workspaceId, QSet<QString> hashes);
  // The hashes without a confirmed row in the workspace (no row at all included).
  QCoro::Task<QSet<QString>> unconfirmed(QString workspaceId, QSet<QString> hashes);
  QCoro::Task<bool> fetch(QString workspaceId, QString hash);

 private:
  bool coolingDown(const QString& key);
  QCoro::Task<void> uploadOne(QString workspaceId, QString hash);

  AppDatabase& database_;
  std::shared_ptr<AttachmentStore> store_;
  std::shared_ptr<AttachmentApi> api_;
  std::shared_ptr<const Clock> clock_;
  QHash<QString, DateTime> coolDown_;
  Logger logger_{QStringLiteral("AttachmentUploader")};
  Lifetime lifetime_;
};

}  // namespace quelta
