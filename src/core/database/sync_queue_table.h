#pragma once

#include "core/database/table.h"
#include "core/time/date_time.h"

#include <QString>

#include <array>
#include <string_view>
#include <tuple>

namespace quelta {

// A date-time without converter: whole seconds since the epoch, read back as a local value. The
// fraction of a second is dropped.
struct EpochSecondsCodec {
  using Value = DateTime;
  static constexpr SqlType type = SqlType::Integer;
  static constexpr bool isConverter = false;
  static constexpr bool isBoolean = false;
  static SqlValue write(const Value& v) { return qint64(v.millisecondsSinceEpoch() / 1000); }
  static Value read(const SqlStatement& s, int column) {
    return DateTime::fromMillisecondsSinceEpoch(s.int64(column) * 1000, false);
  }
};

// The latest unsent local edit of one entity, under the key type + ":" + id.
struct SyncQueueRow {
  QString key;
  QString entryId;
  QString entityType;
  QString entityId;
  DateTime addedAt;

  bool operator==(const SyncQueueRow&) const = default;
};

struct SyncQueue {
  using Row = SyncQueueRow;
  using R = SyncQueueRow;
  static constexpr std::string_view sqlName = "sync_queue";
  static constexpr auto columns = std::make_tuple(
      column<&R::key>("key", "key"), column<&R::entryId>("entryId", "entry_id"),
      column<&R::entityType>("entityType", "entity_type"), column<&R::entityId>("entityId", "entity_id"),
      column<&R::addedAt, EpochSecondsCodec>("addedAt", "added_at"));
  static constexpr std::array<std::string_view, 1> primaryKey = {"key"};
};

using SyncQueueTable = Table<SyncQueue>;
using SyncQueueCompanion = Companion<SyncQueue>;

}  // namespace quelta
