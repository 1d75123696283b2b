#pragma once

#include "core/async/lifetime.h"
#include "core/error/failure.h"
#include "core/logging/logger.h"
#include "core/sync/shared/data_transformer.h"
#include "core/sync/shared/server_write_registry.h"
#include "core/time/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quelta {

class AppDatabase;
class DbContext;

// Writes incoming rows (a cloud answer, a realtime notice, a LAN peer's data) into the local tables: a
// local row that the conflict rules find newer survives, deletions always arrive, and every write is
// registered in the registry before it is made. Each kind is read, decided and written in one
// transaction on the database worker, so no local edit can slip in between the read and the write.
class ServerDataApplier {
 public:
  struct Options {
    // kind + ":" + id of rows that are not to be overwritten, except by a deletion.
    QSet<QString> skipKeys = {};
    // More such keys, read on the worker in each kind's own transaction before its rows are decided, so
    // that what they stand for cannot change between the check and the write.
    std::function<QSet<QString>(DbContext&)> skipKeysInJob = nullptr;
    // A LAN peer: rows without versions, decided by deletion and edit time; completed days are merged.
    bool symmetricPeer = false;
    // Where written rows are placed; none keeps existing rows where they are and puts new ones into the
    // database's current workspace.
    std::optional<QString> workspaceId = std::nullopt;
    // Called on a worker thread once every row handed over has been read and freed, which is before the
    // last writes end; not called when the apply stops before that. A caller that reads its data in pages
    // may read the next page from then on without holding two pages' rows at once.
    std::function<void()> rowsReleased = nullptr;
  };

  struct ConflictSettlement {
    QSet<QString> retryable;  // the local row won or holds more than the server's: push it again
    QSet<QString> stuck;      // the server's row or its version is missing: cannot be settled now

    bool operator==(const ConflictSettlement&) const = default;
  };

  // One row of a text that holds many, not yet read: where its value and its "id" string lie in the text.
  struct RowText {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t idOffset = 0;
    std::uint32_t idLength = 0;
    bool hasId = false;  // the row is an object whose "id" is a string, its text free of escapes
  };

  // The rows of one batch as text, each read only as it is decided, so a large batch is never held as one
  // value. A kind that is absent is not applied; one that is present but empty is.
  struct TextRows {
    std::shared_ptr<const QByteArray> text;
    std::optional<std::vector<RowText>> tags, activities, knowledge, exceptions;
  };

  // A text batch whose rows have also been read ahead, off the database's thread, each into the write that
  // deciding it makes when the database holds no row of its id, ready to bind; a row the database holds is
  // decided from its text as before.
  struct ReadRows {
    TextRows rows = {};
    struct Ahead;
    std::shared_ptr<Ahead> ahead = nullptr;  // none: nothing was read ahead
  };

  ServerDataApplier(AppDatabase& database, std::shared_ptr<const DataTransformer> transformer,
                    std::shared_ptr<ServerWriteRegistry> registry, std::shared_ptr<const Clock> clock);

  // Applies "tags", "activities", "knowledge" and "activity_exceptions" in that order. A row that cannot
  // be read is logged and passed by, so one bad row from an older client cannot stop every later sync;
  // a failure of the database stops the apply (kinds written before it stay written).
  QCoro::Task<Result<void>> applyServerData(WireValue data, Options options);
  QCoro::Task<Result<void>> applyServerData(WireValue data) {
    return applyServerData(std::move(data), Options{});
  }

  // As applyServerData, with the rows as text; each row is read on the worker just before it is decided.
  QCoro::Task<Result<void>> applyServerRows(TextRows rows, Options options);
  // What reads a text batch ahead. It holds all it needs, so it may run on any thread, also while this
  // applier goes away.
  std::function<ReadRows()> readAhead(TextRows rows) const;
  // The same in parts, each a share of the rows, that may run at the same time on different threads;
  // `finish` gives the batch once every part has run (once).
  struct ReadAhead {
    std::vector<std::function<void()>> parts;
    std::function<ReadRows()> finish;
  };
  ReadAhead readAheadInParts(TextRows rows, int parts) const;
  // As applyServerRows, with the rows read ahead: only the rows the database holds are read on the worker.
  QCoro::Task<Result<void>> applyServerRows(ReadRows rows, Options options);

  // Settles the conflicts the cloud service reported, in one transaction.
  QCoro::Task<Result<ConflictSettlement>> reconcileConflicts(WireValue data, QStringList conflictKeys);
  // The rows of an answer's data that settling these conflicts reads, copied out of it: the settlement
  // runs after the data has gone to be applied, and needs these rows only, not a copy of all of them.
  static WireValue rowsForConflicts(const WireValue& data, const QStringList& conflictKeys);

 private:
  QCoro::Task<Result<void>> runKinds(std::vector<std::function<void(DbContext&)>> jobs);

  AppDatabase& database_;
  std::shared_ptr<const DataTransformer> transformer_;
  std::shared_ptr<ServerWriteRegistry> registry_;
  std::shared_ptr<const Clock> clock_;
  Lifetime lifetime_;
};

}  // namespace quelta
