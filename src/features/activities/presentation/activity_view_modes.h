#pragma once

#include <QString>

namespace quelta {

// Which of the two views of an activities shell is shown: the time-based views or the plain list.
enum class ViewMode { timeline, list };

// The time-based view shown while the view mode is the timeline.
enum class TimelineDisplayMode { timeline, days, calendar };

// The one current mode of the desktop shell.
enum class DesktopDisplayMode { timeline, days, calendar, list };

// What the desktop calendar mode shows: one month with its activities, or the whole year.
enum class CalendarZoom { month, year };

}  // namespace quelta
