#include "features/activities/domain/activity_recurrence.h"

#include <algorithm>
#include <bit>

namespace quelta {
namespace {

constexpr bool inMask(quint32 mask, int bit) {
  return bit >= 0 && bit < 32 && (mask >> bit) & 1u;
}

constexpr qint64 kLongestInterval = qint64(1) << 32;
constexpr quint8 kWeekdayBits = 0b0011'1110;  // Monday to Friday
constexpr quint8 kWeekendBits = 0b1100'0000;  // Saturday and Sunday

// Steps the fields of a day forward by one without a conversion per step.
void nextDay(CivilDay::Fields& f) {
  if (f.day < daysInMonth(f.year, f.month)) {
    ++f.day;
  } else if (f.month < 12) {
    ++f.month;
    f.day = 1;
  } else {
    ++f.year;
    f.month = 1;
    f.day = 1;
  }
}

}  // namespace

RecurrenceRule::RecurrenceRule(const Activity& activity) {
  if (activity.dueDate) {
    due_ = CivilDay::of(*activity.dueDate);
    dueFields_ = due_->fields();
    dueWeekday_ = due_->weekday();
  }
  if (activity.repeatEndDate)
    repeatEnd_ = CivilDay::of(*activity.repeatEndDate);
  periodicity_ = activity.periodicity;
  // Beyond 2^32 no interval changes a result, since no two days that a date can hold lie that far apart;
  // the cap keeps the products of the counts below far from overflowing.
  interval_ = std::clamp(activity.repeatInterval, qint64(1), kLongestInterval);
  limit_ = activity.repeatCount && *activity.repeatCount >= 1 ? *activity.repeatCount : 0;
  monthlyPattern_ = activity.monthlyPattern.value_or(MonthlyPattern::dayOfMonth);
  weekOfMonth_ = activity.weekOfMonth;

  for (const qint64 value : activity.repeatDays) {
    if (value >= 1 && value <= 7)
      weekdayMask_ |= quint8(1u << value);
    if (value >= 1 && value <= 31)
      monthDayMask_ |= 1u << value;
  }
  // Weekly without days repeats on the due date's weekday; monthly without days on its day of month.
  // Custom without days has no occurrences, so its empty mask stays.
  if (periodicity_ == ActivityPeriodicity::weekly && activity.repeatDays.isEmpty())
    weekdayMask_ = quint8(1u << dueWeekday_);
  if (periodicity_ == ActivityPeriodicity::monthly && activity.repeatDays.isEmpty()) {
    monthDayMask_ = 1u << dueFields_.day;
  }
  if (periodicity_ == ActivityPeriodicity::weekdays)
    weekdayMask_ = kWeekdayBits;
  if (periodicity_ == ActivityPeriodicity::weekends)
    weekdayMask_ = kWeekendBits;
}

int RecurrenceRule::monthlyDayIn(int year, int month) const {
  // The one day of the month that the week-of-month and last-day patterns give, or 0.
  const int length = daysInMonth(year, month);
  if (monthlyPattern_ == MonthlyPattern::lastDayOfMonth)
    return length;
  if (!weekOfMonth_)
    return 0;
  const int firstWeekday = CivilDay::fromFields(year, month, 1).weekday();
  const int first = 1 + (dueWeekday_ - firstWeekday + 7) % 7;
  if (*weekOfMonth_ == -1)
    return first + 7 * ((length - first) / 7);
  if (*weekOfMonth_ < 1 || *weekOfMonth_ > 5)
    return 0;
  const int day = first + 7 * (int(*weekOfMonth_) - 1);
  return day <= length ? day : 0;
}

bool RecurrenceRule::matchesRule(CivilDay day, const CivilDay::Fields& f) const {
  const qint64 d = day - *due_;
  switch (periodicity_) {
    case ActivityPeriodicity::none:
      return d == 0;
    case ActivityPeriodicity::daily:
      return d % interval_ == 0;
    case ActivityPeriodicity::weekdays:
    case ActivityPeriodicity::weekends:
      return d % interval_ == 0 && inMask(weekdayMask_, day.weekday());
    case ActivityPeriodicity::weekly:
      return d % (7 * interval_) <= 6 && inMask(weekdayMask_, day.weekday());
    case ActivityPeriodicity::monthly: {
      const qint64 months = qint64(f.year - dueFields_.year) * 12 + (f.month - dueFields_.month);
      if (months % interval_ != 0)
        return false;
      if (monthlyPattern_ == MonthlyPattern::dayOfMonth)
        return inMask(monthDayMask_, f.day);
      if (monthlyPattern_ == MonthlyPattern::weekOfMonth && day.weekday() != dueWeekday_)
        return false;
      return f.day == monthlyDayIn(f.year, f.month);
    }
    case ActivityPeriodicity::yearly:
      return (f.year - dueFields_.year) % interval_ == 0 && f.month == dueFields_.month &&
             f.day == dueFields_.day;
    case ActivityPeriodicity::custom: {
      if (!inMask(weekdayMask_, day.weekday()))
        return false;
      const qint64 weeks = (day.monday() - due_->monday()) / 7;
      return weeks % interval_ == 0;
    }
  }
  return false;
}

int RecurrenceRule::countWeekdaysBetween(CivilDay from, CivilDay to, quint8 mask) const {
  int count = 0;
  for (CivilDay x = from; x <= to; x = x.addDays(1))
    count += inMask(mask, x.weekday());
  return count;
}

qint64 RecurrenceRule::countLongMonthDays(qint64 firstIndex, qint64 lastIndex) const {
  // With an interval that divides 12, the counted months fall on the same months of every year, so each
  // day of the month is counted per month of the year over a run of years; only February's 29th needs the
  // leap years, which have a closed count too.
  if (lastIndex < firstIndex)
    return 0;
  const qint64 dueMonth = qint64(dueFields_.year) * 12 + (dueFields_.month - 1);
  const qint64 first = dueMonth + firstIndex;
  const qint64 last = dueMonth + lastIndex;
  auto leapYearsThrough = [](qint64 y) {
    return CivilDay::floorDiv(y, 4) - CivilDay::floorDiv(y, 100) + CivilDay::floorDiv(y, 400);
  };
  qint64 count = 0;
  for (int monthOfYear = 0; monthOfYear < 12; ++monthOfYear) {
    if (CivilDay::floorMod(monthOfYear - first, interval_) != 0)
      continue;
    // The years whose month (monthOfYear + 1) lies between the first and the last counted month.
    const qint64 fromYear = CivilDay::floorDiv(first - monthOfYear + 11, 12);
    const qint64 toYear = CivilDay::floorDiv(last - monthOfYear, 12);
    if (toYear < fromYear)
      continue;
    const qint64 years = toYear - fromYear + 1;
    const qint64 leapYears = leapYearsThrough(toYear) - leapYearsThrough(fromYear - 1);
    for (int dayOfMonth = 1; dayOfMonth <= 31; ++dayOfMonth) {
      if (!inMask(monthDayMask_, dayOfMonth))
        continue;
      if (monthOfYear == 1) {
        count += dayOfMonth <= 28 ? years : dayOfMonth == 29 ? leapYears : 0;
      } else {
        count += dayOfMonth <= daysInMonth(2001, monthOfYear + 1) ? years : 0;
      }
    }
  }
  return count;
}

std::optional<int> RecurrenceRule::occurrencesPerMonth() const {
  switch (monthlyPattern_) {
    case MonthlyPattern::dayOfMonth:
      // Days 1 to 28 are in every month.
      if (monthDayMask_ >> 29 != 0)
        return std::nullopt;
      return std::popcount(monthDayMask_);
    case MonthlyPattern::lastDayOfMonth:
      return 1;
    case MonthlyPattern::weekOfMonth:
      // Every month has at least four of each weekday, but not always a fifth.
      if (weekOfMonth_ == 5)
        return std::nullopt;
      return weekOfMonth_ && *weekOfMonth_ >= -1 && *weekOfMonth_ <= 4 && *weekOfMonth_ != 0 ? 1 : 0;
  }
  return std::nullopt;
}

int RecurrenceRule::countInMonth(qint64 monthIndex, int lo, int hi) const {
  const qint64 absoluteMonth = qint64(dueFields_.year) * 12 + (dueFields_.month - 1) + monthIndex;
  const int year = int(CivilDay::floorDiv(absoluteMonth, 12));
  const int month = int(CivilDay::floorMod(absoluteMonth, 12)) + 1;
  hi = std::min(hi, daysInMonth(year, month));
  lo = std::max(lo, 1);
  if (lo > hi)
    return 0;
  if (monthlyPattern_ == MonthlyPattern::dayOfMonth) {
    const quint32 window = (hi >= 31 ? ~0u : ((1u << (hi + 1)) - 1)) & ~((1u << lo) - 1);
    return std::popcount(monthDayMask_ & window);
  }
  const int day = monthlyDayIn(year, month);
  return day != 0 && day >= lo && day <= hi ? 1 : 0;
}

qint64 RecurrenceRule::countThrough(CivilDay day, qint64 cap) const {
  // Counted in closed form per rule (or per month and year), never day by day from the due date, so the
  // cost does not grow with the age of the series.
  if (!due_ || day < *due_)
    return 0;
  const qint64 d = day - *due_;
  const qint64 n = interval_;
  switch (periodicity_) {
    case ActivityPeriodicity::none:
      return 1;
    case ActivityPeriodicity::daily:
      return d / n + 1;
    case ActivityPeriodicity::weekdays:
    case ActivityPeriodicity::weekends: {
      // Days due + k·n for k = 0..d/n; their weekdays repeat every 7 values of k.
      const qint64 terms = d / n + 1;
      auto hitsIn = [&](qint64 count) {
        qint64 hits = 0;
        for (qint64 k = 0; k < count; ++k)
          hits += inMask(weekdayMask_, due_->addDays(k * n).weekday());
        return hits;
      };
      return (terms / 7) * hitsIn(7) + hitsIn(terms % 7);
    }
    case ActivityPeriodicity::weekly: {
      // Every block of n weeks starts with seven days that hold each weekday once.
      const qint64 block = 7 * n;
      const qint64 fullBlocks = d / block;
      const CivilDay blockStart = due_->addDays(fullBlocks * block);
      const CivilDay blockEnd = std::min(day, blockStart.addDays(6));
      return fullBlocks * std::popcount(weekdayMask_) +
             countWeekdaysBetween(blockStart, blockEnd, weekdayMask_);
    }
    case ActivityPeriodicity::custom: {
      const CivilDay firstMonday = due_->monday();
      const qint64 weeks = (day.monday() - firstMonday) / 7;
      if (weeks == 0)
        return countWeekdaysBetween(*due_, day, weekdayMask_);
      qint64 count = countWeekdaysBetween(*due_, firstMonday.addDays(6), weekdayMask_);
      count += ((weeks - 1) / n) * std::popcount(weekdayMask_);
      if (weeks % n == 0)
        count += countWeekdaysBetween(day.monday(), day, weekdayMask_);
      return count;
    }
    case ActivityPeriodicity::monthly: {
      const CivilDay::Fields f = day.fields();
      const qint64 months = qint64(f.year - dueFields_.year) * 12 + (f.month - dueFields_.month);
      const qint64 lastCounted = months - months % n;
      qint64 count = countInMonth(0, dueFields_.day, months == 0 ? f.day : 31);
      if (lastCounted == 0)
        return count;
      if (const std::optional<int> each = occurrencesPerMonth()) {
        // Every month between the first and the last counted one holds the same number.
        count += (lastCounted / n - 1) * *each;
      } else if (monthlyPattern_ == MonthlyPattern::dayOfMonth && 12 % n == 0) {
        count += countLongMonthDays(n, lastCounted - n);
      } else {
        // Fifth weekdays, and days 29 to 31 every fifth or seventh month and so on, have no short count:
        // those months are looked at one by one, which stops as soon as the count is passed.
        for (qint64 m = n; m < lastCounted && count <= cap; m += n)
          count += countInMonth(m, 1, 31);
      }
      return count + countInMonth(lastCounted, 1, lastCounted == months ? f.day : 31);
    }
    case ActivityPeriodicity::yearly: {
      const CivilDay::Fields f = day.fields();
      const qint64 years = f.year - dueFields_.year;
      const bool afterThisYears =
          f.month > dueFields_.month || (f.month == dueFields_.month && f.day >= dueFields_.day);
      const bool leapDay = dueFields_.month == 2 && dueFields_.day == 29;
      if (!leapDay)
        return years / n + 1 - (years % n == 0 && !afterThisYears ? 1 : 0);
      qint64 count = 0;
      for (qint64 y = 0; y <= years && count <= cap; y += n) {
        const int year = dueFields_.year + int(y);
        if (daysInMonth(year, 2) == 29 && (y < years || afterThisYears))
          ++count;
      }
      return count;
    }
  }
  return 0;
}

bool RecurrenceRule::occursOn(CivilDay day) const {
  if (!due_ || day < *due_)
    return false;
  if (repeatEnd_ && day > *repeatEnd_)
    return false;
  if (!matchesRule(day, day.fields()))
    return false;
  if (limit_ == 0 || periodicity_ == ActivityPeriodicity::none)
    return true;
  return countThrough(day, limit_) <= limit_;
}

void RecurrenceRule::forEachOccurrence(CivilDay from, CivilDay to,
                                       const std::function<void(CivilDay)>& visit) const {
  if (!due_)
    return;
  const CivilDay start = std::max(*due_, from);
  const CivilDay end = repeatEnd_ ? std::min(to, *repeatEnd_) : to;
  if (start > end)
    return;
  if (periodicity_ == ActivityPeriodicity::none) {
    if (start == *due_)
      visit(*due_);
    return;
  }
  qint64 count = limit_ != 0 ? countThrough(start.addDays(-1), limit_) : 0;
  if (limit_ != 0 && count >= limit_)
    return;
  CivilDay::Fields f = start.fields();
  for (CivilDay x = start; x <= end; x = x.addDays(1), nextDay(f)) {
    if (!matchesRule(x, f))
      continue;
    if (limit_ != 0 && ++count > limit_)
      return;
    visit(x);
  }
}

namespace ActivityRecurrence {

bool occursOnDay(const Activity& activity, const DateTime& day) {
  return RecurrenceRule(activity).occursOn(CivilDay::of(day));
}

bool occursOnDay(const Activity& activity, const CalendarDate& day) {
  return RecurrenceRule(activity).occursOn(CivilDay::of(day));
}

QList<CalendarDate> getOccurrencesInRange(const Activity& activity, const DateTime& from,
                                          const DateTime& to) {
  QList<CalendarDate> days;
  if (!activity.dueDate)
    return days;
  const CivilDay first = CivilDay::of(from);
  const CivilDay last = CivilDay::of(to);
  const CivilDay due = CivilDay::of(*activity.dueDate);
  if (due > last)
    return days;
  if (!activity.isRecurring()) {
    // A one-off activity is listed on its due date whatever its repeat end says.
    if (due >= first)
      days.append(*activity.dueDate);
    return days;
  }
  RecurrenceRule(activity).forEachOccurrence(first, last,
                                             [&](CivilDay day) { days.append(day.toCalendarDate()); });
  return days;
}

}  // namespace ActivityRecurrence

}  // namespace quelta
