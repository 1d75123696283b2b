#pragma once

#include "core/async/lifetime.h"
#include "core/attachments/attachment_writer.h"
#include "core/database/attachments_dao.h"
#include "core/logging/logger.h"
#include "core/time/clock.h"

#include <QFuture>
#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace quelta {

class AppDatabase;

// A database error while storing an attachment.
class AttachmentStoreError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one entry point for storing and reading image attachments: bytes addressed by the SHA-256 of the
// original, kept per workspace with a display copy and a thumbnail. A read that finds nothing locally
// asks the remote fetcher once, when one is set; without it the store answers from local rows only.
class AttachmentStore final : public AttachmentWriter {
 public:
  // Brings an attachment into the store from elsewhere; true when it is there now.
  using RemoteFetcher = std::function<QCoro::Task<bool>(QString workspaceId, QString hash)>;

  explicit AttachmentStore(AppDatabase& database,
                           std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());
  ~AttachmentStore() override;

  // Lower-case hexadecimal SHA-256 of the bytes.
  static QString computeHash(const QByteArray& bytes);

  // Stores the bytes in the current workspace (or the one given) and completes with their hash. Bytes
  // already stored there are neither decoded nor written again. Raises ImageIngestException for bytes
  // that are not an acceptable image and AttachmentStoreError when the database fails.
  QCoro::Task<QString> put(QByteArray bytes) override;
  QCoro::Task<QString> put(QByteArray bytes, QString workspaceId);

  // The tier, or the next larger one that is stored; none for an id that is not a well-formed
  // attachment id. Never raises.
  QCoro::Task<std::optional<QByteArray>> bytes(QString hash, AttachmentTier tier, bool localOnly = false,
                                               std::optional<QString> workspaceId = std::nullopt);
  QCoro::Task<std::optional<AttachmentRow>> metadata(QString hash, QString workspaceId);

  // Where the download plugs in; a store without one never fetches.
  void setRemoteFetcher(RemoteFetcher fetcher) { fetcher_ = std::move(fetcher); }
  // Images that failed to download are tried again on their next read.
  void forgetFetchFailures() { failedFetches_.clear(); }

 private:
  QCoro::Task<std::optional<QByteArray>> readLocal(QString workspaceId, QString hash, AttachmentTier tier);
  QCoro::Task<bool> fetch(QString workspaceId, QString hash);
  QCoro::Task<void> runFetch(QString key, QString workspaceId, QString hash,
                             std::shared_ptr<QPromise<bool>> promise);

  AppDatabase& database_;
  std::shared_ptr<const Clock> clock_;
  RemoteFetcher fetcher_;
  QSet<QString> failedFetches_;
  QHash<QString, QFuture<bool>> fetchesInFlight_;
  Logger logger_{QStringLiteral("AttachmentStore")};
  Lifetime lifetime_;
};

}  // namespace quelta
