#pragma once

#include "core/async/lifetime.h"
#include "core/logging/logger.h"
#include "core/time/clock.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quelta {

class AttachmentStore;
class AttachmentsDao;

// Brings the attachments that a peer's pages refer to: after a data set is applied it asks the peer for
// the hashes this device lacks, answers such requests with the original bytes in chunks, and puts
// received chunks together, storing a file only when its bytes hash to the name it was asked under.
// Files are asked for and sent under the workspace the peer holds them in, and kept here in the workspace
// this device keeps that workspace's rows in. Memory held for unfinished files is bounded per file and over
// all of them.
class LanAttachmentTransfer {
 public:
  // Sends one inner message ("attach_want" or "attach_data") to a connection, sealed.
  using Send = std::function<QCoro::Task<void>(QString connectionId, QString kind, std::string data)>;
  // The workspace this device keeps the rows of a peer's workspace in; none when that cannot be told.
  using Place = std::function<QCoro::Task<std::optional<QString>>(QString peerWorkspaceId)>;

  struct Limits {
    qsizetype chunkBytes = 3 * 1024 * 1024;
    int maxChunks = 9;
    qsizetype maxChunkText = 4 * 1024 * 1024;
    qsizetype maxFileBytes = 25 * 1024 * 1024;
    int maxTransfers = 4;
    qsizetype receiveBudget = 64 * 1024 * 1024;
    std::chrono::milliseconds stallTime = std::chrono::seconds(30);
  };

  LanAttachmentTransfer(AttachmentStore& store, AttachmentsDao& attachments, Send send,
                        std::function<QSet<QString>()> provisionalWorkspaceIds, Limits limits,
                        std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>(),
                        Place place = {});

  // After a data set from the connection was applied.
  QCoro::Task<void> requestMissing(QString connectionId, nlohmann::json dataSet);
  QCoro::Task<void> handleWant(QString connectionId, nlohmann::json data);
  QCoro::Task<void> handleData(nlohmann::json data);
  // Drops every unfinished file.
  void reset() { incoming_.clear(); }

  qsizetype buffered() const;
  int transfersInFlight() const { return int(incoming_.size()); }

 private:
  struct Incoming {
    std::vector<std::optional<QByteArray>> chunks;
    DateTime lastChunkAt;
    qsizetype received = 0;
  };
  using Entry = std::pair<QString, Incoming>;

  std::vector<Entry>::iterator find(const QString& key);
  void drop(const QString& key);
  bool evictStalest(const QString& keep);
  QCoro::Task<std::optional<QString>> localWorkspace(QString peerWorkspaceId);

  AttachmentStore& store_;
  AttachmentsDao& attachments_;
  Send send_;
  std::function<QSet<QString>()> provisional_;
  Limits limits_;
  std::shared_ptr<const Clock> clock_;
  Place place_;
  std::vector<Entry> incoming_;
  Logger log_{QStringLiteral("LanAttachmentTransfer")};
  Lifetime lifetime_;
};

}  // namespace quelta
