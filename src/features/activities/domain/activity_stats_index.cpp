/*
 * Works out which activities fall on a calendar day and which of them are done, then derives
 * ranges, fractions and streaks from that. build turns the activities' dates into integer day keys
 * and a recurrence rule once; forEachPlanned applies them to one day and feeds both the full day
 * lists and the bare totals. Computed days are kept in a mutex-guarded cache that copies of an
 * index share, while the activity data stays constant. dayRangeCompletion applies the same rules
 * without an index, so a change to what counts as planned or done has to be made in both places.
 */
#include "features/activities/domain/activity_stats_index.h"

#include "features/activities/domain/activity_date_range.h"

#include <algorithm>
#include <utility>

namespace quelta {
namespace {

// Searches for the next or previous live occurrence give up after this many days (eight years).
constexpr int kStreakSearchDays = 366 * 8;

// The day key of a date (year * 10000 + month * 100 + day), read from its fields, which are already
// those of a whole day: CivilDay::of(date).key() gives the same after a round trip through a day count.
int dateKey(const CalendarDate& date) {
  // 9 March 2024 gives 20240309. Month and day take two digits each, so comparing keys compares
  // dates, but subtracting them does not count days.
  return date.year() * 10000 + date.month() * 100 + date.day();
}

QList<Activity> ofType(const QList<Activity>& activities, ActivityType type) {
  QList<Activity> result;
  for (const Activity& activity : activities) {
    if (activity.type == type)
      result.append(activity);
  }
  return result;
}

}  // namespace

QList<Activity> DayStats::remaining() const {
  // Matching is by id, not by position: one completed entry removes all planned entries that carry
  // its id.
  QSet<QString> done;
  for (const Activity& activity : completed)
    done.insert(activity.id);
  QList<Activity> result;
  for (const Activity& activity : planned) {
    if (!done.contains(activity.id))
      result.append(activity);
  }
  return result;
}

QList<Activity> DayStats::plannedOf(ActivityType type) const {
  return ofType(planned, type);
}
QList<Activity> DayStats::completedOf(ActivityType type) const {
  return ofType(completed, type);
}

int RangeStats::plannedCount() const {
  int count = 0;
  // Counts day entries, not distinct activities: one activity planned on three days of the range
  // adds 3.
  for (const DayStats& day : days)
    count += int(day.planned.size());
  return count;
}

int RangeStats::completedCount() const {
  int count = 0;
  for (const DayStats& day : days)
    count += int(day.completed.size());
  return count;
}

int ActivityStatsIndex::dayKey(const DateTime& day) {
  return CivilDay::of(day).key();
}

// The spans hold raw pointers into the list stored in Data, so that list must be in place before
// the loop and must not be modified or detached afterwards.
ActivityStatsIndex ActivityStatsIndex::build(const QList<Activity>& activities,
                                             const ActivityExceptionIndex& exceptions) {
  auto data = std::make_shared<Data>();
  data->activities = activities;
  data->exceptions = exceptions;
  data->spans.reserve(size_t(activities.size()));
  QSet<QString> recurringIds;
  // The spans point into the index's own share of the list, read without detaching it.
  for (const Activity& activity : std::as_const(data->activities)) {
    // lastCompletedOn counts only when the list of completed days is empty. Activities that share
    // an id add to one key set, so a day completed on one of them is completed for all.
    if (!activity.completedDates.isEmpty()) {
      QSet<int>& keys = data->completionKeys[activity.id];
      for (const CalendarDate& day : activity.completedDates)
        keys.insert(CivilDay::of(day).key());
    } else if (activity.lastCompletedOn) {
      data->completionKeys[activity.id].insert(CivilDay::of(*activity.lastCompletedOn).key());
    }

    DaySpan span{&activity, activity.seriesId(), std::nullopt, std::nullopt, RecurrenceRule(activity), false};
    if (activity.dueDate)
      span.startKey = CivilDay::of(*activity.dueDate).key();
    // A series ends at its repeat end, if it has one; any other activity ends at its own last day.
    // An unset endKey leaves the span open-ended.
    if (activity.isRecurring()) {
      if (activity.repeatEndDate)
        span.endKey = CivilDay::of(*activity.repeatEndDate).key();
      // Asked before the insert, so the first recurring activity with an id gets false and later
      // ones true. The first claims the id whatever its status or due date.
      span.repeatedId = recurringIds.contains(activity.id);
      recurringIds.insert(activity.id);
    } else if (const auto last = ActivityDateRange::endDay(activity)) {
      span.endKey = CivilDay::of(*last).key();
    }
    data->spans.push_back(std::move(span));
  }
  ActivityStatsIndex index;
  // Only the shared pointer moves; the Data object stays at its address, so the pointers in the
  // spans remain valid.
  index.data_ = std::move(data);
  index.cache_ = std::make_shared<Cache>();
  return index;
}

bool ActivityStatsIndex::isCompletedOnKey(const QString& activityId, int key) const {
  const auto keys = data_->completionKeys.constFind(activityId);
  return keys != data_->completionKeys.constEnd() && keys->contains(key);
}

bool ActivityStatsIndex::isCompletedOn(const QString& activityId, const DateTime& day) const {
  return isCompletedOnKey(activityId, dayKey(day));
}

bool ActivityStatsIndex::isDeletedOccurrence(const QString& seriesId, const DateTime& day) const {
  return data_->exceptions.isOccurrenceDeleted(seriesId, day);
}

// Visits in span order and passes references into the index's own data, which visitors may keep as
// pointers while the index lives. Nothing is cached here and no lock is taken.
template <typename Visit>
void ActivityStatsIndex::forEachPlanned(CivilDay day, Visit&& visit) const {
  const int key = day.key();
  for (const DaySpan& span : data_->spans) {
    const Activity& activity = *span.activity;
    // An activity without a due date is never planned on a day. Both ends are inclusive: a span
    // from 20240301 to 20240303 covers three days.
    if (!span.startKey || key < *span.startKey || (span.endKey && key > *span.endKey))
      continue;
    bool done = false;
    if (!activity.isRecurring()) {
      // The keys are the due date and the end day, so within them the activity spans the day.
      done = activity.status == ActivityStatus::completed;
    } else {
      // A series whose own status is completed has no occurrences left to plan, not even on past
      // days.
      if (span.repeatedId || activity.status == ActivityStatus::completed)
        continue;
      // Deleted occurrences are looked up by series id, completed days by activity id; the two
      // must not be swapped.
      if (!span.rule.occursOn(day) || data_->exceptions.isOccurrenceDeletedByKey(span.seriesId, key))
        continue;
      // Occurrence status overrides are not consulted: an occurrence is done only through its completed day.
      done = isCompletedOnKey(activity.id, key);
    }
    visit(activity, done);
  }
}

DayStats ActivityStatsIndex::computeDay(CivilDay day) const {
  // The day's entries are found first and copied once, into lists of their final size: activities are
  // large records and a growing list would copy them again on every step.
  std::vector<std::pair<const Activity*, bool>> found;
  qsizetype completedCount = 0;
  forEachPlanned(day, [&](const Activity& activity, bool done) {
    found.emplace_back(&activity, done);
    // done adds 0 or 1, which gives the exact size to reserve for the completed list.
    completedCount += done;
  });

  DayStats stats{day.toCalendarDate(), {}, {}};
  stats.planned.reserve(qsizetype(found.size()));
  stats.completed.reserve(completedCount);
  // Both lists are filled in one pass, so completed keeps the order of planned and is a subset of
  // it.
  for (const auto& [activity, done] : found) {
    stats.planned.append(*activity);
    if (done)
      stats.completed.append(*activity);
  }
  return stats;
}

// Looks the day up under the lock, computes it unlocked on a miss, then locks again to store it.
// The result is returned by value, copied while the lock is still held, so no caller holds a
// reference into the hash.
DayStats ActivityStatsIndex::dayStatsOf(CivilDay day) const {
  const int key = day.key();
  {
    std::lock_guard lock(cache_->mutex);
    const auto found = cache_->days.constFind(key);
    if (found != cache_->days.constEnd())
      return *found;
  }
  // Computed outside the lock: two threads asking for the same new day compute equal values.
  DayStats stats = computeDay(day);
  std::lock_guard lock(cache_->mutex);
  return *cache_->days.insert(key, std::move(stats));
}

DayStats ActivityStatsIndex::dayStats(const DateTime& day) const {
  return dayStatsOf(CivilDay::of(day));
}

RangeStats ActivityStatsIndex::rangeStats(int count, const DateTime& first) const {
  RangeStats range;
  const CivilDay start = CivilDay::of(first);
  // Steps by day number, so month ends need no care: three days from 28 February 2024 are the
  // 28th, the 29th and 1 March. A count of zero or less gives an empty range.
  for (int i = 0; i < count; ++i)
    range.days.append(dayStatsOf(start.addDays(i)));
  return range;
}

DayRangeCompletion ActivityStatsIndex::rangeCompletion(int count, const DateTime& first) const {
  DayRangeCompletion totals;
  const CivilDay start = CivilDay::of(first);
  for (int i = 0; i < count; ++i) {
    const CivilDay day = start.addDays(i);
    {
      // The lock covers only the lookup and is released before a missing day is counted. Such a
      // day is not stored, because the cache holds full lists and only totals are made here.
      std::lock_guard lock(cache_->mutex);
      const auto found = cache_->days.constFind(day.key());
      if (found != cache_->days.constEnd()) {
        totals.completed += int(found->completed.size());
        totals.planned += int(found->planned.size());
        continue;
      }
    }
    forEachPlanned(day, [&totals](const Activity&, bool done) {
      ++totals.planned;
      totals.completed += done;
    });
  }
  return totals;
}

// Requires a rule with a due day, since it is dereferenced unchecked; streaks passes only
// activities that have a due date.
StreakStats ActivityStatsIndex::streakOf(const DaySpan& span, CivilDay today) const {
  const Activity& activity = *span.activity;
  const CivilDay due = *span.rule.due();
  auto isLive = [&](CivilDay day) {
    return span.rule.occursOn(day) && !data_->exceptions.isOccurrenceDeletedByKey(span.seriesId, day.key());
  };
  auto isDone = [&](CivilDay day) { return isCompletedOnKey(activity.id, day.key()); };
  auto lastLiveOnOrBefore = [&](CivilDay day) -> std::optional<CivilDay> {
    // Going backwards ends at the due date or after 366 * 8 = 2928 examined days, whichever comes
    // first.
    for (int examined = 0; examined < kStreakSearchDays && day >= due; ++examined, day = day.addDays(-1)) {
      if (isLive(day))
        return day;
    }
    return std::nullopt;
  };
  auto nextLiveAfter = [&](CivilDay day) -> std::optional<CivilDay> {
    // Starts on the following day, so the result is never the day passed in.
    day = day.addDays(1);
    for (int examined = 0; examined < kStreakSearchDays; ++examined, day = day.addDays(1)) {
      if (isLive(day))
        return day;
    }
    return std::nullopt;
  };

  StreakStats streak{activity, 0, 0};

  // An open occurrence today does not break the streak.
  std::optional<CivilDay> occurrence = lastLiveOnOrBefore(today);
  // For a daily activity done Monday to Wednesday and still open on Thursday, the walk starts at
  // Wednesday and current is 3. An open occurrence before today does end the streak.
  if (occurrence && *occurrence == today && !isDone(today))
    occurrence = lastLiveOnOrBefore(today.addDays(-1));
  while (occurrence && isDone(*occurrence)) {
    ++streak.current;
    // Steps from one live occurrence to the one before, so days without an occurrence and deleted
    // occurrences do not break the streak.
    occurrence = lastLiveOnOrBefore(occurrence->addDays(-1));
  }

  std::vector<CivilDay> days;
  days.reserve(size_t(activity.completedDates.size()));
  for (const CalendarDate& date : activity.completedDates) {
    const CivilDay day = CivilDay::of(date);
    // Completed days after today, or on which the series has no live occurrence, do not count
    // towards the best streak.
    if (day <= today && isLive(day))
      days.push_back(day);
  }
  // unique drops only adjacent duplicates, hence the sort first. A duplicate left in would reset
  // the run, as no day is its own next occurrence.
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  int run = 0;
  for (size_t i = 0; i < days.size(); ++i) {
    // A weekly Monday activity completed on 4, 11 and 25 March 2024 gives runs 1, 2, 1: after the
    // 11th the next occurrence is the 18th, so best is 2. If no next occurrence is found, the
    // comparison is false and the run restarts at 1.
    run = i > 0 && nextLiveAfter(days[i - 1]) == days[i] ? run + 1 : 1;
    streak.best = std::max(streak.best, run);
  }
  return streak;
}

QList<StreakStats> ActivityStatsIndex::streaks(const DateTime& today) const {
  const CivilDay day = CivilDay::of(today);
  QList<StreakStats> result;
  for (const DaySpan& span : data_->spans) {
    const Activity& activity = *span.activity;
    if (!activity.isRecurring() || activity.status == ActivityStatus::completed || !activity.dueDate)
      continue;
    result.append(streakOf(span, day));
  }
  // Ties on best are ordered by current; entries equal in both keep the order of the activities.
  std::stable_sort(result.begin(), result.end(), [](const StreakStats& a, const StreakStats& b) {
    if (a.best != b.best)
      return a.best > b.best;
    return a.current > b.current;
  });
  return result;
}

RangeStats computeRangeStats(const QList<Activity>& activities, int count,
                             const ActivityExceptionIndex& exceptions, const DateTime& first) {
  return ActivityStatsIndex::build(activities, exceptions).rangeStats(count, first);
}

DayRangeCompletion dayRangeCompletion(const QList<Activity>& activities, int count,
                                      const ActivityExceptionIndex& exceptions, const DateTime& first) {
  // The same rules as the index's count, applied to the range's days only: a header asks for one day
  // or a few, and an index made for them would convert every activity's dates and rule first.
  DayRangeCompletion totals;
  // Also guarantees that days is not empty when front and back are read below.
  if (count <= 0)
    return totals;
  std::vector<std::pair<CivilDay, int>> days;
  days.reserve(size_t(count));
  const CivilDay start = CivilDay::of(first);
  for (int i = 0; i < count; ++i) {
    const CivilDay day = start.addDays(i);
    days.emplace_back(day, day.key());
  }
  const int firstKey = days.front().second;
  const int lastKey = days.back().second;

  // Completed days inside the range by activity id, from every activity that carries the id.
  QHash<QString, QSet<int>> completionKeys;
  auto keep = [&](const QString& id, const CalendarDate& date) {
    const int key = dateKey(date);
    if (key >= firstKey && key <= lastKey)
      completionKeys[id].insert(key);
  };
  // Completed days are gathered from the whole list before anything is counted, since a later
  // activity with the same id may supply them.
  for (const Activity& activity : activities) {
    if (!activity.completedDates.isEmpty()) {
      for (const CalendarDate& date : activity.completedDates)
        keep(activity.id, date);
    } else if (activity.lastCompletedOn) {
      keep(activity.id, *activity.lastCompletedOn);
    }
  }
  auto isCompletedOnKey = [&](const QString& id, int key) {
    const auto keys = completionKeys.constFind(id);
    return keys != completionKeys.constEnd() && keys->contains(key);
  };

  // Views of the ids in `activities`, which outlives the set: no id is copied.
  QSet<QStringView> recurringIds;
  recurringIds.reserve(activities.size());
  for (const Activity& activity : activities) {
    const bool recurring = activity.isRecurring();
    bool repeatedId = false;
    if (recurring) {
      // The set's size shows whether the insert added anything: an unchanged size means an earlier
      // series had this id. This comes before the due date and range checks so that the same
      // activity claims the id as in build.
      const qsizetype before = recurringIds.size();
      recurringIds.insert(QStringView(activity.id));
      repeatedId = recurringIds.size() == before;
    }
    if (!activity.dueDate)
      continue;
    const int startKey = dateKey(*activity.dueDate);
    if (startKey > lastKey)
      continue;
    std::optional<int> endKey;
    if (recurring) {
      if (repeatedId || activity.status == ActivityStatus::completed)
        continue;
      if (activity.repeatEndDate)
        endKey = dateKey(*activity.repeatEndDate);
    } else if (const auto last = ActivityDateRange::endDay(activity)) {
      endKey = dateKey(*last);
    }
    // With the start check above, this drops activities that cannot touch the range before a rule
    // is built for them.
    if (endKey && *endKey < firstKey)
      continue;
    if (!recurring) {
      // The activity's status applies to each day it spans: a completed one covering two days of
      // the range adds 2 to both totals.
      const bool done = activity.status == ActivityStatus::completed;
      for (const auto& [day, key] : days) {
        if (key >= startKey && (!endKey || key <= *endKey)) {
          ++totals.planned;
          totals.completed += done;
        }
      }
      continue;
    }
    const RecurrenceRule rule(activity);
    const QString seriesId = activity.seriesId();
    for (const auto& [day, key] : days) {
      if (key < startKey || (endKey && key > *endKey))
        continue;
      if (!rule.occursOn(day) || exceptions.isOccurrenceDeletedByKey(seriesId, key))
        continue;
      ++totals.planned;
      totals.completed += isCompletedOnKey(activity.id, key);
    }
  }
  return totals;
}

double dayRangeCompletionFraction(const QList<Activity>& activities, int count,
                                  const ActivityExceptionIndex& exceptions, const DateTime& first) {
  const DayRangeCompletion totals = dayRangeCompletion(activities, count, exceptions, first);
  // Three completed of four planned gives 0.75. Both counts are converted first, as integer
  // division would give 0.
  return totals.planned == 0 ? 0.0 : double(totals.completed) / double(totals.planned);
}

}  // namespace quelta
