#pragma once

#include "core/domain/activity.h"
#include "core/time/date_time.h"
#include "features/activities/domain/activity_date_range.h"

#include <QList>
#include <QString>

#include <functional>

namespace quelta {

// Where one timed occurrence sits in its day's column when blocks overlap: how deep it is indented under
// earlier blocks still running, its place in the group of blocks that start at the same minute, and its
// painting order. Times are minutes after the day's midnight.
struct DayBlockSlot {
  int depth = 0;
  int maxDepth = 0;
  int index = 0;
  int groupSize = 1;
  int order = 0;
  double start = 0;
  double end = 0;
  bool operator==(const DayBlockSlot&) const = default;
};

struct DaySlotEntry {
  Activity activity;
  DayBlockSlot slot;
  bool operator==(const DaySlotEntry&) const = default;
};

// A day's layout in painting order (the slots' `order`), which is also ascending start.
using DaySlots = QList<DaySlotEntry>;

// The horizontal place of a block inside a column of width `columnWidth`.
struct DayBlockRect {
  double left = 0;
  double width = 0;
  bool operator==(const DayBlockRect&) const = default;
};

namespace DaySlotRules {

inline constexpr double hourHeight = 80;
inline constexpr double minBlockMinutes = 42;
inline constexpr double minBlockHeight = 56;
inline constexpr double maxIndent = 16;
inline constexpr double readableSlotWidth = 90;

// `occurrence` gives, for each listed activity, the record measured on that day.
DaySlots resolveDayBlockSlots(const QList<Activity>& activities,
                              const std::function<Activity(const Activity&)>& occurrence,
                              const DateTime& day);
// The slot of a block brought to the front: one step deeper than any block of the day, split as narrowly
// as the widest group it overlaps.
DayBlockSlot raisedSlot(const DayBlockSlot& slot, const DaySlots& slots);
// Whether a later block starts inside this one. `slots` must be in the day's order (ascending start).
bool hasBlocksAbove(const DayBlockSlot& slot, const DaySlots& slots);
// The entries as painted, last on top: the moved or resized block (`firstId`), then the raised one.
DaySlots paintOrder(const DaySlots& slots, const QString& firstId, const QString& secondId);
// Whether another block is drawn over the activity's block at that minute.
bool isCoveredAt(const Activity& activity, const DaySlots& slots, const QString& raisedId, double minute);
// The entry of the activity's id, or null.
const DaySlotEntry* find(const DaySlots& slots, const QString& id);

DayBlockRect blockRect(const DayBlockSlot& slot, double columnWidth);
// The block's full height (its card is 6 px shorter): an open block is the smallest block unless it is a
// one-off running on past this day.
double blockHeight(const Activity& occurrence, const DateTime& day, const HourRange& hours);
// The narrowest column at which this slot stays readable.
double requiredWidth(const DayBlockSlot& slot);
// The narrowest column at which every block of the day stays readable, raised or not. `slots` must be in
// the day's order (ascending start).
double requiredWidth(const DaySlots& slots);

}  // namespace DaySlotRules

}  // namespace quelta
