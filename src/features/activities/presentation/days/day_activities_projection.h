#pragma once

#include "features/activities/presentation/activity_values.h"
#include "features/activities/presentation/days/day_block_slots.h"

#include <QHash>
#include <QList>

namespace quelta {

// Which occurrences each day column of the days grid shows, which are blocks, their layout and how wide
// a column must be, each computed once per calendar day and data revision: one frame of the grid asks
// the same questions many times.
class DayActivitiesProjection {
 public:
  // New data (another revision) or another completed flag empties every cache; gives whether it did.
  bool update(const ActivitiesSnapshotValue& snapshot, bool showCompleted);

  // The record as the day shows it (the day's exception applied); asking with that occurrence again
  // gives it back.
  Activity withException(const Activity& record, const DateTime& day);
  QList<Activity> forDay(const DateTime& day);
  // The day's occurrences drawn as blocks: timed and not completed through their own status.
  QList<Activity> timedForDay(const DateTime& day);
  DaySlots slotsFor(const DateTime& day);
  double requiredColumnWidth(const QList<DateTime>& days);

  const ActivitiesSnapshotValue& snapshot() const { return snapshot_; }
  bool showCompleted() const { return showCompleted_; }
  // How many days have a cached layout (for tests that check the caches were emptied).
  int cachedDays() const { return int(slots_.size()); }

  // The local midnight of the day's calendar date, in milliseconds.
  static qint64 dayKey(const DateTime& day);

 private:
  ActivitiesSnapshotValue snapshot_;
  bool showCompleted_ = false;
  bool hasSnapshot_ = false;
  QHash<QString, Activity> occurrences_;
  QHash<qint64, QList<Activity>> dayLists_;
  QHash<qint64, QList<Activity>> timedLists_;
  QHash<qint64, DaySlots> slots_;
};

}  // namespace quelta
