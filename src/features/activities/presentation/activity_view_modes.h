#pragma once

#include <QString>

namespace quelta {

// Which of the two views of an activities shell is shown: the time-based views or the plain list.
enum class ViewMode { timeline, list };

// The time-based view shown while the view mode is the timeline.
enum class TimelineDisplayMode { timeline, days, calendar };

}  // namespace quelta
