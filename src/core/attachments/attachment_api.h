#pragma once

#include "core/api/http_client.h"
#include "core/async/lifetime.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quelta {

// How a failed attachment call bears on later tries: `refused` and `unavailable` stop uploads of the
// attachment for a while, `transient` ones are tried again at the next sync.
enum class AttachmentApiFailure { unavailable, refused, transient };

QString attachmentApiFailureName(AttachmentApiFailure failure);

class AttachmentApiException final : public std::exception {
 public:
  AttachmentApiException(AttachmentApiFailure failure, std::optional<QString> message);

  AttachmentApiFailure failure() const { return failure_; }
  const std::optional<QString>& message() const { return message_; }
  // "AttachmentApiException(refused, HttpError [413] POST /workspaces/…/attachments: Too large)"
  QString text() const;
  const char* what() const noexcept override { return what_.constData(); }

 private:
  AttachmentApiFailure failure_;
  std::optional<QString> message_;
  QByteArray what_;
};

struct PresignedUpload {
  QString url;
  QHash<QString, QString> headers;
};

struct PresignedTargets {
  PresignedUpload original;
  std::optional<PresignedUpload> display;
};

// The attachment endpoints of a workspace and the object storage their presigned addresses point to.
// Storage transfers go through a client of their own without hooks, so neither the bearer token nor the
// device id ever reaches object storage; their addresses carry signatures in the query, so no log line
// shows more of them than the path.
struct StorageTimeouts {
  std::chrono::milliseconds connect{30'000};
  std::chrono::milliseconds transfer{600'000};  // without progress, sending or receiving
  // The whole transfer of a small object; a larger one gets as much more as its size takes at the
  // slowest rate (the size sent, or the size announced or received so far).
  std::chrono::milliseconds total{120'000};
  qint64 slowestBytesPerSecond = 32 * 1024;
};

class AttachmentApi {
 public:
  AttachmentApi(std::shared_ptr<HttpClient> api, StorageTimeouts storageTimeouts);
  explicit AttachmentApi(std::shared_ptr<HttpClient> api)
      : AttachmentApi(std::move(api), StorageTimeouts{}) {}
  ~AttachmentApi();
  AttachmentApi(const AttachmentApi&) = delete;
  AttachmentApi& operator=(const AttachmentApi&) = delete;

  // Only lower-case SHA-256 texts name attachments; anything else never reaches an address.
  static bool isAttachmentId(const QString& text);

  QCoro::Task<QSet<QString>> existing(QString workspaceId, QSet<QString> hashes);
  QCoro::Task<PresignedTargets> presign(QString workspaceId, QString hash, QString originalMime,
                                        qint64 originalByteSize, std::optional<QString> displayMime,
                                        std::optional<qint64> displayByteSize);
  QCoro::Task<void> upload(PresignedUpload target, QByteArray bytes);
  QCoro::Task<void> confirm(QString workspaceId, QString hash, QString originalMime, qint64 originalByteSize,
                            std::optional<QString> displayMime, std::optional<qint64> displayByteSize,
                            qint64 width, qint64 height);
  QCoro::Task<QByteArray> download(QString workspaceId, QString hash);

 private:
  // One call of the attachment endpoints, its failures sorted into classes.
  QCoro::Task<nlohmann::json> call(ApiRequest request);
  // One object-storage transfer: the answer's bytes; 412 counts as success where `preconditionIsSuccess`.
  QCoro::Task<QByteArray> transfer(QByteArray method, QString url, QHash<QString, QString> headers,
                                   QByteArray body, bool preconditionIsSuccess);
  QString basePath(const QString& workspaceId) const;

  std::shared_ptr<HttpClient> api_;
  StorageTimeouts storageTimeouts_;
  std::shared_ptr<QNetworkAccessManager> storage_;
  Lifetime lifetime_;
};

}  // namespace quelta
