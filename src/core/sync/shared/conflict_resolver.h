#pragma once

#include "core/sync/shared/data_transformer.h"
#include "core/time/date_time.h"

#include <QList>
#include <QString>

#include <optional>
#include <string_view>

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

// Which of a local and an incoming row holds by the rules below, or that their edit times decide and are
// equal (`sameEditTime`): an incoming deletion always wins; from the cloud, a local row that never reached
// the server (no version) always yields; otherwise the higher version wins, then a local deletion, then the
// later update instant. From a LAN peer (`symmetricPeer`) versions are not compared: a local save keeps the
// version the service last gave, so a peer's lower version may carry the later edit; only the deletion and
// instant rules decide there.
enum class Newer { local, incoming, sameEditTime };
Newer newerRow(std::optional<qint64> localVersion, const WireValue& incoming, bool localDeleted,
               const std::optional<DateTime>& localUpdatedAt, bool symmetricPeer);

// True when the local row is to be kept and the incoming one ignored, by `newerRow`; equal edit times go to
// the incoming row (the caller tells the same edit from two edits under one time).
bool shouldSkipServerData(std::optional<qint64> localVersion, const WireValue& incoming, bool localDeleted,
                          const std::optional<DateTime>& localUpdatedAt, bool symmetricPeer);

// Of two rows with one edit time and different contents, whether the first holds: the one whose canonical
// text (its wire text without the version, completed days in order) is greater. Every device, and the
// settlement of a cloud conflict, decides such a tie alike, whatever order the rows arrive in.
bool winsTie(std::string_view canonicalText, std::string_view otherCanonicalText);

// The answer's "conflicts"; none when the answer has no such array. A malformed element throws.
QList<SyncConflict> detectConflicts(const WireValue& answer);

}  // namespace ConflictResolver

}  // namespace quelta
