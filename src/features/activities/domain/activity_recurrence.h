#pragma once

#include "core/domain/activity.h"
#include "features/activities/domain/civil_day.h"

#include <QList>

#include <functional>
#include <optional>

namespace quelta {

// The occurrence rules of one activity, read once from the record so that asking about many days costs
// no further look at the record. Pure: safe to use from any thread.
//
// Exceptions, completed days and the series status are the callers' business.
class RecurrenceRule {
 public:
  explicit RecurrenceRule(const Activity& activity);

  bool hasDueDate() const { return due_.has_value(); }
  std::optional<CivilDay> due() const { return due_; }

  bool occursOn(CivilDay day) const;
  // Every occurrence from `from` to `to`, both included, in ascending order.
  void forEachOccurrence(CivilDay from, CivilDay to, const std::function<void(CivilDay)>& visit) const;

 private:
  // The periodicity rule alone, for a day on or after the due date.
  bool matchesRule(CivilDay day, const CivilDay::Fields& fields) const;
  // The number of rule days from the due date through `day`; stops counting once it passes `cap`.
  qint64 countThrough(CivilDay day, qint64 cap) const;
  // The rule days within month `monthIndex` (months since the due date's month) between days lo and hi.
  int countInMonth(qint64 monthIndex, int lo, int hi) const;
  // The occurrences of a month that is counted whole, when every month has the same number.
  std::optional<int> occurrencesPerMonth() const;
  // The day-of-month occurrences of months firstIndex to lastIndex (every counted month whole), for an
  // interval that divides 12.
  qint64 countLongMonthDays(qint64 firstIndex, qint64 lastIndex) const;
  int monthlyDayIn(int year, int month) const;
  int countWeekdaysBetween(CivilDay from, CivilDay to, quint8 mask) const;

  std::optional<CivilDay> due_;
  CivilDay::Fields dueFields_{1970, 1, 1};
  int dueWeekday_ = 4;
  std::optional<CivilDay> repeatEnd_;
  ActivityPeriodicity periodicity_ = ActivityPeriodicity::none;
  qint64 interval_ = 1;
  qint64 limit_ = 0;          // 0: no limit
  quint8 weekdayMask_ = 0;    // bit w for weekday w (1..7)
  quint32 monthDayMask_ = 0;  // bit d for day of month d (1..31)
  MonthlyPattern monthlyPattern_ = MonthlyPattern::dayOfMonth;
  std::optional<qint64> weekOfMonth_;
};

namespace ActivityRecurrence {

// Whether the activity has an occurrence on the calendar day of `day`.
bool occursOnDay(const Activity& activity, const DateTime& day);
bool occursOnDay(const Activity& activity, const CalendarDate& day);

// The occurrence days from the calendar day of `from` to that of `to`, both included, ascending.
QList<CalendarDate> getOccurrencesInRange(const Activity& activity, const DateTime& from, const DateTime& to);

}  // namespace ActivityRecurrence

}  // namespace quelta
