#pragma once

#include "core/domain/activity_enums.h"
#include "core/time/calendar_date.h"
#include "core/time/date_time.h"
#include "features/activities/detail_form/activity_detail_form_state.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quelta::ActivityRecurrenceRules {

// The unit text after the interval number: "d.", "wk.", "mo.", "years", or nothing where the
// periodicity has no unit of its own.
QString resolveIntervalUnitLabel(ActivityDetailCustomUnit unit, ActivityPeriodicity periodicity,
                                 bool russian);
// The chips of the custom unit selector: "Days", "Weeks", "Months".
QString customUnitLabel(ActivityDetailCustomUnit unit, bool russian);

// Which controls the recurrence section shows, top to bottom.
struct RecurrenceControls {
  bool unitSelector = false;
  bool interval = false;
  bool weekdays = false;
  bool monthlyPattern = false;
  bool daysOfMonth = false;
  bool weekOfMonth = false;
  bool endBlock = false;
  bool operator==(const RecurrenceControls&) const = default;
};
RecurrenceControls shownControls(ActivityPeriodicity periodicity, ActivityDetailCustomUnit unit,
                                 std::optional<MonthlyPattern> pattern);

// The step buttons' values; typed values are never clamped.
qint64 steppedInterval(qint64 current, int delta);
qint64 steppedCount(std::optional<qint64> current, int delta);
// What a stepper field reports for its text: a whole number above 0, else nothing.
std::optional<qint64> stepperValue(const QString& text);

// The end date picker's days: the first selectable, the one it opens on and the last selectable.
struct EndDatePickerDates {
  CalendarDate first;
  CalendarDate initial;
  CalendarDate last;
  bool operator==(const EndDatePickerDates&) const = default;
};
EndDatePickerDates endDatePickerDates(std::optional<CalendarDate> dueDate,
                                      std::optional<CalendarDate> endDate, const DateTime& now);

// "Until 5 Mar 2031", or "Select date" without a date.
QString endDateText(std::optional<CalendarDate> date, bool russian);
// "Mo" … "Su" for 1 … 7.
QStringList weekdayLabels(bool russian);

}  // namespace quelta::ActivityRecurrenceRules
