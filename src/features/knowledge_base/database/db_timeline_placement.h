#pragma once

#include "core/time/calendar_date.h"
#include "features/knowledge_base/models/database_block.h"

#include <optional>

namespace quelta {

// One dated record as placed on the timeline: its day counted in calendar days from the base day, its
// time of day, its row index, its pill width and its lane within the day.
struct DbTimelinePlacement {
  int dayOffset = 0;
  double hoursIntoDay = 0;
  qsizetype index = 0;
  double width = 0;
  int lane = 0;
  bool operator==(const DbTimelinePlacement&) const = default;
};

struct DbTimelineLayout {
  QList<DbTimelinePlacement> placed;  // by day, time, then row order
  QList<qsizetype> noDate;            // rows without a start, in row order
  int lanes = 1;
  double gridHeight = 0;
};

enum class DbPillDragMode { move, resizeLeft, resizeRight };

// What a finished pill drag writes: nothing, a new start (keeping a range's length), or a range.
struct DbPillCommit {
  enum class Kind { none, date, range };
  Kind kind = Kind::none;
  DateTime start;
  std::optional<DateTime> end;
};

namespace DbTimeline {

inline constexpr double kLaneHeight = 38.0;
inline constexpr double kPillTop = 71.25;
inline constexpr int kMaxWindowDays = 366;

// A row's date under the block's first date column; the end is dropped when the column has no ends.
DbDateValue rowDate(const DatabaseBlock& block, const DbRow& row);

DbTimelineLayout placeRows(const DatabaseBlock& block, const CalendarDate& baseDay);

// The window reaching every placed day, each side capped at 366 days; it only grows.
std::pair<int, int> widenedWindow(const DbTimelineLayout& layout, int daysBefore, int daysAfter);

// The dates a pill drag writes, from the pill's left edge and width before the drag and the distance.
DbPillCommit commitPillDrag(DbPillDragMode mode, const DbDateValue& stored, bool hasDateColumn,
                            const CalendarDate& baseDay, int daysBefore, double left, double width,
                            double distance);

}  // namespace DbTimeline

}  // namespace quelta
