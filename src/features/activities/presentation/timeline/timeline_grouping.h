#pragma once

#include "core/domain/activity.h"
#include "core/time/calendar_date.h"
#include "features/activities/domain/activity_exception_index.h"
#include "features/activities/presentation/timeline/timeline_day_rows.h"

#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quelta {

// Which timed activities the desktop timeline draws on which day, in row order. Each listed activity is
// the occurrence of that day (its exception applied). Maps hold only days with at least one entry.
struct TimelineDayActivities {
  // Row j of a day is entry j; children of collapsed parents are gone.
  TimelineDayMap visibleByDay;
  // Every timed occurrence of the day, collapsed children included.
  TimelineDayMap allByDay;
};

// (parent id, day offset) -> expanded.
using TimelineParentExpanded = std::function<bool(const QString& parentId, int dayOffset)>;

// The sorted occurrences of one calendar day: they depend on that day alone, so a view keeps them per day.
TimelineDayRows timelineActivitiesOfDay(const QList<Activity>& activities,
                                        const ActivityExceptionIndex& index, const CalendarDate& day,
                                        bool completed);
// The day's list without the entries that sit under a collapsed ancestor of the same day.
TimelineDayRows visibleTimelineRows(const TimelineDayRows& dayList, int dayOffset,
                                    const TimelineParentExpanded& isParentExpanded);

// What the days of one list of records share, made once for the list; defined with the grouping.
struct TimelineRecordOccurrences;

TimelineDayActivities groupTimelineActivities(const QList<Activity>& activities,
                                              const CalendarDate& anchorDay, bool completed, int daysBefore,
                                              int daysAfter, const ActivityExceptionIndex& index,
                                              const TimelineParentExpanded& isParentExpanded);

// Keeps the sorted day lists of one data revision and view flag, so a strip that grows by five days
// groups only those five.
class TimelineGroupingCache {
 public:
  // Drops everything when the revision or the flag differs from the last call.
  TimelineDayActivities group(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                              quint64 revision, const CalendarDate& anchorDay, bool completed, int daysBefore,
                              int daysAfter, const TimelineParentExpanded& isParentExpanded);
  // Day lists computed since the data last changed.
  int computedDays() const { return computed_; }

 private:
  std::optional<quint64> revision_;
  bool completed_ = false;
  std::shared_ptr<TimelineRecordOccurrences> records_;
  QHash<CalendarDate, TimelineDayRows> days_;
  int computed_ = 0;
};

// A block is one occurrence on one day: named by its key and placed by its times.
namespace TimelineBlockGeometry {

inline constexpr double rowHeight = 38.0;
inline constexpr double rowsTop = 71.25;

// The id, "_" and the day offset in decimal.
QString blockKey(const QString& activityId, int dayOffset);
// Splits a key at its last "_"; none when that is missing, first, or not followed by an integer.
std::optional<std::pair<QString, int>> parseBlockKey(const QString& key);
double leftFor(const Activity& activity, int dayOffset, int daysBefore);
// The same from the due time's hours into its day (0 without a due time).
double leftForHours(double hours, int dayOffset, int daysBefore);
double widthFor(const Activity& activity);
// Keys of the blocks whose boxes overlap the rectangle (rows-area coordinates); touching does not count.
QStringList keysInRect(const TimelineDayMap& visibleByDay, int daysBefore, const QRectF& rect);

}  // namespace TimelineBlockGeometry

// A row of the mobile day column: its time as minutes since midnight and the y drawn for it.
struct TimelineRowPoint {
  int minutes = 0;
  double y = 0;
};

// The y of `nowMinutes` interpolated between the rows around it; none before the first or after the last.
std::optional<double> calcNowLinePosition(const QList<TimelineRowPoint>& points, int nowMinutes);
// The next start minus the previous end (or start without one), in minutes of the day; both need a due time.
int gapMinutesBetween(const Activity& previous, const Activity& next);

}  // namespace quelta
