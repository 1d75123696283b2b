#pragma once

#include "core/domain/activity.h"
#include "features/activities/domain/activity_exception_index.h"
#include "features/activities/domain/activity_recurrence.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <memory>
#include <mutex>
#include <optional>

namespace quelta {

// What was planned and done on one calendar day.
struct DayStats {
  CalendarDate day;
  QList<Activity> planned;
  QList<Activity> completed;  // a subset of `planned`

  // The planned activities that no completed activity shares an id with, in planned order.
  QList<Activity> remaining() const;
  bool isComplete() const { return !planned.isEmpty() && completed.size() == planned.size(); }
  double fraction() const {
    return planned.isEmpty() ? 0.0 : double(completed.size()) / double(planned.size());
  }
  QList<Activity> plannedOf(ActivityType type) const;
  QList<Activity> completedOf(ActivityType type) const;

  bool operator==(const DayStats&) const = default;
};

// The day statistics of consecutive days, in order.
struct RangeStats {
  QList<DayStats> days;

  int plannedCount() const;
  int completedCount() const;

  bool operator==(const RangeStats&) const = default;
};

// How many occurrences in a row of a recurring activity were completed: up to today and at best.
struct StreakStats {
  Activity activity;
  int current = 0;
  int best = 0;

  bool operator==(const StreakStats&) const = default;
};

struct DayRangeCompletion {
  int completed = 0;
  int planned = 0;
  bool operator==(const DayRangeCompletion&) const = default;
};

// Day, range and streak statistics over one set of activities and exception rows. Never updated: a change
// of either builds a new index. Each day is computed once and kept, so every view of one index shares the
// work; the kept days are guarded, so one index may be read from several threads.
class ActivityStatsIndex {
 public:
  static ActivityStatsIndex build(const QList<Activity>& activities,
                                  const ActivityExceptionIndex& exceptions);

  // The day key year * 10000 + month * 100 + day; later days have greater keys.
  static int dayKey(const DateTime& day);

  DayStats dayStats(const DateTime& day) const;
  bool isCompletedOn(const QString& activityId, const DateTime& day) const;
  bool isDeletedOccurrence(const QString& seriesId, const DateTime& day) const;
  RangeStats rangeStats(int count, const DateTime& first) const;
  // The totals of rangeStats without making its lists: days already computed are read, the others counted.
  DayRangeCompletion rangeCompletion(int count, const DateTime& first) const;
  // The streaks of every open recurring activity with a due date, longest best streak first.
  QList<StreakStats> streaks(const DateTime& today) const;

 private:
  struct DaySpan {
    // Into Data::activities, which the index holds and never changes.
    const Activity* activity = nullptr;
    QString seriesId;
    std::optional<int> startKey;
    std::optional<int> endKey;
    RecurrenceRule rule;
    // A recurring activity is counted once per day however often it is given.
    bool repeatedId = false;
  };
  struct Data {
    QList<Activity> activities;
    ActivityExceptionIndex exceptions;
    QHash<QString, QSet<int>> completionKeys;
    std::vector<DaySpan> spans;
  };
  struct Cache {
    std::mutex mutex;
    QHash<int, DayStats> days;
  };

  ActivityStatsIndex() = default;
  DayStats dayStatsOf(CivilDay day) const;
  DayStats computeDay(CivilDay day) const;
  // Each activity planned on the day, in span order, with whether it is done there.
  template <typename Visit>
  void forEachPlanned(CivilDay day, Visit&& visit) const;
  bool isCompletedOnKey(const QString& activityId, int key) const;
  StreakStats streakOf(const DaySpan& span, CivilDay today) const;

  std::shared_ptr<const Data> data_;
  std::shared_ptr<Cache> cache_;
};

RangeStats computeRangeStats(const QList<Activity>& activities, int count,
                             const ActivityExceptionIndex& exceptions, const DateTime& first);
// The totals an index built on the lists gives, counted over the range's days only: nothing is shared
// with other statistics.
DayRangeCompletion dayRangeCompletion(const QList<Activity>& activities, int count,
                                      const ActivityExceptionIndex& exceptions, const DateTime& first);
// Completed / planned over the range; 0 when nothing is planned.
double dayRangeCompletionFraction(const QList<Activity>& activities, int count,
                                  const ActivityExceptionIndex& exceptions, const DateTime& first);

}  // namespace quelta
