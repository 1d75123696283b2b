#pragma once

#include "core/sync/shared/data_transformer.h"
#include "core/time/date_time.h"

#include <QList>
#include <QString>

#include <optional>

namespace quelta {

// One item of the conflict list of a cloud sync answer; only its kind and id are kept.
struct SyncConflict {
  QString type;  // "tag", "activity", "knowledge" or "activity_exception"
  QString id;

  QString key() const { return type + QLatin1Char(':') + id; }
  bool operator==(const SyncConflict&) const = default;

  // Throws WireFormatError for an element that is not an object, lacks "type" or "id", or whose
  // "reason", "local" or "server" has the wrong type.
  static SyncConflict fromJson(const WireValue& object);
};

// The row-by-row rules that decide whether a local row outlives an incoming one.
namespace ConflictResolver {

// True when the local row is to be kept and the incoming one ignored. An incoming deletion always wins;
// from the cloud, a local row that never reached the server (no version) always yields; otherwise the
// higher version wins, then a local deletion, then the later update instant (a tie goes to the incoming
// row). From a LAN peer (`symmetricPeer`) versions are not compared: a local save keeps the version the
// service last gave, so a peer's lower version may carry the later edit; only the deletion and instant
// rules decide there.
bool shouldSkipServerData(std::optional<qint64> localVersion, const WireValue& incoming, bool localDeleted,
                          const std::optional<DateTime>& localUpdatedAt, bool symmetricPeer);

// The answer's "conflicts"; none when the answer has no such array. A malformed element throws.
QList<SyncConflict> detectConflicts(const WireValue& answer);

}  // namespace ConflictResolver

}  // namespace quelta
