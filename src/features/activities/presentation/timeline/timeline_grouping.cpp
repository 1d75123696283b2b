#include "features/activities/presentation/timeline/timeline_grouping.h"

#include "features/activities/domain/activity_recurrence.h"
#include "features/activities/domain/occurrence_queries.h"
#include "shared/timeline/timeline_metrics.h"

#include <QVarLengthArray>

#include <algorithm>
#include <iterator>
#include <vector>

namespace quelta {

namespace {

int minutesOfDay(const std::optional<DateTime>& t) {
  if (!t)
    return 0;
  const DateFields f = t->fields();
  return f.hour * 60 + f.minute;
}

// A row with its minutes read once: reading a date-time's fields is the costly part of a comparison.
struct RowKey {
  int minutes;
  // The record's place in the list: rows equal on everything else keep the list's order.
  qsizetype record;
  const Activity* activity;
  // The row's place in the day's list of shown occurrences.
  qsizetype slot;
};

bool rowBefore(const RowKey& a, const RowKey& b) {
  if (a.minutes != b.minutes)
    return a.minutes < b.minutes;
  if (a.activity->createdAt != b.activity->createdAt)
    return a.activity->createdAt < b.activity->createdAt;
  if (a.activity->id != b.activity->id)
    return a.activity->id < b.activity->id;
  return a.record < b.record;
}

}  // namespace

// A day's occurrence is the record itself unless an exception row of that day changes it, or unless the
// record is a series whose own status its occurrences never show: those occurrences are the same on
// every day, so they are made once here and shared by every day's rows, and so is the minute of each
// due time. Made whole before any day refers to it: a list that grew after being shared would be copied.
struct TimelineRecordOccurrences {
  explicit TimelineRecordOccurrences(const QList<Activity>& list) : records(list) {
    cleared.reserve(std::count_if(records.cbegin(), records.cend(), clears));
    clearedAt.assign(size_t(records.size()), -1);
    for (qsizetype i = 0; i < records.size(); ++i) {
      const Activity& record = records.at(i);
      if (!clears(record))
        continue;
      clearedAt[size_t(i)] = qint32(cleared.size());
      Activity occurrence = record;
      occurrence.status = ActivityStatus::notStarted;
      cleared.append(std::move(occurrence));
    }
    minutes.assign(size_t(records.size()), kUnread);
    rules.resize(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i) {
      const Activity& record = records.at(i);
      if (!record.dueTime || !record.showOnTimeline)
        continue;
      if (!record.isRecurring())
        singles.push_back(i);
      else if (record.status != ActivityStatus::completed)
        series.push_back(i);
    }
  }

  // A series shown on some day whose status the day's occurrence does not carry (a completed series
  // has no occurrences).
  static bool clears(const Activity& a) {
    return a.isRecurring() && a.dueTime && a.status != ActivityStatus::notStarted &&
           a.status != ActivityStatus::completed;
  }

  ActivityRef occurrence(qsizetype i) const {
    const qint32 at = clearedAt[size_t(i)];
    return at >= 0 ? ActivityRef(cleared, at) : ActivityRef(records, i);
  }

  int minutesOf(qsizetype i) {
    int& m = minutes[size_t(i)];
    if (m == kUnread)
      m = minutesOfDay(records.at(i).dueTime);
    return m;
  }

  // A record's rule is a function of the record alone; made on every day it would be made once per day.
  const RecurrenceRule& ruleOf(qsizetype i) {
    std::optional<RecurrenceRule>& rule = rules[size_t(i)];
    if (!rule)
      rule.emplace(records.at(i));
    return *rule;
  }

  // The series in row order, sorted on first use: a series shows on many days, and its place among the
  // others is the same on each, so a day only picks its rows from this order and sorts none of them.
  const std::vector<qsizetype>& seriesInOrder() {
    if (seriesSorted)
      return series;
    std::vector<RowKey> keys;
    keys.reserve(series.size());
    for (const qsizetype i : series)
      keys.push_back({minutesOf(i), i, &records.at(i), 0});
    std::sort(keys.begin(), keys.end(), rowBefore);
    for (size_t k = 0; k < keys.size(); ++k)
      series[k] = keys[k].record;
    seriesSorted = true;
    return series;
  }

