#pragma once

#include "core/domain/activity.h"
#include "core/time/calendar_date.h"
#include "features/activities/domain/activity_exception_index.h"
#include "features/activities/domain/activity_tree.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quelta {

// The day column of compact windows: which timed occurrences stand in it, in which order, which of them
// fold away under a collapsed parent, the gaps between them and where the now line crosses.
namespace TimelineDayRules {

// A gap row is as high as its label when the free time is longer than this, else a small spacer.
inline constexpr int kGapLabelMinutes = 5;
inline constexpr double kGapIndicatorHeight = 70;
inline constexpr double kGapSpacerHeight = 12;
// How far a label centre may move before the now line is placed again.
inline constexpr double kLabelTolerance = 0.25;
// The now line is 12 px high and centred on its y.
inline constexpr double kNowLineHalfHeight = 6;

using Resolve = std::function<Activity(const Activity&, const DateTime&)>;

bool belongsOnDay(const Activity& activity, const ActivityExceptionIndex& index, const DateTime& day,
                  bool showCompleted);
bool hasVisibleActivities(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                          const DateTime& day, bool showCompleted);
// The occurrences that belong on the day, resolved, by minutes of the day, then by creation.
QList<Activity> timedActivitiesForDay(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                                      const DateTime& day, bool showCompleted, const Resolve& resolve);
// The timed ones; a one-off that began on an earlier day stands at its end's time, without an end.
QList<Activity> resolveVisibleActivities(const QList<Activity>& entries, const DateTime& day);
// The children that count in a parent's badge: neither completed nor cancelled.
QHash<QString, QList<Activity>> activeChildren(const QList<Activity>& activities);
// The rows left when every collapsed parent among the rows hides its descendants among the rows.
QList<Activity> shownRows(const QList<Activity>& rows, const std::function<bool(const QString&)>& isExpanded);
// The shown row whose end on the day is the latest that is not after now.
std::optional<QString> lastEndedId(const QList<Activity>& shown, const DateTime& day, const DateTime& now);
// The parent's title among the given activities, when it is there.
std::optional<QString> parentTitleOf(const Activity& activity, const QList<Activity>& activities);
int gapMinutes(const Activity& previous, const Activity& next);
double gapRowHeight(int minutes);
// "45 min", "2h", "1h 30min" (Russian "45 мин", "2ч", "1ч 30мин").
QString formatGap(int minutes, bool russian);
// The centres of the dots of a dotted line `width` wide, one every 7 px from its left or right end.
QList<double> dotCentres(double width, bool fromRight);
// The now line's top: none on other days, or until every shown row has a measured label centre.
std::optional<double> nowLineTop(const QList<Activity>& shown, const QHash<QString, double>& centres,
                                 const DateTime& day, const DateTime& now);
// Whether new measurements differ from the held ones (another set of rows, or a move over the tolerance).
bool centresChanged(const QHash<QString, double>& held, const QHash<QString, double>& measured);

}  // namespace TimelineDayRules

// The day views' shared callbacks on compact windows.
namespace MobileTimelineRules {

struct EmptyTexts {
  QString title;
  QString message;
  QString button;
  bool operator==(const EmptyTexts&) const = default;
};
EmptyTexts emptyTexts(bool showCompleted, bool hasActivities, bool russian);
// The list with the entry at `oldIndex` moved: to newIndex − 1 when moving down (the slot counted before the
// entry left), else to newIndex. Unchanged when an index falls outside.
QList<Activity> reorderUntimed(QList<Activity> list, int oldIndex, int newIndex);

struct ClockTime {
  int hour = 0;
  int minute = 0;
};
struct RescheduledTimes {
  DateTime start;
  std::optional<DateTime> end;
  bool operator==(const RescheduledTimes&) const = default;
};
// The sheet's answer as times: the start on the chosen date; an end whose time of day lies before the
// start's is the next day's, so a 23:30 start with an 00:30 end lasts one hour.
RescheduledTimes rescheduledTimes(const CalendarDate& date, ClockTime start, std::optional<ClockTime> end);
// "id_yyyy-MM-dd".
QString resolveKey(const QString& id, const DateTime& day);

}  // namespace MobileTimelineRules

// Occurrences as a day shows them, worked out once per activity and day until the data changes.
class ResolvedActivityCache {
 public:
  // `revision` names the activity list and exception index; another one empties the cache.
  const Activity& resolve(const Activity& activity, const DateTime& day, const ActivityExceptionIndex& index,
                          quint64 revision);
  int computations() const { return computations_; }

 private:
  QHash<QString, Activity> cache_;
  std::optional<quint64> revision_;
  int computations_ = 0;
};

// The compact calendar: the month list around an anchor month, the marked days and the day's agenda.
namespace MobileCalendarRules {

inline constexpr int kMonthsBefore = 240;
inline constexpr int kMonthsAfter = 240;
inline constexpr int kMonthCount = kMonthsBefore + kMonthsAfter;

// The first day of the month `offset` months from the anchor's month.
CalendarDate monthAt(const DateTime& anchor, int offset);
// Empty squares before the 1st (Monday first) and the number of days.
int leadingBlanks(const CalendarDate& monthStart);
int daysInMonth(const CalendarDate& monthStart);
QStringList weekdayLabels(bool russian);
QString upperFirst(const QString& text);
QString dayKey(const DateTime& day);
// Marked days: one-offs over their span, series on their recurrence days; overrides, removed occurrences,
// completion and visibility play no part.
QList<Activity> markedActivities(const QList<Activity>& activities, const DateTime& day);

struct AgendaRow {
  Activity activity;
  int depth = 0;
  std::optional<QString> parentTitle;
  int childCount = 0;
  bool expanded = false;
  bool operator==(const AgendaRow&) const = default;
};
// The day's open occurrences on the timeline, each child after its parent, folded under collapsed parents.
QList<AgendaRow> agendaRows(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                            const DateTime& day, const QHash<QString, bool>& expanded);

}  // namespace MobileCalendarRules

// The marked activities of the days drawn so far, until the activity list changes.
class DayMarksCache {
 public:
  const QList<Activity>& marked(const QList<Activity>& activities, quint64 revision, const DateTime& day);
  int computations() const { return computations_; }

 private:
  QHash<QString, QList<Activity>> days_;
  std::optional<quint64> revision_;
  int computations_ = 0;
};

}  // namespace quelta
