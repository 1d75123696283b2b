#pragma once

#include "core/settings/settings.h"
#include "core/time/date_time.h"
#include "features/knowledge_base/models/database_records.h"

#include <QString>

#include <optional>

namespace quelta {

// The rules of a date cell's pickers, as plain functions of the values involved.
namespace DbDatePick {

// The days a picker offers: from `first` (midnight) up to and including `last`.
struct Bounds {
  DateTime first;
  DateTime last;
};
// From the day of `notBefore` (or 1 January 1900) to 1 January 2200.
Bounds bounds(const std::optional<DateTime>& notBefore = std::nullopt);
// Midnight of a moment's calendar day.
DateTime dayOf(const DateTime& moment);
bool selectable(const DateTime& day, const Bounds& bounds);
// The day a picker opens on: the initial moment or now, moved up to the first selectable day.
DateTime initialDay(const std::optional<DateTime>& initial, const DateTime& now, const Bounds& bounds);

// A picked time of day.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
};
// The time the time picker opens with: of the initial moment, else of now.
TimeOfDay initialTime(const std::optional<DateTime>& initial, const DateTime& now);
// The moment a pick gives: the day at midnight without time; with time, the day at the picked time, or,
// when the time picker was dismissed, at the initial moment's time (00:00 without one).
DateTime compose(const DateTime& day, bool includeTime, const std::optional<TimeOfDay>& picked,
                 const std::optional<DateTime>& initial);

// The value written after picking a start: a range moves as a whole, a start alone stays alone.
QString afterStartPicked(const DbDateValue& current, const DateTime& picked);
// Where the end picker starts: the end, else the start plus an hour.
DateTime endInitial(const DateTime& start, const std::optional<DateTime>& end);
// The value written after picking an end: without time the end of the picked day; an end not after the
// start becomes the start plus 15 minutes.
QString afterEndPicked(const DateTime& start, const DateTime& picked, bool includeTime);

// "dd MMM yyyy" in the locale, then the time of day in the user's format when `includeTime` is set.
QString label(const DateTime& moment, bool includeTime, std::optional<TimeFormat> timeFormat,
              const QString& locale);

}  // namespace DbDatePick

}  // namespace quelta
