#pragma once

#include "core/time/date_time.h"

#include <QString>

#include <optional>

namespace quelta {

// The text naming the day or the days on screen in the activities headers' day pills: "Today, 12 May 2025",
// "13 May 2025", "12–14 May 2025" or "30 May – 2 Jun 2025". `locale` is the interface's ("en", "ru"); the
// single-day form is used when `singleDay` says so, else when `count` is 1. The last day is found by whole
// calendar dates, so a clock change inside the range never moves it.
QString dayRangeLabel(const DateTime& day, int count, const DateTime& now, const QString& locale,
                      std::optional<bool> singleDay = std::nullopt);

}  // namespace quelta