  static constexpr int kUnread = -1;
  // Read through `at` alone: the days share these lists, and a writable access would copy them.
  QList<Activity> records;
  QList<Activity> cleared;
  std::vector<qint32> clearedAt;
  std::vector<int> minutes;
  std::vector<std::optional<RecurrenceRule>> rules;
  // The timed records the timeline may show: one-off ones in list order, series not completed as a whole.
  std::vector<qsizetype> singles;
  std::vector<qsizetype> series;
  bool seriesSorted = false;
};

namespace {

TimelineDayRows dayRows(TimelineRecordOccurrences& shared, const ActivityExceptionIndex& index,
                        const CalendarDate& day, bool completed) {
  const QList<Activity>& records = shared.records;
  const int dayKey = ActivityExceptionIndex::dayKeyOf(day.value());
  const CivilDay civilDay = CivilDay::of(day);
  // The day's records first, with the exception row each one's occurrence takes, so the few changed
  // occurrences are made into storage of the right size before any row refers to them. The one-off
  // records come first, then the series in row order.
  struct Picked {
    qsizetype record;
    const ActivityException* row;
  };
  std::vector<Picked> picked;
  qsizetype changed = 0;
  const auto pick = [&](qsizetype i) {
    const ActivityException* row = nullptr;
    if (isOccurrenceCompletedOnDay(records[i], index, day, dayKey, &row) != completed)
      return;
    picked.push_back({i, row});
    if (row)
      ++changed;
  };
  for (const qsizetype i : shared.singles) {
    if (records[i].dueDate == day)
      pick(i);
  }
  const size_t singles = picked.size();
  // As `occurrenceExistsOnDay`, with the record's rule kept across the days.
  for (const qsizetype i : shared.seriesInOrder()) {
    if (!index.isOccurrenceDeletedByKey(records[i].seriesId(), dayKey) && shared.ruleOf(i).occursOn(civilDay))
      pick(i);
  }
  QList<Activity> made;
  made.reserve(changed);
  for (const Picked& p : picked) {
    if (p.row)
      made.append(index.applyExceptionByKey(records[p.record], dayKey));
  }
  QList<ActivityRef> shown;
  shown.reserve(qsizetype(picked.size()));
  qsizetype next = 0;
  for (const Picked& p : picked)
    shown.append(p.row ? ActivityRef(made, next++) : shared.occurrence(p.record));
  // The series an exception leaves unchanged are in order already; the one-off rows and the changed
  // occurrences are sorted on their own and merged in.
  std::vector<RowKey> ordered;
  std::vector<RowKey> loose;
  ordered.reserve(picked.size() - singles);
  for (size_t i = 0; i < picked.size(); ++i) {
    const Picked& p = picked[i];
    const Activity& a = *shown[qsizetype(i)];
    const int minutes = p.row ? minutesOfDay(a.dueTime) : shared.minutesOf(p.record);
    (i < singles || p.row ? loose : ordered).push_back({minutes, p.record, &a, qsizetype(i)});
  }
  if (loose.empty())
    return TimelineDayRows(std::move(shown));
  std::sort(loose.begin(), loose.end(), rowBefore);
  std::vector<RowKey> keys;
  keys.reserve(picked.size());
  std::merge(ordered.begin(), ordered.end(), loose.begin(), loose.end(), std::back_inserter(keys), rowBefore);
  QList<ActivityRef> list;
  list.reserve(shown.size());
  for (const RowKey& key : keys)
    list.append(std::move(shown[key.slot]));
  return TimelineDayRows(std::move(list));
}

}  // namespace

TimelineDayRows timelineActivitiesOfDay(const QList<Activity>& activities,
                                        const ActivityExceptionIndex& index, const CalendarDate& day,
                                        bool completed) {
  TimelineRecordOccurrences shared(activities);
  return dayRows(shared, index, day, completed);
}

TimelineDayRows visibleTimelineRows(const TimelineDayRows& dayList, int dayOffset,
                                    const TimelineParentExpanded& isParentExpanded) {
  const auto hasParent = [](const Activity& a) {
    return a.parentActivityId && !a.parentActivityId->isEmpty();
  };
  if (std::none_of(dayList.cbegin(), dayList.cend(), hasParent))
    return dayList;
  QHash<QString, const Activity*> byId;
  byId.reserve(dayList.size());
  for (const Activity& a : dayList)
    byId.insert(a.id, &a);
  std::vector<bool> shown(size_t(dayList.size()), true);
  qsizetype hidden = 0;
  for (qsizetype i = 0; i < dayList.size(); ++i) {
    const Activity* current = &dayList[i];
    // The walk stops at a parent that is not on the day; the ids seen end a cycle in the parent links.
    QVarLengthArray<const QString*, 8> seen{&current->id};
    while (hasParent(*current)) {
      const QString& parentId = *current->parentActivityId;
      const auto found = byId.constFind(parentId);
      if (found == byId.constEnd() ||
          std::any_of(seen.cbegin(), seen.cend(), [&](const QString* id) { return *id == parentId; }))
        break;
      if (!isParentExpanded || !isParentExpanded(parentId, dayOffset)) {
        shown[size_t(i)] = false;
        ++hidden;
        break;
      }
      seen.append(&parentId);
      current = *found;
    }
  }
  if (hidden == 0)
    return dayList;
  QList<ActivityRef> visible;
  visible.reserve(dayList.size() - hidden);
  for (qsizetype i = 0; i < dayList.size(); ++i) {
    if (shown[size_t(i)])
      visible.append(dayList.refAt(i));
  }
  return TimelineDayRows(std::move(visible));
}

TimelineDayActivities groupTimelineActivities(const QList<Activity>& activities,
                                              const CalendarDate& anchorDay, bool completed, int daysBefore,
                                              int daysAfter, const ActivityExceptionIndex& index,
                                              const TimelineParentExpanded& isParentExpanded) {
  TimelineRecordOccurrences shared(activities);
  TimelineDayActivities result;
  for (int n = -daysBefore; n <= daysAfter; ++n) {
    const TimelineDayRows all = dayRows(shared, index, anchorDay.addDays(n), completed);
    if (all.isEmpty())
      continue;
    result.allByDay.insert(n, all);
    TimelineDayRows visible = visibleTimelineRows(all, n, isParentExpanded);
    if (!visible.isEmpty())
      result.visibleByDay.insert(n, std::move(visible));
  }
  return result;
}

TimelineDayActivities TimelineGroupingCache::group(const QList<Activity>& activities,
                                                   const ActivityExceptionIndex& index, quint64 revision,
                                                   const CalendarDate& anchorDay, bool completed,
                                                   int daysBefore, int daysAfter,
                                                   const TimelineParentExpanded& isParentExpanded) {
  if (revision_ != revision || completed_ != completed) {
    days_.clear();
    computed_ = 0;
    if (revision_ != revision)
      records_.reset();
    revision_ = revision;
    completed_ = completed;
  }
  TimelineDayActivities result;
  for (int n = -daysBefore; n <= daysAfter; ++n) {
    const CalendarDate day = anchorDay.addDays(n);
    auto found = days_.find(day);
    if (found == days_.end()) {
      if (!records_)
        records_ = std::make_shared<TimelineRecordOccurrences>(activities);
      found = days_.insert(day, dayRows(*records_, index, day, completed));
      ++computed_;
    }
    if (found->isEmpty())
      continue;
    result.allByDay.insert(n, *found);
    TimelineDayRows visible = visibleTimelineRows(*found, n, isParentExpanded);
    if (!visible.isEmpty())
      result.visibleByDay.insert(n, std::move(visible));
  }
  return result;
}

namespace TimelineBlockGeometry {

QString blockKey(const QString& activityId, int dayOffset) {
  // Written in one allocation: every layout makes a key for each of its blocks.
  char16_t digits[12];
  qsizetype count = 0;
  unsigned value = dayOffset < 0 ? 0u - unsigned(dayOffset) : unsigned(dayOffset);
  do {
    digits[count++] = char16_t(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  const bool negative = dayOffset < 0;
  QString key(activityId.size() + 1 + (negative ? 1 : 0) + count, Qt::Uninitialized);
  QChar* out = key.data();
  out = std::copy(activityId.cbegin(), activityId.cend(), out);
  *out++ = u'_';
  if (negative)
    *out++ = u'-';
  while (count > 0)
    *out++ = QChar(digits[--count]);
  return key;
}

std::optional<std::pair<QString, int>> parseBlockKey(const QString& key) {
  const qsizetype at = key.lastIndexOf(u'_');
  if (at <= 0)
    return std::nullopt;
  bool ok = false;
  const int offset = key.mid(at + 1).toInt(&ok);
  if (!ok)
    return std::nullopt;
  return std::pair(key.left(at), offset);
}

double leftFor(const Activity& activity, int dayOffset, int daysBefore) {
  return leftForHours(activity.dueTime ? TimelineMetrics::hoursIntoDay(*activity.dueTime) : 0.0, dayOffset,
                      daysBefore);
}

double leftForHours(double hours, int dayOffset, int daysBefore) {
  return TimelineMetrics::dayStart(daysBefore, dayOffset) + hours * TimelineMetrics::hourWidth;
}

double widthFor(const Activity& activity) {
  if (!activity.dueTime)
    return TimelineMetrics::openEndWidth;
  return TimelineMetrics::widthForSpan(*activity.dueTime, activity.endTime);
}

QStringList keysInRect(const TimelineDayMap& visibleByDay, int daysBefore, const QRectF& rect) {
  const QRectF r = rect.normalized();
  QStringList keys;
  for (auto day = visibleByDay.cbegin(); day != visibleByDay.cend(); ++day) {
    const TimelineDayRows& rows = day.value();
    for (qsizetype j = 0; j < rows.size(); ++j) {
      const Activity& a = rows[j];
      if (!a.dueTime)
        continue;
      const double left = leftFor(a, day.key(), daysBefore);
      const double right = left + widthFor(a);
      const double top = double(j) * rowHeight;
      const double bottom = top + rowHeight;
      if (r.right() > left && r.left() < right && r.bottom() > top && r.top() < bottom)
        keys.append(blockKey(a.id, day.key()));
    }
  }
  return keys;
}

}  // namespace TimelineBlockGeometry

std::optional<double> calcNowLinePosition(const QList<TimelineRowPoint>& points, int nowMinutes) {
  QList<TimelineRowPoint> kept;
  for (const TimelineRowPoint& p : points) {
    if (kept.isEmpty() || p.minutes > kept.last().minutes)
      kept.append(p);
  }
  if (kept.isEmpty() || nowMinutes < kept.first().minutes || nowMinutes > kept.last().minutes)
    return std::nullopt;
  qsizetype j = 0;
  while (j + 1 < kept.size() && kept[j + 1].minutes <= nowMinutes)
    ++j;
  if (j == kept.size() - 1)
    return kept[j].y;
  const TimelineRowPoint& a = kept[j];
  const TimelineRowPoint& b = kept[j + 1];
  return a.y + (b.y - a.y) * double(nowMinutes - a.minutes) / double(b.minutes - a.minutes);
}

int gapMinutesBetween(const Activity& previous, const Activity& next) {
  const int previousEnd = minutesOfDay(previous.endTime ? previous.endTime : previous.dueTime);
  return minutesOfDay(next.dueTime) - previousEnd;
}

}  // namespace quelta
