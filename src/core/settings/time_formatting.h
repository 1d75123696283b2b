#pragma once

#include "core/settings/settings.h"
#include "core/time/date_time.h"

#include <QString>

#include <optional>

namespace quelta {

// Times of day follow the user's time format; every text follows the locale the views run in ("en_US",
// "ru"). Patterns are the date formatting library's ("EEEE, d MMMM", "h:mm a"), translated to Qt's.
namespace TimeFormatX {
// The Qt pattern for times of day: "h:mm AP" for h12, "HH:mm" for h24, the locale's short time for system.
QString timeFormatFor(TimeFormat format, const QString& locale);
// The label of an hour on a time axis: "07:00" in 24-hour form, "7 AM" in 12-hour form.
QString hourAxisLabel(TimeFormat format, int hour, const QString& locale);
// Whether the locale's own short time pattern has an am/pm marker.
bool localeUses12Hour(const QString& locale);
}  // namespace TimeFormatX

namespace DateFormatHelper {
// Formats the value's own fields (no zone conversion) with a date formatting library pattern.
QString format(const DateTime& value, const QString& pattern, const QString& locale);
// "EEEE, d MMMM" → "dddd, d MMMM" and so on; quoted literals stay quoted.
QString toQtPattern(const QString& pattern);
}  // namespace DateFormatHelper

namespace DateFormattingX {
// `loadedFormat` is the loaded settings' time format; none (settings not loaded yet) writes "HH:mm".
QString formatTime(const DateTime& value, std::optional<TimeFormat> loadedFormat, const QString& locale);
QString formatDate(const DateTime& value, const QString& pattern, const QString& locale);
}  // namespace DateFormattingX

}  // namespace quelta
